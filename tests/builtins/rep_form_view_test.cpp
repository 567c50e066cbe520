// The report-form view over a headless table window of the tree base: the
// calculation on show, the result columns, the value panels, typed numbers
// and formulas, and the settings object's life.
#include "forms/RepFormView.h"

#include "app/Period.h"
#include "core/SysVars.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "tests/builtins/rep_form_fixture.h"
#include "wnd/Column.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace bitest {
namespace {

using H = CRepFormHandler;

// The input window answers with a scripted formula.
struct ScriptedView : CRepFormView {
  // Set by a test before it types; it is stored in place of the typed value.
  std::string answer;
  int asked = 0;
  // Answers as if the user had accepted the input, and counts the calls so that a test can see the
  // window was asked for.
  bool AskFormula(CValue* value, int, CCodeArray*) override {
    ++asked;
    *value = CValue(answer);
    return true;
  }
};

// Puts the view on window 45 over the tree base, opened from window 44, whose base 40 supplies the
// column headings. Base 41 holds the report's own record. CanShow has to run before results are
// read, since nothing is calculated in SetUp.
class RepFormViewTest : public RepFormTest {
 protected:
  void SetUp() override {
    RepFormTest::SetUp();
    Build(WorkedExample());
    MakeTable("NODES.DBF", {{"CODE", "C", 4, 0}, {"R_DEC", "N", 2, 0}, {"R_FMT", "N", 1, 0}},
              {{"R001", "0", "3"}});
    nodes_ = Base(41, "NODES.DBF", "NODES");
    nodes_->GoTop();
    // COL2 is empty on purpose, so that the second result column must fall back to a heading of
    // its own.
    MakeTable("HEADS.DBF", {{"COL1", "C", 20, 0}, {"COL2", "C", 20, 0}},
              {{std::string("Сумма"_w), ""}});
    opener_.m_pTable = Base(40, "HEADS.DBF", "HEADS");
    opener_.m_pTable->GoTop();
    // Results are columns 2 and 3, so result n is column 1 + n, as Cell and Type reckon.
    for (const char* name : {"NODE", "N_NAME", "RSUM->REZ", "RSUM->REZ2"}) {
      CColumn c;
      c.m_name = name;
      c.m_type = std::string_view(name).starts_with("RSUM") ? 'N' : 'C';
      window_->m_columns.push_back(std::move(c));
    }
    window_->m_pTable = Tree();
    window_->m_pCaller = &opener_;
    window_->m_open = true;
    view_ = std::make_unique<ScriptedView>();
    view_->m_pOwner = window_.get();
    view_->m_treeBase = 42;
    view_->m_pNodeBase = nodes_;
  }
  // The view goes first: it points to the window and may still be the handler's settings object,
  // so both the window and the handler must outlive it. Is_Print is a system variable and would
  // otherwise stay set after a test that prints.
  void TearDown() override {
    view_.reset();
    window_.reset();
    SetSysVar(SysVar::Is_Print, CValue(false));
    RepFormTest::TearDown();
  }
  // The cell of a result column (1 or 2) on a node.
  CValue Cell(const std::string& node, int n) {
    EXPECT_TRUE(OnNode(node));
    window_->m_colInWork = static_cast<std::int16_t>(1 + n);
    CValue in, out;
    view_->OnColumn(n, &out, &in, false);
    return out;
  }
  void Type(const std::string& node, int n, const CValue& value) {
    ASSERT_TRUE(OnNode(node));
    window_->m_colInWork = static_cast<std::int16_t>(1 + n);
    CValue in(value), out;
    view_->OnColumn(n, &out, &in, false);
  }

