// Tests of the waybills of the goods-keeping side: the example organisation
// in March 2004, whose goods-keeping folder C:\GOODS holds the day files of
// March (waybills 112, 1, 2, 37 and 40), its counter file and goods base.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "acct/AcctSettings.h"
#include "acct/GoodsHandler.h"
#include "acct/InvRegHandler.h"
#include "acct/WaybillHandler.h"
#include "acct/WaybillLineHandler.h"
#include "core/Evaluator.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"
#include "tests/acct/doc_fixture.h"
#include "tests/db/db_fixture.h"

namespace accttest {

class WaybillTest : public DocTest {
 public:
  void SetUp() override {
    DocTest::SetUp();
    if (HasFatalFailure()) return;
    ui_->ClearRecords();
  }
  void TearDown() override {
    transferScope_.reset();
    dayScope_.reset();
    DocTest::TearDown();
  }

  static CWaybillHandler& Waybills() { return *dynamic_cast<CWaybillHandler*>(GetTable(53)->m_pHandler); }
  static CGoodsHandler& Goods() { return *dynamic_cast<CGoodsHandler*>(GetTable(54)->m_pHandler); }
  static CWaybillLineHandler& Lines() { return *dynamic_cast<CWaybillLineHandler*>(GetTable(62)->m_pHandler); }
  static CDbTable& Day() { return *GetTable(53); }
  static CDbTable& DayLines() { return *GetTable(54); }
  static CDbTable& Line() { return *GetTable(62); }
  static CDbTable& Catalog() { return *GetTable(61); }

  static std::string Trimmed(CDbTable& t, const char* field) {
    return std::string(plat::Trim(t.GetFieldStringByName(field)));
  }

  // Lists the day files and moves to the one of mmdd ("0304").
  void OpenDay(const std::string& mmdd, bool fromTemporary = false) {
    ASSERT_TRUE(Waybills().ListDayFiles(fromTemporary));
    while (Waybills().GetCurrentName().find(mmdd) == std::string::npos) ASSERT_TRUE(Waybills().Step(true));
    dayScope_ = std::make_unique<CTableUseScope>();
    dayScope_->Add(53, 1);
    dayScope_->Add(54, 1);
    ASSERT_TRUE(dayScope_->Open(false));
  }
  // The bases a transfer works on, as window 58 takes them.
  void OpenTransferBases(bool payments = false) {
    transferScope_ = std::make_unique<CTableUseScope>();
    transferScope_->Add(51, 1);
    if (payments) transferScope_->Add(47, 2);
    for (int base : {27, 52, 54, 62, 60, 61}) transferScope_->Add(base, 1);
    ASSERT_TRUE(transferScope_->Open(false));
  }
  // Stands base 53 on the waybill of number (trimmed).
  static bool OnWaybill(const std::string& number) {
    Day().SetOrder(1);
    return Day().Seek(plat::PadRight(number, 10), true, tbl::kSeekExact);
  }
  // The goods-keeping folder on disk.
  std::filesystem::path GoodsDisk(const std::string& rest = "") const {
    return Disk("C:\\GOODS\\" + rest);
  }
  // A copy of a delivered day file (both files and their indexes) under
  // another folder and day, e.g. ("0304", "2004.TMP", "0304").
  void CopyDay(const std::string& from, const std::string& folder, const std::string& to) {
    namespace fs = std::filesystem;
    fs::create_directories(GoodsDisk(folder));
    for (const char* kind : {"D", "L"})
      for (const char* ext : {".DBF", ".NTX"})
        fs::copy_file(GoodsDisk("2004") / (from + kind + ext), GoodsDisk(folder) / (to + kind + ext),
                      fs::copy_options::overwrite_existing);
  }

 protected:
  std::unique_ptr<CTableUseScope> dayScope_;
  std::unique_ptr<CTableUseScope> transferScope_;
};

}  // namespace accttest
