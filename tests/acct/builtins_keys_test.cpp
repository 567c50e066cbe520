// The key built-ins and the name helper, evaluated as formulas.
#include <gtest/gtest.h>

#include <string>

#include "core/Evaluator.h"
#include "tests/acct/acct_fixture.h"

namespace accttest {
namespace {

using namespace plat::literals;

// Checks the formulas that build and read date keys, and the one that joins a kind and a name. A
// key runs from coarse to fine: quarter, month, day and, for documents, a four-digit code. The
// fixture fixes the period at April 2024, because several formulas fall back on it when arguments
// are left out.
class KeyBuiltinsTest : public AcctTest {
 protected:
  void SetUp() override {
    AcctTest::SetUp();
    // The year is set first and the month second; the 0 for the year in the second call leaves
    // 2024 standing.
    g_pPeriod->SetPeriod(0, 0, 2024, false, true);
    g_pPeriod->SetPeriod(4, 0, 0, false, true);
    CValue d = Date(2024, 4, 5), e = Date(2024, 11, 30);
    g_pEvaluator->SetVar("d", &d);
    g_pEvaluator->SetVar("e", &e);
    g_pEvaluator->m_showErrors = false;
  }
  static CValue Eval(std::string_view text) {
    CValue r;
    if (!EvalText(text, &r)) r = CValue("<failed>");
    return r.Deref();
  }
  static std::string Str(std::string_view text) { return std::string(Eval(text).TextView()); }
};

// For 5 April and code 12 the parts are 2, 04, 05 and 0012. A code of five digits does not fit and
// gives an empty key.
TEST_F(KeyBuiltinsTest, CodeKeysOfDatesAndCodes) {
  struct Case {
    const char* formula;
    const char* key;
  } cases[] = {
      {"DTOB(d, 12)", "204050012"},
      {"DTOB(d)", "204050000"},
      {"DTOB(d, '')", "204050000"},
      {"DTOB(d, '12345')", ""},  // no room for the code
      {"DTOB()", "103150000"},   // today, as the program started
      {"DTOB('x')", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(c.formula), c.key) << c.formula;
}

TEST_F(KeyBuiltinsTest, DatesOfCodeKeys) {
  struct Case {
    const char* formula;
    const char* date;
  } cases[] = {
      {"BTOD('204050012', 2024)", "05.04.2024"},
      {"BTOD('204050012', '2023')", "05.04.2023"},
      {"BTOD('204050012')", "05.04.2024"},  // the working year
      {"BTOD('204050012', 0)", "05.04.2024"},
      {"BTOD()", ""},
      {"BTOD('102290000', 2023)", ""},  // no 29 February that year
      {"BTOD('102290000', 2024)", "29.02.2024"},
      {"BTOD('204050012', 99999)", ""},
      {"BTOD('204050012', -1)", ""},
      {"BTOD(204050012, 2024)", ""},
  };
  for (const Case& c : cases) {
    const CValue v = Eval(c.formula);
    // A key that cannot be read still gives a date, an empty one, and not a failed formula.
    EXPECT_EQ(v.Type(), VT_DATE) << c.formula;
    EXPECT_EQ(Dmy(v), c.date) << c.formula;
  }
}

// The key is as long as the parts known: 4 for the quarter, 411 with November, 41107 with the day.
// The quarter follows from the month when it is given as 0.
TEST_F(KeyBuiltinsTest, PeriodKeysOfTheWorkingPeriodDatesAndParts) {
  EXPECT_EQ(Str("DATEKEY()"), "204");
  EXPECT_EQ(Str("DATEKEY(e)"), "41130");
  EXPECT_EQ(Str("DATEKEY(0, 11)"), "411");
  EXPECT_EQ(Str("DATEKEY(0, 11, 7)"), "41107");
  EXPECT_EQ(Str("DATEKEY(3)"), "3");
  EXPECT_EQ(Str("DATEKEY('x', 11)"), "411");  // a part that is no number is 0
  EXPECT_EQ(Str("DATEKEY(0, 13)"), "");
  g_pPeriod->SetPeriod(0, 2, 2024, false, true);
  EXPECT_EQ(Str("DATEKEY()"), "2");
  g_pPeriod->SetPeriod(0, 0, 2024, false, true);
  EXPECT_EQ(Str("DATEKEY()"), "");
}

// The kind is trimmed and followed by one space, which stays even when no name comes after it.
TEST_F(KeyBuiltinsTest, NameOfKindAndName) {
  EXPECT_EQ(Str("GET_CNAME(' ООО ', 'Альфа')"_w), "ООО Альфа"_w);
  EXPECT_EQ(Str("GET_CNAME('', 'Альфа')"_w), "Альфа"_w);
  EXPECT_EQ(Str("GET_CNAME('ООО')"_w), "ООО "_w);
  EXPECT_EQ(Str("GET_CNAME()"), "");
}

}  // namespace
}  // namespace accttest
