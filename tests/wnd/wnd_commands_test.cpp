// Window actions that run between windows (chains, choices, the open
// child), the menu commands' routing through the item's blocks, the view
// behaviour, the main frame and the application, and the popups.
#include "core/Evaluator.h"
#include "platform/HeadlessPrinter.h"
#include "platform/Literal.h"
#include "platform/Menu.h"
#include "platform/Ui.h"
#include "tests/wnd/window_fixture.h"
#include "wnd/Frame.h"

using namespace wndtest;

namespace {

// A window of one row, "ROW", that counts its edits and popup commands.
class RowWnd : public CWndBase {
 public:
  using CWndBase::CWndBase;
  int edits = 0;
  std::vector<int> popupCommands;
  int GetRowCount() override { return 1; }
  void GetRowValues(CValue& out) override { out = CValue("ROW"); }
  void EditValue(bool) override { ++edits; }
  void OnPopupCommand(int id) override { popupCommands.push_back(id); }
};

// Claims the commands listed and refuses the popups listed.
class ClaimingView : public CViewHandler {
 public:
  std::vector<int> claims;
  bool popups = true;
  std::vector<int> after;
  int switches = 0;
  bool HandleCommand(int id) override {
    for (int n : claims)
      if (n == id) return true;
    return false;
  }
  void AfterCommand(int id) override { after.push_back(id); }
  bool CanShowPopup(int) override { return popups; }
  bool SwitchPanel() override {
    ++switches;
    return true;
  }
};

class CommandRoutingTest : public WindowTest {
 protected:
  RowWnd* Shown(int number, CWndBase* caller = nullptr) {
    RowWnd* w = Add<RowWnd>(number);
    EXPECT_TRUE(OpenWindow(w, caller, false, false, nullptr, false)) << number;
    return w;
  }
  int Count(const std::string& call) {
    return static_cast<int>(std::count(host_->calls.begin(), host_->calls.end(), call));
  }
  // Command 33500 with blocks that log what they are given.
  void AddLoggingCommand() {
    Var("LOG") = CValue("");
    CMenuCmd entry;
    entry.m_id = 33500;
    Compile(entry.m_beforeCode, "|w,d| LOG := LOG + IF(d, 'P+', 'P-')");
    Compile(entry.m_afterCode, "|w,d| LOG := LOG + IF(d, 'N+', 'N-')");
    app_->m_commands.push_back(entry);
  }
  std::string Log() { return Var("LOG").String(); }
};

}  // namespace

TEST_F(CommandRoutingTest, ClosingTheChainStopsAtThePanelOrTheChooser) {
  RowWnd* panel = Shown(1);
  RowWnd* a = Shown(2, panel);
  RowWnd* b = Shown(3, a);
  b->DoAction(16);
  EXPECT_FALSE(a->m_open);
  EXPECT_FALSE(b->m_open);
  EXPECT_TRUE(panel->m_open);
  // Without a caller the window closes itself.
  RowWnd* alone = Shown(4);
  alone->DoAction(16);
  EXPECT_FALSE(alone->m_open);
}

TEST_F(CommandRoutingTest, CtrlEnterInAChoiceGivesTheChooserTheRow) {
  struct Case {
    const char* reset;  // W_BRESET of the chosen window
    bool chosen;
    const char* lastS;
  };
  const Case cases[] = {
      {"", true, "ROW"},                         // the row's values
      {"|w| Last_S := 'CODE', 16", true, "CODE"},  // the block's choice
      {"|w| 0", false, ""},                      // the block refuses: Esc ends it
  };
  for (const Case& c : cases) {
    RowWnd* chooser = Shown(3);
    RowWnd* list = Add<RowWnd>(5);
    if (*c.reset) Compile(list->m_resetCode, c.reset);
    host_->modalSteps.push_back([this, list] {
      host_->PostCommand(list->m_frame, list->KeyToCommand(plat::kVkReturn, true, false));
    });
    EXPECT_EQ(chooser->OpenChildWindow(5, nullptr, false), c.chosen) << c.reset;
    EXPECT_EQ(SysVarText(SysVar::Last_S), c.lastS) << c.reset;
    EXPECT_FALSE(list->m_open) << c.reset;
    EXPECT_TRUE(chooser->m_open) << c.reset;
    chooser->Close();
  }
}

