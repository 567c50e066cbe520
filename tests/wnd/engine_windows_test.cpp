// The engine's own windows as the default data set describes them: each
// reads back with the columns its view behaviour relies on.
#include <functional>

#include "app/SystemApp.h"
#include "app/UserHandler.h"
#include "platform/StringTable.h"
#include "db/TableUseScope.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "tests/wnd/engine_fixture.h"
#include "core/SysVars.h"
#include "wnd/EngineViews.h"
#include "wnd/TblWnd.h"

using namespace wndtest;
using namespace plat::literals;

// Checks the engine's own windows against the default data set, some by reading only their layout
// from the registers, others by opening them by number and working in them. The fixture already
// holds tables 6, 7 and 3 open, and the window list is loaded by each test that opens windows. An
// inner window takes its subject from the window passed as its caller, mostly from that window's
// current row, so the row is set before the inner window opens. Edits are checked in the tables
// behind the windows, and refusals in the recorded messages.
TEST_F(EngineWindowsTest, TheInputWindowKeepsItsValueInTheSecondColumn) {
  CTblWnd input(19, 3);
  ASSERT_TRUE(WndReg().ReadWindowLayout(&input));
  ASSERT_EQ(input.m_columns.size(), 2u);
  EXPECT_EQ(input.m_columns[1].m_sourceKind, kSourceElement);
  EXPECT_EQ(input.m_columns[1].m_sourceIndex, 0);
  EXPECT_TRUE(input.m_footShown);
}

TEST_F(EngineWindowsTest, TheColumnListReadsEachPropertyThroughItsOwnSetNumber) {
  CTblWnd list(20, 3);
  ASSERT_TRUE(WndReg().ReadWindowLayout(&list));
  EXPECT_EQ(list.m_kind, 3);
  EXPECT_EQ(list.m_pTable, nullptr);
  ASSERT_EQ(list.m_columns.size(), 11u);
  // Column 0 is left out of the pattern. Column i reads element i - 1 under set number i, so
  // column 10 reads element 9 under number 10; columns 1, 3 and 4 are read-only.
  for (int i = 1; i <= 10; ++i) {
    const CColumn& c = list.m_columns[static_cast<std::size_t>(i)];
    EXPECT_EQ(c.m_sourceKind, kSourceElement) << i;
    EXPECT_EQ(c.m_sourceIndex, i - 1) << i;
    EXPECT_EQ(c.m_setNumber, i) << i;
    EXPECT_EQ(c.m_editable, i != 1 && i != 3 && i != 4) << i;
  }
  EXPECT_TRUE(list.m_columns[10].m_hasCodeList);
  EXPECT_EQ(list.m_columns[10].m_codes, (std::vector<std::string>{"L", "R", "C"}));
  bool due = false;
  // The factory hands over a new object, which the test must own; due reports that window 20 is to
  // have a view of its own.
  std::unique_ptr<CViewHandler> view(CreateEngineViewHandler(20, due));
  EXPECT_TRUE(due);
  EXPECT_NE(dynamic_cast<CColListView*>(view.get()), nullptr);
}

TEST_F(EngineWindowsTest, TheWindowsRegisterOpensAWindowsPropertiesAndItsColumns) {
  ASSERT_TRUE(app_.LoadWindowsRegister());
  CTblWnd* windows = Open(8, nullptr);
  ASSERT_NE(windows, nullptr);
  // FindRow tries the rows one by one and moves the current row as it goes; it gives -1 when no
  // row shows the text.
  const int row = FindRow(*windows, 0, "20");
  ASSERT_GE(row, 0);
  windows->SetCurrentRow(row);
  // The logical column opens the columns, any other the properties.
  windows->m_curCol = 4;
  // CanGoIn does more than answer: it picks the inner window from the current column and fills the
  // system variables checked below.
  ASSERT_TRUE(windows->View()->CanGoIn());
  EXPECT_EQ(windows->m_innerWindow, 11);
  windows->m_curCol = 1;
  ASSERT_TRUE(windows->View()->CanGoIn());
  EXPECT_EQ(windows->m_innerWindow, 9);
  EXPECT_EQ(SysVarText(SysVar::F_HEAD), std::string("ОКНО Столбцы окна"_w));
  // N_FORM holds 8, the number this list was opened by, not that of the window in the current row.
  EXPECT_EQ(SysVarValue(SysVar::N_FORM)->Deref().GetInt(), 8);

  CTblWnd* items = Open(9, windows);
  ASSERT_NE(items, nullptr);
  EXPECT_GE(items->GetRowCount(), 20);
  // Each row here is one property, with its label in column 0 and its value in column 1.
  const int heading = FindRow(*items, 0, std::string("Заголовок"_w));
  ASSERT_GE(heading, 0);
  items->SetCurrentRow(heading);
  CValue v;
  items->GetColumnValue(v, 1);
  EXPECT_EQ(plat::Trim(v.Deref().PlainText()), std::string("Столбцы окна"_w));
  // A property written there reaches the register's record.
  ASSERT_TRUE(items->SetColumnText(1, std::string("Список столбцов"_w), false, true));
  // Read without a seek, so the check relies on table 6 still standing on the record of window 20.
  EXPECT_EQ(plat::Trim(GetTable(6)->GetFieldStringByName("W_HEAD")), std::string("Список столбцов"_w));
  items->Close();

  CTblWnd* columns = Open(11, windows);
  ASSERT_NE(columns, nullptr);
  // One row for each column of window 20, the same 11 that its layout gives.
  EXPECT_EQ(columns->GetRowCount(), 11);
  EXPECT_EQ(columns->m_orderField, GetTable(7)->FieldIndex("T_NPP"));
  columns->Close();
  windows->Close();
  for (const auto& m : ui_->messages) ADD_FAILURE() << m.text;
}

