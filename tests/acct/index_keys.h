// Walks an order of a base through the engine and compares, record by
// record, the key its NTX holds with the one the handler gives.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "db/DbTable.h"
#include "db/TblHandler.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "tableengine/Engine.h"

namespace accttest {

inline void ExpectHandlerKeysMatchTheIndex(CDbTable& t, CTblHandler& handler, int order, long records) {
  t.SetOrder(order);
  long seen = 0;
  for (t.GoTop(); !t.IsEof(); t.Skip()) {
    ASSERT_TRUE(t.Select());
    const std::string indexed = plat::OemToAnsi(tbl::CurrentKey());
    std::string supplied;
    ASSERT_TRUE(handler.SupplyKey(&supplied));
    EXPECT_EQ(supplied, indexed) << "base " << t.GetTableNumber() << " order " << order
                                 << " record " << t.GetRecNo();
    ++seen;
  }
  EXPECT_EQ(seen, records);
}

}  // namespace accttest
