#pragma once
// The table of the table window benchmarks: B:\WND of records CODE ("A" or
// "B" and seven digits, alternating), AMT and NAME, indexed by CODE and
// open as base 1.
#include <cstdio>

#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "tableengine/Engine.h"

namespace wndbench {

inline CDbTable& MakeWndBase(int records) {
  CValue s = dbi::MakeStructure({{"CODE", "C", 8, 0}, {"AMT", "N", 10, 2}, {"NAME", "C", 12, 0}});
  CreateTable("B:\\WND", &s, false);
  tbl::Open("B:\\WND.DBF", "WND", 2);
  char rec[64];
  for (int i = 1; i <= records; ++i) {
    tbl::AppendBlank();
    std::snprintf(rec, sizeof rec, " %c%07d%10.2f%-12s", i % 2 ? 'A' : 'B', i, (i % 999) * 1.0,
                  i % 3 ? "ALPHA" : "BETA");
    tbl::WriteRecord(rec);
  }
  tbl::CreateIndex("B:\\WND.NTX", "CODE");
  tbl::Close();
  SetTableCount(2);
  CDbTable& t = *GetTable(1);
  t.Open("B:\\WND", "WND", true, false, 1);
  return t;
}

}  // namespace wndbench
