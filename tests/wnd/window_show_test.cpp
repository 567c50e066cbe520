// Showing a window in a frame, modal runs, child and inner windows, the
// caption, the status text, scaling and the making of view behaviours.
#include "tests/wnd/window_fixture.h"

using namespace wndtest;
using Lines = std::vector<std::string>;

namespace {

// The first showing makes the frame and sets the caption; the second finds the frame and merely
// restyles it. The first block is tied to the first showing, so FIRSTS stays at 1.
TEST_F(WindowTest, ShowingAsksTheHostInOrderAndRunsTheFirstBlockOnce) {
  TestWnd* w = Add(5, true);
  Var("FIRSTS") = CValue(0);
  Compile(w->m_firstCode, "|w| FIRSTS := FIRSTS + 1");
  ASSERT_TRUE(w->Open(nullptr, false, nullptr, false));
  host_->ClearRecords();
  ASSERT_TRUE(w->Show(true, false));
  // 96 dpi: tenths of a millimetre become pixels before the frame is made.
  EXPECT_EQ(host_->calls, (Lines{"create 5 kind=4 38,76,416,831 caption=1", "OnFrameCreated 5",
                                 "caption 5 Window 5", "idle message", "fit 5"}));
  EXPECT_EQ(Var("FIRSTS").GetInt(), 1);
  host_->ClearRecords();
  // The caption bar is switched off between the two showings so that the restyling has something
  // to carry, seen as caption=0.
  w->m_captionBar = false;
  ASSERT_TRUE(w->Show(false, true));
  EXPECT_EQ(host_->calls, (Lines{"restyle 5 caption=0", "fit 5", "idle message", "post 5 32894"}));
  EXPECT_EQ(Var("FIRSTS").GetInt(), 1);
  // OnShown does not come from inside Show. With the second argument true a command is posted, and
  // the behaviour hears of the showing when that command is delivered.
  host_->DeliverPosted();
  EXPECT_EQ(host_->calls.back(), "OnShown 5");
  w->Close();
}

TEST_F(WindowTest, ShowingFailsWhileExitingOrWithoutAFrameAndOpenWindowThenCloses) {
  TestWnd* caller = Add(3);
  TestWnd* w = Add(5);
  host_->failNextCreate = true;
  // Open succeeds here and the frame fails, so OpenWindow has to undo an opening that was already
  // complete, including the caller's link.
  EXPECT_FALSE(OpenWindow(w, caller, false, false, nullptr, false));
  EXPECT_FALSE(w->m_open);
  EXPECT_EQ(caller->m_pChild, nullptr);
  app_->m_exiting = true;
  ASSERT_TRUE(w->Open(nullptr, false, nullptr, false));
  // While the application is exiting Show refuses by itself, even for a window that is properly
  // open, and no frame is made.
  EXPECT_FALSE(w->Show(true, false));
  EXPECT_EQ(host_->FrameCount(), 0u);
}

TEST_F(WindowTest, ThePanelWithAReloadRequestPostsTheReloadInstead) {
  CWndBase* panel = Add<CWndBase>(1);
  ASSERT_TRUE(OpenWindow(panel, nullptr, false, false, nullptr, false));
  dynamic_cast<CPanelView*>(panel->View())->m_reloadRequest = true;
  host_->ClearRecords();
  // Show reports success without touching the panel's frame: the one thing it does is post a
  // command to the main window.
  EXPECT_TRUE(panel->Show(true, false));
  EXPECT_EQ(host_->calls, Lines{"main post 32992"});
}

TEST_F(WindowTest, AModalRunDisablesTheOthersAndGivesTheCallerItsFrameBack) {
  TestWnd* caller = Add(3);
  TestWnd* w = Add(5);
  TestWnd* inner = Add(6);
  ASSERT_TRUE(OpenWindow(caller, nullptr, false, false, nullptr, false));
  // The first depth is taken before the inner run and the second after it has ended. Both are 1,
  // so the inner run gave back exactly the level it took.
  std::vector<int> depths;
  std::vector<bool> closeItem;
  host_->modalSteps.push_back([&] {
    depths.push_back(app_->m_modalDepth);
    closeItem.push_back(host_->closeItemEnabled);
    // A second modal run inside the first; Esc ends it.
    ASSERT_TRUE(OpenWindow(inner, w, true, false, nullptr, false));
    depths.push_back(app_->m_modalDepth);
  });
  host_->ClearRecords();
  ASSERT_TRUE(OpenWindow(w, caller, true, false, nullptr, false));
  EXPECT_EQ(depths, (std::vector<int>{1, 1}));
  EXPECT_EQ(closeItem, std::vector<bool>{false});
  EXPECT_EQ(app_->m_modalDepth, 0);
  EXPECT_TRUE(host_->closeItemEnabled);
  EXPECT_FALSE(w->m_open);
  EXPECT_FALSE(inner->m_open);
  // The list starts after window 5 got its own frame. When window 6 ends, the menu's close item
  // stays at 0 because the run of 5 goes on; it returns to 1 after "modal end 5". Each run hands
  // activation to the frame it came from, first 5 and then 3.
  EXPECT_EQ(CallsFrom("modal 5"),
            (Lines{"modal 5", "create 6 kind=4 38,76,416,831 caption=1 nomin", "caption 6 Window 6",
                   "idle message", "fit 6", "enable but 6 0", "close item 0", "modal 6",
                   "close 6", "enable but 5 0", "modal end 6", "close item 0", "enable but 0 1",
                   "activate 5", "close 5", "modal end 5", "close item 1", "enable but 0 1",
                   "activate 3"}));
  EXPECT_EQ(host_->activeFrame, caller->m_frame);
}

TEST_F(WindowTest, AModalWindowClosedFromInsideItsLoopEndsTheLoop) {
  TestWnd* w = Add(5);
  host_->modalSteps.push_back([&] { w->Close(); });
  // This step must stay in the queue. One step left after the run shows that the loop stopped
  // right after the close, and clearing the queue keeps it away from later runs.
  host_->modalSteps.push_back([&] { ADD_FAILURE() << "the loop went on"; });
  ASSERT_TRUE(OpenWindow(w, nullptr, true, false, nullptr, false));
  EXPECT_FALSE(w->m_modalRun);
  EXPECT_EQ(host_->modalSteps.size(), 1u);
  host_->modalSteps.clear();
}

TEST_F(WindowTest, AChildChoiceIsTrueOnlyWithAValueAndThePositionComesBack) {
  TestWnd* w = Add(3);
  TestWnd* child = Add(5);
  ASSERT_TRUE(OpenWindow(w, nullptr, false, false, nullptr, false));
  struct Case {
    bool chooses;
    bool movesRows;
    bool result;
    int row;
  };
  // The child moves the caller's row in each case. Without m_keepPosition the saved row 4 replaces
  // 7; with it the row stays at 9. The result depends on the choice alone, so the first case is
  // false although the child ran and closed normally.
  for (const Case& c : {Case{false, false, false, 4}, Case{true, false, true, 4},
                        Case{true, true, true, 9}}) {
    w->m_curRow = 4;
    w->m_curCol = 2;
    child->chooses = c.chooses;
    host_->modalSteps.push_back([&] {
      if (c.movesRows) {
        w->m_curRow = 9;
        w->m_keepPosition = true;
      } else {
        w->m_curRow = 7;
      }
      if (c.chooses) child->Substitute(true);
      child->Close();
    });
    EXPECT_EQ(w->OpenChildWindow(5, nullptr, false), c.result);
    EXPECT_EQ(w->m_curRow, c.row);
    // The request to keep the position holds for one child run; left set, it would stop the
    // restoring after the next one.
    EXPECT_FALSE(w->m_keepPosition);
    EXPECT_FALSE(w->m_choiceChildRunning);
  }
  // No window 44 was added, and that counts as no choice.
  EXPECT_FALSE(w->OpenChildWindow(44, nullptr, false));
}

TEST_F(WindowTest, GoingInAsksTheInnerBlockAndTheBehaviourAndBringsAnOpenChildForward) {
  TestWnd* w = Add(3, true);
  TestWnd* inner = Add(5);
  TestWnd* innermost = Add(6);
  ASSERT_TRUE(OpenWindow(w, nullptr, false, false, nullptr, false));
  EXPECT_FALSE(w->OpenLinked());  // no inner window: the behaviour refuses
  // From here on there is a window to enter, and each refusal has one cause: the block says no,
  // the block fails, then the behaviour says no to a block that agrees.
  w->m_innerWindow = 5;
  Compile(w->m_inCode, "|w| .F.");
  EXPECT_FALSE(w->OpenLinked());
  Compile(w->m_inCode, "|w| NO_SUCH_VAR");
  EXPECT_FALSE(w->OpenLinked());
  Compile(w->m_inCode, "|w| .T.");
  ViewOf(w).canGoIn = false;
  EXPECT_FALSE(w->OpenLinked());
  ViewOf(w).canGoIn = true;
  ASSERT_TRUE(w->OpenLinked());
  EXPECT_EQ(w->m_pChild, inner);
  EXPECT_EQ(inner->m_pCaller, w);
  // OpenLinked opens and links the inner window but makes no frame for it, so the test shows each
  // one itself.
  ASSERT_TRUE(inner->Show(true, false));
  inner->m_innerWindow = 6;
  ASSERT_TRUE(inner->OpenLinked());
  ASSERT_TRUE(innermost->Show(true, false));
  // The outermost frame is put in front first; otherwise the innermost would already be active and
  // the check below would prove nothing.
  host_->ActivateFrame(w->m_frame);
  // Going in again: the chain stays linked and its innermost frame comes forward.
  EXPECT_TRUE(w->OpenLinked());
  EXPECT_EQ(w->m_pChild, inner);
  EXPECT_EQ(host_->activeFrame, innermost->m_frame);
  innermost->Close();
  EXPECT_EQ(inner->m_pChild, nullptr);
  // Closing runs down the chain, so the inner window goes with its caller.
  w->Close();
  EXPECT_FALSE(inner->m_open);
}

TEST_F(WindowTest, OpenWindowShowsTheInnermostOfTheInnerWindowsOpenedAtOnce) {
  struct OpensInner : TestWnd {
    using TestWnd::TestWnd;
    bool Prepare(int mode) override {
      const bool ok = TestWnd::Prepare(mode);
      // The mark is set during the preparation, before OpenWindow comes to showing. It then opens
      // window 5 as well and shows that one, which leaves window 3 open without a frame of its
      // own.
      m_openInner = true;
      return ok;
    }
  };
  auto* w = Add<OpensInner>(3);
  TestWnd* inner = Add(5);
  w->m_innerWindow = 5;
  ASSERT_TRUE(OpenWindow(w, nullptr, false, false, nullptr, false));
  EXPECT_EQ(w->m_pChild, inner);
  EXPECT_EQ(w->m_frame, 0);
  EXPECT_NE(inner->m_frame, 0);
  inner->Close();
  EXPECT_FALSE(w->m_open);  // it was there for its inner window only
}

TEST_F(WindowTest, CaptionsFollowTheBehavioursTextAndTheHeadBlock) {
  struct Case {
    const char* adjusted;  // the behaviour's text
    bool adjust;
    const char* head;      // W_BHEAD
    const char* caption;
    bool result;
  };
  // A text that begins with the byte 0xFF is added to the heading after a space, any other text
  // replaces it, and trailing spaces are cut. The head block follows the same rule. If the
  // behaviour declines to adjust, the block is not run and the result is false.
  const Case cases[] = {
      {"", true, "", "Window 5", true},
      {"\xFF" "2004", true, "", "Window 5 2004", true},
      {"Other   ", true, "", "Other", true},
      {"\xFF" "2004  ", true, "", "Window 5 2004", true},
      {"", true, "|w| chr255 + 'x'", "Window 5 x", true},
      {"", true, "|w| 'Replaced  '", "Replaced", true},
      {"", false, "|w| 'never'", "Window 5", false},
      {"Mine", true, "|w| NO_SUCH_VAR", "Mine", true},
  };
  // The blocks can spell the name as chr255, since names in them do not depend on case.
  Var("CHR255") = CValue("\xFF");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    TestWnd* w = Add(5, true);
    w->m_heading = "Window 5";
    ViewOf(w).captionText = c.adjusted;
    ViewOf(w).adjust = c.adjust;
    if (*c.head) Compile(w->m_headCode, c.head);
    std::string out;
    EXPECT_EQ(w->GetCaption(out, true), c.result);
    EXPECT_EQ(out, c.caption);
    std::string last = "x";
    // With false the caption is not built again: the call hands back the text from the last
    // building, overwriting the "x", and reports no success.
    EXPECT_FALSE(w->GetCaption(last, false));
    EXPECT_EQ(last, c.caption);
    if (std::string(c.head).find("NO_SUCH") != std::string::npos) {
      EXPECT_FALSE(EvalHasCode(w->m_headCode));  // a failing head block is dropped
    }
  }
}

