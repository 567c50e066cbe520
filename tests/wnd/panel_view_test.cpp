// The panel: the entries of base 11 grouped into panels, one shown at a
// time; its keys, going into an entry and switching panels.
#include "app/Period.h"
#include "core/SysVars.h"
#include "platform/Text.h"
#include "tests/wnd/window_fixture.h"
#include "wnd/PanelView.h"

using namespace wndtest;

namespace {

Row Entry(const std::string& reg, const std::string& name, const std::string& number = "",
          const std::string& inc = "", const std::string& rInc = "", const std::string& work = "",
          const std::string& set = "") {
  return {{"P_REG", reg}, {"P_NAME", name}, {"P_NUM", number}, {"P_INC", inc},
          {"R_INC", rInc}, {"P_WORK", work}, {"P_SET", set}};
}

// A period that claims its three actions without touching a folder.
class ClaimingPeriod : public CPeriod {
 public:
  std::vector<int> windows;
  bool CheckPeriod(int window, bool) override {
    windows.push_back(window);
    return true;
  }
  bool CheckDate(const CValue&, int, bool) override { return true; }
  void SetYearDir(bool) override {}
};

class PanelViewTest : public WindowTest {
 protected:
  // Base 11 with rows, and window 1 as the register gives it: marker,
  // name, then the hidden window number, work value and block.
  CPanelView& Panel(const std::vector<Row>& rows) {
    PanelBase(rows);
    window_ = std::make_unique<CTblWnd>(1, 3);
    CTblWnd& w = *window_;
    const char* names[] = {"", "1", "2", "3", "4"};
    const char types[] = {'X', 'C', 'N', 'C', 'C'};
    for (int i = 0; i < 5; ++i) {
      CColumn c;
      c.Fill(&w, names[i], names[i], types[i], 20, 0, "", "", "", "", "", -1);
      c.m_ordinal = static_cast<std::uint8_t>(i);
      w.m_columns.push_back(std::move(c));
    }
    auto* view = new CPanelView;
    view->m_pOwner = &w;
    w.m_pViewHandler.reset(view);
    return *view;
  }
  bool Show() {
    if (!window_->View()->CanShow(0)) return false;
    return window_->Reload(nullptr, false, false);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int r = 0; r < window_->GetRowCount(); ++r) {
      window_->SetCurrentRow(r);
      CValue v;
      window_->GetColumnValue(v, 1);
      out.emplace_back(plat::TrimRight(v.String()));
    }
    return out;
  }
  std::unique_ptr<CTblWnd> window_;
};

}  // namespace

TEST_F(PanelViewTest, EntriesThatFollowWithTheSameKeyFormOnePanelAndSwitchingWraps) {
  CPanelView& panel = Panel({Entry("A", "1"), Entry("A", "2"), Entry("B", "3"), Entry("A", "4")});
  ASSERT_TRUE(Show());
  EXPECT_EQ(panel.PanelCount(), 3);
  EXPECT_TRUE(window_->m_panelSwitching);
  EXPECT_FALSE(window_->m_multiSelect);
  EXPECT_EQ(Names(), (std::vector<std::string>{"1", "2"}));
  // Scroll Lock: the window's action reaches the panel.
  window_->SwitchPanel();
  EXPECT_EQ(panel.CurrentPanel(), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"3"}));
  EXPECT_TRUE(panel.SwitchPanel());
  EXPECT_EQ(Names(), (std::vector<std::string>{"4"}));
  EXPECT_TRUE(panel.SwitchPanel());
  EXPECT_EQ(panel.CurrentPanel(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"1", "2"}));
  // Showing again starts on the first panel.
  panel.SwitchPanel();
  ASSERT_TRUE(Show());
  EXPECT_EQ(panel.CurrentPanel(), 0);
  EXPECT_FALSE(GetTable(11)->IsOpen());  // the panel gives base 11 back
}

