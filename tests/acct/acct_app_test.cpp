// The accounting application's hooks: the base and window factories, the
// command table, the help contexts, the paths, the organisation's opening
// and the About box.
#include <gtest/gtest.h>

#include <filesystem>

#include "acct/AcctApp.h"
#include "acct/AcctTables.h"
#include "app/MenuHandler.h"
#include "core/SysVars.h"
#include "db/TableRegistry.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "tests/acct/acct_fixture.h"
#include "wnd/FieldFmtHandler.h"
#include "wnd/TblWnd.h"
#include "wnd/ValueListView.h"

using namespace plat::literals;

namespace accttest {
namespace {

// Calls the accounting application's overrides on tables and windows that the tests number
// themselves, and checks what each hook claims, creates or leaves alone. Two tests go through
// LoadBasesRegister, so the handler factory runs as it does for a written register; others hand a
// table or a window straight to the hook. A hook's return value says only that the call was
// claimed, so effects are read separately, from reload and reopen flags, recorded messages and
// dialog requests. Tests that compare period bounds call OpenYear first, because it ends the
// initialising of the period.
class AcctAppTest : public AcctTest {
 protected:
  // A row of the register of bases.
  static Row BaseRow(const std::string& id, const std::string& alias) {
    return apptest::AppTest::Base(id, alias);
  }
};

// A handler of no accounting class, to see what the hook leaves alone.
class OtherHandler : public CTblHandler {
 public:
  using CTblHandler::CTblHandler;
};

TEST_F(AcctAppTest, TheBaseFactoryGivesEachListedBaseItsHandlerAndLeavesTheOthers) {
  WriteBases({BaseRow("4", "MENU"), BaseRow("33", "B33"), BaseRow("28", "B28"), BaseRow("29", "B29"),
              BaseRow("32", "FDOCS"), BaseRow("46", "OPCHOICE"), BaseRow("71", "B71")});
  ASSERT_TRUE(app_->LoadBasesRegister());
  struct Case {
    int base;
    bool fieldFormats;
    // Wider than fieldFormats: base 4 is {false, true}, since it has a handler but of another
    // class, while 33 is {false, false} and has none.
    bool anyHandler;
  } cases[] = {{32, true, true},   {33, false, false}, {29, false, false}, {28, false, false},
               {46, false, false}, {71, false, false}, {4, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    CDbTable* t = GetTable(c.base);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(dynamic_cast<CFieldFmtHandler*>(t->m_pHandler) != nullptr, c.fieldFormats);
    EXPECT_EQ(t->m_pHandler != nullptr, c.anyHandler);
    EXPECT_FALSE(t->HasTreeSource());
  }
  EXPECT_NE(dynamic_cast<CMenuHandler*>(GetTable(4)->m_pHandler), nullptr);
}

TEST_F(AcctAppTest, TheHookAnswersForABaseItDoesNotListWhetherItHasAHandler) {
  for (int base : {28, 46, 71}) {
    SCOPED_TRACE(base);
    CDbTable* t = GetTable(base);
    // No register is loaded in this test, so the number is set by hand; the hook gets only the
    // table and has no other argument to tell the base by.
    t->m_tableNumber = base;
    EXPECT_FALSE(app_->CreateTableHandler(t));
    EXPECT_EQ(t->m_pHandler, nullptr);
    auto* own = new OtherHandler(t);
    t->m_pHandler = own;
    EXPECT_TRUE(app_->CreateTableHandler(t));
    EXPECT_EQ(t->m_pHandler, own);  // left as it was
  }
  CDbTable* formats = GetTable(32);
  formats->m_tableNumber = 32;
  EXPECT_TRUE(app_->CreateTableHandler(formats));
  EXPECT_NE(dynamic_cast<CFieldFmtHandler*>(formats->m_pHandler), nullptr);
}

TEST_F(AcctAppTest, ASecondRecordOfABaseReplacesItsHandler) {
  WriteBases({BaseRow("32", "FDOCS"), BaseRow("32", "FDOCS2")});
  ASSERT_TRUE(app_->LoadBasesRegister());
  CDbTable* t = GetTable(32);
  EXPECT_EQ(t->m_alias, "FDOCS2");
  EXPECT_NE(dynamic_cast<CFieldFmtHandler*>(t->m_pHandler), nullptr);
  // The handler left after the second record must point back at the table it hangs on.
  EXPECT_EQ(t->m_pHandler->m_pTable, t);
}

TEST_F(AcctAppTest, TheFirstAttachMakesThePeriodActiveOnce) {
  OpenYear();
  // Base 28 gets no handler, so the activation below comes with the call itself and not with a
  // handler being made.
  GetTable(28)->m_tableNumber = 28;
  EXPECT_FALSE(g_pPeriod->OnCommand(39, 2));  // not active yet: no step
  EXPECT_EQ(Bounds(), "01.03.2004-31.03.2004");
  app_->CreateTableHandler(GetTable(28));
  EXPECT_TRUE(g_pPeriod->m_active);
  // The pending flag drops together with the activation, which leaves nothing for a later attach
  // to trigger.
  EXPECT_FALSE(g_pPeriod->m_activationPending);
  EXPECT_TRUE(g_pPeriod->OnCommand(39, 2));
  EXPECT_EQ(Bounds(), "01.04.2004-30.04.2004");
  // A later attach leaves the period as the user set it.
  g_pPeriod->m_active = false;
  app_->CreateTableHandler(GetTable(28));
  EXPECT_FALSE(g_pPeriod->m_active);
}

TEST_F(AcctAppTest, AWindowTheTableDoesNotListKeepsTheEnginesChoice) {
  auto* values = Add<CWndBase>(19);
  ASSERT_TRUE(values->CreateViewHandler());
  EXPECT_NE(dynamic_cast<CValueListView*>(values->View()), nullptr);
  auto* plain = Add<CWndBase>(28);
  // Starts as true so that the false expected below proves the hook wrote to it.
  bool attempted = true;
  EXPECT_FALSE(app_->CreateViewHandler(plain, &attempted));
  EXPECT_FALSE(attempted);
  // Success does not imply a view: for this window the call returns true and View() stays null.
  ASSERT_TRUE(plain->CreateViewHandler());
  EXPECT_EQ(plain->View(), nullptr);
}

// Every number of the accounting command table, as the engine's routing
// must see it claimed.
const int kListed[] = {33100, 33110, 33111, 33122, 33123, 33127, 33135, 33136, 33137, 33138,
                       33141, 33144, 33145, 33149, 33150, 33151, 33176, 33177, 33178, 33179,
                       33190, 33191, 33192, 33193, 33194, 33195};

TEST_F(AcctAppTest, TheCommandTableClaimsExactlyItsNumbers) {
  auto* w = Add(2);
  for (int command : kListed) {
    EXPECT_TRUE(app_->OnWindowCommand(w, command)) << command;
    EXPECT_FALSE(w->m_reloadPending || w->m_reopenPending) << command;
  }
  // Numbers beside listed ones, such as 33101 after 33100 and 33139 after 33138, are refused, so a
  // claim by range instead of by entry would fail here.
  for (int command : {33099, 33101, 33139, 33180, 33000})
    EXPECT_FALSE(app_->OnWindowCommand(w, command)) << command;
  // The first loop shows that no listed number is missing; the equal size shows that the table has
  // no further entries.
  ASSERT_EQ(AcctCommandTable().size(), std::size(kListed));
}

TEST_F(AcctAppTest, ThePeriodCommandReopensTheCallingWindowAfterOkOnly) {
  OpenYear();
  struct Case {
    int window;
    bool ok;
    int reopens;
  } cases[] = {{2, true, 1}, {1, true, 0}, {2, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window) + (c.ok ? " ok" : " cancel"));
    auto* w = Add(c.window);
    // The list is changed before the answer is given, so the cancelled case also proves that a
    // choice made in the dialog is dropped. Capturing c by reference works because the command
    // runs the dialog within the same pass.
    dialogs_->periodAnswers.push_back([&c](plat::IPeriodDialogClient& client) {
      client.ComboChanged(plat::IPeriodDialogClient::kQuarterList, 2);
      return c.ok;
    });
    EXPECT_TRUE(app_->OnWindowCommand(w, 33100));
    EXPECT_EQ(w->reopens, c.reopens);
    // The reopening happens at once through Reopen, which PickWnd counts, and is not left to the
    // flags.
    EXPECT_FALSE(w->m_reloadPending || w->m_reopenPending);
    EXPECT_EQ(Bounds(), c.ok ? "01.04.2004-30.06.2004" : "01.03.2004-31.03.2004");
    // Back to March, because the cancelled case expects 01.03.2004-31.03.2004 and would otherwise
    // still see the second quarter set by the case before it.
    g_pPeriod->SetPeriod(3, 0, 0, false, true);
  }
  EXPECT_EQ(dialogs_->periodRuns, 3);
}

TEST_F(AcctAppTest, TheYearEndQuestionsAreAskedInsideTheBusyScopeAndNoChangesNothing) {
  auto* w = Add<CTblWnd>(40, true, 2);
  struct Case {
    int command;
    int question;
    plat::MsgResult answer;
  } cases[] = {{33135, 825, plat::MsgResult::No},
               {33176, 833, plat::MsgResult::No},
               {33135, 825, plat::MsgResult::Yes}};  // no action yet: still nothing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ui_->ClearRecords();
    // The host lives for the whole test and its counter adds up, so without this the second case
    // would read 2.
    host_->waitShown = 0;
    host_->statusText.clear();
    ui_->messageAnswers.push_back(c.answer);
    EXPECT_TRUE(app_->OnWindowCommand(w, c.command));
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text, plat::LoadString(c.question));
    EXPECT_EQ(ui_->messages[0].defaultButton, 1);  // No
    EXPECT_EQ(host_->waitShown, 1);
    // One showing and a depth of zero together mean that the busy scope was entered once and left
    // again, whatever the answer was.
    EXPECT_EQ(host_->waitDepth, 0);
    EXPECT_EQ(host_->statusText, plat::LoadString(786));
    EXPECT_FALSE(w->m_reloadPending || w->m_reopenPending);
  }
}

