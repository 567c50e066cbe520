// The windows that the default data set describes read back through the
// registers, with the handlers the register of bases attaches.
#include "app/SystemApp.h"
#include "db/TableUseScope.h"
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
