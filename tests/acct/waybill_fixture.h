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
#include "acct/GoodsBaseFiles.h"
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
    if (GetTable(54) && GetTable(54)->m_pHandler) Goods().m_pFiles = nullptr;
    files_.reset();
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
    // Bases that another scope holds switch to the new day's files.
    ASSERT_TRUE(dayScope_->Open(false, false, true));
  }
  // The bases a transfer works on, as window 58 takes them (a day file
  // listed first, for base 54).
  void OpenTransferBases(bool payments = false) {
    if (Waybills().Count() == 0) {
      ASSERT_TRUE(Waybills().ListDayFiles(false));
    }
    transferScope_ = std::make_unique<CTableUseScope>();
    transferScope_->Add(51, 1);
    if (payments) transferScope_->Add(47, 2);
    for (int base : {27, 52, 54, 62, 60, 61}) transferScope_->Add(base, 1);
    ASSERT_TRUE(transferScope_->Open(false));
  }
  // The goods base files open and handed to the goods handler.
  void OpenGoodsFiles() {
    files_ = std::make_unique<CGoodsBaseFiles>();
    ASSERT_TRUE(files_->Open());
    Goods().m_pFiles = files_.get();
  }
  // A goods line appended to the open day's base 54 (field = text).
  static void AddDayLine(const apptest::Row& row) {
    ASSERT_TRUE(DayLines().AppendBlank());
    for (const auto& [name, text] : row) DayLines().SetFieldTextByName(name, text);
    ASSERT_TRUE(DayLines().Commit(true));
  }
  // The lines of base 62 in record order, one a text, with their record.
  static std::string LineRows(const std::string& code = "") {
    CDbTable& t = Line();
    std::string out;
    for (t.GoTop(); !t.IsEof(); t.Skip()) {
      if (!code.empty() && Trimmed(t, "T_VOL") != code) continue;
      out += std::to_string(t.GetRecNo());
      for (const char* f : {"T_VOL", "T_CODE", "T_QUANT", "D_TYPE", "T_ISV", "T_PRICE", "T_SUM", "T_NDS",
                            "T_SNDS", "T_SNP", "T_PRICE2", "T_SUM2", "T_NDS2", "T_SNDS2", "T_SNP2"})
        out += "|" + Trimmed(t, f);
      out += "\n";
    }
    return out;
  }
  // The sum columns of the register's current document.
  static std::string DocSums() {
    std::string out;
    for (const char* f : {"D_SUM", "D_SUM1", "D_SUM2", "D_SUM3", "D_SUM4", "D_SUM5", "D_SUM6", "D_SUM7",
                          "D_SUM8", "D_SUM9", "D_SUM10", "D_SALL"})
      out += std::string(f) + "=" + F(f) + " ";
    return out;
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
  std::unique_ptr<CGoodsBaseFiles> files_;
};

}  // namespace accttest