  CDbTable* nodes_ = nullptr;
  CTblWnd opener_{44};
  std::unique_ptr<CTblWnd> window_ = std::make_unique<CTblWnd>(45);
  std::unique_ptr<ScriptedView> view_;
};

TEST_F(RepFormViewTest, ShowingCalculatesTheDocumentAndNamesTheResultColumns) {
  // Starts from a panel other than 0, so that the reset made by CanShow can be seen.
  SetSysVar(SysVar::CUR_FMT, CValue(2));
  ASSERT_TRUE(view_->CanShow(0));
  EXPECT_DOUBLE_EQ(ResNum("R00101002", 1), 2469134);
  EXPECT_EQ(SysVarValue(SysVar::CUR_FMT)->GetNumber(), 0);
  EXPECT_EQ(H().m_pSettings, view_.get());
  EXPECT_EQ(Tree()->m_relations.size(), 1u);
  EXPECT_TRUE(window_->m_panelSwitching);
  // The result columns are found and given their headings here, before the window reloads.
  EXPECT_TRUE(view_->BeforeReload());
  EXPECT_EQ(view_->m_firstResultColumn, 2);
  EXPECT_EQ(window_->m_columns[2].m_heading, std::string("Сумма"_w));
  EXPECT_EQ(window_->m_columns[3].m_heading, std::string("Результат 2"_w));
  EXPECT_EQ(window_->m_columns[3].m_setNumber, 2);

  // A writable window shows formulas; printing shows results.
  EXPECT_EQ(Cell("R00101002", 1).Deref().String(), "SUM(1,1)*2");
  SetSysVar(SysVar::Is_Print, CValue(true));
  EXPECT_DOUBLE_EQ(Cell("R00101002", 1).Deref().GetNumber(), 2469134);
}

TEST_F(RepFormViewTest, ThePanelSwitchCyclesThroughThePanelCount) {
  ASSERT_TRUE(view_->CanShow(0));
  for (int expected : {1, 2, 3, 0}) {
    // Cleared on each pass, so that every switch has to ask for a reload itself; the fourth one
    // wraps from panel 3 to 0.
    window_->m_reloadPending = false;
    view_->SwitchPanel();
    EXPECT_EQ(view_->m_panel, expected);
    EXPECT_EQ(SysVarValue(SysVar::CUR_FMT)->GetNumber(), expected);
    EXPECT_TRUE(window_->m_reloadPending);
  }
}

TEST_F(RepFormViewTest, AReadOnlyWindowTakesTypedNumbersOnly) {
  // Makes the second result a typed number, while the first keeps its plain formula; the view
  // treats the two columns differently from here on.
  SetFormula("R00101001", 2, "GETNUMBER,100.00");
  opener_.m_readOnly = true;
  ASSERT_TRUE(view_->CanShow(0));
  view_->NameResultColumns();
  EXPECT_TRUE(window_->m_readOnly);
  EXPECT_EQ(Cell("R00101001", 1).Deref().String(), "1234567");
  EXPECT_DOUBLE_EQ(Cell("R00101001", 2).Deref().GetNumber(), 100);

  // Typing into a formula column is refused, into a typed number's taken.
  ASSERT_TRUE(OnNode("R00101001"));
  // Column 2 holds the plain formula and column 3 the typed number. FilterAction hands back the
  // action it was given when it lets it through.
  window_->m_curCol = 2;
  EXPECT_EQ(view_->FilterAction(CRepFormView::kActionEdit), CRepFormView::kActionRefused);
  window_->m_curCol = 3;
  EXPECT_EQ(view_->FilterAction(CRepFormView::kActionEdit), CRepFormView::kActionEdit);
  // CanEdit lifts the window's read-only state for this one edit, and OnEndEdit below puts it
  // back.
  EXPECT_TRUE(view_->CanEdit(false));
  EXPECT_FALSE(window_->m_readOnly);
  Type("R00101001", 2, CValue(125));
  view_->OnEndEdit();
  EXPECT_TRUE(window_->m_readOnly);
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 2), 125);
  ASSERT_TRUE(OnNode("R00101001"));
  // The number goes back into the formula field with two decimals, so 125 is kept as 125.00.
  EXPECT_EQ(std::string(plat::Trim(Tree()->GetFieldRaw(H().FormulaField(2)))), "GETNUMBER,125.00");
  EXPECT_DOUBLE_EQ(Cell("R00101001", 2).Deref().GetNumber(), 125);

  // A user who may only view the window types nothing.
  window_->m_access = 2;
  EXPECT_EQ(view_->FilterAction(CRepFormView::kActionEdit), CRepFormView::kActionRefused);
}

TEST_F(RepFormViewTest, AnEditedFormulaIsStoredAndTheNodeCalculatedAgain) {
  ASSERT_TRUE(view_->CanShow(0));
  view_->NameResultColumns();
  Cell("R00101002", 1);  // read: formula mode
  view_->answer = "2*3";
  // The "x" is only the keystroke that starts the input; what is stored is the scripted answer.
  Type("R00101002", 1, CValue("x"));
  EXPECT_EQ(view_->asked, 1);
  ASSERT_TRUE(OnNode("R00101002"));
  EXPECT_EQ(std::string(plat::Trim(Tree()->GetFieldRaw(H().FormulaField(1)))), "2*3");
  EXPECT_DOUBLE_EQ(ResNum("R00101002", 1), 6);

  // An unfinished formula is stored all the same, so the user's text is not lost. The node is
  // marked with an error and its last value, 6, remains.
  view_->answer = "2*";
  Type("R00101002", 1, CValue("x"));
  ASSERT_TRUE(OnNode("R00101002"));
  EXPECT_EQ(std::string(plat::Trim(Tree()->GetFieldRaw(H().FormulaField(1)))), "2*");
  EXPECT_TRUE(ResLogical("R00101002", H::kResError));
  EXPECT_DOUBLE_EQ(ResNum("R00101002", 1), 6);  // nothing else changes
}

