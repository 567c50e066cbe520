// The global built-ins on windows, frames, SYSVALUE, code lists and last
// year's files, over the application's window list.
#include <filesystem>
#include <fstream>

#include "app/Period.h"
#include "tests/builtins/win_fixture.h"

using namespace bitest;
using wndtest::TestWnd;

// Runs formulas against windows that each test adds to the application's list, then checks both
// the value returned and the state left in the window. SetCurrent decides which window CUR_W
// means, so it has to run before a formula that names it. Windows opened through OpenWindow or
// OBJ_DO are closed again before their test ends. The code list and file tests put their own data
// in place first, because GETCOMBO and CPY search what is stored there.
TEST_F(AppBiTest, WindowsByNumberAndTheActiveFrame) {
  TestWnd* w = Add(25);
  EXPECT_EQ(Eval("GETFRAME(25)").Deref().WndPtr(), w);
  // A number without a window is no error here: the result keeps the window type and holds a null
  // pointer. GETFRAME() without an active window does fail, with 528.
  EXPECT_EQ(Eval("GETFRAME(26)").Deref().Type(), VT_WND);
  EXPECT_EQ(Eval("GETFRAME(26)").Deref().WndPtr(), nullptr);
  EXPECT_EQ(Error("GETFRAME()"), 528);
  ASSERT_TRUE(OpenWindow(w, nullptr, false, false, nullptr, false));
  app_->m_pActiveWindow = w;
  EXPECT_EQ(Eval("GETFRAME()").Deref().WndPtr(), w);
  Eval("REFRESHALL()");
  // The active pointer is cleared before w closes, so the application does not go on naming a
  // closed window.
  app_->m_pActiveWindow = nullptr;
  w->Close();
}

TEST_F(AppBiTest, ObjDoOpensTheWindowAsTheChildOfItsParent) {
  TestWnd* caller = Add(3);
  TestWnd* child = Add(14);
  ASSERT_TRUE(OpenWindow(caller, nullptr, false, false, nullptr, false));
  SetCurrent(caller);
  EXPECT_EQ(Error("OBJ_DO(14, CUR_W)"), 0);
  EXPECT_TRUE(child->m_open);
  EXPECT_EQ(child->m_pCaller, caller);
  // A text in place of the number, or no argument, gives 524; a number that matches no window
  // gives 528.
  EXPECT_EQ(Error("OBJ_DO('x')"), 524);
  EXPECT_EQ(Error("OBJ_DO(44)"), 528);
  EXPECT_EQ(Error("TBLSEARCH()"), 524);
  EXPECT_EQ(Error("TBLSEARCH(44)"), 528);
  child->Close();
  caller->Close();
}

TEST_F(AppBiTest, TblSearchIsTrueOnlyWithAChoice) {
  TestWnd* w = Add(14);
  // The old text shows that a search without a choice empties Last_S instead of leaving it.
  SetSysVarText(SysVar::Last_S, "stale");
  EXPECT_FALSE(Logical("TBLSEARCH(14)"));
  EXPECT_EQ(SysVarValue(SysVar::Last_S)->Type(), VT_EMPTY);
  w->chooses = true;
  EXPECT_TRUE(Logical("TBLSEARCH(14, , .T.)"));
  EXPECT_EQ(SysVarText(SysVar::Last_S), "chosen");
}

