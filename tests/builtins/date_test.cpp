// Dates through formulas, with the clock set to 2015 and the working year 2004.
#include <cstdlib>
#include <ctime>

#include "app/Period.h"
#include "platform/Clock.h"
#include "tests/builtins/bi_fixture.h"

using namespace bitest;
using namespace plat::literals;

namespace {

class DateTest : public BiTest {
 protected:
  void SetUp() override {
    BiTest::SetUp();
    // SetClock hands back the source it replaces, which TearDown puts back so that later tests
    // don't inherit the fixed time.
    m_clock = plat::SetClock(plat::FixedClock({2015, 7, 15, 10, 5, 9, 250}));
    m_period = std::make_unique<CPeriod>();
    // The working year differs from the clock's year on purpose, so a result shows which one was
    // used: DATE(5) takes 2004 and gives 20040105, while DATE() gives 20150715.
    m_period->SetPeriod(0, 0, 2004, true, true);
  }
  void TearDown() override {
    m_period.reset();
    plat::SetClock(m_clock);
    BiTest::TearDown();
  }
  plat::ClockSource m_clock;
  std::unique_ptr<CPeriod> m_period;
};

}  // namespace

TEST_F(DateTest, DateBuiltinsGiveTheirValues) {
  struct Case {
    const char* text;
    std::string_view want;  // the stored characters of a date, or the text or number
  } cases[] = {
      {"DTOS(DATE(31, 2))", "        "},
      {"DTOS(DATE(5))", "20040105"},
      {"DTOS(DATE(5, 3, 1890))", "18900305"},  // no window on the year here
      {"DTOS(DATE('x', 3))", "20040301"},
      {"DTOS(DATE())", "20150715"},
      {"DTOS(CTOD('05.03.04'))", "20040305"},
      {"DTOS(CTOD('20040305'))", "20040305"},
      {"DTOS(CTOD(5))", "        "},
      {"DTOS(CTOD())", "        "},
      {"DTOS(5)", "        "},
      {"DTOSTR(CTOD('05.03.2004'), 0)", "05 Марта 2004г."_w},
      {"DTOSTR(CTOD('05.03.2004'), 1)", "05.03.2004г."_w},
      {"DTOSTR(CTOD('05.03.2004'), 2)", "05.03.04г."_w},
      {"DTOSTR(CTOD('05.03.2004'), 3)", "05.03.04"},
      {"DTOSTR(CTOD('05.03.2004'), 7)", "05.03.04"},
      {"DTOSTR('05.03.04', 3)", "05.03.04"},
      {"DTOSTR(CTOD(''))", ""},
      {"DTOSTR(5)", ""},
      {"DTOSTR()", "15 Июля 2015г."_w},
      {"YEAR(CTOD('05.03.04'))", "2004"},
      {"MONTH(CTOD('05.03.04'))", "3"},
      {"DAY(CTOD('05.03.04'))", "5"},
      {"YEAR('05.03.04')", "0"},
      {"YEAR(CTOD(''))", "0"},
      {"DISP_MONTH(5, .T.)", "Май     "_w},
      {"DISP_MONTH(5)", "Май"_w},
      {"DISP_MONTH(13)", ""},
      {"DISP_MONTH('07abc')", "Июль"_w},
      {"DISP_MONTH(.T.)", ""},
      {"DISP_MONTH()", "Июль"_w},
      {"DISP_MONTH(CTOD('05.03.04'))", "Март"_w},
      {"DISP_KV(2)", "II квартал"_w},
      {"DISP_KV(CTOD('05.12.04'))", "IV квартал"_w},
      {"DISP_KV()", "III квартал"_w},
      {"DISP_KV(.T.)", ""},
      {"GET_NKV(2)", "1"},
      {"GET_NKV(0)", "0"},
      {"GET_NKV('12')", "4"},
      {"GET_NKV(.T.)", "0"},
      {"GET_NKV()", "3"},
      {"TIME()", "10:05:09"},
  };
  for (const Case& c : cases) {
    CValue v = Eval(c.text);
    // Text is compared with its trailing spaces, which tells the padded DISP_MONTH(5, .T.) from
    // the bare DISP_MONTH(5). Other values are compared through their plain text.
    EXPECT_EQ(v.IsText() ? v.String() : v.PlainText(), c.want) << c.text;
  }
}

TEST_F(DateTest, SecondsAreUniversalTime) {
  const char* old = std::getenv("TZ");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("TZ", "XYZ-3", 1);  // three hours east of Greenwich
  // Makes the C library read the changed TZ; the same call is needed again after the old value is
  // restored.
  tzset();
  // The clock's 10:05:09.250 is local time, so three hours come off: 25200 + 300 + 9.25 =
  // 25509.25. EXPECT rather than ASSERT lets a failure still reach the lines that restore TZ.
  EXPECT_DOUBLE_EQ(Num("SECONDS()"), 7 * 3600 + 5 * 60 + 9 + 0.25);
  // A TZ that was not set is removed again rather than set to an empty text, which is a different
  // setting.
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}