TEST_F(PanelViewTest, AnEmptyBaseGivesNoRowsAndAMissingOneRefusesTheShowing) {
  CPanelView& panel = Panel({});
  ASSERT_TRUE(Show());
  EXPECT_EQ(window_->GetRowCount(), 0);
  EXPECT_FALSE(window_->m_panelSwitching);
  EXPECT_FALSE(panel.SwitchPanel());
  // A single group does not switch either.
  Panel({Entry("A", "1"), Entry("A", "2")});
  ASSERT_TRUE(Show());
  EXPECT_FALSE(window_->m_panelSwitching);
  std::filesystem::remove(Disk("C:\\PANEL.DBF"));
  EXPECT_FALSE(window_->View()->CanShow(0));
  EXPECT_FALSE(std::filesystem::exists(Disk("C:\\PANEL.DBF")));  // nothing created
}

TEST_F(PanelViewTest, BothConditionsAdmitAnEntryAndAGroupWithoutEntriesStaysAPanel) {
  SetSysVarText(SysVar::User_Code, "05");
  CPanelView& panel = Panel({Entry("A", "1", "", ".T."), Entry("A", "2", "", ".F."),
                             Entry("A", "3", "", "", "User_Code == '05'"),
                             Entry("A", "4", "", ".T.", "User_Code == '00'"),
                             Entry("A", "5", "", "1 + 1"),
                             Entry("B", "6", "", "", "User_Code == '00'"),
                             Entry("C", "7")});
  ASSERT_TRUE(Show());
  EXPECT_EQ(Names(), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(panel.PanelCount(), 3);
  panel.SwitchPanel();
  EXPECT_EQ(window_->GetRowCount(), 0);
  panel.SwitchPanel();
  EXPECT_EQ(Names(), (std::vector<std::string>{"7"}));
}

TEST_F(PanelViewTest, KeysWrapWithinThePageAndThePeriodTakesItsOwnActions) {
  CPanelView& panel = Panel({Entry("A", "1"), Entry("A", "2"), Entry("A", "3")});
  ASSERT_TRUE(Show());
  struct Case {
    int row, action, expected;
  };
  const Case cases[] = {
      {0, 5, 11}, {1, 5, 5},  {2, 6, 12}, {1, 6, 6}, {1, 7, 12},
      {1, 8, 11}, {1, 17, 1}, {1, 3, 3},  {0, 38, 38},
  };
  for (const Case& c : cases) {
    window_->SetCurrentRow(c.row);
    EXPECT_EQ(panel.FilterAction(c.action), c.expected) << c.row << " " << c.action;
  }
  ClaimingPeriod period;
  period.m_active = true;
  for (int action : {38, 39, 40}) EXPECT_EQ(panel.FilterAction(action), 0) << action;
  EXPECT_EQ(period.windows, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(panel.FilterAction(5), 11);
  // Enter on a panel without rows stays Enter.
  Panel({});
  ASSERT_TRUE(Show());
  EXPECT_EQ(window_->View()->FilterAction(17), 17);
}

TEST_F(PanelViewTest, GoingInNamesTheInnerWindowRunsTheBlockAndSetsTheWorkValue) {
  CPanelView& panel = Panel({Entry("A", "1", "14", "", "", "w1", "Last_S := 'ran'"),
                             Entry("A", "2", "", "", "", "w2", "Last_S := 'no'"),
                             Entry("A", "3", "6", "", "", "", "bad(")});
  ASSERT_TRUE(Show());
  SetSysVarText(SysVar::Last_S, "");
  window_->SetCurrentRow(0);
  ASSERT_TRUE(panel.CanGoIn());
  EXPECT_EQ(window_->m_innerWindow, 14);
  EXPECT_EQ(SysVarText(SysVar::Last_S), "ran");
  EXPECT_EQ(plat::TrimRight(SysVarText(SysVar::R_Work)), "w1");
  // An entry without a window number opens nothing and runs nothing.
  window_->SetCurrentRow(1);
  SetSysVarText(SysVar::Last_S, "");
  EXPECT_FALSE(panel.CanGoIn());
  EXPECT_EQ(SysVarText(SysVar::Last_S), "");
  // A block that does not compile leaves none; the entry still opens.
  window_->SetCurrentRow(2);
  ASSERT_TRUE(panel.CanGoIn());
  EXPECT_EQ(window_->m_innerWindow, 6);
}