TEST_F(EngineWindowsTest, AWindowWithoutColumnsGetsOneFixedEmptyColumnToStartFrom) {
  ASSERT_TRUE(app_.LoadWindowsRegister());
  CTblWnd* windows = Open(8, nullptr);
  ASSERT_NE(windows, nullptr);
  const int row = FindRow(*windows, 0, "07");  // the text editor has none
  ASSERT_GE(row, 0);
  windows->SetCurrentRow(row);
  // Opening the list is what adds the first column; nothing is appended by hand.
  CTblWnd* columns = Open(11, windows);
  ASSERT_NE(columns, nullptr);
  ASSERT_EQ(columns->GetRowCount(), 1);
  CDbTable& reg = *GetTable(7);
  // These fields come from the current record of table 7, which has to be the one just added,
  // since no seek comes before.
  EXPECT_EQ(plat::Trim(reg.GetFieldStringByName("T_ID")), "07");
  EXPECT_EQ(plat::Trim(reg.GetFieldStringByName("CM_TYPE")), "X");
  EXPECT_EQ(plat::Trim(reg.GetFieldStringByName("CM_LEN")), "2");
  EXPECT_EQ(plat::Trim(reg.GetFieldStringByName("CM_WIDTH")), "42");
  EXPECT_TRUE(reg.GetLogicalByName("CM_FIX"));
  columns->Close();
  windows->Close();
}

TEST_F(EngineWindowsTest, TheMenusListTheirItemsInOrderAndAModifiedCloseRebuildsTheMenus) {
  ASSERT_TRUE(app_.LoadWindowsRegister());
  CTblWnd* menus = Open(12, nullptr);
  ASSERT_NE(menus, nullptr);
  EXPECT_FALSE(menus->m_movable);
  ASSERT_GE(menus->GetRowCount(), 1);
  menus->SetCurrentRow(0);
  CTblWnd* items = Open(13, menus);
  ASSERT_NE(items, nullptr);
  EXPECT_TRUE(items->m_movable);
  EXPECT_EQ(items->m_orderField, GetTable(5)->FieldIndex("M_NPP"));
  EXPECT_GE(items->GetRowCount(), 1);
  // Remembered so that only host calls made by the Close below count; the menu may have been set
  // earlier too.
  const std::size_t before = host_->calls.size();
  // Set by hand in place of a real edit: the flag alone makes Close rebuild the menus.
  items->m_modified = true;
  items->Close();
  bool menuSet = false;
  for (std::size_t i = before; i < host_->calls.size(); ++i)
    menuSet = menuSet || host_->calls[i].rfind("main menu", 0) == 0;
  EXPECT_TRUE(menuSet);
  menus->Close();
}

namespace {

// The rights bits of a user's record as stored.
CValue StoredRights(const std::string& code) {
  CTableUseScope scope(8, 1);
  EXPECT_TRUE(scope.Open(false));
  CDbTable& t = *GetTable(8);
  CValue bits('V', CUserHandler::kRightsBits, 0);
  if (t.Seek(code, true, tbl::kSeekExact)) t.GetField(t.FieldIndex("U_FRW"), &bits);
  return bits;
}

}  // namespace

