// The windows that the default data set describes read back through the
// registers, with the handlers the register of bases attaches.
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "db/TableUseScope.h"
#include "wnd/TblWnd.h"
#include "tests/wnd/wnd_fixture.h"

using namespace wndtest;

namespace {

class DefaultWindowsTest : public WndTest {
 protected:
  void SetUp() override {
    WndTest::SetUp();
    std::filesystem::copy(TESK_DATA_DIR, dir_, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(app_.LoadBasesRegister());
  }
  CSystemApp app_;
};

}  // namespace

TEST_F(DefaultWindowsTest, TheServiceWindowsReadWithTheirColumns) {
  EXPECT_NE(dynamic_cast<CFieldFmtHandler*>(GetTable(2)->m_pHandler), nullptr);
  ASSERT_NE(CWndRegHandler::Get(), nullptr);
  ASSERT_NE(CColRegHandler::Get(), nullptr);
  CTableUseScope scope;
  scope.Add(6, 1);
  scope.Add(7, 1);
  scope.Add(3, 1);
  ASSERT_TRUE(scope.Open(false));

  CWndBase editor(7, 1);
  ASSERT_TRUE(WndReg().ReadWindow(&editor));
  EXPECT_FALSE(editor.m_heading.empty());
  EXPECT_STREQ(editor.m_font.faceName, "Courier New");
  EXPECT_GT(editor.m_rect.Width(), 0);
  EXPECT_EQ(editor.m_bkColor, plat::SysColor(plat::kColorWindow));

  // The calculator's store: never shown, with a Cyrillic font and no place
  // until the first close, so that the dialog opens at its own size.
  CWndBase calculator(4, 0);
  ASSERT_TRUE(WndReg().ReadWindow(&calculator));
  EXPECT_EQ(calculator.m_kind, 0);
  EXPECT_EQ(calculator.m_rect, plat::Rect{});
  EXPECT_EQ(calculator.m_font.charSet, 204);

  CTblWnd forms(17), input(19);
  ASSERT_TRUE(WndReg().ReadWindowLayout(&forms));
  EXPECT_EQ(forms.m_pTable, GetTable(15));
  ASSERT_EQ(forms.m_columns.size(), 2u);
  EXPECT_EQ(forms.m_columns[0].m_name, "CODE");
  EXPECT_EQ(forms.m_columns[1].m_name, "F_LABEL");
  EXPECT_EQ(forms.m_columns[1].m_pTable, GetTable(15));

  ASSERT_TRUE(WndReg().ReadWindowLayout(&input));
  EXPECT_EQ(input.m_pTable, nullptr);
  EXPECT_TRUE(input.m_footShown);
  ASSERT_EQ(input.m_columns.size(), 2u);
  EXPECT_EQ(input.m_columns[0].m_sourceKind, kSourceEmpty);
  EXPECT_EQ(input.m_columns[1].m_sourceKind, kSourceElement);
  EXPECT_EQ(input.m_columns[1].m_sourceIndex, 0);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(DefaultWindowsTest, ThePanelAndTheUsersWindowReadWithTheirColumns) {
  CTableUseScope scope;
  scope.Add(6, 1);
  scope.Add(7, 1);
  ASSERT_TRUE(scope.Open(false));

  // The panel: value rows, the entry's name shown and three columns read by
  // index but not shown.
  CTblWnd panel(1, 3);
  ASSERT_TRUE(WndReg().ReadWindowLayout(&panel));
  EXPECT_EQ(panel.m_kind, 3);
  EXPECT_EQ(panel.m_pTable, GetTable(11));
  ASSERT_EQ(panel.m_columns.size(), 5u);
  EXPECT_EQ(panel.m_columns[0].m_sourceKind, kSourceEmpty);
  for (int i = 1; i <= 4; ++i) {
    const CColumn& c = panel.m_columns[static_cast<std::size_t>(i)];
    EXPECT_EQ(c.m_sourceKind, kSourceElement) << i;
    EXPECT_EQ(c.m_sourceIndex, i - 1) << i;
    EXPECT_EQ(c.m_included, i == 1) << i;
  }

  CTblWnd users(14);
  ASSERT_TRUE(WndReg().ReadWindowLayout(&users));
  EXPECT_EQ(users.m_pTable, GetTable(8));
  ASSERT_EQ(users.m_columns.size(), 3u);
  EXPECT_EQ(users.m_columns[0].m_name, "R_CODE");
  EXPECT_EQ(users.m_columns[1].m_name, "UNAME");
  EXPECT_EQ(users.m_columns[2].m_setNumber, 4);  // the level or the password
  EXPECT_TRUE(EvalHasCode(users.m_resetCode));
  EXPECT_TRUE(ui_->messages.empty());
}
