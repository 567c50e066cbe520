// The turnover sheet and the close of March 2004 over the default data: the
// example organisation's first month of postings.
#include <map>

#include "acct/AcctSettings.h"
#include "acct/CorrHandler.h"
#include "acct/JournalHandler.h"
#include "acct/TurnSheetHandler.h"
#include "acct/TurnoverHandler.h"
#include "tests/acct/sheet_fixture.h"
#include "wnd/WndBase.h"

namespace accttest {
namespace {

// Sets up the turnover sheet of base 40 for the example March, with its control and pair flags on
// and its analytic and source flags off. The tests then rebuild the sheet directly, close the
// month through the handler or send the close as a window command, and compare the resulting rows
// as text.
class CloseMarchTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    SetAcctSetting(AcctSetting::Rec_Main, CValue(false));
    SetAcctSetting(AcctSetting::Ctrl_Talm, CValue(true));
    // The flags live in the handler and are set again before each test, since the analytic test
    // changes two of them.
    Sheet().m_analytic = false;
    Sheet().m_source = false;
    Sheet().m_control = true;
    Sheet().m_corr = true;
  }
  CTurnSheetHandler& Sheet() { return Handler<CTurnSheetHandler>(40); }
  // The rows of a base by the key made of the first fields, the rest joined.
  static std::map<std::string, std::string> Keyed(int base, const std::vector<const char*>& fields,
                                                  std::size_t keyFields) {
    std::map<std::string, std::string> out;
    for (const std::string& row : Rows(base, fields)) {
      std::size_t cut = 0;
      // Each pass moves cut past one more bar: with four key fields, 51|**|66|**|200000.00 gives
      // cut 12, the key 51|**|66|** and the rest 200000.00. There must be more fields than
      // keyFields: a bar not found gives npos + 1, which is 0, and the whole row would become the
      // key.
      for (std::size_t i = 0; i < keyFields; ++i) cut = row.find('|', cut) + 1;
      // A later row with the same key replaces the earlier one, so the key fields have to tell the
      // rows apart.
      out[row.substr(0, cut - 1)] = row.substr(cut);
    }
    return out;
  }
};

TEST_F(CloseMarchTest, TheSheetOfMarchAddsUpTheExampleMonth) {
  Open({40, 39, 30});
  ASSERT_TRUE(Sheet().Rebuild(false, -1, -1));
  const auto sheet = Keyed(40, {"NODE", "WDOP", "D_REST1", "C_REST1", "D_ACC", "C_ACC", "D_SALDO", "C_SALDO"}, 1);
  // The closing debit 525530.00 is 4500 + 31500 + 8230 + 309400 + 15400 + 153400 + 3100, the
  // balances of 19, 41.1, 50.1, 51, 62.1, 90 and 91. Netting 90 and 91 would leave 369030.00.
  EXPECT_EQ(sheet.at("**"), "4|0.00|0.00|1188074.08|1188074.08|525530.00|525530.00");
  // The groups of sales stay expanded, not netted to 0.
  EXPECT_TRUE(sheet.at("90").ends_with("|153400.00|153400.00")) << sheet.at("90");
  EXPECT_TRUE(sheet.at("91").ends_with("|3100.00|3100.00")) << sheet.at("91");
  EXPECT_TRUE(sheet.at("60").ends_with("|0.00|29500.00")) << sheet.at("60");
  EXPECT_TRUE(sheet.at("68").ends_with("|0.00|8686.08")) << sheet.at("68");
  EXPECT_TRUE(sheet.at("51").ends_with("|309400.00|0.00")) << sheet.at("51");
  for (const std::string& row : Rows(30, {"B_CODE", "NPP", "ERR"})) EXPECT_TRUE(row.ends_with("|0")) << row;
  EXPECT_FALSE(Sheet().m_errors);
  // The same sum is expected at two levels: 90|**|41|** for the groups and 90.2|90|41.1|41 for
  // their subaccounts both hold 83500.00.
  const auto pairs = Keyed(39, {"D_COUNT", "D_UPCOUNT", "C_COUNT", "C_UPCOUNT", "D_SUM"}, 4);
  const std::map<std::string, std::string> some = {
      {"51|**|66|**", "200000.00"}, {"51|**|62|**", "138000.00"}, {"51|**|62.1|62", "138000.00"},
      {"60|**|51|**", "118000.00"}, {"60.1|60|51|**", "118000.00"}, {"90|**|41|**", "83500.00"},
      {"90.2|90|41.1|41", "83500.00"}, {"99|**|68|**", "322.08"}, {"99|**|68.3|68", "322.08"}};
  for (const auto& [pair, sum] : some) EXPECT_EQ(pairs.at(pair), sum) << pair;
}