TEST_F(EngineWindowsTest, OnlyTheAdministratorAddsUsersAndSetsTheirLevelsAndPasswords) {
  ASSERT_TRUE(app_.LoadWindowsRegister());
  CUserHandler& users = *CUserHandler::Get();
  ASSERT_TRUE(users.LoginAs("00"));
  CTblWnd* windows = Open(8, nullptr);
  ASSERT_NE(windows, nullptr);
  // The users window takes the rights item from its caller, so this belongs to the list of windows
  // and not to the users window.
  windows->m_rightsNumber = 3;
  CTblWnd* rights = Open(14, windows);
  ASSERT_NE(rights, nullptr);
  ASSERT_EQ(rights->GetRowCount(), 1);
  // A new user: the next code, the empty password and full rights.
  ASSERT_TRUE(rights->AddRows(1, false, false, false));
  ASSERT_EQ(rights->GetRowCount(), 2);
  const int row = FindRow(*rights, 0, "01");
  ASSERT_GE(row, 0);
  {
    CTableUseScope scope(8, 1);
    ASSERT_TRUE(scope.Open(false));
    // The password check below works on the current record of table 8, so the record has to be
    // found first.
    ASSERT_TRUE(GetTable(8)->Seek("01", true, tbl::kSeekExact));
    EXPECT_TRUE(users.IsEmptyPassword(true));
  }
  CValue bits = StoredRights("01");
  EXPECT_TRUE(bits.TestBit(1));
  // Item n has its view bit at 1 + 2n + 99 and its edit bit at 1 + 2n + 100; for item 3 these are
  // 106 and 107, the numbers used in the loop below.
  EXPECT_TRUE(bits.TestBit(1 + 2 * 3 + 99));
  EXPECT_TRUE(bits.TestBit(1 + 2 * 3 + 100));
  // Levels set and clear the two bits of the window's rights item.
  struct Case {
    const char* level;
    bool view, edit;
  };
  // The order matters: the user starts with full rights, "2" takes away editing, "1" also viewing,
  // and "3" brings both back. The later checks that bit 107 is still set rely on ending with "3".
  for (const Case& c : {Case{"2", true, false}, Case{"1", false, false}, Case{"3", true, true}}) {
    ASSERT_TRUE(rights->SetColumnText(2, c.level, false, true)) << c.level;
    bits = StoredRights("01");
    EXPECT_EQ(bits.TestBit(106), c.view) << c.level;
    EXPECT_EQ(bits.TestBit(107), c.edit) << c.level;
    // The row is set again before the level is read back, so the shown text is that of user 01.
    rights->SetCurrentRow(row);
    CValue shown;
    rights->GetColumnValue(shown, 2);
    EXPECT_EQ(plat::Trim(shown.Deref().PlainText()), c.level);
  }
  // The administrator keeps full access.
  ui_->ClearRecords();
  rights->SetCurrentRow(FindRow(*rights, 0, "00"));
  rights->SetColumnText(2, "1", false, true);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(778));
  // A rights item past the rights set is refused.
  ui_->ClearRecords();
  // By the same formula item 200 would need bits 500 and 501.
  windows->m_rightsNumber = 200;
  rights->SetCurrentRow(row);
  rights->SetColumnText(2, "2", false, true);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(1951));
  windows->m_rightsNumber = 3;
  // Only the refused item was touched: item 3 keeps its edit bit.
  bits = StoredRights("01");
  EXPECT_TRUE(bits.TestBit(107));

  // Anybody else is refused: no new user, no level.
  ASSERT_TRUE(users.LoginAs("01"));
  ui_->ClearRecords();
  rights->SetCurrentRow(row);
  rights->SetColumnText(2, "1", false, true);
  EXPECT_TRUE(StoredRights("01").TestBit(107));
  // AddRows may return true as long as no third row appears; the count below settles it.
  EXPECT_FALSE(rights->AddRows(1, false, false, false) && rights->GetRowCount() == 3);
  EXPECT_EQ(rights->GetRowCount(), 2);
  ASSERT_FALSE(ui_->messages.empty());
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(500));
  rights->Close();
  windows->Close();
}

