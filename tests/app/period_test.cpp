// The working period: set by a month, a quarter or a year, stepped by the
// window actions, its year folder and caption, and the variables that
// follow it.
#include "app/Period.h"
#include "tests/app/app_fixture.h"

using namespace apptest;
using namespace plat::literals;

namespace {

// Dates are compared here as their DateKey text, so 15 March 2004 reads "20040315" and a blanked
// date reads as eight spaces. The tests run on a fixed today, 15 March 2004, and their expected
// bounds are counted from it.
class PeriodTest : public AppTest {
 protected:
  static std::string Key(const CValue& d) { return d.DateKey(); }
  static CValue Date(int y, int m, int d) {
    CValue v;
    v.SetDate(y, m, d);
    return v;
  }
};

// A period that refuses every step, as an accounting period may.
class RefusingPeriod : public CPeriod {
 public:
  // A false from here makes OnCommand return false for the steps 38 and 39, even when m_active is
  // set.
  bool CheckDate(const CValue&, int, bool) override { return false; }
};

}  // namespace

// Constructing a period is enough to make it the one g_pPeriod points to and to give it the month
// of today as bounds. The caption stays empty while m_initialising is set, and the first
// SetYearDir ends that state.
TEST_F(PeriodTest, StartsOnTodaysMonthWithoutCaptionUntilTheYearFolderIsSet) {
  CPeriod p;
  EXPECT_EQ(g_pPeriod, &p);
  EXPECT_EQ(Key(p.m_today), "20040315");
  EXPECT_EQ(Key(p.m_date), "20040315");
  EXPECT_EQ(Key(p.m_start), "20040301");
  EXPECT_EQ(Key(p.m_end), "20040331");
  EXPECT_EQ(Key(p.m_savedStart), "20040301");
  EXPECT_EQ(p.m_month, 3);
  EXPECT_EQ(p.m_quarter, 1);
  EXPECT_EQ(p.m_caption, "");
  EXPECT_TRUE(p.m_initialising);
  EXPECT_FALSE(p.m_active);
  // With false, Y_DIR gets the plain year folder as text, and the check at the end shows that
  // nothing is created on disk for it.
  p.SetYearDir(false);
  EXPECT_FALSE(p.m_initialising);
  EXPECT_EQ(p.m_caption, "Март 2004 г."_w);
  EXPECT_EQ(SysVarText(SysVar::Y_DIR), "C:\\WORK\\2004\\");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "WORK" / "2004"));
}

// A zero month, quarter or year means "not given". A quarter or a year without a month leaves
// m_month at 0, while a month also sets its quarter: December gives 12 and 4.
TEST_F(PeriodTest, SetPeriodByMonthQuarterYearOrNothing) {
  struct Case {
    const char* what;
    int month, quarter, year;
    // A negative value sets the year 2004 first instead of a quarter.
    int before;  // 0 none, else a quarter set first
    const char* start;
    const char* end;
    int wantMonth, wantQuarter;
    std::string_view caption;
  };
  const Case cases[] = {
      {"quarter", 0, 2, 0, 0, "20040401", "20040630", 0, 2, "II квартал 2004 г."_w},
      {"year", 0, 0, 2005, 0, "20050101", "20051231", 0, 0, "2005 г."_w},
      {"leap February", 2, 0, 0, 0, "20040201", "20040229", 2, 1, "Февраль 2004 г."_w},
      {"December", 12, 0, 0, 0, "20041201", "20041231", 12, 4, "Декабрь 2004 г."_w},
      {"nothing keeps the quarter", 0, 0, 0, 3, "20040701", "20040930", 0, 3,
       "III квартал 2004 г."_w},
      {"nothing after the year", 0, 0, 0, -1, "20040101", "20041231", 0, 0, "2004 г."_w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new period for each case keeps the quarter or year of one case from becoming the starting
    // point of the next.
    CPeriod p;
    p.SetYearDir(false);
    if (c.before > 0) p.SetPeriod(0, c.before, 0, false, false);
    if (c.before < 0) p.SetPeriod(0, 0, 2004, false, false);
    // The fourth argument blanks m_date and the fifth copies the new bounds to the saved ones. For
    // "leap February" the month 2 with no year takes 2004, so both pairs of bounds become 1 to 29
    // February.
    p.SetPeriod(c.month, c.quarter, c.year, true, true);
    EXPECT_EQ(Key(p.m_start), c.start);
    EXPECT_EQ(Key(p.m_end), c.end);
    EXPECT_EQ(Key(p.m_savedStart), c.start);
    EXPECT_EQ(Key(p.m_savedEnd), c.end);
    EXPECT_EQ(p.m_month, c.wantMonth);
    EXPECT_EQ(p.m_quarter, c.wantQuarter);
    EXPECT_EQ(p.m_caption, c.caption);
    EXPECT_EQ(p.m_date.DateKey(), "        ");  // blanked as asked
  }
}

TEST_F(PeriodTest, AYearMakesItsFolderAtOnce) {
  CPeriod p;
  // Neither flag is set, so the saved start stays at 1 March although the period is now the year
  // 2005.
  p.SetPeriod(0, 0, 2005, false, false);
  EXPECT_EQ(SysVarText(SysVar::Y_DIR), "C:\\WORK\\2005\\");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "WORK" / "2005"));
  // Without saving, the steps still start from the bounds saved before.
  EXPECT_EQ(Key(p.m_savedStart), "20040301");
}

