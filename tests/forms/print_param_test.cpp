// The print options dialog worked through its client as the headless
// answers play it: what the system variables of printing hold afterwards,
// the enabling of its boxes, its help, and command 33042 of a window.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/SysVars.h"
#include "forms/BlankWnd.h"
#include "forms/PrintParamDlg.h"
#include "platform/HeadlessWndDialogs.h"
#include "platform/StringTable.h"
#include "tests/wnd/tblwnd_fixture.h"

namespace {

using Dlg = plat::IPrintParamDialogClient;

// The variables the dialog edits, held as one value so that a test compares them all and a change
// to one it did not mean to touch fails too. The braced lists of the tests and of Now rely on the
// order of the fields.
struct Vars {
  int first, last, copies;
  bool economy, called, noForm, tree;
  bool operator==(const Vars& o) const {
    return first == o.first && last == o.last && copies == o.copies && economy == o.economy &&
           called == o.called && noForm == o.noForm && tree == o.tree;
  }
};

// GoogleTest prints a failed comparison through this: kStart reads "2..3 x1 e1 c0 n0 t0".
std::ostream& operator<<(std::ostream& out, const Vars& v) {
  return out << v.first << ".." << v.last << " x" << v.copies << " e" << v.economy << " c"
             << v.called << " n" << v.noForm << " t" << v.tree;
}

class PrintParamTest : public wndtest::TblWndTest {
 protected:
  void Set(const Vars& v) {
    SetSysVar(SysVar::Pg_Start, CValue(v.first));
    SetSysVar(SysVar::Pg_Finish, CValue(v.last));
    SetSysVar(SysVar::Copy_Print, CValue(v.copies));
    SetSysVarLogical(SysVar::Min_Page, v.economy);
    SetSysVarLogical(SysVar::Print_Nxt, v.called);
    SetSysVarLogical(SysVar::No_Blank, v.noForm);
    SetSysVarLogical(SysVar::Is_Tree, v.tree);
  }
  static Vars Now() {
    return {SysVarInt(SysVar::Pg_Start),       SysVarInt(SysVar::Pg_Finish),
            SysVarInt(SysVar::Copy_Print),     SysVarLogical(SysVar::Min_Page),
            SysVarLogical(SysVar::Print_Nxt),  SysVarLogical(SysVar::No_Blank),
            SysVarLogical(SysVar::Is_Tree)};
  }
  // The answer must be queued before EditPrintParams runs, because the headless dialog plays it
  // while open. Returning true stands for OK and false for Cancel.
  bool Run(std::function<bool(Dlg&)> answer, CWndBase* caller = nullptr) {
    dialogs->printParamAnswers.push_back(std::move(answer));
    return EditPrintParams(caller);
  }
  void TearDown() override {
    // The print window belongs to the test or the fixture, so the pointer is dropped before the
    // base class tears down.
    app_.m_pPrintWindow = nullptr;
    TblWndTest::TearDown();
  }
  plat::ScopedHeadlessWndDialogs dialogs;
};

// A range other than 1 to 9999, so that "all pages" starts unticked and a reset to the full range
// shows.
const Vars kStart{2, 3, 1, true, false, false, false};

// steps works the open dialog, ok says whether its values are accepted and want is what the
// variables hold afterwards. For a refused value want equals start, since the values that were
// valid must not be written either.
TEST_F(PrintParamTest, OkWritesTheVariablesAndARefusedValueWritesNothing) {
  struct Case {
    const char* name;
    Vars start;
    std::function<void(Dlg&)> steps;
    bool ok;
    Vars want;
    // Both stay 0 where nothing is refused, which skips the message check. The lower limit can
    // depend on another box: with first page 2, a last page of 1 is refused against 2 to 9999.
    int low = 0, high = 0;  // the range of a refused value
  };
  const Case cases[] = {
      {"all pages kept", {1, 9999, 1, false, false, false, false},
       [](Dlg& d) {
         // The range 1 to 9999 opens with the box ticked and both page boxes closed. Unticking
         // opens them but keeps their numbers, so OK writes the same range back.
         EXPECT_TRUE(d.Checked(Dlg::kAllPages));
         EXPECT_FALSE(d.IsEnabled(Dlg::kFirstPage) || d.IsEnabled(Dlg::kLastPage));
         d.CheckSet(Dlg::kAllPages, false);
         EXPECT_TRUE(d.IsEnabled(Dlg::kFirstPage) && d.IsEnabled(Dlg::kLastPage));
         EXPECT_EQ(d.Text(Dlg::kFirstPage) + "/" + d.Text(Dlg::kLastPage), "1/9999");
       },
       true, {1, 9999, 1, false, false, false, false}},
      {"copies and economy", kStart,
       [](Dlg& d) {
         EXPECT_FALSE(d.Checked(Dlg::kAllPages));
         d.Typed(Dlg::kCopies, "2");
         d.CheckSet(Dlg::kEconomy, false);
         d.CheckSet(Dlg::kCalledTable, true);
       },
       true, {2, 3, 2, false, true, false, false}},
      {"all pages ticked", kStart,
       [](Dlg& d) {
         d.CheckSet(Dlg::kAllPages, true);
         EXPECT_EQ(d.Text(Dlg::kFirstPage) + "/" + d.Text(Dlg::kLastPage), "1/9999");
       },
       true, {1, 9999, 1, true, false, false, false}},
      {"boxes without a print window", kStart,
       [](Dlg& d) {
         // No print window is set here, so both boxes are the user's to change and their ticks
         // reach the variables.
         EXPECT_TRUE(d.IsEnabled(Dlg::kNoForm) && d.IsEnabled(Dlg::kSubLevels));
         d.CheckSet(Dlg::kNoForm, true);
         d.CheckSet(Dlg::kSubLevels, true);
       },
       true, {2, 3, 1, true, false, true, true}},
      {"last below first", kStart, [](Dlg& d) { d.Typed(Dlg::kLastPage, "1"); }, false, kStart,
       2, 9999},
      {"no copies", kStart, [](Dlg& d) { d.Typed(Dlg::kCopies, "0"); }, false, kStart,
       1, 100},
      {"too many copies", kStart, [](Dlg& d) { d.Typed(Dlg::kCopies, "101"); }, false, kStart,
       1, 100},
      {"first page 1000", kStart, [](Dlg& d) { d.Typed(Dlg::kFirstPage, "1000"); }, false,
       kStart, 1, 999},
      {"first page 0", kStart, [](Dlg& d) { d.Typed(Dlg::kFirstPage, "0"); }, false, kStart,
       1, 999},
      {"a text for copies", kStart, [](Dlg& d) { d.Typed(Dlg::kCopies, "два"); }, false,
       kStart, 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(c.start);
    // Without this, front() below could be the message of an earlier case.
    ui_->ClearRecords();
    int refused = 0;
    dialogs->printParamAnswers.push_back([&](Dlg& d) {
      c.steps(d);
      if (!c.ok) {
        // The answer calls Ok itself, because a refusal leaves the dialog open and the check has
        // to happen while it is.
        EXPECT_FALSE(d.Ok(&refused));  // the dialog stays open
        EXPECT_NE(refused, 0);
      }
      // After a refusal the run still has to end, and false leaves the dialog as Cancel does.
      return c.ok;
    });
    EXPECT_EQ(EditPrintParams(nullptr), c.ok);
    EXPECT_EQ(Now(), c.want);
    if (c.high) {
      ASSERT_FALSE(ui_->messages.empty());
      EXPECT_EQ(ui_->messages.front().text, plat::LoadTemplate(2340, {c.low, c.high}));
    }
  }
}

// Covers a typed number, a tick that also resets the page boxes and a plain tick: none may reach
// the variables before OK.
TEST_F(PrintParamTest, CancelChangesNoVariable) {
  Set(kStart);
  EXPECT_FALSE(Run([](Dlg& d) {
    d.Typed(Dlg::kCopies, "5");
    d.CheckSet(Dlg::kAllPages, true);
    d.CheckSet(Dlg::kNoForm, true);
    return false;
  }));
  EXPECT_EQ(Now(), kStart);
}

// With a print window set, the sub-levels box follows that window's m_tree, and the no-form box is
// closed and only shows a state. For the plain window Is_Tree goes from true to false, even though
// the step tries to tick the closed box.
TEST_F(PrintParamTest, APrintWindowOwnsTheSubLevelsAndLeavesNoBlankAlone) {
  MakeBase({{"0001", "1", "a"}});
  CTblWnd& table = MakeWindow();
  CBlankWnd form{18};
  // The key begins with five zeros. With this form as the caller the no-form box shows ticked, yet
  // OK leaves No_Blank false.
  form.m_startKey = CValue(std::string("00000123"));
  struct Case {
    const char* name;
    bool tree;
    CWndBase* caller;
    bool tick;
    bool wantEnabled, wantTree, wantNoFormTicked;
  };
  const Case cases[] = {
      {"tree window", true, nullptr, true, true, true, false},
      {"plain window", false, nullptr, true, false, false, false},
      {"form of 00000 keys", false, &form, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Is_Tree starts true so that a false afterwards was really written, and No_Blank starts false
    // so that a tick leaking into it would show.
    Set({2, 3, 1, false, false, false, true});
    table.m_tree = c.tree;
    app_.m_pPrintWindow = &table;
    EXPECT_TRUE(Run(
        [&](Dlg& d) {
          EXPECT_EQ(d.IsEnabled(Dlg::kSubLevels), c.wantEnabled);
          EXPECT_EQ(d.Checked(Dlg::kSubLevels), c.wantEnabled);
          EXPECT_FALSE(d.IsEnabled(Dlg::kNoForm));
          EXPECT_EQ(d.Checked(Dlg::kNoForm), c.wantNoFormTicked);
          d.CheckSet(Dlg::kSubLevels, c.tick);
          return true;
        },
        c.caller));
    EXPECT_EQ(SysVarLogical(SysVar::Is_Tree), c.wantTree);
    EXPECT_FALSE(SysVarLogical(SysVar::No_Blank));
  }
}

// m_f1Pressed separates the two kinds of help: the first request uses it up and asks for the
// dialog's topic, the second finds it cleared and asks for the control's. In each pair the bool
// tells whether the help is a popup.
TEST_F(PrintParamTest, HelpAsksTheDialogsTopicFromF1AndAControlsAsAPopup) {
  Set(kStart);
  Run([&](Dlg& d) {
    app_.m_f1Pressed = true;
    d.Help(0);
    d.Help(Dlg::kCopies);  // the F1 flag went with the first request
    return false;
  });
  const std::vector<std::pair<int, bool>> want = {{0x20000 + 114, false},
                                                  {0x50000 + Dlg::kCopies, true}};
  EXPECT_EQ(ui_->helpCalls, want);
}

TEST_F(PrintParamTest, Command33042OpensTheDialogWithTheWindowAsCaller) {
  MakeBase({{"0001", "1", "a"}});
  CTblWnd& table = MakeWindow();
  CBlankWnd form{18};
  form.m_startKey = CValue(std::string("00000"));
  Set(kStart);
  app_.m_pPrintWindow = &table;
  // The print window is the table in both rounds, so only the caller differs, and the no-form tick
  // tells which window was passed.
  for (CWndBase* window : {static_cast<CWndBase*>(&table), static_cast<CWndBase*>(&form)}) {
    bool noFormTicked = false;
    dialogs->printParamAnswers.push_back([&](Dlg& d) {
      noFormTicked = d.Checked(Dlg::kNoForm);
      return false;
    });
    window->DoCommand(33042);
    EXPECT_EQ(noFormTicked, window == &form);  // only the form of "00000" keys ticks it
  }
  // noFormTicked starts false, so the table's round would pass even if no dialog had opened; the
  // count rules that out.
  EXPECT_EQ(dialogs->printParamRuns, 2);
}

}  // namespace
