// The application's start-up, shutdown, idle decisions and help over a
// program folder laid out from the delivered data set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Period.h"
#include "app/PasswordHash.h"
#include "app/ProgramFolder.h"
#include "app/RegKeys.h"
#include "app/SystemApp.h"
#include "app/UserHandler.h"
#include "core/Evaluator.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/BaseRegister.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "wnd/TblWnd.h"
#include "dataset_fixture.h"
#include "tests/app/app_fixture.h"

namespace {

// Records the steps it sees, with the state the later ones rely on.
class TraceApp : public CSystemApp {
 public:
  // The hooks below append to this list in the order the start calls them, and a test compares the
  // whole list at once.
  std::vector<std::string> trace;
  // Only records and does not call the base class. A plain "paths" in the expected lists means
  // that the register of open bases is still closed at this step.
  void InitPaths() override { trace.push_back(g_pBsReg && g_pBsReg->IsOpen() ? "paths+bsreg" : "paths"); }
  bool CreateTableHandler(CDbTable* table) override {
    // The hook runs once for a table, so calls in a row are folded into a single "register" entry
    // and the expected lists do not depend on the number of tables.
    if (trace.empty() || trace.back() != "register") trace.push_back("register");
    return CSystemApp::CreateTableHandler(table);
  }
  bool Relogin(bool noLogin) override {
    // By then BSREG is open, the menus and the window list are built.
    trace.push_back(std::string("relogin") + (g_pBsReg && g_pBsReg->IsOpen() ? "" : "-nobsreg") +
                    (m_mainMenu.Count() ? "" : "-nomenu") + (m_windows.empty() ? "-nowindows" : ""));
    return CSystemApp::Relogin(noLogin);
  }
  void OnDatabaseOpened() override { trace.push_back("firm"); }
  bool TestRebuildBases(bool atStart, bool test) override {
    // Worked is read from the settings at this very moment, so the entry shows that the start had
    // already stored its 1 before the bases are tested.
    trace.push_back("test worked=" + std::to_string(Worked()));
    return CSystemApp::TestRebuildBases(atStart, test);
  }
  int Worked() {
    CStartProfile p;
    p.Read();
    return p.worked;
  }
};

class StartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are swapped before anything else, so that the steps after it work on the memory
    // store. The earlier store is kept for TearDown.
    previous_ = plat::SetSettings(&settings_);
    ASSERT_TRUE(PrepareProgramFolder((temp_.path() / "tesk").string(), TESK_DATA_DIR));
    ResetTables(0);
    apptest::RegisterDeliveredNames(evaluator_);
  }
  void TearDown() override {
    // The exit comes first, while the tables and the memory settings still exist. Many tests have
    // already called ExitInstance themselves, so it must bear a second call. The settings go back
    // before settings_ is destroyed.
    app_.ExitInstance();
    // Entries of the table array can be null.
    for (auto& t : GetTableArray())
      if (t) t->Close();
    ResetTables(0);
    plat::SetSettings(previous_);
    plat::ClearDriveRoots();
  }
  void SetMode(int mode) {
    CRegKeys keys;
    int m = mode;
    // The result of Open is not looked at, because WriteSetup fails without an open key and is
    // asserted.
    keys.Open("Main", &m, true, nullptr);
    ASSERT_TRUE(keys.WriteSetup(mode));
  }
  void SetWorked(int worked) {
    // Writes the one value directly, since CStartProfile::Write would store the picture, colour
    // and position along with it.
    plat::Settings().WriteInt(ProfileKey() + "\\Start", "Worked", worked);
  }
  // Marks the base's row of the register of open bases, as a run that died
  // with the base open leaves it.
  void MarkLeftOpen(int base) {
    CBsReg reg;
    ASSERT_TRUE(reg.OpenBsReg());
    bool found = false;
    // The scan does not stop at the first match, and each changed row is committed before the next
    // Skip. A base without a row is reported, because the caller's case would then test nothing.
    for (reg.GoTop(false); !reg.IsEof(); reg.Skip(1, false)) {
      if (reg.GetFieldInt(reg.m_idField) != base) continue;
      reg.SetFieldText(reg.m_openField, "T");
      ASSERT_TRUE(reg.Commit(true));
      found = true;
    }
    reg.Close();
    EXPECT_TRUE(found) << base;
  }
  std::vector<std::string> Texts() {
    // Returning the texts as a list lets a test check their number, order and wording in one
    // comparison.
    std::vector<std::string> out;
    for (const auto& m : ui_->messages) out.push_back(m.text);
    return out;
  }

  // Members are built in this order and destroyed in reverse, so the headless UI, the frame host
  // and the settings exist before app_ and outlive it.
  plat::ScopedHeadlessUi ui_;
  plat::ScopedHeadlessFrameHost host_;
  plat::MemorySettings settings_;
  plat::ISettings* previous_ = nullptr;
  datatest::TempFolder temp_;
  TraceApp app_;
  CPeriod period_;
  CEvaluator evaluator_;
  CBsReg bsreg_;
};

}  // namespace