TEST_F(EngineWindowsTest, FromThePanelTheCellIsAHiddenPasswordThatReadsEmpty) {
  ASSERT_TRUE(app_.LoadWindowsRegister());
  CUserHandler& users = *CUserHandler::Get();
  ASSERT_TRUE(users.LoginAs("00"));
  ASSERT_TRUE(app_.OpenWindow(1, nullptr, false));
  // The caller decides what column 2 is: from the panel it is the password, from the list of
  // windows the level.
  CTblWnd* rights = Open(14, app_.GetWindow(1));
  ASSERT_NE(rights, nullptr);
  rights->SetCurrentRow(0);
  rights->m_curCol = 2;
  // The answer follows the current column, so typing is hidden in column 2 but not in column 1.
  EXPECT_TRUE(rights->View()->HidesTypedText());
  rights->m_curCol = 1;
  EXPECT_FALSE(rights->View()->HidesTypedText());
  CValue shown;
  rights->GetColumnValue(shown, 2);
  EXPECT_EQ(plat::Trim(shown.Deref().PlainText()), "");
  ASSERT_TRUE(rights->SetColumnText(2, "secret", false, true));
  {
    CTableUseScope scope(8, 1);
    ASSERT_TRUE(scope.Open(false));
    // VerifyPassword with true tests the record the table stands on, so the seek has to come
    // first.
    ASSERT_TRUE(GetTable(8)->Seek("00", true, tbl::kSeekExact));
    // The field is padded with blanks, which are cut off. The stored text begins with the name of
    // the key derivation and does not contain the typed password.
    const std::string stored(plat::TrimRight(GetTable(8)->GetFieldStringByName("UPASS")));
    EXPECT_EQ(stored.rfind("PBKDF2$", 0), 0u);
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    EXPECT_TRUE(users.VerifyPassword("secret", true));
  }
  // The logged-in administrator's own copy follows.
  EXPECT_TRUE(users.VerifyPassword("secret", false));
  rights->Close();
}

TEST_F(EngineWindowsTest, EveryWindowOfTheDefaultDataOpensWithWhatItNeeds) {
  ASSERT_TRUE(app_.LoadWindowsRegister());
  ASSERT_TRUE(CUserHandler::Get()->LoginAs("00"));
  MakeTable("C:\\GOODS.DBF", {{"NAME", "C", 20, 0}, {"QUANTITY", "N", 3, 0}},
            {{{"NAME", "nails"}, {"QUANTITY", "5"}}});
  struct Case {
    int number;
    // Run just before its window opens; the result is passed as the caller, null for a window
    // opened on its own.
    std::function<CWndBase*()> caller;  // sets up what the window needs
    int rows;                           // at least
  };
  auto window = [this](int n) { return app_.GetWindow(n); };
  // The order is part of the set-up, because later cases use windows left open by earlier ones: 10
  // needs 6; 9, 11 and 20 need 8; 13 needs 12; 14 needs 1.
  const Case cases[] = {
      {1, [] { return nullptr; }, 1},
      {6, [this]() -> CWndBase* {
         ui_->fileAnswers.push_back("C:\\GOODS.DBF");
         return nullptr;
       }, 1},
      {10, [&] { return window(6); }, 2},
      {8, [] { return nullptr; }, 10},
      {9, [&] {
         // Goes the way a user would: the row of window 20, then a column that leads to the
         // properties, then CanGoIn to fill the variables window 9 reads.
         auto* list = dynamic_cast<CTblWnd*>(window(8));
         list->SetCurrentRow(FindRow(*list, 0, "20"));
         list->m_curCol = 1;
         list->View()->CanGoIn();
         return list;
       }, 10},
      {11, [&] { return window(8); }, 5},
      {12, [] { return nullptr; }, 1},
      {13, [&] { return window(12); }, 1},
      {14, [&] { return window(1); }, 1},
      {17, [&] {
         auto* request = dynamic_cast<CBlankListView*>(window(17)->View());
         request->m_windowCode = 1;
         request->m_export = true;  // a print would open the form window, which comes with the forms
         return nullptr;
       }, 0},
      {20, [&] {
         // The key is set on window 20 itself before it opens, while window 8 is only its caller.
         window(20)->m_startKey = CValue(8);
         return window(8);
       }, 5},
      {23, [] {
         SetSysVarText(SysVar::UD, "1");
         return nullptr;
       }, 0},
  };
  std::vector<CTblWnd*> opened;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Comes before the caller function, because the case of window 17 already uses the view.
    ASSERT_TRUE(window(c.number)->CreateViewHandler());
    CTblWnd* w = Open(c.number, c.caller());
    ASSERT_NE(w, nullptr);
    opened.push_back(w);
    EXPECT_TRUE(w->m_open);
    EXPECT_GE(w->GetRowCount(), c.rows);
  }
  // Each closes before the window that opened it.
  for (auto w = opened.rbegin(); w != opened.rend(); ++w)
    if ((*w)->m_open) (*w)->Close();
  // The input window, run for a value.
  bool shown = false;
  host_->modalSteps.push_back([&] { shown = window(19)->m_open && window(19)->GetRowCount() == 1; });
  CValue value(5);
  app_.InputValue("Value", &value, 'N', 3, 0, nullptr, nullptr, nullptr, false);
  EXPECT_TRUE(shown);
  // Covers the whole run: a message from any of the windows fails the test.
  for (const auto& m : ui_->messages) ADD_FAILURE() << m.text;
}