TEST_F(WindowTest, StatusTextsComeFromTheModeTheBehaviourTheBlockOrThePrompt) {
  // This behaviour alone is not enough to change the text: m_statusText has to be set on it as
  // well, as is done further down.
  struct StatusView : CViewHandler {
    void GetStatusText(std::string& out) override { out = "from view"; }
  };
  TestWnd* w = Add(5);
  w->m_prompt = "prompt";
  std::string out;
  w->GetStatusText(out);
  EXPECT_EQ(out, "prompt");
  w->m_statusMode = kStatusChoice;
  w->GetStatusText(out);
  EXPECT_EQ(out, plat::LoadString(741));
  // The mode goes back to 0 so that the choice text no longer stands before the block.
  w->m_statusMode = 0;
  Compile(w->m_dispCode, "|w| 'from block'");
  EXPECT_TRUE(w->HasStatusBlock());
  w->GetStatusText(out);
  EXPECT_EQ(out, "from block");
  Compile(w->m_dispCode, "|w| NO_SUCH_VAR");
  // A block that fails when run leaves the caller's string as it was; it does not fall back to the
  // prompt.
  out = "kept";
  w->GetStatusText(out);
  EXPECT_EQ(out, "kept");
  auto view = std::make_unique<StatusView>();
  view->m_statusText = true;
  w->m_pViewHandler = std::move(view);
  w->GetStatusText(out);
  EXPECT_EQ(out, "from view");
}

