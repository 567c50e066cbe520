// The frame of a window: its update rules, its placement, its activation,
// its help and its find and replace dialog; the document's frames.
#include <algorithm>
#include <set>

#include "core/Evaluator.h"
#include "platform/HeadlessWndDialogs.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "tests/wnd/window_fixture.h"
#include "core/SysVars.h"
#include "wnd/Calculator.h"
#include "wnd/Doc.h"
#include "wnd/FndDlg.h"
#include "wnd/Frame.h"
#include "wnd/TblWnd.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

// Drives window frames without a real screen and compares what they answer with written-out
// tables: command states, rectangles, calculator results, activation, help numbers and titles. A
// fixture puts a window into a numbered slot of the application, where its number and kind select
// the rules, and the frame then reads the window, the command entry and the application when
// asked. System variables, the slots and g_ModalBoxShown are shared between steps, so tests set
// them again before relying on them. This id stands for an ordinary menu command, decided by its
// entry alone.
constexpr int kCmd = 33100;

// A window with a content size of its own and a stand-in for the popup's
// last word on a command.
class SizedWnd : public TestWnd {
 public:
  using TestWnd::TestWnd;
  plat::Rect content;
  // Tells whether the window was asked at all, which the resulting state alone would not show.
  int updateCommandCalls = 0;
  void GetContentRect(plat::Rect& out) override { out = content; }
  void UpdateCommand(bool& enabled, const CMenuCmd&) override {
    ++updateCommandCalls;
    // Inverts what came in instead of setting a fixed value, so the result depends on both the
    // rule's answer and this call.
    enabled = !enabled;
  }
};

class FrameTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The menu rule refuses commands while User_Code is empty, so the tests start with a user
    // logged in.
    SetSysVarText(SysVar::User_Code, "01");
    // A message box of an earlier test must not make activations skip.
    g_ModalBoxShown = false;
  }
  // Replaces the window in the slot and deletes the one before it, so a pointer from an earlier
  // Make with the same number must not be used again. Other slots keep their windows; the list
  // grows when the number lies beyond its end.
  SizedWnd* Make(int number, int kind) {
    auto* w = new SizedWnd(number, kind);
    w->m_scalePending = false;
    if (app_->m_windows.size() <= static_cast<std::size_t>(number))
      app_->m_windows.resize(static_cast<std::size_t>(number) + 1, nullptr);
    delete app_->m_windows[static_cast<std::size_t>(number)];
    app_->m_windows[static_cast<std::size_t>(number)] = w;
    return w;
  }
  // Registers an entry with its default allowances and hands it back for the test to adjust. An
  // item without an entry keeps the state it came with.
  CMenuCmd& Command(int id = kCmd) {
    app_->m_commands.emplace_back();
    CMenuCmd& c = app_->m_commands.back();
    c.m_id = id;
    return c;
  }
  // Returns the item as the frame left it, so enabled, checked and text can be compared together.
  // The frame's own return value is dropped; tests that need it call OnUpdateCommand themselves.
  CCmdUi Update(CFrame& frame, int id, bool fromMenu = true, std::string text = "") {
    CCmdUi ui;
    ui.id = id;
    ui.fromMenu = fromMenu;
    ui.text = std::move(text);
    frame.OnUpdateCommand(ui);
    return ui;
  }
};

