// Opening and closing a window object: access, read-only state, bases,
// the preparation blocks, choices, and everything given back on close.
#include "tests/wnd/window_fixture.h"

using namespace wndtest;

namespace {

// Right 3 opens for writing, 2 opens read-only and 1 refuses. With an empty user code the
// application is not asked at all, so the first row ends with m_access 3 although app_->access is
// 1. In the last row the print run does not change the refusal; it makes the question go out with
// showMessage false, which keeps message 777 away.
TEST_F(WindowTest, AccessDecidesWhetherAndHowAWindowOpens) {
  struct Case {
    std::string user;
    int access;
    int printRun;
    bool opens;
    bool readOnly;
    bool asked;
    bool shown;  // message 777
  };
  const Case cases[] = {
      {"", 1, 0, true, false, false, false},  // nobody logged in: full access
      {"05", 3, 0, true, false, true, false},
      {"05", 2, 0, true, true, true, false},
      {"05", 1, 0, false, false, true, true},
      {"05", 1, 57607, false, false, true, false},  // no message during a print run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user + " " + std::to_string(c.access));
    TestWnd* w = Add(5);
    SetSysVarText(SysVar::User_Code, c.user);
    app_->access = c.access;
    app_->asked.clear();
    app_->m_printRunState = c.printRun;
    ui_->ClearRecords();
    EXPECT_EQ(w->Open(nullptr, false, nullptr, false), c.opens);
    EXPECT_EQ(w->m_open, c.opens);
    EXPECT_EQ(w->m_readOnly, c.readOnly);
    if (c.opens) {
      EXPECT_EQ(w->m_access, c.user.empty() ? 3 : c.access);
    }
    ASSERT_EQ(app_->asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(app_->asked[0].showMessage, c.printRun == 0);
    }
    EXPECT_EQ(Messages(), c.shown ? std::vector<int>{777} : std::vector<int>{});
    // Close also runs after the refused rows, so it has to cope with a window that never opened.
    w->Close();
  }
}

// The whole user code counts: "001" begins like "00" and still gets a read-only window, and so
// does the empty code, which otherwise means full access. A register that says read-only wins even
// for "00".
TEST_F(WindowTest, SystemWindowIsReadOnlyButForTheAdministratorAndClosingRestoresTheRegister) {
  for (const char* user : {"00", "001", "01", ""}) {
    for (bool regReadOnly : {false, true}) {
      SCOPED_TRACE(std::string(user) + (regReadOnly ? " safety" : ""));
      TestWnd* w = Add(5);
      w->m_system = true;
      w->m_regReadOnly = regReadOnly;
      // Both members start equal, as ReadWindow leaves them after W_SAFETY. Open may tighten
      // m_readOnly, and Close brings it back to m_regReadOnly, so the rights of one user do not
      // stick to the window for the next.
      w->m_readOnly = regReadOnly;
      SetSysVarText(SysVar::User_Code, user);
      ASSERT_TRUE(w->Open(nullptr, false, nullptr, false));
      EXPECT_EQ(w->m_readOnly, regReadOnly || std::string(user) != "00");
      w->Close();
      EXPECT_EQ(w->m_readOnly, regReadOnly);
    }
  }
}

TEST_F(WindowTest, OpeningTwiceIsRefusedAndChangesNothing) {
  TestWnd* caller = Add(3);
  TestWnd* w = Add(5);
  ASSERT_TRUE(w->Open(caller, false, nullptr, false));
  // The second call differs in caller and choice flag, so anything written before the check for an
  // open window would show as a lost caller or a set m_forChoice.
  EXPECT_FALSE(w->Open(nullptr, true, nullptr, false));
  EXPECT_EQ(w->m_pCaller, caller);
  EXPECT_FALSE(w->m_forChoice);
  w->Close();
  EXPECT_EQ(caller->m_pChild, nullptr);
}

TEST_F(WindowTest, InitGetsModeAndWindowAndKeyGivesTheStartKey) {
  TestWnd* w = Add(5, true);
  Var("GOT_M");
  // The value of a block is its last expression: the assignment records the mode, then .T. lets
  // the opening go on. In the key block below the last expression is wnd, which is why m_startKey
  // ends up holding the window itself.
  Compile(w->m_initCode, "|m,wnd| GOT_M := m, .T.");
  Var("KEY_M");
  Compile(w->m_keyCode, "|m,wnd| KEY_M := m, wnd");
  ASSERT_TRUE(w->Open(nullptr, false, nullptr, false));
  EXPECT_EQ(Var("GOT_M").Type(), VT_LOGICAL);
  EXPECT_FALSE(Var("GOT_M").GetLogical());
  EXPECT_EQ(w->m_startKey.WndPtr(), w);
  EXPECT_FALSE(Var("KEY_M").GetLogical());
  EXPECT_EQ(CallsFrom("CanShow"), (std::vector<std::string>{"CanShow 0 5", "OnPrepared 5"}));
  SetSysVarText(SysVar::User_Code, "05");
  // The same two blocks run again on a reopening, now with mode true, so a block can tell a first
  // preparation from a repeated one.
  ASSERT_TRUE(w->Reopen());
  EXPECT_TRUE(Var("GOT_M").GetLogical());
  EXPECT_TRUE(Var("KEY_M").GetLogical());
  w->Close();
}

TEST_F(WindowTest, AFalseOrFailingPreparationUndoesTheOpening) {
  Base(10, "A", {{"CODE", "C", 4, 0}}, {{{"CODE", "a"}}, {{"CODE", "b"}}}, "CODE", nullptr);
  struct Case {
    const char* init;
    const char* key;
    bool viewRefuses;
  };
  // In turn: an init block that says no, an init block that fails when run, a key block that fails
  // after a good init, and a behaviour that refuses in CanShow. A run-time error thus counts as a
  // refusal.
  const Case cases[] = {{"|m,w| .F.", "", false},
                        {"|m,w| NO_SUCH_VAR", "", false},
                        {"|m,w| .T.", "|m,w| NO_SUCH_VAR", false},
                        {"", "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.init) + c.key);
    TestWnd* caller = Add(3);
    TestWnd* w = Add(5, true);
    w->SetBases("10");
    if (*c.init) Compile(w->m_initCode, c.init);
    if (*c.key) Compile(w->m_keyCode, c.key);
    ViewOf(w).canShow = !c.viewRefuses;
    // The use count is compared with its value before the opening, not with a fixed number, so
    // uses that others hold on the base do not disturb the check.
    const int users = GetTable(10)->m_useCount;
    EXPECT_FALSE(OpenWindow(w, caller, false, false, nullptr, false));
    EXPECT_FALSE(w->m_open);
    EXPECT_FALSE(w->m_scope.IsActive());
    EXPECT_EQ(GetTable(10)->m_useCount, users);
    EXPECT_EQ(w->m_pCaller, nullptr);
    EXPECT_EQ(caller->m_pChild, nullptr);
    // The caller's mark has to drop on the failing path too, along with both links between caller
    // and window.
    EXPECT_FALSE(caller->m_openingOther);
    EXPECT_EQ(host_->FrameCount(), 0u);
  }
}

// Scopes put back the order and record they found, so they must close in reverse. The window's
// scope finds order 0 and record 3 and sets order 1; the auxiliary one finds order 1 and sets 0.
// Closed auxiliary first, the table returns to 1 and then to 0 on record 3. The other way round it
// would end in order 1.
TEST_F(WindowTest, BasesAreTakenAndGivenBackAuxiliaryScopeFirst) {
  CDbTable* a = Base(10, "A", {{"CODE", "C", 4, 0}},
                     {{{"CODE", "c"}}, {{"CODE", "a"}}, {{"CODE", "b"}}}, "CODE", nullptr);
  Base(11, "B", {{"CODE", "C", 4, 0}}, {{{"CODE", "x"}}}, "CODE", nullptr);
  CTableUseScope held(10, 0);  // someone else holds base 10 on record 3
  ASSERT_TRUE(held.Open());
  a->GoTo(3);
  TestWnd* w = Add(5);
  w->SetBases("10,1;11");
  ASSERT_TRUE(w->Open(nullptr, false, nullptr, false));
  // The first base in the list becomes the window's own table and the current base.
  EXPECT_EQ(w->m_pTable, a);
  EXPECT_EQ(g_CurBase, 10);
  // A second scope over the same base, in another order, as a behaviour may add.
  w->m_auxScope.Add(10, 0);
  ASSERT_TRUE(w->m_auxScope.Open());
  a->SetOrder(1);
  a->GoTop();
  w->Close();
  EXPECT_FALSE(w->m_scope.IsActive());
  EXPECT_FALSE(w->m_auxScope.IsActive());
  EXPECT_EQ(a->GetOrder(), 0);
  EXPECT_EQ(a->GetRecNo(), 3);
}

TEST_F(WindowTest, ABaseTheRegistryLacksKeepsTheWindowClosedWithItsNumber) {
  Base(10, "A", {{"CODE", "C", 4, 0}}, {{{"CODE", "a"}}}, "CODE", nullptr);
  TestWnd* w = Add(5);
  // Base 10 stands before the unknown 40, so the opening fails after a good entry. The message
  // names both the window, 5, and the missing base, 40.
  w->SetBases("10;40");
  EXPECT_FALSE(w->Open(nullptr, false, nullptr, false));
  EXPECT_EQ(Messages(), std::vector<int>{580});
  EXPECT_EQ(ui_->messages.back().text, plat::LoadTemplate(580, {5, 40}));
  EXPECT_FALSE(GetTable(10)->IsOpen() && GetTable(10)->m_useCount > 1);
}

TEST_F(WindowTest, AChoiceWithAnArgumentStartsThereAndTheOldStartKeyComesBack) {
  TestWnd* w = Add(5, true);
  Var("KEYRUNS");
  // The block would leave two traces if it ran, KEYRUNS true and 'FROMKEY' as start key. An
  // argument given with a choice takes its place, and OnPrepared is left out as well.
  Compile(w->m_keyCode, "|m,w| KEYRUNS := .T., 'FROMKEY'");
  w->m_startKey = CValue("OLD");
  Var("KEYRUNS") = CValue(false);
  const CValue argument("ARG");
  ASSERT_TRUE(w->Open(nullptr, true, &argument, false));
  EXPECT_EQ(w->m_startKey.String(), "ARG");
  EXPECT_FALSE(Var("KEYRUNS").GetLogical());
  EXPECT_TRUE(CallsFrom("OnPrepared").empty());
  EXPECT_EQ(w->m_statusMode, kStatusChoice);
  w->Close();
  // The argument served one choice only: Close puts back the start key from before the opening and
  // resets the status mode.
  EXPECT_EQ(w->m_startKey.String(), "OLD");
  EXPECT_EQ(w->m_statusMode, 0);
}

TEST_F(WindowTest, AnAutomaticChoiceMadeAtOnceShowsNothing) {
  TestWnd* caller = Add(3);
  TestWnd* w = Add(5);
  w->chooses = true;
  // Last_S is emptied first, so "chosen" can come from this run alone. OpenWindow answers true
  // although the window is closed again by then, because the choice was made.
  SetSysVar(SysVar::Last_S, CValue());
  EXPECT_TRUE(OpenWindow(w, caller, true, true, nullptr, true));
  EXPECT_EQ(SysVarText(SysVar::Last_S), "chosen");
  EXPECT_FALSE(w->m_open);
  EXPECT_EQ(host_->calls, std::vector<std::string>{});
  EXPECT_EQ(caller->m_pChild, nullptr);
  EXPECT_FALSE(caller->m_openingOther);
}

TEST_F(WindowTest, CloseRunsItsStepsInOrderAndTellsTheCaller) {
  TestWnd* caller = Add(3, true);
  TestWnd* w = Add(5, true);
  TestWnd* child = Add(6, true);
  Var("OUTAT");
  Compile(w->m_outCode, "|w| OUTAT := 1");
  ASSERT_TRUE(OpenWindow(caller, nullptr, false, false, nullptr, false));
  ASSERT_TRUE(OpenWindow(w, caller, false, false, nullptr, false));
  ASSERT_TRUE(OpenWindow(child, w, false, false, nullptr, false));
  host_->ClearRecords();
  w->Close();
  // Closing goes from the inside out. Window 6 finishes completely and reports to 5 while 5 still
  // has its frame; then 5 does the same towards 3. Within a window the behaviour hears OnClose
  // before the frame goes.
  EXPECT_EQ(host_->calls, (std::vector<std::string>{"OnClose 6", "close 6", "OnChildClosed 5",
                                                    "OnClose 5", "close 5", "OnChildClosed 3"}));
  EXPECT_EQ(Var("OUTAT").GetInt(), 1);
  EXPECT_EQ(caller->m_pChild, nullptr);
  EXPECT_EQ(w->m_pCaller, nullptr);
  EXPECT_EQ(w->m_frame, 0);
  EXPECT_TRUE(caller->m_open);
  // A second close, as from the frame, does nothing more.
  host_->ClearRecords();
  w->Close();
  EXPECT_TRUE(host_->calls.empty());
}

TEST_F(WindowTest, ACallerThatOpenedItsInnerWindowClosesWithItOnce) {
  TestWnd* caller = Add(3, true);
  TestWnd* w = Add(5, true);
  // The counter needs a number before the first close, since the out block adds to it.
  Var("OUTS") = CValue(0);
  Compile(caller->m_outCode, "|w| OUTS := OUTS + 1");
  caller->m_innerWindow = 5;
  ASSERT_TRUE(OpenWindow(caller, nullptr, false, false, nullptr, false));
  ASSERT_TRUE(caller->OpenLinked());
  // With this mark the two windows close each other: the caller closes its child, and the child's
  // close turns back to the caller. The second entry must find the closing already under way, or
  // the out block would run twice.
  caller->m_openInner = true;  // as a behaviour that opened it at once
  host_->ClearRecords();
  // Closing the caller closes the child first, whose close closes the caller.
  caller->Close();
  EXPECT_EQ(Var("OUTS").GetInt(), 1);
  EXPECT_EQ(std::count(host_->calls.begin(), host_->calls.end(), "OnClose 3"), 1);
  EXPECT_FALSE(caller->m_open);
  EXPECT_FALSE(w->m_open);
  // The child closing first takes the caller along.
  ASSERT_TRUE(OpenWindow(caller, nullptr, false, false, nullptr, false));
  ASSERT_TRUE(caller->OpenLinked());
  caller->m_openInner = true;
  w->Close();
  EXPECT_FALSE(caller->m_open);
  // The counter was not reset, so 2 means one more run for the second pair.
  EXPECT_EQ(Var("OUTS").GetInt(), 2);
}

TEST_F(WindowTest, ThePanelNeverClosesOnlyItsFrameForAReload) {
  CWndBase* panel = Add<CWndBase>(1);
  ASSERT_TRUE(OpenWindow(panel, nullptr, false, false, nullptr, false));
  // This check guards the unchecked casts below, which would dereference null if window 1 had
  // another behaviour.
  ASSERT_NE(dynamic_cast<CPanelView*>(panel->View()), nullptr);
  panel->Close();
  EXPECT_TRUE(panel->m_open);
  EXPECT_TRUE(host_->IsFrame(panel->m_frame));
  dynamic_cast<CPanelView*>(panel->View())->m_reloadRequest = true;
  // A reload request lets the frame go while m_open stays true, so the panel can get a new frame
  // without being opened again.
  panel->Close();
  EXPECT_TRUE(panel->m_open);
  EXPECT_EQ(panel->m_frame, 0);
  EXPECT_EQ(host_->FrameCount(), 0u);
}

TEST_F(WindowTest, AFrameThatClosesOnItsOwnClosesItsWindowOnce) {
  TestWnd* w = Add(5, true);
  Var("OUTS") = CValue(0);
  Compile(w->m_outCode, "|w| OUTS := OUTS + 1");
  ASSERT_TRUE(OpenWindow(w, nullptr, false, false, nullptr, false));
  // Here the frame starts the closing and the window follows. The window must not close that frame
  // again, hence a single "close 5" and one run of the out block.
  host_->CloseFrame(w->m_frame);
  EXPECT_FALSE(w->m_open);
  EXPECT_EQ(w->m_frame, 0);
  EXPECT_EQ(Var("OUTS").GetInt(), 1);
  EXPECT_EQ(std::count(host_->calls.begin(), host_->calls.end(), "close 5"), 1);
}

}  // namespace
