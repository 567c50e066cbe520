// The engine's own windows as the default data set describes them: each
// reads back with the columns its view behaviour relies on.
#include "app/SystemApp.h"
#include "db/TableUseScope.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "tests/wnd/wnd_fixture.h"
#include "wnd/EngineViews.h"
#include "wnd/TblWnd.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

class EngineWindowsTest : public WndTest {
 protected:
  void SetUp() override {
    WndTest::SetUp();
    std::filesystem::copy(TESK_DATA_DIR, dir_, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(app_.LoadBasesRegister());
    scope_.Add(6, 1);
    scope_.Add(7, 1);
    scope_.Add(3, 1);
    ASSERT_TRUE(scope_.Open(false));
  }
  // The row of a table window whose column shows text.
  static int FindRow(CTblWnd& w, int column, const std::string& text) {
    for (int r = 0; r < w.GetRowCount(); ++r) {
      w.SetCurrentRow(r);
      CValue v;
      w.GetColumnValue(v, column);
      if (plat::Trim(v.Deref().PlainText()) == text) return r;
    }
    return -1;
  }
  CTblWnd* Open(int number, CWndBase* caller) {
    if (!app_.OpenWindow(number, caller, false)) return nullptr;
    return dynamic_cast<CTblWnd*>(app_.GetWindow(number));
  }

  // The windows and the scope give their bases back before the fixture
  // resets the tables.
  void TearDown() override {
    app_.DeleteWindows(0);
    scope_.Release();
    WndTest::TearDown();
  }

  plat::ScopedHeadlessFrameHost host_;
  CSystemApp app_;
  CTableUseScope scope_;
};

}  // namespace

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
  std::unique_ptr<CViewHandler> view(CreateEngineViewHandler(20, due));
  EXPECT_TRUE(due);
  EXPECT_NE(dynamic_cast<CColListView*>(view.get()), nullptr);
}

TEST_F(EngineWindowsTest, TheWindowsRegisterOpensAWindowsPropertiesAndItsColumns) {
  ASSERT_TRUE(app_.LoadWindowsRegister());
  CTblWnd* windows = Open(8, nullptr);
  ASSERT_NE(windows, nullptr);
  const int row = FindRow(*windows, 0, "20");
  ASSERT_GE(row, 0);
  windows->SetCurrentRow(row);
  // The logical column opens the columns, any other the properties.
  windows->m_curCol = 4;
  ASSERT_TRUE(windows->View()->CanGoIn());
  EXPECT_EQ(windows->m_innerWindow, 11);
  windows->m_curCol = 1;
  ASSERT_TRUE(windows->View()->CanGoIn());
  EXPECT_EQ(windows->m_innerWindow, 9);
  EXPECT_EQ(SysVarText(SysVar::F_HEAD), std::string("ОКНО Столбцы окна"_w));
  EXPECT_EQ(SysVarValue(SysVar::N_FORM)->Deref().GetInt(), 8);

  CTblWnd* items = Open(9, windows);
  ASSERT_NE(items, nullptr);
  EXPECT_GE(items->GetRowCount(), 20);
  const int heading = FindRow(*items, 0, std::string("Заголовок"_w));
  ASSERT_GE(heading, 0);
  items->SetCurrentRow(heading);
  CValue v;
  items->GetColumnValue(v, 1);
  EXPECT_EQ(plat::Trim(v.Deref().PlainText()), std::string("Столбцы окна"_w));
  // A property written there reaches the register's record.
  ASSERT_TRUE(items->SetColumnText(1, std::string("Список столбцов"_w), false, true));
  EXPECT_EQ(plat::Trim(GetTable(6)->GetFieldStringByName("W_HEAD")), std::string("Список столбцов"_w));
  items->Close();

  CTblWnd* columns = Open(11, windows);
  ASSERT_NE(columns, nullptr);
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
  CTblWnd* columns = Open(11, windows);
  ASSERT_NE(columns, nullptr);
  ASSERT_EQ(columns->GetRowCount(), 1);
  CDbTable& reg = *GetTable(7);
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
  const std::size_t before = host_->calls.size();
  items->m_modified = true;
  items->Close();
  bool menuSet = false;
  for (std::size_t i = before; i < host_->calls.size(); ++i)
    menuSet = menuSet || host_->calls[i].rfind("main menu", 0) == 0;
  EXPECT_TRUE(menuSet);
  menus->Close();
}