TEST_F(AcctAppTest, ACommandSentWhereItDoesNotBelongIsClaimedAndDoesNothing) {
  auto* w49 = Add(49);
  auto* w2 = Add(2);
  Add(84, false);
  struct Case {
    CWndBase* window;
    int command;
  } cases[] = {{w49, 33138}, {w2, 33177}, {w2, 33178}, {w2, 33149}, {w2, 33110}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_TRUE(app_->OnWindowCommand(c.window, c.command));
    EXPECT_FALSE(c.window->m_reloadPending || c.window->m_reopenPending);
  }
  // Messages are not cleared between the cases, so this one check covers all five commands.
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(AcctAppTest, HelpContextsOfTheAccountingWindows) {
  SetSysVar(SysVar::N_FORM, CValue(13));
  struct Case {
    int window;
    bool helpTopic;
    bool answered;
    int context;
  } cases[] = {{33, false, true, 131210}, {33, true, true, 131210}, {56, true, true, 131210},
               {9, true, true, 65801},    {8, true, false, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    auto* w = Add(c.window);
    w->m_helpTopic = c.helpTopic;
    // A value no case expects from an answer: window 8 is not answered and must leave it at -7.
    int context = -7;
    EXPECT_EQ(app_->GetHelpContext(w, &context), c.answered);
    EXPECT_EQ(context, c.context);
  }
}

TEST_F(AcctAppTest, InitPathsSetsTheHelpFileAndMakesTheTemporaryFolder) {
  SetSysVarText(SysVar::TMP_DIR, "C:\\TMP\\ACCT\\");
  app_->InitPaths();
  // The expected folder is the root of C, which the fixture gives as Sys_Dir.
  EXPECT_EQ(app_->m_helpFile, "C:\\TALM.HLP");
  EXPECT_TRUE(std::filesystem::is_directory(Disk("C:\\TMP\\ACCT")));
}

TEST_F(AcctAppTest, OpeningTheOrganisationSetsTheGoodsFolderAndTheYearFolder) {
  struct Case {
    bool two;
    const char* dir;
  } cases[] = {{true, "C:\\GOODS\\"}, {false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.two);
    SetSysVarLogical(SysVar::IsTwo, c.two);
    SetSysVarText(SysVar::Two_Dir, "C:\\GOODS\\");
    app_->OnDatabaseOpened();
    EXPECT_EQ(AcctSettingLogical(AcctSetting::ISGOODS), c.two);
    EXPECT_EQ(AcctSettingText(AcctSetting::G_DIR), c.dir);
  }
  EXPECT_EQ(SysVarText(SysVar::Y_DIR), "C:\\WORK\\2004\\");
  EXPECT_TRUE(std::filesystem::is_directory(Disk("C:\\WORK\\2004")));
  EXPECT_EQ(g_pPeriod->m_caption, "Март 2004 г."_w);
}

TEST_F(AcctAppTest, OpeningTheOrganisationMarksAnOpenWindow1ForReopening) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open);
    // Add deletes the window made in the pass before, so both flags start fresh. They must equal
    // open: a closed window 1 is not marked.
    auto* first = Add(1, open);
    app_->OnDatabaseOpened();
    EXPECT_EQ(first->m_reloadPending, open);
    EXPECT_EQ(first->m_reopenPending, open);
  }
}

TEST_F(AcctAppTest, TheAboutCommandIsTheApplicationsAndShowsTheAboutBox) {
  EXPECT_TRUE(app_->HandlesAppCommand(57664));
  EXPECT_FALSE(app_->HandlesAppCommand(57665));
  EXPECT_FALSE(app_->OnAppCommand(57665));
  EXPECT_TRUE(app_->OnAppCommand(57664));
  // Exactly one request, although OnAppCommand was called twice: the refused 57665 showed nothing.
  ASSERT_EQ(dialogs_->aboutRequests.size(), 1u);
  const plat::AboutRequest& about = dialogs_->aboutRequests[0];
  EXPECT_EQ(about.caption, "О программе"_w);
  EXPECT_EQ(about.icon, 128);
  // The program's name and the version the build is made as.
  EXPECT_EQ(about.title, std::string("Tesk System+, версия "_w) + TESK_VERSION);
  EXPECT_EQ(about.text, plat::LoadString(845) + "\n" + plat::LoadString(846));
  // Ties the string resource to the name written out in the expected title, so the two cannot
  // drift apart.
  EXPECT_EQ(plat::LoadString(844), "Tesk System+");
}

}  // namespace
}  // namespace accttest