// A bad argument is refused as a whole: m_date is not blanked either, although the fourth argument
// asks for it.
TEST_F(PeriodTest, ArgumentsOutOfRangeChangeNothing) {
  CPeriod p;
  p.SetYearDir(false);
  // The first element names the tuple type and the braced ones after it are converted to it. The
  // values lie just outside the ranges: month 13 and -1, quarter 5, years 99 and 10000.
  for (auto [m, q, y] : {std::tuple{13, 0, 0}, {-1, 0, 0}, {0, 5, 0}, {0, 0, 99}, {0, 0, 10000}}) {
    p.SetPeriod(m, q, y, true, true);
    EXPECT_EQ(Key(p.m_start), "20040301");
    EXPECT_EQ(Key(p.m_end), "20040331");
    EXPECT_EQ(Key(p.m_date), "20040315");
    EXPECT_EQ(p.m_year, 2004);
  }
}

TEST_F(PeriodTest, TheYearsOtherFolderEndsInTmpAndFramesTheCaption) {
  CPeriod p;
  SetSysVarText(SysVar::Net_Dir, "C:\\FIRM\\");
  SetSysVarLogical(SysVar::IsRep, true);
  p.SetYearDir(true);
  EXPECT_EQ(SysVarText(SysVar::Y_DIR), "C:\\FIRM\\2004.TMP\\");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "FIRM" / "2004.TMP"));
  EXPECT_EQ(p.m_caption, "*Март 2004 г.*"_w);
}

// Action 38 steps back from the saved start and 39 steps on from the saved end, and the result is
// one month whatever the length before. The second quarter starts on 1 April, so back is March;
// the year 2004 ends on 31 December, so on is January 2005.
TEST_F(PeriodTest, WindowActionsStepFromTheSavedBoundsToAMonth) {
  struct Case {
    const char* what;
    int month, quarter, year;
    int action;
    const char* start;
    const char* end;
    std::string_view caption;
  };
  const Case cases[] = {
      {"back from the second quarter", 0, 2, 0, 38, "20040301", "20040331", "Март 2004 г."_w},
      {"on from December", 12, 0, 0, 39, "20050101", "20050131", "Январь 2005 г."_w},
      {"on from a year", 0, 0, 2004, 39, "20050101", "20050131", "Январь 2005 г."_w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPeriod p;
    // OnCommand refuses the steps while m_active is false.
    p.m_active = true;
    p.SetPeriod(c.month, c.quarter, c.year, true, true);
    EXPECT_TRUE(p.OnCommand(c.action, 5));
    EXPECT_EQ(Key(p.m_start), c.start);
    EXPECT_EQ(Key(p.m_end), c.end);
    EXPECT_EQ(Key(p.m_savedStart), c.start);
    EXPECT_EQ(p.m_date.DateKey(), "        ");
    EXPECT_EQ(p.m_caption, c.caption);
    const std::string year(c.start, 4);
    EXPECT_EQ(SysVarText(SysVar::Y_DIR), "C:\\WORK\\" + year + "\\");
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "WORK" / year));
  }
}

TEST_F(PeriodTest, ARefusedStepOrAnInactivePeriodChangesNothing) {
  RefusingPeriod r;
  r.m_active = true;
  // The quarter is saved but m_date is left alone, so the checks can tell that a refused step also
  // leaves m_date at today.
  r.SetPeriod(0, 2, 0, false, true);
  EXPECT_FALSE(r.OnCommand(38, 5));
  EXPECT_FALSE(r.OnCommand(39, 5));
  EXPECT_EQ(Key(r.m_start), "20040401");
  EXPECT_EQ(Key(r.m_end), "20040630");
  EXPECT_EQ(Key(r.m_savedStart), "20040401");
  EXPECT_EQ(Key(r.m_date), "20040315");
  EXPECT_EQ(r.m_quarter, 2);

  // The inactive period turns down the step and action 40 alike. Once active it still returns
  // false for 41, while 40 sets IsRep and moves Y_DIR to the year's TMP folder.
  CPeriod p;
  EXPECT_FALSE(p.OnCommand(39, 5));
  EXPECT_FALSE(p.OnCommand(40, 5));
  EXPECT_EQ(Key(p.m_start), "20040301");
  EXPECT_FALSE(SysVarLogical(SysVar::IsRep));
  p.m_active = true;
  EXPECT_FALSE(p.OnCommand(41, 5));
  EXPECT_TRUE(p.OnCommand(40, 5));
  EXPECT_TRUE(SysVarLogical(SysVar::IsRep));
  EXPECT_EQ(SysVarText(SysVar::Y_DIR), "C:\\WORK\\2004.TMP\\");
}

