// The working period of the accounting application: the period check, the
// spare copy and the saver, and the rules of the period dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include "acct/PeriodDlgRules.h"
#include "acct/WorkPeriod.h"
#include "core/SysVars.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "tests/acct/acct_fixture.h"

using namespace plat::literals;

namespace accttest {
namespace {

// Opens the accounting year and adds one period variable, so that a test can see how the current
// bounds, the saved bounds, the year folder and the variable's text follow a period change. The
// tests change the global g_pPeriod directly or through CPeriodDlgRules, undo the change with
// Restore, CPeriodSaver or Cancel, and compare the state as text. PeriodDialogTest builds on the
// same set-up.
class WorkPeriodTest : public AcctTest {
 protected:
  void SetUp() override {
    AcctTest::SetUp();
    OpenYear();
    // A period variable that holds the year folder.
    const CValue blank("");
    // The variable starts blank, so any text read from it later comes from an evaluation. Its
    // index and the expression Y_DIR go into the two lists as a pair, at the same position.
    yDirVar_ = g_pEvaluator->SetVar("P_YDIR", &blank);
    g_pPeriod->m_varIndexes.push_back(yDirVar_);
    g_pPeriod->m_varTexts.push_back("Y_DIR");
    g_pPeriod->EvaluatePeriodVariables();
  }
  std::string PeriodVar() { return std::string(EvalGetVar(yDirVar_)->value.Deref().TextView()); }
  std::string Saved() {
    return Dmy(g_pPeriod->m_savedStart) + "-" + Dmy(g_pPeriod->m_savedEnd);
  }
  static std::string YDir() { return SysVarText(SysVar::Y_DIR); }
  int yDirVar_ = -1;
};

TEST_F(WorkPeriodTest, ThePeriodCheckRefusesOnlyWindow68WhileTheStockStatementRuns) {
  struct Case {
    int window;
    int work;
    bool allowed;
  } cases[] = {{68, 15, false}, {68, 14, true}, {67, 15, true}};
  for (const Case& c : cases) {
    // The check depends on the window and on R_Work together. Each allowed case differs from the
    // refused pair 68 and 15 in one number only.
    SetSysVar(SysVar::R_Work, CValue(c.work));
    EXPECT_EQ(period_->CheckPeriod(c.window, true), c.allowed) << c.window << " " << c.work;
  }
}

TEST_F(WorkPeriodTest, RestoreBringsBackThePeriodItsYearFolderAndItsVariables) {
  // The first three arguments are month, quarter and year. A zero year keeps the year in force, so
  // quarter 2 here gives April to June 2004.
  g_pPeriod->SetPeriod(0, 2, 0, false, true);
  period_->Save();
  EXPECT_EQ(Bounds(), "01.04.2004-30.06.2004");
  g_pPeriod->SetPeriod(0, 0, 2003, false, true);
  g_pPeriod->SetPeriod(12, 0, 0, false, true);
  EXPECT_EQ(YDir(), "C:\\WORK\\2003\\");
  // With the folder gone from the disk, the checks below can tell that Restore sets the path of
  // the year folder without making the folder again.
  std::filesystem::remove_all(Disk("C:\\WORK\\2004"));
  period_->Restore();
  EXPECT_EQ(g_pPeriod->m_year, 2004);
  EXPECT_EQ(g_pPeriod->m_quarter, 2);
  EXPECT_EQ(g_pPeriod->m_month, 0);
  EXPECT_EQ(g_pPeriod->m_firstMonth, 4);
  EXPECT_EQ(g_pPeriod->m_lastMonth, 6);
  EXPECT_EQ(Bounds(), "01.04.2004-30.06.2004");
  EXPECT_EQ(Saved(), "01.04.2004-30.06.2004");
  EXPECT_EQ(YDir(), "C:\\WORK\\2004\\");
  EXPECT_FALSE(std::filesystem::exists(Disk("C:\\WORK\\2004")));
  EXPECT_EQ(PeriodVar(), "C:\\WORK\\2004\\");
  EXPECT_EQ(g_pPeriod->m_caption, "II квартал 2004 г."_w);
}

TEST_F(WorkPeriodTest, TheSaverPutsTheRememberedPeriodBackKeepingTheDate) {
  g_pPeriod->SetPeriod(0, 2, 0, false, true);
  g_pPeriod->m_date = Date(2004, 5, 10);
  {
    // The saver works by scope: its destructor puts the second quarter back at the closing brace,
    // so the checks have to stand after the block.
    CPeriodSaver saver;
    g_pPeriod->SetPeriod(0, 0, 2003, false, true);
    g_pPeriod->SetPeriod(12, 0, 0, false, true);
    EXPECT_EQ(YDir(), "C:\\WORK\\2003\\");
  }
  EXPECT_EQ(Bounds(), "01.04.2004-30.06.2004");
  EXPECT_EQ(Saved(), "01.04.2004-30.06.2004");
  EXPECT_EQ(YDir(), "C:\\WORK\\2004\\");
  EXPECT_EQ(Dmy(g_pPeriod->m_date), "10.05.2004");
}

// The dialog's rules, step by step from March 2004.
class PeriodDialogTest : public WorkPeriodTest {
 protected:
  void SetUp() override {
    WorkPeriodTest::SetUp();
    // The dialog tests have these dates written into their expected values. A failed ASSERT in
    // SetUp keeps the test body from running on another period.
    ASSERT_EQ(Bounds(), "01.03.2004-31.03.2004");
    ASSERT_EQ(Dmy(g_pPeriod->m_date), "15.03.2004");
  }
  struct Shown {
    int year, quarter, month;
  };
  // Item 0 of both lists is the empty one, so an index equals the quarter or month number, and 0
  // means none is chosen.
  static void ExpectShown(const CPeriodDlgRules& r, Shown s) {
    EXPECT_EQ(r.Year(), s.year);
    EXPECT_EQ(r.QuarterIndex(), s.quarter);
    EXPECT_EQ(r.MonthIndex(), s.month);
  }
  static constexpr int kQuarter = plat::IPeriodDialogClient::kQuarterList;
  static constexpr int kMonth = plat::IPeriodDialogClient::kMonthList;
  static constexpr int kYear = plat::IPeriodDialogClient::kYearEditor;
};

TEST_F(PeriodDialogTest, EachChangeAppliesAtOnceAndCancelPutsEverythingBack) {
  CPeriodDlgRules rules(*g_pPeriod);
  // Opening shows the period and changes nothing.
  ExpectShown(rules, {2004, 1, 3});
  EXPECT_EQ(Bounds(), "01.03.2004-31.03.2004");
  EXPECT_EQ(Dmy(g_pPeriod->m_date), "15.03.2004");
  EXPECT_EQ(g_pPeriod->m_caption, "Март 2004 г."_w);

  struct Step {
    int control;
    int index;
    const char* typed;  // a year typed first, when not null
    const char* bounds;
    const char* caption;
    Shown shown;
  } steps[] = {
      {kQuarter, 2, nullptr, "01.04.2004-30.06.2004", "II квартал 2004 г.", {2004, 2, 0}},
      {kMonth, 5, nullptr, "01.05.2004-31.05.2004", "Май 2004 г.", {2004, 2, 5}},
      {kMonth, 0, nullptr, "01.04.2004-30.06.2004", "II квартал 2004 г.", {2004, 2, 0}},
      {kQuarter, 0, nullptr, "01.01.2004-31.12.2004", "2004 г.", {2004, 0, 0}},
      {kMonth, 2, "2005", "01.02.2005-28.02.2005", "Февраль 2005 г.", {2005, 1, 2}},
  };
  // The steps share one rules object and each starts from the period the last one left. An emptied
  // month falls back to its quarter, and an emptied quarter to the whole year.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.caption);
    // Typing comes first because the list change takes the typed year with it: 2005 and month 2
    // give February 2005, and the quarter shown becomes 1.
    if (s.typed) rules.YearTyped(s.typed);
    rules.ComboChanged(s.control, s.index);
    EXPECT_EQ(Bounds(), s.bounds);
    EXPECT_EQ(Saved(), s.bounds);  // every change saves the bounds
    EXPECT_TRUE(g_pPeriod->m_date.IsEmpty());
    EXPECT_EQ(g_pPeriod->m_caption, plat::Utf8ToAnsi(s.caption));
    ExpectShown(rules, s.shown);
  }
  EXPECT_EQ(YDir(), "C:\\WORK\\2005\\");
  EXPECT_TRUE(std::filesystem::is_directory(Disk("C:\\WORK\\2005")));
  EXPECT_EQ(PeriodVar(), "C:\\WORK\\2005\\");

