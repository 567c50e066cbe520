// The working period through formulas: a worked example in March 2004, with
// the program started on 15.03.2004.
#include <memory>

#include "app/Period.h"
#include "platform/Clock.h"
#include "tests/builtins/win_fixture.h"

using namespace bitest;
using namespace plat::literals;

namespace {

// Moves a working period by formulas and reads it back as first and last days, captions and range
// tests. The clock is fixed before the period is created, and on the way out the period goes
// before the earlier clock returns. IsRep is reset as well, because a test switches it on. Each
// test is one running sequence in which a line starts from the period the line before it left, so
// the order of the lines matters.
class PeriodBiTest : public WinBiTest {
 protected:
  void SetUp() override {
    WinBiTest::SetUp();
    m_clock = plat::SetClock(plat::FixedClock({2004, 3, 15, 10, 0, 0, 0}));
    m_period = std::make_unique<CPeriod>();
    m_period->SetYearDir(false);
    m_period->m_active = true;
  }
  void TearDown() override {
    m_period.reset();
    plat::SetClock(m_clock);
    SetSysVarLogical(SysVar::IsRep, false);
    WinBiTest::TearDown();
  }
  // Gives the date as year, month and day digits; an empty date comes back as eight blanks.
  std::string Date(std::string_view text) { return Eval(text).Deref().DateKey(); }
  plat::ClockSource m_clock;
  std::unique_ptr<CPeriod> m_period;
};

}  // namespace

TEST_F(PeriodBiTest, MonthQuarterAndYearSetThePeriodAndGiveTheirValueBefore) {
  m_period->SetPeriod(2, 0, 0, false, true);
  // A setter returns the value it replaces, here 2, and the period then runs over March.
  EXPECT_DOUBLE_EQ(Num("Cur_Month(3)"), 2);
  EXPECT_EQ(Date("F_Day()"), "20040301");
  EXPECT_EQ(Date("L_Day()"), "20040331");
  EXPECT_EQ(Date("First_P()"), "20040301");
  EXPECT_EQ(Date("Last_P()"), "20040331");
  EXPECT_DOUBLE_EQ(Num("Cur_Kv()"), 1);
  EXPECT_EQ(Date("Cur_Day()"), "        ");
  EXPECT_EQ(Date("SETDATE(15)"), "20040315");
  EXPECT_EQ(m_period->m_month, 3);
  EXPECT_EQ(Str("Disp_Curdate()"), "Март 2004 г."_w);
  // The answer 1 is the quarter March belongs to; the call then selects the second quarter, April
  // to June.
  EXPECT_DOUBLE_EQ(Num("Cur_Kv(2)"), 1);
  EXPECT_EQ(Date("F_Day()"), "20040401");
  EXPECT_EQ(Date("L_Day()"), "20040630");
  EXPECT_EQ(Date("SETDATE(15)"), "        ");  // a quarter has no month of its own
  EXPECT_DOUBLE_EQ(Num("Cur_Year(2004)"), 2004);
  EXPECT_EQ(Date("F_Day()"), "20040101");
  EXPECT_EQ(Date("L_Day()"), "20041231");
  EXPECT_DOUBLE_EQ(Num("Cur_Month()"), 0);
  // There was no working day before, hence the blanks. Setting one also brings the period back
  // from the whole year to its month, so F_Day gives 1 March.
  EXPECT_EQ(Date("Cur_Day(CTOD('10.03.04'))"), "        ");
  EXPECT_EQ(Date("Cur_Day()"), "20040310");
  EXPECT_EQ(Date("F_Day()"), "20040301");
  EXPECT_EQ(Str("Disp_Curdate(.T.)"), "10.03.04");
  SetSysVarLogical(SysVar::IsRep, true);
  EXPECT_EQ(Str("Disp_Curdate(.T.)"), "*10.03.04*");
  // The caption is rebuilt after IsRep changes, before Disp_Curdate() is expected to show the
  // asterisks.
  m_period->UpdateCaption();
  EXPECT_EQ(Str("Disp_Curdate()"), "*Март 2004 г.*"_w);
}

TEST_F(PeriodBiTest, TheRangeTestTakesTheStartDayAndReportsOnRequest) {
  Eval("Cur_Month(4)");
  EXPECT_FALSE(Logical("Is_Today()"));  // the start day, 15.03, not the working date
  ASSERT_EQ(ui_->messages.size(), 1u);
  ui_->ClearRecords();
  EXPECT_FALSE(Logical("Is_Today(CTOD('01.05.04'), .F.)"));
  EXPECT_TRUE(ui_->messages.empty());
  // 1 May lies past the end of April; the third argument lifts the upper limit and lets it
  // through.
  EXPECT_TRUE(Logical("Is_Today(CTOD('01.05.04'), .F., .T.)"));  // the open end
  EXPECT_TRUE(Logical("Is_Today(CTOD('10.04.04'))"));
  EXPECT_FALSE(Logical("IS_CUR(.T.)"));
  EXPECT_FALSE(m_period->m_periodMode);
  EXPECT_EQ(Str("Fd_Npp()"), "");
}

TEST_F(PeriodBiTest, PeriodStepsOfAWindowMoveThePeriodAndReopenIt) {
  TenRows();
  // Code 39 is used up by the step, so 0 comes back and March becomes April. Code 5 is no step: it
  // returns unchanged and the month stays.
  EXPECT_DOUBLE_EQ(Num("NEXT_P(CUR_W, 39)"), 0);
  EXPECT_EQ(m_period->m_month, 4);
  EXPECT_DOUBLE_EQ(Num("NEXT_P(CUR_W, 5)"), 5);
  EXPECT_EQ(m_period->m_month, 4);
  EXPECT_EQ(Error("NEXT_P(CUR_W)"), 524);
  EXPECT_EQ(Error("NEXT_P(5, 39)"), 528);
}
