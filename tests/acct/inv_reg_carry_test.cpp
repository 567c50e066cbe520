// The documents not fully paid at the end of 2004 carried into 2005's
// register, once and again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>
#include <string>

#include "acct/InvRegHandler.h"
#include "acct/PaymentHandler.h"
#include "app/Period.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "tests/acct/doc_fixture.h"

using namespace plat::literals;

namespace accttest {
namespace {

// Runs the year-end carry of unpaid documents from December 2004 into January 2005 and compares
// the new register and its payments as text. Each run starts from December(), which sets the
// period and reopens bases 51 and 47, so that they are the files of 2004. A successful carry
// leaves the period and the open bases in 2005, and whatever a test reads or changes after it is
// the new year's data. To work on the old year again, or to carry again, a test has to go back
// through December().
class CarryTest : public DocTest {
 public:
  // The working period in December 2004 with the bases of that year.
  static void December() {
    // Year first, then month: the second call passes zero for the year, which keeps the 2004 just
    // set.
    g_pPeriod->SetPeriod(0, 0, 2004, false, true);
    g_pPeriod->SetPeriod(12, 0, 0, false, true);
    // Changing the period does not by itself put the open tables on the other year's files, so
    // they are opened again here.
    Reopen();
  }
  static void Reopen() {
    // The scope ends with this function: it is here for the opening, not to hold the bases for the
    // test.
    CTableUseScope again;
    again.Add(51, 1);
    again.Add(47, 2);
    ASSERT_TRUE(again.Open(false, true, true));
  }
  // Every live document: year, code, mark, links, key, paid sum, counter.
  static std::string Documents() {
    std::string out;
    Doc().SetOrder(1);
    for (Doc().GoTop(); !Doc().IsEof(); Doc().Skip()) {
      // Deleted records stay in the file until it is packed, so a document dropped by a later
      // carry has to be passed over here.
      if (Doc().IsDeleted()) continue;
      out += F("YEAR") + "|" + F("CODE") + "|" + F("ISREST") + "|" + (L("ISCONT") ? "T" : "F") +
             (L("ISGREP") ? "T" : "F") + "|" + F("B_CODE") + "|" + F("D_RALL") + "|" + F("P_COD") + "\n";
    }
    return out;
  }
  static std::string Payments() {
    // One line per live payment, each closed by a newline, so counting newlines counts payments.
    std::string out;
    Pay().SetOrder(2);
    for (Pay().GoTop(); !Pay().IsEof(); Pay().Skip()) {
      if (Pay().IsDeleted()) continue;
      out += PF("YEAR") + "|" + PF("CODE") + "|" + PF("N_PP") + "|" + PF("B_CODE") + "|" + PF("D_RSUM") + "|" +
             PF("D_SUM1") + "|" + PF("D_SUM2") + "|" + PF("D_MEMO") + "\n";
    }
    return out;
  }
};

// 000004 has 20000.00 paid in one payment and 000005 has nothing paid; both enter the new year
// outside the journal, with the day's key ending in 0000.
const std::string kCarried = "2004|000004|0|FF|103190000|20000.00|1\n2004|000005|0|FF|103250000|0.00|0\n";

TEST_F(CarryTest, TheUnpaidDocumentsMoveIntoTheNewYearWithLastYearsPayments) {
  December();
  ASSERT_TRUE(Docs().CarryOverYear());
  EXPECT_EQ(g_pPeriod->m_year, 2005);
  EXPECT_EQ(g_pPeriod->m_month, 1);
  EXPECT_NE(Doc().GetPath().find("2005"), std::string::npos) << Doc().GetPath();
  EXPECT_EQ(Documents(), kCarried);
  // Last year's payments arrive as one line numbered "**" with no journal key. Its 20000.00 is
  // split into 16949.15 and 3050.85, which is the tax of 18 percent contained in the sum.
  EXPECT_EQ(Payments(), std::string("2004|000004|**|0|20000.00|16949.15|3050.85|Прошлогодняя оплата\n"_w));
}

TEST_F(CarryTest, ASecondRunUpdatesWhatTheFirstCarried) {
  December();
  ASSERT_TRUE(Docs().CarryOverYear());
  // January's payment of the rest, dated by the default date.
  ASSERT_TRUE(StandOn("000004"));
  // The default date decides the key of the payment: 20 January gives 101200000, where 01 is the
  // month and 20 the day.
  Pays().m_defaultDate.SetDate(2005, 1, 20);
  // With no amount given the whole rest is paid: 35400 less 20000 leaves 15400.
  ASSERT_TRUE(Pays().AddPayment(CValue(), "", nullptr));
  EXPECT_EQ(PF("N_PP"), "01");
  EXPECT_EQ(PF("B_CODE"), "101200000");

  December();
  ASSERT_TRUE(Docs().CarryOverYear());
  // In the files of 2004 the document is still short by 15400, so it is carried again, but the
  // paid sum takes January's payment into account: 20000 + 15400 = 35400, counter 2.
  EXPECT_EQ(Documents(), "2004|000004|0|FF|103190000|35400.00|2\n2004|000005|0|FF|103250000|0.00|0\n");
  const std::string payments = Payments();
  // Two lines, "**" and "01": the second run replaced the carried payment instead of adding
  // another, and left January's alone.
  EXPECT_EQ(std::count(payments.begin(), payments.end(), '\n'), 2) << payments;
}

TEST_F(CarryTest, ADocumentPaidSinceInTheOldYearLeavesTheNewOne) {
  December();
  ASSERT_TRUE(Docs().CarryOverYear());
  // Back to the old year, since the first carry left the bases in 2005 and the payment below has
  // to go into the files of 2004.
  December();
  ASSERT_TRUE(StandOn("000005"));
  ASSERT_TRUE(Pays().AddPayment(CValue(), "", nullptr));
  ASSERT_TRUE(Docs().CarryOverYear());
  // 000005 came over in the first run and is now paid in its own year, so the second run takes it
  // out again.
  EXPECT_EQ(Documents(), "2004|000004|0|FF|103190000|20000.00|1\n");
}

TEST_F(CarryTest, OutsideDecemberNothingIsCarried) {
  g_pPeriod->SetPeriod(11, 0, 0, false, true);
  EXPECT_FALSE(Docs().CarryOverYear());
  // The refusal comes before the period is touched, so the month is still November.
  EXPECT_EQ(g_pPeriod->m_month, 11);
  ASSERT_FALSE(ui_->messages.empty());
  EXPECT_EQ(ui_->messages.back().text, plat::LoadTemplate(kMsgCarryOnlyInDecember, {}));
}

TEST_F(CarryTest, LastYearsUnpaidDocumentsAreFetchedFromTheNewYear) {
  // Starts from January 2005, the opposite side to the carry: the old year is visited inside the
  // call and the period is expected back where it was.
  g_pPeriod->SetPeriod(0, 0, 2005, false, true);
  g_pPeriod->SetPeriod(1, 0, 0, false, true);
  ASSERT_TRUE(Docs().LoadLastYearUnpaid(true));
  EXPECT_EQ(g_pPeriod->m_year, 2005);
  EXPECT_EQ(g_pPeriod->m_month, 1);
  EXPECT_EQ(Documents(), kCarried);
  ASSERT_FALSE(ui_->messages.empty());
  EXPECT_EQ(ui_->messages.back().text, plat::LoadTemplate(kMsgUnpaidLoaded, {}));
}


TEST_F(CarryTest, OnlyTheVatClassesNotFullyPaidAreCarried) {
  struct Case {
    const char *total, *paid, *type, *code;
  };
  const Case cases[] = {
      {"-1000", "-400", "1", "000011"}, {"1000", "1000", "1", "000012"},
      {"1000", "0", "0", "000013"},     {"1000", "0", "4", "000014"}};
  for (const Case& c : cases)
    AddDocument({{"YEAR", "2004"}, {"TYPE", c.type}, {"CODE", c.code}, {"B_CODE", "112010000"},
                 {"D_SALL", c.total}, {"D_SUM", c.total}, {"D_RALL", c.paid}});
  December();
  ASSERT_TRUE(Docs().CarryOverYear());
  EXPECT_EQ(Documents(), kCarried + "2004|000011|0|FF|112010000|-400.00|\n");
}

TEST_F(CarryTest, ADocumentPutIntoTheNewJournalKeepsItsLink) {
  December();
  ASSERT_TRUE(Docs().CarryOverYear());
  ASSERT_TRUE(StandOn("000004"));
  // The base is the one of 2005 here, so this links the carried copy and not the document of 2004.
  Doc().SetFieldTextByName("ISCONT", "T");
  Doc().SetFieldTextByName("B_CODE", "103190031");
  ASSERT_TRUE(Doc().Commit(true));
  December();
  ASSERT_TRUE(Docs().CarryOverYear());
  ASSERT_TRUE(StandOn("000004"));
  EXPECT_TRUE(L("ISCONT"));
  // A second run that simply copied the old record would reset this to 103190000 and drop the
  // flag, cutting the document off from its postings.
  EXPECT_EQ(F("B_CODE"), "103190031");
}

TEST_F(CarryTest, ANewYearThatCannotBeOpenedChangesNothing) {
  // A plain file where the folder of 2005 would be made.
  std::ofstream(Disk("C:\\WORK\\2005")) << "x";
  December();
  EXPECT_FALSE(Docs().CarryOverYear());
  // The failure shows only once the new year is being opened, so the period and the tables have to
  // be put back to December 2004.
  EXPECT_EQ(g_pPeriod->m_year, 2004);
  EXPECT_EQ(g_pPeriod->m_month, 12);
  EXPECT_NE(Doc().GetPath().find("2004"), std::string::npos) << Doc().GetPath();
  const std::string docs = Documents();
  // All five documents of the example organisation are still there, which also shows that the old
  // register is the one open.
  EXPECT_EQ(std::count(docs.begin(), docs.end(), '\n'), 5) << docs;
}

}  // namespace
}  // namespace accttest