TEST_F(CommandRoutingTest, WithAnOpenChildEnterBringsItForwardAndRowsAreNotAddedOrDeleted) {
  RowWnd* caller = Shown(3);
  RowWnd* child = Shown(5, caller);
  host_->ClearRecords();
  caller->DoAction(17);
  EXPECT_EQ(caller->edits, 0);
  EXPECT_EQ(Count("activate 5"), 1);
  for (int action : {25, 28}) {
    ui_->ClearRecords();
    caller->DoAction(action);
    ASSERT_EQ(ui_->messages.size(), 1u) << action;
    EXPECT_EQ(ui_->messages[0].text, plat::LoadString(759));
  }
  EXPECT_EQ(Count("activate 5"), 3);
  EXPECT_TRUE(child->m_open);
  EXPECT_EQ(caller->m_pChild, child);
}

TEST_F(CommandRoutingTest, AMenuCommandRunsTheItemsBlocksWithTheDeleteFlag) {
  AddLoggingCommand();
  RowWnd* w = Shown(3);
  auto* view = new ClaimingView;
  view->m_pOwner = w;
  w->m_pViewHandler.reset(view);
  app_->m_deleteItem = 33500;
  host_->ClearRecords();
  w->MenuCommand(33500, false);
  EXPECT_EQ(Log(), "P+N+");
  EXPECT_EQ(app_->m_deleteItem, 0);
  EXPECT_EQ(w->m_lastMenuCmd, 33500);
  EXPECT_EQ(view->after, std::vector<int>{33500});
  EXPECT_EQ(Count("idle message"), 1);
  w->MenuCommand(33500, false);
  EXPECT_EQ(Log(), "P+N+P-N-");

  // A behaviour that claims the command stops it after the first block.
  view->claims = {33500, 33010};
  w->MenuCommand(33500, false);
  w->MenuCommand(33010, false);
  EXPECT_EQ(Log(), "P+N+P-N-P-");
  EXPECT_EQ(Count("main post 57665"), 0);
  EXPECT_EQ(w->m_lastMenuCmd, 33500);
  EXPECT_EQ(view->after.size(), 2u);

  // An id without an entry runs no block and does what the engine gives.
  view->claims.clear();
  w->MenuCommand(33010, false);
  EXPECT_EQ(Count("main post 57665"), 1);
  EXPECT_EQ(Log(), "P+N+P-N-P-");
}

