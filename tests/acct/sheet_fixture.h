/*
 * Lays down small tables on disk and reads the program's tables back as text for comparison. The
 * writers pass a column layout, index keys and rows to one routine, which makes the table and then
 * its indexes. A test writes its data, sets the month, opens the bases it needs through a scope
 * and then reads single fields of the current record or a whole table. The openings, the year
 * folder and the working period have to name the same month and year to belong together.
 */
#pragma once
// Tests of the monthly tables and the turnover sheet: the accounting
// application's objects over the default data set laid out in a temporary
// program folder, the example organisation selected, the clock at 15 March
// 2004. The worked example replaces the chart, the plan and the year 2024's
// monthly balances, turnovers and journal by small files the test writes,
// and sets the working period to April 2024.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "acct/AcctApp.h"
#include "acct/AcctEvaluator.h"
#include "acct/AcctSettings.h"
#include "acct/WorkPeriod.h"
#include "app/FirmRegHandler.h"
#include "app/Period.h"
#include "app/ProgramFolder.h"
#include "builtins/Builtins.h"
#include "core/SysVars.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "platform/CodePage.h"
#include "tableengine/Engine.h"
#include "tests/acct/example_fixture.h"
#include "tests/app/app_fixture.h"

namespace accttest {

using namespace plat::literals;
using apptest::Row;
using dbtest::TestField;

// Sums have two decimals and quantities three; the names with Q are the quantity twins of the
// first six. The order here is the column order of the tables built from it.
inline const std::vector<TestField> kValueFieldsLayout = {
    {"D_REST1", "N", 15, 2},  {"C_REST1", "N", 15, 2},  {"D_ACC", "N", 15, 2},
    {"C_ACC", "N", 15, 2},    {"D_SALDO", "N", 15, 2},  {"C_SALDO", "N", 15, 2},
    {"D_QREST1", "N", 15, 3}, {"C_QREST1", "N", 15, 3}, {"D_QACC", "N", 15, 3},
    {"C_QACC", "N", 15, 3},   {"D_QSALDO", "N", 15, 3}, {"C_QSALDO", "N", 15, 3}};

inline std::vector<TestField> WithValues(std::vector<TestField> head) {
  head.insert(head.end(), kValueFieldsLayout.begin(), kValueFieldsLayout.end());
  return head;
}

class SheetTest : public ExampleOrgTest {
 public:
  void SetUp() override {
    ExampleOrgTest::SetUp();
    // A failed assertion in the base set-up returns only from that function, so the failure has to
    // be asked for before ui_ is used.
    if (HasFatalFailure()) return;
    ui_->ClearRecords();
  }