TEST_F(StartTest, TheChainRunsInOrderForEachStartMode) {
  // A first start tests the bases before anyone logs in. A pending test lets the normal chain
  // finish, then tests the bases and has to log in and open the firm a second time.
  struct Case {
    int mode;
    std::vector<std::string> trace;
  } cases[] = {
      {CSystemApp::kNormalStart, {"paths", "register", "relogin", "firm"}},
      {CSystemApp::kFirstStart, {"paths", "register", "test worked=1", "relogin", "firm"}},
      {CSystemApp::kTestPending,
       {"paths", "register", "relogin", "firm", "test worked=1", "relogin", "firm"}},
  };
  for (const Case& c : cases) {
    CBsReg openBases;  // one a run: the exit closes it
    SetMode(c.mode);
    app_.trace.clear();
    // The member is set back to the normal mode, so the mode of a case can only come from the
    // Setup value that InitInstance reads.
    app_.m_startMode = CSystemApp::kNormalStart;
    ASSERT_TRUE(app_.InitInstance()) << c.mode;
    EXPECT_EQ(app_.trace, c.trace) << c.mode;
    EXPECT_EQ(app_.Worked(), 1);
    EXPECT_TRUE(host_->mainCreated);
    EXPECT_EQ(host_->mainBar.Count(), 6u);
    EXPECT_FALSE(SysVarLogical(SysVar::IsStart));
    ASSERT_TRUE(app_.SaveAllModified());
    app_.ExitInstance();
    // The next case begins with Worked at 0, so the 1 in its trace was written by that start.
    SetWorked(0);
  }
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(ui_->messages.empty()) << ui_->messages.front().text;
}