// The second argument asks for a message on a failed check and the third drops the upper bound. 31
// December lies after 30 June, so it passes with the third argument set and fails without it.
TEST_F(PeriodTest, IsInPeriodWithAndWithoutUpperBound) {
  CPeriod p;
  p.SetPeriod(0, 2, 0, false, false);  // 1 April to 30 June
  const CValue dec31 = Date(2004, 12, 31), may1 = Date(2004, 5, 1);
  EXPECT_FALSE(p.IsInPeriod(&dec31, false, false));
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_FALSE(p.IsInPeriod(&dec31, true, false));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, Msg(780));
  EXPECT_TRUE(p.IsInPeriod(&dec31, true, true));
  EXPECT_TRUE(p.IsInPeriod(&may1, false, false));
  // Without a date it asks about today, 15 March, before the period.
  const CValue text("20040501");
  EXPECT_FALSE(p.IsInPeriod(nullptr, false, true));
  // Text that reads like a date is not taken as one: 1 May would be inside, but the answer is that
  // for today.
  EXPECT_FALSE(p.IsInPeriod(&text, false, true));
  p.SetPeriod(3, 0, 0, false, false);
  EXPECT_TRUE(p.IsInPeriod(nullptr, false, false));
}

// A shift forward starts after the saved end and a shift back before the saved start. With the
// second argument set, the new month is saved and m_date becomes its first day.
TEST_F(PeriodTest, ShiftMonthsMovesBeyondTheBounds) {
  CPeriod p;
  p.SetPeriod(0, 2, 0, false, true);
  p.ShiftMonths(1, true);
  EXPECT_EQ(Key(p.m_start), "20040701");
  EXPECT_EQ(Key(p.m_date), "20040701");
  // The step back counts from the saved start of 1 July and gives June. Without keep, m_date is
  // blanked and the saved start stays where it was.
  p.ShiftMonths(-1, false);
  EXPECT_EQ(Key(p.m_start), "20040601");
  EXPECT_EQ(p.m_date.DateKey(), "        ");
  EXPECT_EQ(Key(p.m_savedStart), "20040701");  // kept without keep
}

// SetPeriod evaluates the whole list on every call, and an entry that fails leaves its variable as
// it was without stopping the entries after it.
TEST_F(PeriodTest, PeriodVariablesAreEvaluatedAgainInListOrder) {
  CPeriod p;
  evaluator_->SetVarNumber("P_MONTH", 0);
  evaluator_->SetVarText("P_KEEP", "kept");
  evaluator_->SetVarText("P_MARK", "marked");
  evaluator_->SetVarText("P_LIST", "");
  // Two calls of SetPeriod take P_MONTH from 0 to 2. P_LIST is listed twice: its first text fails
  // and its second adds one 'b' per call, which gives "bb".
  const std::vector<std::pair<std::string, std::string>> vars{
      {"P_MONTH", "P_MONTH + 1"},
      {"P_LIST", "P_LIST + STRZ()"},  // fails: no such function
      {"P_KEEP", "1 +"},              // fails to compile
      {"P_MARK", "*'x'"},             // marked by the loader
      {"P_LIST", "P_LIST + 'b'"},
  };
  for (const auto& [name, text] : vars) {
    // The two vectors run in parallel, so an index and its text must be added together. The
    // variables already have to exist for EvalFindVar to find them.
    p.m_varIndexes.push_back(EvalFindVar(name));
    p.m_varTexts.push_back(text);
  }
  p.SetPeriod(0, 2, 0, false, false);
  p.SetPeriod(0, 3, 0, false, false);
  CValue v;
  ASSERT_TRUE(EvalText("P_MONTH", &v));
  EXPECT_EQ(v.GetInt(), 2);
  ASSERT_TRUE(EvalText("P_LIST", &v));
  EXPECT_EQ(v.String(), "bb");
  ASSERT_TRUE(EvalText("P_KEEP + P_MARK", &v));
  EXPECT_EQ(v.String(), "keptmarked");
  EXPECT_TRUE(ui_->messages.empty());  // failures are not shown
}