  // A DBF with its indexes NAME.NTX, NAME_.NTX, ... at a program path
  // given without extension.
  void Write(const std::string& base, const std::vector<TestField>& fields,
             const std::vector<std::string>& keys, const std::vector<Row>& rows) {
    MakeTable(base + ".DBF", fields, rows);
    // The first key takes the bare name and each later one a further underscore: the chart's
    // N_COUNT goes to COUNTS.NTX and N_UPCOUNT+N_COUNT to COUNTS_.NTX.
    std::string suffix;
    for (const std::string& key : keys) {
      MakeIndex(base + ".DBF", base + suffix + ".NTX", key);
      suffix += "_";
    }
  }
  void WriteChart(const std::vector<Row>& rows) {
    Write("C:\\WORK\\COUNTS",
          {{"N_UPCOUNT", "C", 2, 0}, {"N_COUNT", "C", 5, 0}, {"TYPE_C", "N", 1, 0},
           {"ROOT", "L", 1, 0}, {"NAME_C", "C", 60, 0}, {"C_ACH", "C", 4, 0},
           {"D_CNT", "C", 5, 0}, {"C_CNT", "C", 5, 0}, {"INC", "L", 1, 0}},
          {"N_COUNT", "N_UPCOUNT+N_COUNT"}, rows);
  }
  void WritePlan(const std::vector<Row>& rows) {
    Write("C:\\WORK\\ACLASS",
          {{"UP_NODE", "C", 16, 0}, {"NODE", "C", 16, 0}, {"ROOT", "L", 1, 0},
           {"ROWS", "N", 4, 0}, {"N_NAME", "C", 40, 0}, {"A_QUANT", "L", 1, 0},
           {"TYPE_C", "N", 1, 0}, {"N_OBJ", "N", 3, 0}, {"SFT", "L", 1, 0},
           {"FML", "C", 120, 0}},
          {"NODE", "UP_NODE+SUBSTR(N_NAME,1,20)"}, rows);
  }
  // The account leads the key and the month follows, so the months of an account lie side by side.
  // N_COUNT is 16 wide here, against 5 in the chart.
  void WriteMonthRest(const std::string& year, const std::vector<Row>& rows) {
    Write("C:\\WORK\\" + year + "\\MREST",
          WithValues({{"B_MONTH", "C", 2, 0}, {"N_COUNT", "C", 16, 0}}), {"N_COUNT+B_MONTH"}, rows);
  }
  void WriteTurnovers(const std::string& year, const std::vector<Row>& rows) {
    Write("C:\\WORK\\" + year + "\\MTURN",
          {{"B_MONTH", "C", 2, 0}, {"D_COUNT", "C", 5, 0}, {"C_COUNT", "C", 5, 0},
           {"D_SUM", "N", 15, 2}},
          {"B_MONTH+D_COUNT+C_COUNT"}, rows);
  }
  void WriteJournal(const std::string& year, const std::vector<Row>& rows) {
    Write("C:\\WORK\\" + year + "\\TALM",
          {{"U_CODE", "C", 2, 0},   {"B_CODE", "C", 9, 0},    {"N_OBJ", "N", 3, 0},
           {"ROOT", "L", 1, 0},     {"SUM_VALUE", "N", 15, 2}, {"D_COUNT", "C", 5, 0},
           {"C_COUNT", "C", 5, 0},  {"CONTENTS", "C", 60, 0}, {"LD_CODE", "C", 16, 0},
           {"LC_CODE", "C", 16, 0}, {"D_QUANT", "N", 11, 3},  {"C_QUANT", "N", 11, 3},
           {"D_ISDOC", "L", 1, 0},  {"C_ISDOC", "L", 1, 0},   {"B_INC", "L", 1, 0},
           {"OD_COUNT", "C", 5, 0}, {"OC_COUNT", "C", 5, 0},  {"ERR", "N", 3, 0},
           {"P_DOC", "C", 20, 0},   {"D_DCODE", "C", 6, 0},   {"C_DCODE", "C", 6, 0},
           {"TYPE", "C", 20, 0},    {"ISPREP", "L", 1, 0},    {"NPP", "C", 2, 0}},
          {"B_CODE", "U_CODE+B_CODE"}, rows);
  }

  // The working period as a month of a year, saved.
  void SetMonth(int year, int month) {
    // The year is set with month and quarter at zero, then the month with the year at zero, which
    // leaves the year just set in force.
    g_pPeriod->SetPeriod(0, 0, year, false, true);
    g_pPeriod->SetPeriod(month, 0, 0, false, true);
  }

  // Opens bases in order 1 for the rest of the test.
  void Open(const std::vector<int>& bases) {
    // Assigning the new scope destroys an earlier one before any base is added, so a second call
    // drops the first call's set. The assertion below returns from Open alone; the caller goes on
    // unless it asks HasFatalFailure.
    scope_ = std::make_unique<CTableUseScope>();
    for (int b : bases) scope_->Add(b, 1);
    ASSERT_TRUE(scope_->Open(false));
  }
  void Close() { scope_.reset(); }

  template <class H>
  static H& Handler(int base) {
    auto* h = dynamic_cast<H*>(GetTable(base)->m_pHandler);
    EXPECT_NE(h, nullptr) << base;
    return *h;
  }
  static CDbTable& T(int base) { return *GetTable(base); }

  static std::string Raw(int base, const char* field) { return T(base).GetFieldRawByName(field); }
  // Only the right padding goes, so leading blanks still count in a comparison; Raw trims nothing.
  static std::string Text(int base, const char* field) {
    return std::string(plat::TrimRight(T(base).GetFieldRawByName(field)));
  }
  static double N(int base, const char* field) { return T(base).GetFieldDoubleByName(field); }

