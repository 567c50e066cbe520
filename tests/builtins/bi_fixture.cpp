/*
 * Gives the built-in tests a known state and the helpers to run formulas and build small bases.
 * SetUp sets the folders and the current base once the database fixture is ready. TearDown clears
 * what a test left in the shared evaluator and tables before that fixture's own teardown. Sample
 * builds its table through Base, which compiles the path expression and opens the file.
 */
#include "tests/builtins/bi_fixture.h"

#include "db/TableUseScope.h"

namespace bitest {

namespace {
// Before the first evaluator is built.
const bool g_installed = (InstallBuiltins(), true);
}  // namespace

void BiTest::SetUp() {
  (void)g_installed;
  DbTest::SetUp();
  SetTableCount(40);
  g_CurBase = 0;
  Ev().m_showErrors = true;
  // The folders of the run on the test's own drive.
  Ev().SetVarText("Sys_Dir", "T:\\");
  Ev().SetVarText("Net_Dir", "T:\\");
  Ev().SetVarText("Work_Dir", "T:\\");
  Ev().SetVarText("Tmpl_Dir", "T:\\TEMPL\\");
}

void BiTest::TearDown() {
  Ev().ReleaseTables();
  Ev().SetUseScope(nullptr);
  // The table objects outlive the test, so a filter or path code left here would reach the next
  // one.
  for (auto& t : GetTableArray())
    if (t) {
      t->m_pathCode.RemoveAll();
      t->m_pathCode.SetFailed(false);
      t->m_filterCode.RemoveAll();
      t->m_filterText.clear();
      t->m_filterOn = false;
    }
  g_CurBase = 0;
  DbTest::TearDown();
}

CValue BiTest::Eval(std::string_view text) {
  CValue r;
  // A failure becomes a text, so a comparison shows it in place of the expected value.
  if (!Ev().EvalText(text, &r)) r.SetText("<failed>");
  return r;
}

int BiTest::Error(std::string_view text) {
  // Kept and put back, as a test may have changed the setting itself.
  const bool shown = Ev().m_showErrors;
  Ev().m_showErrors = false;
  CValue r;
  Ev().EvalText(text, &r);
  Ev().m_showErrors = shown;
  return Ev().m_lastError;
}

CDbTable* BiTest::Base(int n, const std::string& file, const std::string& alias, bool open) {
  CDbTable* t = GetTable(n);
  t->m_alias = alias;
  t->m_title = alias;
  const std::string text = "|n| IF(n = 0, 'T:\\" + file + "', 'T:\\TEMPL\\" + file + "')";
  EXPECT_TRUE(EvalCompile(text, t->m_pathCode));
  if (open) {
    EXPECT_NE(t->Open(Path(file), alias, true, false, 0), 0);
  }
  return t;
}

CDbTable* BiTest::Sample(const char* key) {
  MakeTable("T.DBF", {{"NAME", "C", 10, 0}, {"AMT", "N", 12, 2}, {"D", "D", 8, 0}},
            {{"alpha", "10.50", "20040305"}, {"beta", "2", "20040101"}, {"gamma", "-3", ""}});
  if (key) MakeIndex(Path("T.DBF"), "T.NTX", key);
  CDbTable* t = Base(1, "T.DBF", "T");
  // The index can only be added once Base has opened the table.
  if (key) {
    EXPECT_TRUE(t->AddIndex(Path("T.NTX"), true));
  }
  g_CurBase = 1;
  t->GoTop();
  return t;
}

}  // namespace bitest
