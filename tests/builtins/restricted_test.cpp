// The restricted mode: code compiled in it refuses what changes data, at
// every run and in everything that runs inside such a run.
#include "tests/builtins/bi_fixture.h"

using namespace bitest;
using namespace plat::literals;

namespace {

class RestrictedTest : public BiTest {
 protected:
  // Compiles text in the mode and runs it with error boxes off: the error.
  int RunRestricted(std::string_view text) {
    CCodeArray code;
    {
      CRestrictedMode mode(Ev());
      EXPECT_TRUE(Ev().Compile(text, code)) << text;
    }
    EXPECT_TRUE(code.IsRestricted());
    const bool shown = Ev().m_showErrors;
    Ev().m_showErrors = false;
    CValue r;
    Ev().Execute(code, &r);
    Ev().m_showErrors = shown;
    return Ev().m_lastError;
  }
};

}  // namespace

TEST_F(RestrictedTest, ChangingCallsAndStoresFailAndNothingIsWritten) {
  CDbTable* t = Sample();
  ASSERT_TRUE(Logical("PUBLICS('PUBV')"));
  const std::string sysDir = Str("Sys_Dir");
  struct Case {
    const char* text;
    const char* name;  // the end of the detail; null for a run that succeeds
  } cases[] = {
      {"ZAP()", "ZAP"},
      {"FIELDPUT(0, 'x')", "FIELDPUT"},
      {"APPEND()", "APPEND"},
      {"NAME := 'x'", "NAME"},
      {"AMT++", "AMT"},
      {"T->AMT := 1", "AMT"},
      {"Sys_Dir := 'C:\\'", "Sys_Dir"},
      {"IsBusy++", "IsBusy"},
      {"EXEC('ZAP()')", "EXEC"},
      {"EXEC('AMT := 0')", "EXEC"},
      {"FERASE('T:\\T.DBF')", "FERASE"},
      {"SHELL('x')", "SHELL"},
      {"SUBSTR(NAME, 1, 2)", nullptr},
      {"SEEK('a')", nullptr},
      {"FIELDGET(1)", nullptr},
      {"SKIP(), GOTOP()", nullptr},
      {"PUBV := 5", nullptr},
      {"SUM_BASE('AMT')", nullptr},
  };
  for (const Case& c : cases) {
    const int error = RunRestricted(c.text);
    if (c.name) {
      EXPECT_EQ(error, kMsgViewOnly) << c.text;
      EXPECT_TRUE(Ev().m_detail.ends_with(c.name)) << c.text << ": " << Ev().m_detail;
    } else {
      EXPECT_EQ(error, 0) << c.text;
    }
  }
  t->GoTop();
  EXPECT_EQ(t->GetRecCount(), 3);
  EXPECT_EQ(t->GetFieldString(0), "alpha");
  EXPECT_DOUBLE_EQ(t->GetFieldDouble(1), 10.5);
  EXPECT_EQ(Str("Sys_Dir"), sysDir);
  EXPECT_DOUBLE_EQ(Num("PUBV"), 5);
  EXPECT_EQ(Msg(kMsgViewOnly), "Только просмотр: функция недоступна!"_w);
}

TEST_F(RestrictedTest, AFilterCompiledInTheModeStaysRestrictedAndOtherRunsAreNot) {
  CDbTable* t = Sample();
  Ev().m_showErrors = false;
  {
    CRestrictedMode mode(Ev());
    t->SetFilter("FIELDPUT(1, 0) = 0");
  }
  EXPECT_TRUE(t->m_filterCode.IsRestricted());
  t->GoTop();
  EXPECT_EQ(Ev().m_lastError, kMsgViewOnly);
  t->SetFilter("");
  t->GoTop();
  EXPECT_DOUBLE_EQ(t->GetFieldDouble(1), 10.5);
  // An unmarked run after it writes as usual.
  EXPECT_EQ(Error("FIELDPUT(1, 7)"), 0);
  EXPECT_DOUBLE_EQ(t->GetFieldDouble(1), 7);
}