TEST_F(CloseMarchTest, ClosingMarchCarriesItsBalancesIntoApril) {
  ASSERT_TRUE(Sheet().CloseMonth());
  EXPECT_EQ(g_pPeriod->m_month, 4);
  EXPECT_EQ(g_pPeriod->m_year, 2004);
  Open({35, 36});
  const auto turnovers = Keyed(36, {"B_MONTH", "D_COUNT", "C_COUNT", "D_SUM"}, 3);
  // The turnovers stay under month 03, while the openings they lead to are looked up under 04.
  EXPECT_EQ(turnovers.at("03|51|66"), "200000.00");
  EXPECT_EQ(turnovers.at("03|60.1|51"), "118000.00");
  EXPECT_EQ(turnovers.at("03|90.2|41.1"), "83500.00");
  const auto rests = Keyed(35, {"B_MONTH", "N_COUNT", "D_REST1", "C_REST1"}, 2);
  const std::map<std::string, std::string> april = {
      {"ITOGO", "525530.00|525530.00"}, {"19", "4500.00|0.00"},      {"19.3", "4500.00|0.00"},
      {"41.1", "31500.00|0.00"},        {"50.1", "8230.00|0.00"},     {"51", "309400.00|0.00"},
      {"60.1", "0.00|29500.00"},        {"62.1", "15400.00|0.00"},    {"66", "0.00|202500.00"},
      {"68", "0.00|8686.08"},           {"68.3", "0.00|322.08"},      {"69.2", "0.00|4800.00"},
      {"70", "0.00|21036.00"},          {"80", "0.00|100000.00"},     {"90", "153400.00|153400.00"},
      {"90.2", "125558.00|0.00"},       {"91", "3100.00|3100.00"},    {"91.9", "0.00|3100.00"},
      {"99", "0.00|1019.92"},           {"19.4", "0.00|0.00"},        {"44", "0.00|0.00"},
      {"75.1", "0.00|0.00"}};
  // at() throws on a missing key, so the accounts with 0.00 on both sides must have an April row
  // too.
  for (const auto& [account, opening] : april) EXPECT_EQ(rests.at("04|" + account), opening) << account;
  EXPECT_TRUE(rests.contains("03|ITOGO"));
}

TEST_F(CloseMarchTest, TheAnalyticSheetListsTheObjectsWithTheirQuantities) {
  Sheet().m_analytic = true;
  Sheet().m_corr = false;
  Open({40, 30});
  ASSERT_TRUE(Sheet().Rebuild(false, -1, -1));
  Sheet().m_analytic = false;
  const auto sheet = Keyed(40, {"NODE", "WDOP", "D_ACC", "C_ACC", "D_SALDO", "C_SALDO", "D_QACC",
                                "C_QACC", "D_QSALDO", "C_QSALDO"}, 1);
  // Sums and quantities agree at 500 a unit: 100 units for 50000, 95 for 47500, and 5 left for
  // 2500.
  EXPECT_EQ(sheet.at("00030001"), "3|50000.00|47500.00|2500.00|0.00|100.000|95.000|5.000|0.000");
  EXPECT_TRUE(sheet.at("00010005").starts_with("3|35400.00|20000.00|15400.00|0.00|")) << sheet.at("00010005");
  EXPECT_TRUE(sheet.at("0003").starts_with("4|115000.00|83500.00|31500.00|0.00|")) << sheet.at("0003");
}

TEST_F(CloseMarchTest, TheCommandClosesTheMonthFromWindowOneOnlyInAMonth) {
  CWndBase window(1, 0);
  window.m_loaded = true;
  g_pPeriod->SetPeriod(0, 1, 0, false, true);
  // The command counts as handled in a quarter too, so only the unchanged month and the missing
  // reopen request show that nothing was closed.
  EXPECT_TRUE(app_->OnWindowCommand(&window, 33122));
  EXPECT_FALSE(window.m_reopenPending);
  EXPECT_EQ(g_pPeriod->m_month, 0);
  g_pPeriod->SetPeriod(3, 0, 0, false, true);
  // Cleared here so that the check for no messages covers the second command alone.
  ui_->ClearRecords();
  EXPECT_TRUE(app_->OnWindowCommand(&window, 33122));
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_TRUE(window.m_reopenPending);
  EXPECT_EQ(g_pPeriod->m_month, 4);
  EXPECT_EQ(g_pPeriod->m_caption, std::string("Апрель 2004 г."_w));
}

}  // namespace
}  // namespace accttest