TEST_F(AppBiTest, SysValueCodesReachTheWindow) {
  auto* t = Add<CTblWnd>(30, false, 2);
  SetCurrent(t);
  // With a third argument the call sets the property and returns the value before it, so the first
  // result is false and the next read is true.
  EXPECT_FALSE(Logical("SYSVALUE(33034, CUR_W, .T.)"));
  EXPECT_TRUE(t->m_movable);
  EXPECT_TRUE(Logical("SYSVALUE(33034, CUR_W)"));
  for (int i = 0; i < 4; ++i) {
    CColumn c;
    c.Fill(t, "C", "C", 'C', 4, 0, "", "", "", "", "", -1);
    c.m_width = 10;
    t->m_columns.push_back(std::move(c));
  }
  t->m_columns[1].m_hidden = true;
  t->m_fixedColumns = 3;
  // Three fixed columns make index 2 the last of them. Column 1 is hidden, so the expected number
  // goes through ColumnToVisible.
  EXPECT_DOUBLE_EQ(Num("SYSVALUE(33035, CUR_W)"), t->ColumnToVisible(2));
  EXPECT_FALSE(Logical("SYSVALUE(33036, CUR_W)"));
  EXPECT_EQ(Error("SYSVALUE(33034, 5)"), 524);
  EXPECT_EQ(Error("SYSVALUE()"), 524);
  EXPECT_EQ(Eval("SYSVALUE(2)").Deref().Type(), VT_EMPTY);
  // Code 1: a login that fails ends the program.
  host_->ClearRecords();
  EXPECT_EQ(Error("SYSVALUE(1)"), 0);
  // The formula itself succeeds; the end of the program shows only as the message posted last.
  EXPECT_EQ(host_->calls.back(), "main post 57665");
}

TEST_F(AppBiTest, CodeListsCompareTheListKeyAtItsFullWidth) {
  Codes({{{"C_ID", "PAY"}, {"C_NPP", "001"}, {"C_ITEM", "Cash"}, {"C_CMP", "1"}},
         {{"C_ID", "PAY"}, {"C_NPP", "002"}, {"C_ITEM", "Bank"}, {"C_CMP", "2"}}});
  // The key is compared with its blanks: 'PAY' and seven blanks, ten characters, finds the list,
  // while the bare 'PAY' gives an empty text and no error.
  EXPECT_EQ(Str("GETCOMBO('PAY       ', '2')"), "Bank");
  EXPECT_EQ(Str("GETCOMBO('PAY', '2')"), "");
  EXPECT_EQ(Str("GETCOMBO('PAY       ', '9')"), "");
  EXPECT_EQ(Error("GETCOMBO('PAY', 2)"), 524);
  EXPECT_EQ(Str("RDP()"), "");
}

TEST_F(AppBiTest, LastYearsFileIsLookedForBesideTheWorkingYear) {
  CPeriod period;
  period.SetPeriod(0, 0, 2004, true, true);
  SetSysVarText(SysVar::Net_Dir, "C:\\NET\\");
  std::filesystem::create_directories(dir_ / "NET" / "2003");
  // The file lies in the year before the 2004 set above, the place CPY has to search.
  std::ofstream(dir_ / "NET" / "2003" / "JOURNAL.DBF") << "x";
  ASSERT_TRUE(Logical("PUBLICS('PTH')"));
  EXPECT_TRUE(Logical("CPY('JOURNAL', @PTH)"));
  EXPECT_EQ(Str("PTH"), "C:\\NET\\2003\\JOURNAL");
  SetSysVarLogical(SysVar::IsRep, true);
  // With IsRep on, the folder becomes 2003.TMP. Nothing exists there, so the result is false, yet
  // PTH still receives the path.
  EXPECT_FALSE(Logical("CPY('JOURNAL', @PTH)"));
  EXPECT_EQ(Str("PTH"), "C:\\NET\\2003.TMP\\JOURNAL");
  SetSysVarLogical(SysVar::IsRep, false);
  EXPECT_EQ(Error("CPY(5)"), 524);
}

TEST_F(AppBiTest, AllRightsAreFullRightsOfTheUserOrOfTheWindowItself) {
  TestWnd* w = Add(12);
  SetCurrent(w);
  ui_->ClearRecords();
  EXPECT_TRUE(Logical("CUR_W:AllRights(.T.)"));
  EXPECT_TRUE(ui_->messages.empty());
  app_->access = 2;  // view only
  EXPECT_FALSE(Logical("CUR_W:AllRights()"));
  EXPECT_TRUE(ui_->messages.empty());
  // Only the .T. argument brings up the refusal message; the same check without it stays silent.
  EXPECT_FALSE(Logical("CUR_W:AllRights(.T.)"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(777));
  // The window's own rights stand over the user's.
  w->m_ownRights = CValue(3);
  EXPECT_TRUE(Logical("CUR_W:AllRights(.T.)"));
  EXPECT_EQ(ui_->messages.size(), 1u);
}