TEST_F(FrameTest, MenuItemRuleDecidesByUserModalRunWindowAndFlags) {
  struct Case {
    const char* name;
    int window;
    int kind;
    int id;
    // Changes the defaults before the frame is asked. The lambdas capture nothing, which lets them
    // convert to a plain function pointer.
    void (*setup)(CWndBase&, CMenuCmd&, CSystemApp&);
    bool enabled;
  };
  const Case cases[] = {
      {"no user logged in", 5, 4, kCmd,
       [](CWndBase&, CMenuCmd&, CSystemApp&) { SetSysVarText(SysVar::User_Code, ""); }, false},
      {"33010 during a modal run", 5, 4, 33010,
       [](CWndBase&, CMenuCmd&, CSystemApp& a) { a.m_modalDepth = 1; }, false},
      {"33010 without one", 5, 4, 33010, [](CWndBase&, CMenuCmd&, CSystemApp&) {}, true},
      {"window 19 always has its font", 19, 2, 33027,
       [](CWndBase&, CMenuCmd& c, CSystemApp&) { c.m_allowTable = 0; }, true},
      {"window 1 without S_ALLOW", 1, 2, kCmd,
       [](CWndBase&, CMenuCmd& c, CSystemApp&) { c.m_allowPanel = 0; }, false},
      {"window 1 asks S_ALLOW before SAF_ALLOW", 1, 4, kCmd,
       [](CWndBase& w, CMenuCmd&, CSystemApp&) { w.m_regReadOnly = true; }, true},
      {"read-only without SAF_ALLOW", 5, 4, kCmd,
       [](CWndBase& w, CMenuCmd&, CSystemApp&) { w.m_regReadOnly = true; }, false},
      {"read-only asks SAF_ALLOW before GET_ALLOW", 5, 4, kCmd,
       [](CWndBase& w, CMenuCmd& c, CSystemApp&) {
         // Both states are on but only the read-only allowance is granted. The command can be
         // enabled only if the missing editing allowance does not count here.
         w.m_regReadOnly = w.m_editing = true;
         c.m_allowReadOnly = 1;
       },
       true},
      {"editing without GET_ALLOW", 5, 4, kCmd,
       [](CWndBase& w, CMenuCmd&, CSystemApp&) { w.m_editing = true; }, false},
      {"a text window edits freely", 5, 1, kCmd,
       [](CWndBase& w, CMenuCmd& c, CSystemApp&) {
         // The same editing flag refuses the command in a window of kind 4 one row earlier. In
         // kind 1 the text allowance is enough.
         w.m_editing = true;
         c.m_allowText = 1;
       },
       true},
      {"table without TAB_ALLOW", 5, 2, kCmd, [](CWndBase&, CMenuCmd&, CSystemApp&) {}, false},
      {"table with TAB_ALLOW", 5, 3, kCmd,
       [](CWndBase&, CMenuCmd& c, CSystemApp&) { c.m_allowTable = 1; }, true},
      {"text without TXT_ALLOW", 5, 1, kCmd, [](CWndBase&, CMenuCmd&, CSystemApp&) {}, false},
      {"form without BLK_ALLOW", 5, 5, kCmd, [](CWndBase&, CMenuCmd&, CSystemApp&) {}, false},
      {"form with BLK_ALLOW", 5, 5, kCmd,
       [](CWndBase&, CMenuCmd& c, CSystemApp&) { c.m_allowForm = 1; }, true},
      {"a bound window's W_MENU refuses", 5, 4, kCmd,
       [](CWndBase&, CMenuCmd& c, CSystemApp&) {
         c.m_boundWindows = 1;
         c.m_windowAllow = 0;
       },
       false},
      {"S_BALLOW false", 5, 4, kCmd,
       [](CWndBase&, CMenuCmd& c, CSystemApp&) { EvalCompile("|w| .F.", c.m_allowCode); }, false},
      {"S_BALLOW true over a refusing W_MENU", 5, 4, kCmd,
       [](CWndBase&, CMenuCmd& c, CSystemApp&) {
         // Being bound would refuse the command, as in the W_MENU row above; the block's logical
         // result replaces that refusal.
         c.m_boundWindows = 1;
         EvalCompile("|w| .T.", c.m_allowCode);
       },
       true},
      {"S_BALLOW not a logical keeps the start", 5, 4, kCmd,
       [](CWndBase&, CMenuCmd& c, CSystemApp&) { EvalCompile("|w| 7", c.m_allowCode); }, true},
      {"S_BALLOW failing refuses", 5, 4, kCmd,
       [](CWndBase&, CMenuCmd& c, CSystemApp&) {
         // The block compiles and fails only when it runs, because the variable is unknown then.
         EvalCompile("|w| NOSUCHVAR_X + 1", c.m_allowCode);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier rows empty the user code, raise the modal depth and add entries. Without these
    // resets the first two rows would leak their refusals into the rows after them.
    SetSysVarText(SysVar::User_Code, "01");
    app_->m_modalDepth = 0;
    app_->m_commands.clear();
    // A new window for each row also clears the read-only and editing flags of the row before.
    SizedWnd* w = Make(c.window, c.kind);
    CMenuCmd& entry = Command(c.id);
    c.setup(*w, entry, *app_);
    CFrame frame(w);
    const CCmdUi ui = Update(frame, c.id);
    EXPECT_EQ(ui.enabled, c.enabled);
    // For the other ids the answer must also be stored in the entry as 1 or 0; for 33027 just the
    // returned state is compared.
    if (c.id != 33027) {
      EXPECT_EQ(app_->FindCommand(c.id)->m_enabled, c.enabled ? 1 : 0);
    }
  }
}

TEST_F(FrameTest, AFailingAllowanceIsReportedOnceAndStaysRefused) {
  SizedWnd* w = Make(5, 4);
  CMenuCmd& entry = Command();
  ASSERT_TRUE(EvalCompile("|w| NOSUCHVAR_X + 1", entry.m_allowCode));
  CFrame frame(w);
  EXPECT_FALSE(Update(frame, kCmd).enabled);
  // The count is kept because one failure may show more than one message. What matters is that the
  // second update adds none while the command stays refused.
  const std::size_t shown = ui_->messages.size();
  EXPECT_GE(shown, 1u);
  EXPECT_FALSE(Update(frame, kCmd).enabled);
  EXPECT_EQ(ui_->messages.size(), shown);
}

TEST_F(FrameTest, AnItemWithoutEntryKeepsItsStateAndAPopupHasTheLastWord) {
  SizedWnd* w = Make(5, 4);
  CFrame frame(w);
  // Built by hand because Update cannot start an item as disabled. With no entry registered, that
  // false has to survive.
  CCmdUi ui;
  ui.id = kCmd;
  ui.enabled = false;
  frame.OnUpdateCommand(ui);
  EXPECT_FALSE(ui.enabled);

  Command();
  EXPECT_TRUE(Update(frame, kCmd).enabled);
  // A popup number makes the frame ask the window last, and the window turns the rule's true into
  // false. The count of 1 below shows that the two updates before this did not ask it.
  frame.m_popupNumber = 7;
  EXPECT_FALSE(Update(frame, kCmd).enabled);
  EXPECT_EQ(w->updateCommandCalls, 1);
  // The entry keeps what the rule found, before the popup's word.
  EXPECT_EQ(app_->FindCommand(kCmd)->m_enabled, 1);
}

TEST_F(FrameTest, DisplayBlockSetsTheCheckOrRewritesTheTextQuietly) {
  SizedWnd* w = Make(5, 4);
  CMenuCmd& entry = Command();
  CFrame frame(w);
  // A logical result sets the check mark, while the number compiled into the same block below is
  // written into the text.
  ASSERT_TRUE(EvalCompile("|w| .T.", entry.m_dispCode));
  EXPECT_TRUE(Update(frame, kCmd, true, "Name\tF5").checked);
  ASSERT_TRUE(EvalCompile("|w| 12", app_->m_commands.back().m_dispCode));
  // The text is cut at the tab and the value takes the place of the key: "Name", tab, "F5" becomes
  // "Name", tab, "{12}".
  CCmdUi ui = Update(frame, kCmd, true, "Name\tF5");
  EXPECT_EQ(ui.text, "Name\t{12}");
  EXPECT_TRUE(ui.textChanged);
  // Not from a menu the block does not run.
  EXPECT_EQ(Update(frame, kCmd, false, "Name\tF5").text, "Name\tF5");
  ASSERT_TRUE(EvalCompile("|w| NOSUCHVAR_Y * 2", app_->m_commands.back().m_dispCode));
  // Cleared so that the final check covers this update only. Unlike an allowance block, a failing
  // display block reports nothing and leaves text and check as they were.
  ui_->messages.clear();
  ui = Update(frame, kCmd, true, "Name\tF5");
  EXPECT_EQ(ui.text, "Name\tF5");
  EXPECT_FALSE(ui.checked);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST(ExpandMenuTextTest, CutsAtTheFirstTabOrBraceAndPutsTheValueInBraces) {
  struct Case {
    const char* text;
    const char* value;
    const char* result;
  };
  // Whichever of tab and brace comes first decides. In "Name{7}", tab, "F2" the brace is first, so
  // the tab and key are lost and "Name{1}" remains. An empty value still leaves its braces, and a
  // text with neither mark is returned unchanged.
  const Case cases[] = {
      {"Name\tF5", "12", "Name\t{12}"},
      {"Name\t{3}", "", "Name\t{}"},
      {"Name{7}", "8", "Name{8}"},
      {"Name{7}\tF2", "1", "Name{1}"},
      {"Plain name", "5", "Plain name"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandMenuText(c.text, c.value), c.result) << c.text;
}

TEST_F(FrameTest, ActionRuleFollowsEditingAndTheWindowsOffers) {
  struct Case {
    int id;
    int window;
    void (*setup)(CWndBase&);
    bool enabled;
  };
  // No entry is registered here, so the answers come from the action rule and not from menu
  // allowances. Rows of one id differ in a flag or window number: 32789 is enabled by either the
  // status choice or the substitution offer, while 32813 needs a window menu and no editing.
  const Case cases[] = {
      {32771, 5, [](CWndBase&) {}, true},
      {32771, 5, [](CWndBase& w) { w.m_editing = true; }, false},
      {32784, 5, [](CWndBase& w) { w.m_editing = true; }, false},
      {32772, 1, [](CWndBase&) {}, false},
      {32772, 2, [](CWndBase&) {}, true},
      {32788, 5, [](CWndBase&) {}, false},
      {32788, 5, [](CWndBase& w) { w.m_panelSwitching = true; }, true},
      {32789, 5, [](CWndBase&) {}, false},
      {32789, 5, [](CWndBase& w) { w.m_statusMode = kStatusChoice; }, true},
      {32789, 5, [](CWndBase& w) { w.m_offersSubstitution = true; }, true},
      {32813, 5, [](CWndBase&) {}, false},
      {32813, 5, [](CWndBase& w) { w.m_windowMenu = 3; }, true},
      {32813, 5, [](CWndBase& w) { w.m_windowMenu = 3; w.m_editing = true; }, false},
      {32790, 5, [](CWndBase& w) { w.m_editing = true; }, true},
  };
  for (const Case& c : cases) {
    SizedWnd* w = Make(c.window, 2);
    c.setup(*w);
    CFrame frame(w);
    EXPECT_EQ(Update(frame, c.id).enabled, c.enabled) << c.id << " window " << c.window;
  }
}

TEST_F(FrameTest, FindRuleNeedsRowsNoDialogAndForReplaceAWritableWindow) {
  struct Case {
    int id;
    int window;
    void (*setup)(CWndBase&, CFrame&);
    bool enabled;
  };
  // Read-only stops the replace but leaves the find available; editing stops both. An open dialog
  // lives in the frame, not the window, which is why setup receives both.
  const Case cases[] = {
      {kCmdFind, 5, [](CWndBase&, CFrame&) {}, true},
      {kCmdReplace, 5, [](CWndBase&, CFrame&) {}, true},
      {kCmdFind, 1, [](CWndBase&, CFrame&) {}, false},
      {kCmdReplace, 5, [](CWndBase& w, CFrame&) { w.m_readOnly = true; }, false},
      {kCmdFind, 5, [](CWndBase& w, CFrame&) { w.m_readOnly = true; }, true},
      {kCmdFind, 5, [](CWndBase&, CFrame& f) { f.m_findDlgOpen = true; }, false},
      {kCmdFind, 5, [](CWndBase& w, CFrame&) { w.m_editing = true; }, false},
      {kCmdReplace, 5, [](CWndBase& w, CFrame&) { w.m_editing = true; }, false},
  };
  for (const Case& c : cases) {
    SizedWnd* w = Make(c.window, 2);
    CFrame frame(w);
    // Runs after the frame is built, because one row changes the frame itself.
    c.setup(*w, frame);
    EXPECT_EQ(Update(frame, c.id).enabled, c.enabled) << c.id << " window " << c.window;
  }
}

TEST_F(FrameTest, CommandsNobodyServesAreLeftToTheRouting) {
  SizedWnd* w = Make(5, 2);
  CFrame frame(w);
  CCmdUi ui;
  ui.id = 32900;
  // False tells the caller that the command is not handled here and may be passed on, while 32771
  // is taken by the frame.
  EXPECT_FALSE(frame.OnUpdateCommand(ui));
  EXPECT_FALSE(frame.OnCommand(32900));
  EXPECT_TRUE(frame.OnCommand(32771));
}

// A window that keeps what is pasted into it.
class PasteWnd : public SizedWnd {
 public:
  using SizedWnd::SizedWnd;
  // A list and not a single text, so a missing paste and a doubled one both show.
  std::vector<std::string> pasted;
  void PasteText(const std::string& text) override { pasted.push_back(text); }
};

TEST_F(FrameTest, TheCalculatorCommandSubstitutesItsResultWhereTheWindowAllows) {
  struct Case {
    const char* name;
    int kind;
    bool readOnly;
    bool substitute;  // the user presses "Подставить" when offered
    std::vector<std::string> pasted;
  };
  const Case cases[] = {
      {"a cell", 2, false, true, {"6.00"}},
      {"a text window", 1, false, true, {"6.00"}},
      {"cancelled", 2, false, false, {}},
      {"read-only: not offered", 2, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The calculator keeps its state in this window between runs, and the checks at the end of the
    // loop read it from there.
    SizedWnd* store = Make(CCalculator::kStoreWindow, 0);
    store->m_loaded = true;
    // Placed by hand because Make creates a SizedWnd, which does not record pastes. The previous
    // row's window is deleted here too.
    auto* w = new PasteWnd(5, c.kind);
    app_->m_windows.resize(6, nullptr);
    delete app_->m_windows[5];
    app_->m_windows[5] = w;
    w->m_readOnly = c.readOnly;
    plat::ScopedHeadlessWndDialogs dialogs;
    // Starts as true so that the false expected for the read-only row can come only from the
    // callback. For the other rows the run count proves that the callback ran.
    bool offered = true;
    // Plays the user during the modal run. It captures locals by reference, which works because
    // OnCommand runs it before the loop body ends.
    dialogs->calculatorAnswers.push_back([&](plat::ICalculatorRules& calc) {
      offered = calc.SubstitutionAllowed();
      calc.Expression() = "2+2*2";
      if (c.substitute && offered) return calc.Substitute();
      // A cancelled run evaluates too, so 2+2*2 still leaves "6.00" in the store although nothing
      // is pasted.
      calc.Evaluate();
      return false;
    });
    // A calculator run sets this flag, so without the reset the check below would pass on the
    // value of the row before.
    g_ModalBoxShown = false;
    CFrame frame(w);
    CCmdUi ui;
    ui.id = kCmdCalculator;
    EXPECT_TRUE(frame.OnUpdateCommand(ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(frame.OnCommand(kCmdCalculator));
    EXPECT_EQ(dialogs->calculatorRuns, 1);
    EXPECT_TRUE(g_ModalBoxShown);
    EXPECT_EQ(offered, !c.readOnly);
    EXPECT_EQ(w->pasted, c.pasted);
    // Every run leaves its state in window 4 for the next one.
    EXPECT_EQ(store->m_workValue.Deref().String(), "2+2*2");
    EXPECT_EQ(store->m_prompt, "6.00");
  }
}

TEST_F(FrameTest, TheCalculatorOfAViewOnlyWindowChangesNoSystemVariable) {
  for (const int access : {2, 3}) {
    SCOPED_TRACE(access);
    SizedWnd* store = Make(CCalculator::kStoreWindow, 0);
    store->m_loaded = true;
    SizedWnd* w = Make(5, 2);
    w->m_access = access;
    SetSysVarText(SysVar::User_Code, "01");
    plat::ScopedHeadlessWndDialogs dialogs;
    dialogs->calculatorAnswers.push_back([](plat::ICalculatorRules& calc) {
      // The expression is an assignment, so evaluating it would change User_Code unless the
      // calculator refuses.
      calc.Expression() = "User_Code := '77'";
      calc.Evaluate();
      return false;
    });
    CFrame frame(w);
    EXPECT_TRUE(frame.OnCommand(kCmdCalculator));
    // With access 2 the variable stays "01" and the store keeps 1 as the error flag; with access 3
    // the assignment goes through and the flag is 0.
    EXPECT_EQ(SysVarText(SysVar::User_Code), access == 2 ? "01" : "77");
    EXPECT_EQ(store->m_prevRow, access == 2 ? 1 : 0);  // the error flag kept
  }
}

// ---- placement ---------------------------------------------------------------

TEST_F(FrameTest, PreCreateAddsBordersCaptionAndScrollBarToAnAutosizedTable) {
  // A real table window, because the expected size is worked out from its columns and bands and
  // not from a preset content rectangle.
  auto* t = new CTblWnd(5, 2);
  app_->m_windows.resize(6, nullptr);
  delete app_->m_windows[5];
  app_->m_windows[5] = t;
  t->m_scalePending = false;
  t->m_autosize = true;
  // Only the position counts here: the rectangle has no size, and the autosized table supplies it.
  t->m_rect = {10, 20, 0, 0};
  t->m_rowHeight = 20;
  t->m_headShown = true;
  t->m_headHeight = 30;
  t->m_columns.emplace_back();
  t->m_columns.back().m_width = 200;
  struct Case {
    bool caption;
    bool vscroll;
    plat::Rect rect;
  };
  // Content 201 wide; twice the bands (60) high, +1 without a footer.
  const Case cases[] = {
      {true, false, {10, 20, 10 + 201 + 8, 20 + 61 + 8 + 19}},
      {true, true, {10, 20, 10 + 201 + 8 + 16, 20 + 61 + 8 + 19}},
      {false, false, {10, 20, 10 + 201 + 6, 20 + 61 + 6}},
  };
  for (const Case& c : cases) {
    t->m_captionBar = c.caption;
    t->m_vScroll = c.vscroll;
    CFrame frame(t);
    plat::Rect rect;
    plat::FrameStyle style;
    frame.PreCreateWindow(rect, style);
    EXPECT_EQ(rect, c.rect) << c.caption << c.vscroll;
    EXPECT_EQ(style.captionBar, c.caption);
  }
}

TEST_F(FrameTest, PreCreateKeepsTheFrameInsideTheAreaAndDropsBoxesAsTheWindowNeeds) {
  host_->mdiRect = {0, 0, 800, 600};
  struct Case {
    plat::Rect stored;
    plat::Rect placed;
  };
  // A frame that fits is moved whole and keeps its size: 100 by 50 at 750, 580 goes to 700, 550
  // and ends on the area's corner. One 910 wide cannot fit, so it starts at 0 and is cut to 800
  // while its height stays 50.
  const Case cases[] = {
      {{10, 10, 110, 60}, {10, 10, 110, 60}},
      {{-20, -5, 80, 45}, {0, 0, 100, 50}},
      {{750, 580, 850, 630}, {700, 550, 800, 600}},
      {{-10, 0, 900, 50}, {0, 0, 800, 50}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}},  // never stored: the host's own place
  };
  SizedWnd* w = Make(5, 4);
  for (const Case& c : cases) {
    w->m_rect = c.stored;
    CFrame frame(w);
    plat::Rect rect;
    plat::FrameStyle style;
    frame.PreCreateWindow(rect, style);
    EXPECT_EQ(rect, c.placed) << c.stored.left << "," << c.stored.top;
    EXPECT_TRUE(style.minimizeBox);
    EXPECT_TRUE(style.closable);
  }
  plat::Rect rect;
  plat::FrameStyle style;
  // The caller goes into slot 4, so window 5 stays alive. A window opened by another one gets no
  // minimize box.
  w->m_pCaller = Make(4, 4);
  CFrame(w).PreCreateWindow(rect, style);
  EXPECT_FALSE(style.minimizeBox);
  w->m_pCaller = nullptr;
  CFrame(Make(19, 2)).PreCreateWindow(rect, style);
  EXPECT_FALSE(style.minimizeBox);
  CFrame(Make(1, 2)).PreCreateWindow(rect, style);
  EXPECT_FALSE(style.closable);
}

// Adds a shown frame of window 5 for the fitting tests. They set the content size in w, call
// FitToWindow and read the resulting rectangle back from the host.
class FitTest : public FrameTest {
 protected:
  // A shown frame of window 5 at at, activated once.
  CFrame* Shown(const plat::Rect& at) {
    w = Make(5, 4);
    w->m_autosize = true;
    w->m_rect = at;
    frame = DocTemplate().CreateNewFrame(w);
    w->m_pFrame = frame;
    w->m_frame = frame->m_handle;
    // FitToWindow does nothing while the first activation is pending, so the flag is lowered as if
    // that had already happened.
    frame->m_firstActivation = false;
    // Forgets the calls made while creating the frame, so that a test sees only those of its own
    // steps.
    host_->ClearRecords();
    return frame;
  }
  // Asks the host because the frame's own placing is not written back to the window's m_rect.
  plat::Rect Placed() { return host_->GetFrameRect(frame->m_handle); }
  SizedWnd* w = nullptr;
  CFrame* frame = nullptr;
};

TEST_F(FitTest, AGridWiderThanTheAreaStartsAtItsLeftEndsAtItsRightAndGrowsByAScrollBar) {
  host_->mdiRect = {0, 0, 500, 400};
  Shown({100, 50, 200, 100});
  w->content = {0, 0, 700, 200};
  frame->FitToWindow();
  // The content needs 700 + 8 = 708, more than the 500 available, so the frame spans the full
  // width. The horizontal bar this calls for adds 16 to the height: 200 + 8 + 19 + 16 = 243, from
  // top 50 to bottom 293.
  EXPECT_EQ(Placed(), (plat::Rect{0, 50, 500, 50 + 200 + 8 + 19 + 16}));
}

TEST_F(FitTest, TheFitShiftsLeftOrUpWhereTheAreaAllowsAndCutsTheBottom) {
  host_->mdiRect = {0, 0, 500, 300};
  Shown({300, 200, 400, 250});
  w->content = {0, 0, 192, 173};  // 200 x 200 as a frame
  frame->FitToWindow();
  // 200 wide from 300 ends exactly at 500, so the left edge stays. 200 high from 200 would end at
  // 400, so the top moves up by 100.
  EXPECT_EQ(Placed(), (plat::Rect{300, 100, 500, 300}));
  Shown({300, 50, 400, 100});
  w->content = {0, 0, 192, 373};  // taller than the area
  frame->FitToWindow();
  // The frame would be 373 + 8 + 19 = 400 high in an area of 300, so it starts at 0 and loses its
  // lower 100.
  EXPECT_EQ(Placed(), (plat::Rect{300, 0, 500, 300}));
}

TEST_F(FitTest, AnUnchangedRectangleOnlyRepaintsAndNothingFitsTooEarlyOrMaximised) {
  Shown({10, 10, 210, 210});
  // Gives 200 by 200 with borders and caption, exactly the rectangle already shown, so a repaint
  // is all that happens.
  w->content = {0, 0, 192, 173};
  frame->FitToWindow();
  EXPECT_EQ(host_->calls, (std::vector<std::string>{"repaint 5"}));

  w->content = {0, 0, 292, 173};
  // The two guards are tried one at a time: first a pending activation, then a maximised frame.
  // The content now needs 300 in width, so a fit that slipped through would add host calls.
  frame->m_firstActivation = true;
  frame->FitToWindow();
  host_->FindFrame(frame->m_handle)->maximized = true;
  frame->m_firstActivation = false;
  frame->FitToWindow();
  EXPECT_EQ(host_->calls, (std::vector<std::string>{"repaint 5"}));
  host_->FindFrame(frame->m_handle)->maximized = false;
  frame->FitToWindow();
  // With both guards lifted the same content is applied, and the right edge goes from 210 to 310.
  EXPECT_EQ(Placed(), (plat::Rect{10, 10, 310, 210}));
}

TEST_F(FitTest, AUsersMoveGoesIntoTheWindowAndMarksItsLayout) {
  Shown({10, 10, 210, 210});
  w->m_layoutChanged = false;
  frame->OnFrameMoved({40, 30, 240, 230});
  EXPECT_EQ(w->m_rect, (plat::Rect{40, 30, 240, 230}));
  EXPECT_TRUE(w->m_layoutChanged);
  // The frame's own placing changes neither.
  w->m_layoutChanged = false;
  // Widened so that the fit really moves the frame; with unchanged content it would only repaint
  // and prove nothing about m_rect.
  w->content = {0, 0, 292, 173};
  frame->FitToWindow();
  EXPECT_EQ(w->m_rect, (plat::Rect{40, 30, 240, 230}));
  EXPECT_FALSE(w->m_layoutChanged);
}

// ---- activation ----------------------------------------------------------------

TEST_F(FrameTest, ActivationMakesTheWindowCurrentAndShowsItAgainLater) {
  TestWnd* panel = Add(1, true);
  ASSERT_TRUE(panel->Open(nullptr, false, nullptr, false));
  ASSERT_TRUE(panel->Show(true, false));
  // Set to a value other than 0 so that the reset made by the activation can be seen.
  SetSysVar(SysVar::R_Work, CValue(5));
  CFrame* frame = panel->m_pFrame;
  ASSERT_NE(frame, nullptr);
  host_->ClearRecords();
  frame->OnSetFocus();
  EXPECT_EQ(SysVarValue(SysVar::R_Work)->GetInt(), 0);
  EXPECT_EQ(app_->m_pActiveWindow, panel);
  EXPECT_EQ(SysVarValue(SysVar::CUR_W)->Deref().Type(), VT_WND);
  EXPECT_TRUE(CallsFrom("caption").empty());  // the first activation shows nothing again
  frame->OnSetFocus();
  EXPECT_FALSE(CallsFrom("caption").empty());

  // A child goes when its caller is activated.
  TestWnd* child = Add(5, true);
  // Opened with the panel as its caller, which makes it the panel's child.
  ASSERT_TRUE(child->Open(panel, false, nullptr, false));
  ASSERT_EQ(panel->m_pChild, child);
  frame->OnSetFocus();
  EXPECT_EQ(panel->m_pChild, nullptr);
  // The child is closed and unlinked but not destroyed, as its object is still read here.
  EXPECT_FALSE(child->m_open);

  // Right after a message box nothing happens but the flag's end.
  app_->m_pActiveWindow = nullptr;
  g_ModalBoxShown = true;
  frame->OnSetFocus();
  EXPECT_EQ(app_->m_pActiveWindow, nullptr);
  // One activation uses the flag up, so the next is handled normally.
  EXPECT_FALSE(g_ModalBoxShown);
}

// ---- help ------------------------------------------------------------------------

TEST_F(FrameTest, HelpIdsComeFromTheRequestTheMenuThePopupOrTheWindow) {
  SizedWnd* w = Make(5, 2);
  CFrame frame(w);
  app_->m_popups.emplace_back();
  CPopupEntry& popup = app_->m_popups.back();
  popup.m_number = 12;
  popup.m_itemIds = {kCmd};
  // The requested command is an item of popup 12, so the popup's help number wins over the
  // command's own.
  EXPECT_EQ(frame.OnCommandHelp(kHelpIdCommand + kCmd), kHelpIdPopup + 12);
  EXPECT_EQ(frame.OnCommandHelp(kHelpIdCommand + 33999), 65787);  // not mapped: the window's
  // A request of 0 names no command, so the menu item being tracked is used. It has to be cleared
  // again below, because it is asked before the frame's popup number.
  app_->m_trackedItem = 32896;
  EXPECT_EQ(frame.OnCommandHelp(0), kHelpIdCommand + 32896);
  app_->m_trackedItem = 0;
  frame.m_popupNumber = 12;
  EXPECT_EQ(frame.OnCommandHelp(0), 99548);
  // A popup without a help number of its own falls through to the window's number.
  app_->m_popups.back().m_help = 0;
  EXPECT_EQ(frame.OnCommandHelp(0), 65787);
  ASSERT_FALSE(ui_->helpCalls.empty());
  // The number returned is also the one passed to the help call.
  EXPECT_EQ(ui_->helpCalls.back().first, 65787);
}

TEST_F(FrameTest, WindowHelpIdFollowsEditingKindAndItsTopic) {
  struct Case {
    int window;
    int kind;
    bool editing;
    bool topic;
    int id;
  };
  // Editing wins even over a topic. A topic gives the window number plus 131201, so window 9 gets
  // 131210; without one, kind 1 has its own number and kind 2 the general one.
  const Case cases[] = {
      {5, 2, true, true, 65798}, {5, 1, false, false, 65797}, {5, 2, false, false, 65787},
      {5, 2, false, true, 5 + 131201}, {9, 2, false, true, 131210},
  };
  for (const Case& c : cases) {
    SizedWnd* w = Make(c.window, c.kind);
    w->m_editing = c.editing;
    w->m_helpTopic = c.topic;
    EXPECT_EQ(w->GetHelpId(), c.id) << c.window << " kind " << c.kind;
  }
  // The item list's topic follows the window that opened it.
  SetSysVar(SysVar::N_FORM, CValue(13));
  SizedWnd* items = Make(9, 2);
  items->m_helpTopic = true;
  EXPECT_EQ(items->GetHelpId(), 65801);
}

// ---- the document ------------------------------------------------------------------

TEST_F(FrameTest, TheTemplateMakesFramesAndTheDocumentKeepsTheLastOneTouched) {
  EXPECT_EQ(ViewClassOf(5), CViewClass::kForm);
  EXPECT_EQ(ViewClassOf(1), CViewClass::kText);
  EXPECT_EQ(ViewClassOf(3), CViewClass::kGrid);
  SizedWnd* a = Make(3, 2);
  SizedWnd* b = Make(4, 2);
  a->m_rect = b->m_rect = {0, 0, 100, 100};
  // The order of creation matters: window 4 gets its frame last, and that is the number
  // EnableFrames reports below, although 3 is passed in.
  ASSERT_NE(DocTemplate().CreateNewFrame(a), nullptr);
  ASSERT_NE(DocTemplate().CreateNewFrame(b), nullptr);
  int last = 0;
  TheDoc().EnableFrames(3, false, &last);
  EXPECT_EQ(last, 4);
  // Makes the host refuse one frame, and the template has to pass that on as null.
  host_->failNextCreate = true;
  EXPECT_EQ(DocTemplate().CreateNewFrame(a), nullptr);
  // An empty print title falls back to the application's name; a set one is shown as it is.
  SetSysVarText(SysVar::PRT_TITLE, "");
  TheDoc().UpdateTitle();
  EXPECT_EQ(TheDoc().Title(), app_->m_appName);
  SetSysVarText(SysVar::PRT_TITLE, "Report");
  TheDoc().UpdateTitle();
  EXPECT_EQ(TheDoc().Title(), "Report");
}

}  // namespace
