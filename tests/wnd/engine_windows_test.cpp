// The engine's own windows as the default data set describes them: each
// reads back with the columns its view behaviour relies on.
#include "app/SystemApp.h"
#include "db/TableUseScope.h"
#include "tests/wnd/wnd_fixture.h"
#include "wnd/EngineViews.h"
#include "wnd/TblWnd.h"

using namespace wndtest;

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