// Reload is overridden to count its calls and check its flags: a reload asked for through the
// status update keeps the position and does not initialise.
TEST_F(WindowTest, UpdateStatusServesOnlyAPendingRequestAndNotDuringARowLoop) {
  struct CountingWnd : TestWnd {
    using TestWnd::TestWnd;
    int reloads = 0;
    bool Reload(const CValue*, bool keep, bool init) override {
      EXPECT_TRUE(keep);
      EXPECT_FALSE(init);
      ++reloads;
      return true;
    }
  };
  auto* w = Add<CountingWnd>(5);
  w->m_prompt = "ready";
  ASSERT_TRUE(OpenWindow(w, nullptr, false, false, nullptr, false));
  // With nothing pending the call just refreshes the status line and clears its own mark.
  w->UpdateStatus();
  EXPECT_EQ(w->reloads, 0);
  EXPECT_EQ(host_->statusText, "ready");
  EXPECT_FALSE(w->m_statusUpdate);
  w->m_reloadPending = true;
  // A row loop holds the reload back but does not lose it: m_reloadPending survives, and the
  // posted command serves it once the loop is over.
  w->m_rowLoopRunning = true;
  w->UpdateStatus();
  EXPECT_EQ(w->reloads, 0);
  w->m_rowLoopRunning = false;
  host_->PostCommand(w->m_frame, plat::kCmdUpdateStatus);
  host_->DeliverPosted();
  EXPECT_EQ(w->reloads, 1);
  EXPECT_FALSE(w->m_reloadPending);
  w->Close();
}