  // Every record of a base in natural order, the fields named joined by "|"
  // (texts trimmed on the right, numbers as the field holds them, trimmed).
  static std::vector<std::string> Rows(int base, const std::vector<const char*>& fields) {
    std::vector<std::string> out;
    CDbTable& t = T(base);
    // The record and order are saved and put back at the end, so that a dump in the middle of a
    // test does not move the table under the code being tested.
    const long record = t.GetRecNo();
    const int order = t.SetOrder(0);
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
      if (t.IsDeleted()) continue;
      std::string row;
      for (const char* f : fields) {
        if (!row.empty()) row += "|";
        row += std::string(plat::Trim(t.GetFieldRawByName(f)));
      }
      out.push_back(row);
    }
    t.SetOrder(order);
    t.GoTo(record, false);
    return out;
  }

  // The worked example: the chart, April 2024's openings and journal.
  void WriteWorkedExample() {
    WriteChart({
        {{"N_UPCOUNT", "##"}, {"N_COUNT", "**"}, {"TYPE_C", "3"}, {"ROOT", "T"}, {"NAME_C", "(root)"}},
        {{"N_UPCOUNT", "**"}, {"N_COUNT", "50"}, {"TYPE_C", "1"}, {"ROOT", "F"}, {"NAME_C", std::string("Касса"_w)}},
        {{"N_UPCOUNT", "**"}, {"N_COUNT", "51"}, {"TYPE_C", "1"}, {"ROOT", "F"},
         {"NAME_C", std::string("Расчетные счета"_w)}},
        {{"N_UPCOUNT", "**"}, {"N_COUNT", "60"}, {"TYPE_C", "3"}, {"ROOT", "T"},
         {"NAME_C", std::string("Расчеты с поставщиками и подрядчиками"_w)}},
        {{"N_UPCOUNT", "60"}, {"N_COUNT", "60.1"}, {"TYPE_C", "3"}, {"ROOT", "F"},
         {"NAME_C", std::string("Расчеты с поставщиками и подрядчиками"_w)}},
        {{"N_UPCOUNT", "60"}, {"N_COUNT", "60.2"}, {"TYPE_C", "3"}, {"ROOT", "F"},
         {"NAME_C", std::string("Расчеты по авансам выданным"_w)}},
        {{"N_UPCOUNT", "**"}, {"N_COUNT", "80"}, {"TYPE_C", "2"}, {"ROOT", "F"},
         {"NAME_C", std::string("Уставный капитал"_w)}},
    });
    // Account 60 carries the sum of its subaccounts, and ITOGO leaves that row out to avoid
    // counting it twice: 2000 + 20000 + 1000 is 23000 debit, 6000 + 17000 is 23000 credit. A
    // changed opening has to be carried into the totals as well.
    WriteMonthRest("2024", {
        Opening("50", 2000, 0), Opening("51", 20000, 0), Opening("60.1", 0, 6000),
        Opening("60.2", 1000, 0), Opening("80", 0, 17000), Opening("60", 1000, 6000),
        Opening("ITOGO", 23000, 23000)});
    WriteTurnovers("2024", {});
    // Digits 2 and 3 of a key are the month and 4 and 5 the day, so 204160003 is 16 April. The
    // last posting repeats the accounts of the first but is not included; without it account 50
    // closes at 2000 + 4000 - 1200 = 4800 and 51 at 20000 + 10000 - 8500 = 21500.
    WriteJournal("2024", {
        Posting("204020001", "50", "51", "4000.00"), Posting("204090002", "60.1", "51", "4500.00"),
        Posting("204160003", "60.2", "50", "1200.00"), Posting("204230004", "51", "80", "10000.00"),
        Posting("204250005", "50", "51", "999.00", "F")});
    SetMonth(2024, 4);
  }
  // The default month agrees with the SetMonth call of the worked example.
  static Row Opening(const std::string& account, double debit, double credit,
                     const std::string& month = "04") {
    return {{"B_MONTH", month}, {"N_COUNT", account}, {"D_REST1", Amount(debit)},
            {"C_REST1", Amount(credit)}};
  }
  static Row Posting(const std::string& key, const std::string& debit, const std::string& credit,
                     const std::string& amount, const std::string& included = "T") {
    return {{"U_CODE", "00"}, {"B_CODE", key},    {"ROOT", "T"},     {"SUM_VALUE", amount},
            {"D_COUNT", debit}, {"C_COUNT", credit}, {"B_INC", included}, {"ERR", "999"}};
  }
  static std::string Amount(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", d);
    return buf;
  }
};

}  // namespace accttest