TEST_F(StartTest, TheSecondCopyQuestionComesOnlyWhileAnotherCopyRuns) {
  // A clean run first, so that the register of open bases has its rows.
  SetMode(CSystemApp::kNormalStart);
  {
    CBsReg openBases;
    ASSERT_TRUE(app_.InitInstance());
    ASSERT_TRUE(app_.SaveAllModified());
    app_.ExitInstance();
  }
  // The question needs both a Worked of 1 and another running copy. The first and last rows each
  // lack one of the two, and their prepared answer is Yes, so a question asked by mistake would
  // also end the start and fail the case.
  struct Case {
    const char* what;
    int worked;
    bool otherCopy;
    plat::MsgResult answer;
    bool asked, started;
  } cases[] = {
      {"the last run died", 1, false, plat::MsgResult::Yes, false, true},
      {"a copy runs, Yes ends", 1, true, plat::MsgResult::Yes, true, false},
      {"a copy runs, No goes on", 1, true, plat::MsgResult::No, true, true},
      {"a copy still starting", 0, true, plat::MsgResult::Yes, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Base 12 is marked again for each case, because a start that goes on repairs it and a clean
    // exit clears the mark.
    MarkLeftOpen(12);
    SetWorked(c.worked);
    settings_.SetOtherCopyRunning(c.otherCopy);
    ui_->messages.clear();
    ui_->progressBoxes.clear();
    ui_->messageAnswers = {c.answer};
    // Without this reset the frame created by an earlier case would hide a case that creates none.
    host_->mainCreated = false;
    CBsReg openBases;
    EXPECT_EQ(app_.InitInstance(), c.started);
    EXPECT_EQ(host_->mainCreated, c.started);
    if (c.asked) {
      ASSERT_EQ(ui_->messages.size(), 1u);
      EXPECT_EQ(ui_->messages[0].text, plat::LoadString(544));
      EXPECT_EQ(ui_->messages[0].defaultButton, 0);
    } else {
      EXPECT_TRUE(ui_->messages.empty()) << ui_->messages.front().text;
    }
    // A start that goes on reindexes the bases the last run left open.
    EXPECT_EQ(ui_->progressBoxes.size(), c.started ? 1u : 0u);
    if (c.started) {
      // Stops the test before front() could be called on an empty list.
      ASSERT_FALSE(ui_->progressBoxes.empty());
      EXPECT_EQ(ui_->progressBoxes[0].captions.front(), plat::LoadString(742));
      EXPECT_TRUE(app_.SaveAllModified());
    }
    // Runs after a refused start too, since the next case starts the same object again.
    app_.ExitInstance();
  }
}

TEST_F(StartTest, AnEmptyDateOrAFailedStepStopsTheStart) {
  ui_->messages.clear();
  // StartUp is called directly, with the current date emptied. It has to return false, and message
  // 784 has to be the only one shown.
  period_.m_today.Clear();
  SetWorked(0);
  EXPECT_FALSE(app_.StartUp());
  EXPECT_EQ(Texts(), (std::vector<std::string>{plat::LoadString(784)}));
}

TEST_F(StartTest, AMissingBaseStopsTheStartWithAMessageAndKeepsWorked) {
  // The files are not put back, so the second pass runs with both VARS.DBF and BASES.DBF missing
  // and must still show a single message.
  for (const char* file : {"VARS.DBF", "BASES.DBF"}) {
    std::filesystem::remove(std::filesystem::path(plat::DiskPath("C:\\")) / file);
    ui_->messages.clear();
    SetWorked(0);
    EXPECT_FALSE(app_.InitInstance()) << file;
    EXPECT_FALSE(host_->mainCreated);
    EXPECT_EQ(ui_->messages.size(), 1u) << file;
    // A start that got through would have left 1 here; a failed one must not look like a running
    // copy later.
    EXPECT_EQ(app_.Worked(), 0);
    app_.ExitInstance();
  }
}

TEST_F(StartTest, TheStartPictureSetsNoPicUnlessItLoads) {
  const std::string bmp = (temp_.path() / "pic.bmp").string();
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the start reads it. It has the first two letters of a bitmap but no picture behind
  // them.
  std::ofstream(bmp, std::ios::binary) << "BM not a picture";
  // With a colour of 255 NoPic stays off even though the file is unusable. With colour 0 it goes
  // on for an empty name, for a file that does not load and for a name without a file.
  struct Case {
    int color;
    std::string picture;
    bool noPic;
  } cases[] = {{255, bmp, false}, {0, "", true}, {0, bmp, true}, {0, bmp + "x", true}};
  SetMode(CSystemApp::kNormalStart);
  for (const Case& c : cases) {
    CStartProfile p;
    p.color = c.color;
    p.picture = c.picture;
    ASSERT_TRUE(p.Write());
    // Switched off before each start, so that a value left by the case before cannot pass for the
    // result.
    SetSysVarLogical(SysVar::NoPic, false);
    ASSERT_TRUE(app_.InitInstance());
    EXPECT_EQ(SysVarLogical(SysVar::NoPic), c.noPic) << c.color << c.picture;
    EXPECT_TRUE(host_->mainParams.picture.empty());
    app_.SaveAllModified();
    app_.ExitInstance();
  }
}

TEST_F(StartTest, SavingTheStateFollowsTheFrameAndRefusesWhileBusy) {
  SetMode(CSystemApp::kNormalStart);
  ASSERT_TRUE(app_.InitInstance());
  // The print state and the modal depth are set one at a time, so each is shown to refuse the save
  // by itself. Worked still being 1 afterwards shows that a refused save does not record a clean
  // end.
  app_.m_printRunState = 57607;
  EXPECT_FALSE(app_.SaveAllModified());
  app_.m_printRunState = 0;
  app_.m_modalDepth = 1;
  EXPECT_FALSE(app_.SaveAllModified());
  app_.m_modalDepth = 0;
  EXPECT_EQ(app_.Worked(), 1);

  // A minimized frame is saved by its normal position, 10 to 500, and not as maximized. For a
  // maximized one max becomes 1 and the position is stored as zeros.
  struct Case {
    plat::FrameShow show;
    int max, left, right;
  } cases[] = {{plat::FrameShow::kNormal, 0, 10, 500},
               {plat::FrameShow::kMinimized, 0, 10, 500},
               {plat::FrameShow::kMaximized, 1, 0, 0}};
  for (const Case& c : cases) {
    host_->mainState.show = c.show;
    host_->mainState.normal = {10, 20, 500, 400};
    host_->mainState.color = 77;
    ASSERT_TRUE(app_.SaveAllModified());
    CStartProfile p;
    p.Read();
    EXPECT_EQ(p.worked, 0);
    EXPECT_EQ(p.max, c.max);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.right, c.right);
    EXPECT_EQ(p.color, 77);
    if (c.show == plat::FrameShow::kNormal) host_->mainState.normal = {1, 2, 3, 4};
  }
}