TEST_F(CommandRoutingTest, FrameCommandsGoToTheMainFramePrintOnlyFromWindow18) {
  struct Case {
    int window;
    int id;
    int posted;  // 0: nothing posted
  };
  const Case cases[] = {
      {3, 33010, 57665}, {3, 33017, 59392}, {3, 33023, 59393}, {3, 33024, 32899},
      {3, 33025, 32990}, {3, 33026, 32991}, {3, 33038, 32799}, {3, 33041, 57606},
      {18, 33039, 57607}, {18, 33040, 57609}, {3, 33039, 0},   {3, 33040, 0},
  };
  for (const Case& c : cases) {
    RowWnd* w = Shown(c.window);
    host_->ClearRecords();
    w->MenuCommand(c.id, false);
    int posts = 0;
    for (const std::string& call : host_->calls) posts += call.rfind("main post", 0) == 0;
    EXPECT_EQ(posts, c.posted ? 1 : 0) << c.id;
    if (c.posted) {
      EXPECT_EQ(Count("main post " + std::to_string(c.posted)), 1) << c.id;
    }
    w->Close();
  }
  // The application claims its own commands before the engine's.
  RowWnd* w = Shown(3);
  app_->claims = {33010};
  host_->ClearRecords();
  w->MenuCommand(33010, false);
  EXPECT_EQ(Count("main post 57665"), 1);  // the frame's commands come first
  app_->claims = {33009};
  ui_->ClearRecords();
  w->MenuCommand(33009, false);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(CommandRoutingTest, TheColumnsCommandAtTheMainFrameOpensTheActiveWindowsColumns) {
  // What Окно → Колонки posts to the main frame, the main frame passes to
  // the active window's action 29; without an open active window it is
  // still the frame's, and nothing happens.
  struct ColumnsWnd : RowWnd {
    using RowWnd::RowWnd;
    int columnLists = 0;
    bool EditColumns() override {
      ++columnLists;
      return false;
    }
  };
  auto* w = Add<ColumnsWnd>(3);
  ASSERT_TRUE(OpenWindow(w, nullptr, false, false, nullptr, false));
  auto* other = Add<ColumnsWnd>(5);
  ASSERT_TRUE(OpenWindow(other, nullptr, false, false, nullptr, false));
  EXPECT_TRUE(app_->HandlesAppCommand(32799));
  EXPECT_FALSE(app_->HandlesAppCommand(32798));
  EXPECT_FALSE(app_->OnAppCommand(32798));
  app_->m_pActiveWindow = w;
  EXPECT_TRUE(app_->OnAppCommand(32799));
  EXPECT_EQ(w->columnLists, 1);
  EXPECT_EQ(other->columnLists, 0);
  w->Close();
  EXPECT_TRUE(app_->OnAppCommand(32799));
  EXPECT_EQ(w->columnLists, 1);
  app_->m_pActiveWindow = nullptr;
  EXPECT_TRUE(app_->OnAppCommand(32799));
  other->Close();
}

TEST_F(CommandRoutingTest, ThePrintSetupChoosesTheApplicationsPrinter) {
  plat::ScopedHeadlessPrinter printer;
  EXPECT_TRUE(app_->HandlesAppCommand(57606));
  printer->setupAnswers = {std::string("office"), std::nullopt};
  EXPECT_TRUE(app_->OnAppCommand(57606));
  EXPECT_EQ(plat::Printer().Name(), "office");
  EXPECT_TRUE(app_->OnAppCommand(57606));  // cancelled
  EXPECT_EQ(plat::Printer().Name(), "office");
  EXPECT_EQ(printer->setupDialogs, 2);
}

TEST_F(CommandRoutingTest, ChangingUsersIsEveryonesOnThePanelAndTheAdministratorsElsewhere) {
  struct Case {
    int window;
    const char* user;
    bool asked;
  };
  const Case cases[] = {
      {1, "05", true}, {2, "05", false}, {2, "00", true}, {14, "00", false}, {2, "", false},
  };
  for (const Case& c : cases) {
    SetSysVarText(SysVar::User_Code, c.user);
    RowWnd* w = Shown(c.window);
    app_->logins.clear();
    w->DoAction(34);
    host_->DeliverPosted();  // the panel's behaviour sees it first
    EXPECT_EQ(app_->logins.size(), c.asked ? 1u : 0u) << c.window << " " << c.user;
    // The menu item runs the same action.
    app_->logins.clear();
    w->MenuCommand(33069, false);
    host_->DeliverPosted();
    EXPECT_EQ(app_->logins.size(), c.asked ? 1u : 0u) << c.window << " " << c.user;
    w->Close();
  }
  // A login that fails ends the program.
  SetSysVarText(SysVar::User_Code, "05");
  RowWnd* panel = Shown(1);
  app_->loginAnswer = false;
  host_->ClearRecords();
  panel->DoAction(34);
  host_->DeliverPosted();
  EXPECT_EQ(Count("main post 57665"), 1);
  SetSysVarText(SysVar::User_Code, "");
}

TEST_F(CommandRoutingTest, APopupsChoiceRunsAsAMenuCommandOrGoesToTheWindowMenu) {
  AddLoggingCommand();
  plat::Menu menu;
  menu.AppendCommand(33500, "item");
  CPopupEntry popup;
  popup.m_number = 7;
  popup.m_pMenu = &menu;
  popup.m_itemIds = {33500};
  app_->m_popups.push_back(popup);
  RowWnd* w = Shown(3);
  auto* view = new ClaimingView;
  view->m_pOwner = w;
  w->m_pViewHandler.reset(view);

  host_->popupAnswers = {33500};
  EXPECT_TRUE(w->ShowPopupMenu(7));
  EXPECT_EQ(Log(), "P-N-");
  EXPECT_EQ(Count("popup 3 1"), 1);
  // Nothing chosen, an unknown popup, a behaviour that refuses.
  EXPECT_FALSE(w->ShowPopupMenu(7));
  EXPECT_FALSE(w->ShowPopupMenu(8));
  view->popups = false;
  host_->popupAnswers = {33500};
  EXPECT_FALSE(w->ShowPopupMenu(7));
  EXPECT_EQ(Count("popup 3 1"), 2);
  // A window menu hands its choice to the window.
  view->popups = true;
  w->m_pFrame->m_popupNumber = 7;
  EXPECT_TRUE(w->ShowPopupMenu(7));
  EXPECT_EQ(w->popupCommands, std::vector<int>{33500});
  EXPECT_EQ(w->m_pFrame->m_popupNumber, 0);
  EXPECT_EQ(Log(), "P-N-");

  // Action 18 switches the panel only where switching is allowed.
  w->DoAction(18);
  host_->DeliverPosted();
  EXPECT_EQ(view->switches, 0);
  w->m_panelSwitching = true;
  w->DoAction(18);
  host_->DeliverPosted();
  EXPECT_EQ(view->switches, 1);
}