  // Cancel goes back to the period in force when the rules were built, not just one step, and
  // brings back the date that the changes had emptied.
  rules.Cancel();
  EXPECT_EQ(Bounds(), "01.03.2004-31.03.2004");
  EXPECT_EQ(Saved(), "01.03.2004-31.03.2004");
  EXPECT_EQ(Dmy(g_pPeriod->m_date), "15.03.2004");
  EXPECT_EQ(g_pPeriod->m_month, 3);
  EXPECT_EQ(g_pPeriod->m_quarter, 1);
  EXPECT_EQ(g_pPeriod->m_firstMonth, 3);
  EXPECT_EQ(g_pPeriod->m_lastMonth, 3);
  EXPECT_EQ(YDir(), "C:\\WORK\\2004\\");
  EXPECT_EQ(PeriodVar(), "C:\\WORK\\2004\\");
  EXPECT_EQ(g_pPeriod->m_caption, "Март 2004 г."_w);
  EXPECT_TRUE(std::filesystem::is_directory(Disk("C:\\WORK\\2005")));  // made, and kept
}

TEST_F(PeriodDialogTest, AYearAppliesByEnterOrAtOk) {
  struct Case {
    const char* name;
    bool enter;  // accepted with Enter in the year editor, else OK pressed
    const char* bounds;
    const char* caption;
  } cases[] = {
      {"enter", true, "01.01.2005-31.12.2005", "2005 г."},
      {"ok", false, "01.03.2005-31.03.2005", "Март 2005 г."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The year is set before the month because the earlier case leaves 2005 in force, and a month
    // set with a zero year would fall in it.
    g_pPeriod->SetPeriod(0, 0, 2004, false, true);
    g_pPeriod->SetPeriod(3, 0, 0, false, true);
    CPeriodDlgRules rules(*g_pPeriod);
    rules.YearTyped("2005");
    EXPECT_EQ(Bounds(), "01.03.2004-31.03.2004");  // typed only
    // Enter applies the year alone and drops the month, giving all of 2005, while OK keeps the
    // month and gives March 2005.
    if (c.enter) rules.YearAccepted(kYear);
    else rules.Ok();
    EXPECT_EQ(Bounds(), c.bounds);
    EXPECT_EQ(g_pPeriod->m_caption, plat::Utf8ToAnsi(c.caption));
    EXPECT_FALSE(rules.YearModified());
  }
}

TEST_F(PeriodDialogTest, AYearOutOfRangeChangesNothingAndTheYearInForceShowsAgain) {
  for (const char* typed : {"0", "", "99"}) {
    SCOPED_TRACE(typed);
    CPeriodDlgRules rules(*g_pPeriod);
    rules.YearTyped(typed);
    rules.YearAccepted(kYear);
    EXPECT_EQ(Bounds(), "01.03.2004-31.03.2004");
    EXPECT_EQ(rules.Year(), 2004);
    // Typed again because the refused Enter has put 2004 back, so OK needs a bad year of its own
    // to refuse.
    rules.YearTyped(typed);
    rules.Ok();
    EXPECT_EQ(Bounds(), "01.03.2004-31.03.2004");
  }
}

TEST_F(PeriodDialogTest, OpeningAndOkLeaveThePeriodAndTheDate) {
  CPeriodDlgRules rules(*g_pPeriod);
  rules.YearAccepted(0);  // an Enter with no control focused only shows
  // With no year typed OK applies nothing. A period applied again could show as an emptied date,
  // as it does after a list change.
  rules.Ok();
  EXPECT_EQ(Bounds(), "01.03.2004-31.03.2004");
  EXPECT_EQ(Dmy(g_pPeriod->m_date), "15.03.2004");
}

TEST_F(PeriodDialogTest, TheListsHoldTheEmptyItemThenTheQuartersAndMonths) {
  CPeriodDlgRules rules(*g_pPeriod);
  // The sizes are asserted before the items are indexed: one empty item plus 4 quarters, and
  // below, one plus 12 months.
  ASSERT_EQ(rules.QuarterItems().size(), 5u);
  EXPECT_EQ(rules.QuarterItems()[0], "");
  EXPECT_EQ(rules.QuarterItems()[4], "IV квартал"_w);
  ASSERT_EQ(rules.MonthItems().size(), 13u);
  EXPECT_EQ(rules.MonthItems()[2], "Февраль"_w);
  EXPECT_EQ(rules.MonthItems()[12], "Декабрь"_w);
  // With no year typed the month falls in 2004, a leap year, so February ends on the 29th.
  rules.ComboChanged(kMonth, 2);
  EXPECT_EQ(Bounds(), "01.02.2004-29.02.2004");
}

}  // namespace
}  // namespace accttest