TEST_F(StartTest, ACleanExitLeavesNoBaseMarkedOpen) {
  SetMode(CSystemApp::kNormalStart);
  ASSERT_TRUE(app_.InitInstance());
  // One base held by a scope through the exit, another left open.
  CTableUseScope held(9, 1);
  ASSERT_TRUE(held.Open());
  CTableUseScope left(12, 1);
  ASSERT_TRUE(left.Open());
  left.m_entries.front().m_taken = false;  // given back without closing it
  left.m_active = false;
  ASSERT_TRUE(g_pBsReg);
  // With the panel's base 11, which window 1 holds.
  std::vector<int> open = g_pBsReg->OpenBases();
  std::sort(open.begin(), open.end());
  EXPECT_EQ(open, (std::vector<int>{9, 11, 12}));
  ASSERT_TRUE(app_.SaveAllModified());
  // Both scopes are still alive here, so the marks are cleared by the exit and not by the scopes'
  // destructors.
  app_.ExitInstance();
  CBsReg again;
  // Starts as true, so the check below passes only if OpenBsReg really sets it to false.
  bool anyOpen = true;
  ASSERT_TRUE(again.OpenBsReg(&anyOpen));
  EXPECT_FALSE(anyOpen);
  again.Close();
}

TEST_F(StartTest, HelpContextsFollowTheOpeningWindow) {
  CWndBase nine(9, 2), eight(8, 2);
  // For window 9 the context depends on N_FORM: the numbers 13 and 7 have contexts of their own,
  // and the text "5" gives 65800.
  struct Case {
    CValue form;
    int context;
  };
  const Case cases[] = {{CValue(13), 65801}, {CValue(7), 131210}, {CValue("5"), 65800}};
  for (const Case& c : cases) {
    SetSysVar(SysVar::N_FORM, c.form);
    int context = 0;
    EXPECT_TRUE(app_.GetHelpContext(&nine, &context));
    EXPECT_EQ(context, c.context);
  }
  // For a window without an answer the function returns false and must leave the caller's 42 as it
  // was.
  int untouched = 42;
  EXPECT_FALSE(app_.GetHelpContext(&eight, &untouched));
  EXPECT_EQ(untouched, 42);
}