TEST_F(RepFormViewTest, ErasingAFormulaEmptiesItAndItsValue) {
  ASSERT_TRUE(view_->CanShow(0));
  view_->NameResultColumns();
  Cell("R00101002", 1);  // read: formula mode
  window_->m_colInWork = 2;
  CValue in, out;
  // The last argument asks for erasing: no formula is asked for, and the node's value goes to 0.
  view_->OnColumn(1, &out, &in, true);
  ASSERT_TRUE(OnNode("R00101002"));
  EXPECT_EQ(std::string(plat::Trim(Tree()->GetFieldRaw(H().FormulaField(1)))), "");
  EXPECT_DOUBLE_EQ(ResNum("R00101002", 1), 0);
}

// Only NODE and N_NAME remain, so no result column is found and the first one is -1.
TEST_F(RepFormViewTest, WithoutAResultColumnTheHeadingsStay) {
  window_->m_columns.erase(window_->m_columns.begin() + 2, window_->m_columns.end());
  window_->m_columns[1].m_heading = "Name";
  ASSERT_TRUE(view_->CanShow(0));
  view_->NameResultColumns();
  EXPECT_EQ(view_->m_firstResultColumn, -1);
  EXPECT_EQ(window_->m_columns[1].m_heading, "Name");
}

// Both ways out must clear the handler's pointer, or STRDOC would read its settings from a deleted
// view.
TEST_F(RepFormViewTest, TheViewStopsBeingTheSettingsObjectWhenClosedOrDeleted) {
  ASSERT_TRUE(view_->CanShow(0));
  view_->OnClose();
  EXPECT_EQ(H().m_pSettings, nullptr);
  ASSERT_TRUE(view_->CanShow(0));
  view_.reset();
  EXPECT_EQ(H().m_pSettings, nullptr);
  EXPECT_DOUBLE_EQ(Num("STRDOC(1,1)"), 0);
}

TEST_F(RepFormViewTest, ATextReportAllowsNoPanelSwitch) {
  // Field 0 is CODE; the code "*000" makes this a text report, which has no numbers to scale.
  nodes_->SetFieldText(0, "*000");
  ASSERT_TRUE(nodes_->Commit());
  ASSERT_TRUE(view_->CanShow(0));
  EXPECT_TRUE(view_->IsTextReport());
  EXPECT_FALSE(window_->m_panelSwitching);
}

TEST_F(RepFormViewTest, ClosingFromTheOwnWindowMarksItForReopening) {
  // When the view's own window is its opener, there are no panels, though the report's record
  // still has 3 in R_FMT, and closing leaves both marks on the opener.
  view_->m_ownWindow = 44;  // the opener's number
  ASSERT_TRUE(view_->CanShow(0));
  EXPECT_EQ(view_->m_panelCount, 0);
  view_->OnClose();
  EXPECT_TRUE(opener_.m_reloadPending);
  EXPECT_TRUE(opener_.m_reopenPending);
}

TEST_F(RepFormViewTest, AChangedWorkingPeriodCalculatesTheOwnReportAgain) {
  // Shifting this object moves the working period that the view sees, without the view being given
  // the object.
  CPeriod period;
  view_->m_ownWindow = 44;
  H().m_keepResults = true;
  ASSERT_TRUE(view_->CanShow(0));
  SetFormula("R00101001", 1, "7");
  // Results are kept while the period stays the same, so the new formula 7 does not show yet.
  // After the shift the view drops m_keepResults itself and calculates afresh.
  ASSERT_TRUE(view_->CanShow(1));  // the same period: the results are kept
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 1), 1234567);
  period.ShiftMonths(40, false);
  ASSERT_TRUE(view_->CanShow(1));
  EXPECT_FALSE(H().m_keepResults);
  EXPECT_DOUBLE_EQ(ResNum("R00101001", 1), 7);
}

TEST_F(RepFormViewTest, RecordedReferencesAreClearedAtTheNextIdleUpdate) {
  SetFormula("R00101002", 1, "SUM(9,1)");
  view_->m_useSecond = true;
  ASSERT_TRUE(view_->CanShow(0));
  EXPECT_TRUE(H().m_secondWritten);
  view_->OnIdleUpdate();  // no references window: nothing opens
  EXPECT_FALSE(H().m_secondWritten);
}

}  // namespace
}  // namespace bitest