TEST_F(WindowTest, ScalingConvertsOnceAndWaitsForTheScreen) {
  auto* w = Add<CTblWnd>(6, false, 2);
  w->m_rowHeight = 50;
  w->m_columns.resize(2);
  w->m_columns[0].m_width = 254;
  w->m_columns[1].m_width = 254;
  // A resolution of 0 means that the screen is not known yet. The sizes stay in tenths of a
  // millimetre and the flag stays set, so a later call can still convert them.
  SetScreenResolution(0, 0);
  w->ScaleToScreen();
  EXPECT_TRUE(w->m_scalePending);
  EXPECT_EQ(w->m_rect.right, 1100);
  SetScreenResolution(96, 96);
  w->ScaleToScreen();
  // The second call must change nothing. Scaling again would take the right edge from 1100 past
  // the correct 416 down to 157.
  w->ScaleToScreen();
  EXPECT_FALSE(w->m_scalePending);
  EXPECT_EQ(w->m_rect, (plat::Rect{38, 76, 416, 831}));
  // 50 tenths times 96 divided by 254 is 18.9, so lengths are rounded and not cut.
  EXPECT_EQ(w->m_rowHeight, 19);
  EXPECT_EQ(w->m_columns[0].m_width, 96);
  EXPECT_EQ(w->m_columns[1].m_width, 254);  // window 6: only its first column
}