TEST_F(StartTest, IdlePassesLoadRowsPostStatusAndFlushAfterTheQuietSpell) {
  CTblWnd table(2, 2);
  CWndBase text(7, 4);
  CSystemApp::IdleAnswer a;
  app_.m_flushDelayMs = 10000;

  // A print preview: nothing at all.
  app_.m_pActiveWindow = &table;
  app_.m_printRunState = 57609;
  g_DbFlushPending = true;
  // Twice the flush delay has passed, so in this step and the next it is the preview or the text
  // window that holds the flush back, not the time.
  app_.m_quietMs = 20000;
  EXPECT_FALSE(app_.OnIdle(0, &a));
  EXPECT_TRUE(g_DbFlushPending);
  app_.m_printRunState = 0;

  // A text window active: no flush.
  app_.m_pActiveWindow = &text;
  EXPECT_FALSE(app_.OnIdle(0, &a));
  EXPECT_TRUE(g_DbFlushPending);

  // Rows still to load but none loadable now: more, after the next event.
  app_.m_pActiveWindow = &table;
  // The quiet time is still 20000, so this also shows that unfinished row loading goes before a
  // due flush. The true result asks for more idle passes, and waitForEvent keeps them from
  // following at once.
  table.m_idleLoading = true;
  table.m_rowsLoaded = false;
  EXPECT_TRUE(app_.OnIdle(0, &a));
  EXPECT_TRUE(a.waitForEvent);
  EXPECT_TRUE(g_DbFlushPending);
  table.m_idleLoading = false;

  // Loaded, flush pending: a timer before the delay, the flush after it.
  app_.m_quietMs = 4000;
  EXPECT_FALSE(app_.OnIdle(0, &a));
  EXPECT_EQ(a.timerMs, 6000);
  EXPECT_TRUE(g_DbFlushPending);
  // A quiet time equal to the delay already counts as reached. The wait display is counted once,
  // for this flush and for none of the passes before it.
  app_.m_quietMs = 10000;
  EXPECT_FALSE(app_.OnIdle(0, &a));
  EXPECT_FALSE(g_DbFlushPending);
  EXPECT_EQ(host_->waitShown, 1);

  // The status update goes to the frame only while the main frame is active.
  table.m_frame = 5;
  // Set once for both passes: the first one posts nothing and must keep the request, so that the
  // second can post it when m_statusRefresh is on.
  table.m_statusUpdate = true;
  app_.OnIdle(0, &a);
  EXPECT_EQ(host_->PostedCount(), 0u);
  app_.m_statusRefresh = true;
  app_.OnIdle(0, &a);
  EXPECT_EQ(host_->PostedCount(), 1u);
  // The windows are locals of this test while app_ lives on into TearDown, so the pointer to the
  // active window is cleared before they go.
  table.m_frame = 0;
  app_.m_pActiveWindow = nullptr;
}

