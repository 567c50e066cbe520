// DOMACRO over the default data set: the macro lists of window 2 and their
// rows in base 22, with the user's choice made by a step of the modal run.
#include "db/TableUseScope.h"
#include "platform/HeadlessPrinter.h"
#include "platform/HeadlessRawSpooler.h"
#include "tests/builtins/win_fixture.h"
#include "tests/wnd/engine_fixture.h"

using namespace bitest;
using namespace plat::literals;

namespace {

class DoMacroTest : public FormulaTest<wndtest::EngineWindowsTest> {
 protected:
  void SetUp() override {
    FormulaTest::SetUp();
    ASSERT_TRUE(app_.LoadWindowsRegister());
    printer_->queues = {"Office"};
    printer_->name = "Office";
    ASSERT_TRUE(Logical("PUBLICS('DONE')"));
    Eval("DONE := 0");
  }
  // A row of a base, written under a scope of its own.
  void AddRow(int base, const std::vector<std::pair<const char*, std::string>>& fields) {
    CTableUseScope s(base, 1);
    ASSERT_TRUE(s.Open(false));
    CDbTable& t = *GetTable(base);
    ASSERT_TRUE(t.Select());
    ASSERT_EQ(tbl::AppendBlank(), -1);
    t.ReadRecord(false);
    for (const auto& [name, value] : fields) t.SetFieldText(t.FieldIndex(name), value);
    ASSERT_TRUE(t.Commit(true));
  }
  // The next run of window 2 chooses the list named name (Ctrl+Enter).
  void Choose(const std::string& name) {
    host_->modalSteps.push_back([this, name] {
      auto* lists = dynamic_cast<CTblWnd*>(app_.GetWindow(2));
      ASSERT_NE(lists, nullptr);
      const int row = FindRow(*lists, 0, name);
      ASSERT_GE(row, 0) << name;
      lists->SetCurrentRow(row);
      lists->DoAction(19);
    });
  }
  // The next run of window 2 ends with value in Last_S.
  void ChooseValue(const CValue& value) {
    host_->modalSteps.push_back([this, value] {
      SetSysVar(SysVar::Last_S, value);
      app_.GetWindow(2)->DoAction(16);
    });
  }
  plat::ScopedHeadlessPrinter printer_;
  plat::ScopedHeadlessRawSpooler spooler_;
};

}  // namespace

TEST_F(DoMacroTest, TheExampleListPrintsALineOnTheApplicationsPrinter) {
  Choose(plat::Utf8ToAnsi("Проверка принтера"));
  EXPECT_TRUE(Logical("DOMACRO('')"));
  ASSERT_EQ(spooler_->jobs.size(), 1u);
  EXPECT_EQ(spooler_->jobs[0].queue, "Office");
  EXPECT_EQ(spooler_->jobs[0].name, std::string("Проверка"_w));
  EXPECT_EQ(spooler_->jobs[0].bytes, "Tesk System+\r\n");
  EXPECT_TRUE(spooler_->jobs[0].closed);
  EXPECT_EQ(Ev().m_pendingError, 0);
  EXPECT_TRUE(app_.GetWindow(2)->m_system);  // only the administrator changes it
}

TEST_F(DoMacroTest, TheFollowUpRunsOnlyWhenARowStoppedTheScanAndSetMExit) {
  // List 0002 stops at its first row with M_EXIT set; list 0003 runs through.
  AddRow(21, {{"CODE", "0002"}, {"NAME", "Stop"}});
  AddRow(21, {{"CODE", "0003"}, {"NAME", "Through"}});
  AddRow(22, {{"CODE", "0002"}, {"N_PP", "0001"}, {"FML", "DONE := DONE + 1, M_EXIT := .T., .F."}});
  AddRow(22, {{"CODE", "0002"}, {"N_PP", "0002"}, {"FML", "DONE := DONE + 100, .T."}});
  AddRow(22, {{"CODE", "0003"}, {"N_PP", "0002"}, {"FML", "DONE := DONE * 10, .T."}});
  AddRow(22, {{"CODE", "0003"}, {"N_PP", "0001"}, {"FML", "DONE := DONE + 2, .T."}});
  struct Case {
    const char* key;
    const char* followUp;
    bool result;
    double done;
  } cases[] = {
      {"0002", "DONE := DONE + 1000", false, 1001},
      {"0003", "DONE := DONE + 1000", true, 20},  // in order of N_PP, no follow-up
      {"0002", "", false, 1},
  };
  for (const Case& c : cases) {
    Eval("DONE := 0");
    CValue choice;
    choice.MakeArray(2);
    *choice.ArrayItem(0) = CValue(c.key);
    *choice.ArrayItem(1) = CValue(c.followUp);
    ChooseValue(choice);
    EXPECT_EQ(Logical("DOMACRO('')"), c.result) << c.key;
    EXPECT_DOUBLE_EQ(Num("DONE"), c.done) << c.key;
  }
  // A key alone runs the rows; a failing row leaves no error behind.
  AddRow(22, {{"CODE", "0004"}, {"N_PP", "0001"}, {"FML", "NOSUCHFUNC(1)"}});
  ChooseValue(CValue("0004"));
  EXPECT_FALSE(Logical("DOMACRO('')"));
  EXPECT_EQ(Ev().m_pendingError, 0);
  EXPECT_TRUE(spooler_->jobs.empty());
}

TEST_F(DoMacroTest, NothingChosenGivesFalseAndNoTextIsAnError) {
  EXPECT_FALSE(Logical("DOMACRO('')"));  // the run ends without a choice
  EXPECT_EQ(Error("DOMACRO()"), 524);
  EXPECT_EQ(Error("DOMACRO(1)"), 524);
  EXPECT_TRUE(spooler_->jobs.empty());
}