TEST_F(WindowTest, ViewBehavioursComeFromTheHookThenTheEngineAndAreMadeOnce) {
  // The application's hook is asked first and answers for windows 5 and 6; app_->make decides
  // whether it delivers an object.
  app_->handled = {5, 6};
  app_->make = true;
  CWndBase* w5 = Add<CWndBase>(5);
  ASSERT_TRUE(w5->CreateViewHandler());
  CViewHandler* made = w5->View();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_pOwner, w5);
  // A second call keeps the existing object, so the state held in a behaviour and pointers to it
  // survive.
  ASSERT_TRUE(w5->CreateViewHandler());
  EXPECT_EQ(w5->View(), made);
  app_->make = false;  // handled, and nothing to make: a success without one
  CWndBase* w6 = Add<CWndBase>(6);
  EXPECT_TRUE(w6->CreateViewHandler());
  EXPECT_EQ(w6->View(), nullptr);
  app_->make = true;
  // Three outcomes have to stay apart: an object was made, none was wanted, or one was wanted and
  // could not be made. A null View() alone cannot tell the last two apart, hence the separate
  // result.
  app_->outOfMemory = true;  // due and not made: the only failure
  EXPECT_FALSE(Add<CWndBase>(6)->CreateViewHandler());
  // These numbers are not handled by the hook, so their behaviours come from the engine.
  for (int n : {1, 8, 9, 11, 12, 13, 17, 19, 20}) {
    CWndBase* w = Add<CWndBase>(n);
    ASSERT_TRUE(w->CreateViewHandler());
    EXPECT_NE(w->View(), nullptr) << n;
  }
  EXPECT_NE(dynamic_cast<CPanelView*>(app_->GetWindow(1)->View()), nullptr);
  EXPECT_NE(dynamic_cast<CBlankListView*>(app_->GetWindow(17)->View()), nullptr);
  EXPECT_NE(dynamic_cast<CValueListView*>(app_->GetWindow(19)->View()), nullptr);
  CWndBase* plain = Add<CWndBase>(25);  // no behaviour of the engine: behaves as described
  EXPECT_TRUE(plain->CreateViewHandler());
  EXPECT_EQ(plain->View(), nullptr);
  EXPECT_TRUE(plain->Open(nullptr, false, nullptr, false));
  plain->Close();
}

}  // namespace

namespace {

TEST_F(WindowTest, AFrameBindsTheMenuStatesUntilTheWindowCloses) {
  CMenuCmd command;
  command.m_id = 33000;
  command.m_windowAllow = 1;
  // The command starts with another owner and an allowed state, so that the binding to window 5
  // has to change both and the release has to bring both back.
  command.m_ownerWindow = 9;
  app_->m_commands.push_back(command);
  TestWnd* w = Add(5);
  w->m_menuStates.emplace_back(33000, false);
  w->m_menuStates.emplace_back(44444, true);  // no such command: left alone
  CMenuCmd* c = app_->FindCommand(33000);
  ASSERT_TRUE(w->Open(nullptr, false, nullptr, false));
  EXPECT_EQ(c->m_boundWindows, 0);  // not before a frame shows it
  ASSERT_TRUE(w->Show(true, false));
  // Binding again would take the window's own values, 0 and 5, for the ones to restore, and the
  // count would not return to 0 on a single close.
  ASSERT_TRUE(w->Show(true, false));  // a second showing binds nothing more
  EXPECT_EQ(c->m_boundWindows, 1);
  EXPECT_EQ(c->m_windowAllow, 0);
  EXPECT_EQ(c->m_ownerWindow, 5);
  // The states are released when the window closes, and this path starts from the frame, without a
  // direct call of Close.
  host_->CloseFrame(w->m_frame);  // the user closes the frame
  EXPECT_EQ(c->m_boundWindows, 0);
  EXPECT_EQ(c->m_windowAllow, 1);
  EXPECT_EQ(c->m_ownerWindow, 9);
}

TEST_F(WindowTest, AReopenThatTheAccessOrTheBehaviourRefusesClosesTheWindow) {
  struct Refusing : LogView {
    using LogView::LogView;
    bool CanReopen() override { return false; }
  };
  // A user has to be logged in, since for an empty user code the access is not asked and the first
  // refusal could not happen.
  SetSysVarText(SysVar::User_Code, "05");
  TestWnd* w = Add(5);
  EXPECT_TRUE(w->Reopen());  // not open: nothing to do
  ASSERT_TRUE(OpenWindow(w, nullptr, false, false, nullptr, false));
  app_->access = 1;
  // A refused reopening does not leave the window as it was: it closes, frame included. The access
  // is lowered to 1 after a normal opening, as when rights change while the window is up.
  EXPECT_FALSE(w->Reopen());
  EXPECT_FALSE(w->m_open);
  app_->access = 3;
  // The behaviour is put in place before the opening, which keeps an existing one. Access is back
  // at 3, so the second refusal comes from CanReopen alone.
  w->m_pViewHandler = std::make_unique<Refusing>(*host_);
  ASSERT_TRUE(OpenWindow(w, nullptr, false, false, nullptr, false));
  EXPECT_FALSE(w->Reopen());
  EXPECT_FALSE(w->m_open);
  EXPECT_EQ(host_->FrameCount(), 0u);
}

}  // namespace