TEST_F(StartTest, F1HelpPopupsAndDeleteInAMenu) {
  // 0x70 is the F1 key. Only a first press without Shift sets the flag; an automatic repeat or
  // Shift+F1 does not.
  struct Key {
    bool repeat, shift;
    bool sets;
  } keys[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const Key& k : keys) {
    app_.m_f1Pressed = false;
    app_.PreTranslateKey(0x70, k.repeat, k.shift, false, false);
    EXPECT_EQ(app_.m_f1Pressed, k.sets);
  }
  // The flag serves one call: help 100 opens as a popup and help 101, right after it, as normal
  // help.
  app_.m_popupHelp = true;
  app_.WinHelp(100);
  app_.WinHelp(101);
  EXPECT_EQ(ui_->helpCalls, (std::vector<std::pair<int, bool>>{{100, true}, {101, false}}));
  EXPECT_FALSE(app_.m_f1Pressed);

  // Item 32999 is refused and leaves m_deleteItem at 0, while 33050 is taken and remembered.
  EXPECT_FALSE(app_.OnMenuDelete(32999));
  EXPECT_EQ(app_.m_deleteItem, 0);
  EXPECT_TRUE(app_.OnMenuDelete(33050));
  EXPECT_EQ(app_.m_deleteItem, 33050);

  // Both popups contain item 33050. The first has no help and is passed over, so the id is mapped
  // through the second, number 12. Once that one has no help either, the call fails and the id
  // keeps its value.
  app_.m_popups.resize(2);
  app_.m_popups[0].m_number = 3;
  app_.m_popups[0].m_help = 0;
  app_.m_popups[0].m_itemIds = {33050};
  app_.m_popups[1].m_number = 12;
  app_.m_popups[1].m_itemIds = {33050};
  unsigned id = 65536 + 33050;
  EXPECT_TRUE(app_.MapPopupHelpId(&id));
  EXPECT_EQ(id, 99548u);
  app_.m_popups[1].m_help = 0;
  id = 65536 + 33050;
  EXPECT_FALSE(app_.MapPopupHelpId(&id));
  EXPECT_EQ(id, 65536u + 33050);
  // An item that is in neither popup is not mapped.
  id = 65536 + 32999;
  EXPECT_FALSE(app_.MapPopupHelpId(&id));
}

TEST_F(StartTest, AQuitInANestedModalLoopEndsTheLoopAroundIt) {
  CWndBase outer(2, 2), inner(3, 2);
  bool outerRunning = true, innerRunning = true, innerResult = true;
  // The outer loop's step queues the quit and then starts the inner loop, which runs it. The test
  // never clears the two running flags, so the loops can end only through the quit, and the outer
  // one must notice that the inner one was left that way.
  host_->modalSteps.push_back([&] {
    host_->modalSteps.push_back([&] { host_->QuitModalLoops(); });
    innerResult = app_.RunModalLoop(&inner, &innerRunning);
  });
  // The flag is global: cleared before, so that the quit is what sets it, and after, so that later
  // tests do not find a program that is ending.
  g_AppQuitting = false;
  EXPECT_FALSE(app_.RunModalLoop(&outer, &outerRunning));
  EXPECT_FALSE(innerResult);
  EXPECT_TRUE(g_AppQuitting);
  g_AppQuitting = false;
}

TEST_F(StartTest, TheStartAsksWhoLogsInThroughTheUsersWindow) {
  SetMode(CSystemApp::kNormalStart);
  // Ctrl+Enter in the users window as it runs for the choice.
  int offered = 0;
  // This step runs inside InitInstance, while the start waits in the modal loop for a choice. It
  // sends the command that the window itself assigns to Ctrl+Enter, so the key mapping is covered
  // too.
  host_->modalSteps.push_back([&] {
    CWndBase* users = app_.GetWindow(14);
    ASSERT_NE(users, nullptr);
    // Stays 0 unless the window is open for a choice, so the later comparison with 14 checks both
    // flags as well.
    offered = users->m_open && users->m_forChoice ? users->m_number : 0;
    host_->PostCommand(users->m_frame, users->KeyToCommand(plat::kVkReturn, true, false));
  });
  ASSERT_TRUE(app_.InitInstance());
  EXPECT_EQ(offered, 14);
  CUserHandler* users = CUserHandler::Get();
  ASSERT_NE(users, nullptr);
  EXPECT_EQ(users->UserCode(), "00");
  EXPECT_EQ(SysVarText(SysVar::User_Code), "00");
  EXPECT_FALSE(app_.GetWindow(14)->m_open);
  EXPECT_TRUE(app_.GetWindow(1)->m_open);
  // This is the call that the cancelled choice in the next test produces; none of them here means
  // that the program goes on.
  const auto exits = std::count(host_->calls.begin(), host_->calls.end(), "main post 57665");
  EXPECT_EQ(exits, 0);
  {
    CTableUseScope scope(8, 1);
    // The scope has a block of its own, so base 8 is given back before the save below logs the
    // user out.
    ASSERT_TRUE(scope.Open(false));
    ASSERT_TRUE(GetTable(8)->Seek("00", true, tbl::kSeekExact));
    EXPECT_EQ(GetTable(8)->GetFieldRawByName("INUSE"), "T");
  }
  // The exit logs the user out again.
  ASSERT_TRUE(app_.SaveAllModified());
  EXPECT_FALSE(users->LoggedIn());
}

TEST_F(StartTest, ACancelledUserChoiceAtTheStartEndsTheProgram) {
  SetMode(CSystemApp::kNormalStart);
  // No step: the users window is closed as Esc would.
  ASSERT_TRUE(app_.InitInstance());
  ASSERT_NE(CUserHandler::Get(), nullptr);
  EXPECT_FALSE(CUserHandler::Get()->LoggedIn());
  EXPECT_NE(std::find(host_->calls.begin(), host_->calls.end(), "main post 57665"),
            host_->calls.end());
}

TEST_F(StartTest, AVariablesBaseThatWritesUserCodeLogsNoOneInAtRelogin) {
  SetMode(CSystemApp::kNormalStart);
  host_->modalSteps.push_back([&] {
    CWndBase* users = app_.GetWindow(14);
    host_->PostCommand(users->m_frame, users->KeyToCommand(plat::kVkReturn, true, false));
  });
  ASSERT_TRUE(app_.InitInstance());
  CUserHandler* users = CUserHandler::Get();
  ASSERT_NE(users, nullptr);
  std::string form;
  // The form of the empty password lets LoginAs succeed without a prompt.
  ASSERT_TRUE(pwhash::MakeStoredForm("", &form, 1000));
  {
    CTableUseScope scope(8, 1);
    ASSERT_TRUE(scope.Open(false));
    CDbTable& t = *GetTable(8);
    ASSERT_TRUE(t.Append(false, false, nullptr, nullptr));
    t.SetFieldText(t.FieldIndex("R_CODE"), "05");
    t.SetFieldText(t.FieldIndex("UNAME"), "clerk");
    t.SetFieldText(t.FieldIndex("UPASS"), form);
    ASSERT_TRUE(t.Commit());
    CTableUseScope vars(12, 1);
    // The variables base gets a User_Code of '00', which Relogin will load as if the administrator
    // had logged in.
    ASSERT_TRUE(vars.Open(false));
    CDbTable& v = *GetTable(12);
    ASSERT_TRUE(v.Append(false, false, nullptr, nullptr));
    v.SetFieldText(v.FieldIndex("VAR_NAME"), "User_Code");
    v.SetFieldText(v.FieldIndex("VAR_VALUE"), "'00'");
    ASSERT_TRUE(v.Commit());
  }
  ASSERT_TRUE(users->LoginAs("05"));
  // Changing users from the panel and cancelling keeps the user.
  EXPECT_TRUE(users->Login(1));
  EXPECT_EQ(users->UserCode(), "05");
  // Logout, organisation, variables: the variable says "00", the handler
  // says nobody, and the variable follows the handler.
  ASSERT_TRUE(app_.Relogin(true));
  EXPECT_FALSE(users->LoggedIn());
  EXPECT_EQ(SysVarText(SysVar::User_Code), "");
  // The choice cancelled while changing users after that: nobody was logged
  // in, so the login fails and no one has the administrator's rights.
  ASSERT_TRUE(users->LoginAs("05"));
  EXPECT_FALSE(app_.Relogin(false));
  EXPECT_FALSE(users->LoggedIn());
  EXPECT_NE(app_.CurrentUserCode(), "00");
  EXPECT_NE(SysVarText(SysVar::User_Code), "00");
}
