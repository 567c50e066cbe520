// The goods lines of a register document (window 74) opened from its card
// (window 56) over the delivered windows register, and the goods chosen
// into it from the goods of a group (window 73): the example organisation's
// waybill 1, the register's document 000002 of kind "22".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acct/AcctSettings.h"
#include "acct/GoodsGroupView.h"
#include "acct/JournalView.h"
#include "acct/RegGoodsView.h"
#include "core/SysVars.h"
#include "platform/HeadlessFrameHost.h"
#include "tests/acct/doc_fixture.h"
#include "tests/acct/window_cells.h"
#include "wnd/TblWnd.h"

namespace accttest {
namespace {

// Drives the chain of windows from the register (49) through a card (56) to the goods lines (74),
// and from there to the groups (72) and their goods (73). Prepare fixes the document's journal
// mark and kind first, since the windows take their mode from these as they open. OpenLines then
// builds the chain and keeps the register and the card, so a test can see what closing the lines
// passes up to them. Choose acts as the user picking goods, and LinesOf reads the stored lines
// back as text for comparison.
class DocumentGoodsTest : public DocTest {
 public:
  void SetUp() override {
    DocTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app_->LoadWindowsRegister());
    ui_->ClearRecords();
  }
  void TearDown() override {
    // The reverse of the order of opening, so a window is closed before the one it was opened
    // from.
    for (int n : {73, 72, 74, 56, 49})
      if (CWndBase* w = app_->GetWindow(n); w && w->m_open) w->Close();
    DocTest::TearDown();
  }
  static CDbTable& Lines() { return *GetTable(62); }

  // The document of waybill 1 as a fixture: out of the journal unless
  // posted, of kind kind.
  static void Prepare(bool posted, const char* kind = "22") {
    ASSERT_TRUE(StandOn("000002"));
    Doc().SetFieldTextByName("ISCONT", posted ? "T" : "F");
    Doc().SetFieldTextByName("D_TYPE", kind);
    ASSERT_TRUE(Doc().Commit(true));
  }
  // Window 49 on the document, its card, and window 74 opened from the card.
  CTblWnd* OpenLines() {
    // The window is fetched only after a successful opening, so a refusal ends as null here and
    // not as a closed window used by mistake.
    register_ = dynamic_cast<CTblWnd*>(app_->OpenWindow(49, nullptr, false) ? app_->GetWindow(49) : nullptr);
    if (!register_) return nullptr;
    register_->SetCurrentRow(0);  // 000002
    if (!register_->GoIn()) return nullptr;
    card_ = app_->GetWindow(56);
    if (!card_ || !card_->m_open || !app_->OpenWindow(CRegGoodsView::kWindow, card_, false)) return nullptr;
    return dynamic_cast<CTblWnd*>(app_->GetWindow(CRegGoodsView::kWindow));
  }
  static CRegGoodsView& View(CTblWnd& w) { return *dynamic_cast<CRegGoodsView*>(w.View()); }

  // Chooses the goods code from group's goods: window 72 opened for a
  // choice from the lines, window 73 from 72, Enter on the goods; the
  // choice's action.
  int Choose(CTblWnd& lines, const char* group, const char* code) {
    CWndBase* groups = app_->GetWindow(72);
    CWndBase* goods = app_->GetWindow(73);
    // The fourth argument opens the window for a choice. -1 is this helper's own failure, distinct
    // from the 0 a view returns when it has nothing to choose into.
    if (!groups || !goods || !OpenWindow(groups, &lines, false, true, nullptr, false)) return -1;
    CDbTable& g = *GetTable(60);
    g.SetOrder(1);
    // The goods window shows the goods of the current group, so the group's record has to be found
    // before window 73 opens.
    if (!g.Seek(group, true, tbl::kSeekExact) || !OpenWindow(goods, groups, false, true, nullptr, false)) return -1;
    auto* table = dynamic_cast<CTblWnd*>(goods);
    int row = 0;
    while (row < table->GetRowCount() && (table->SetCurrentRow(row), Text(*GetTable(61), "T_CODE") != code)) ++row;
    if (row == table->GetRowCount()) return -1;
    const int action = goods->View()->GetChoiceAction();
    groups->Close();
    return action;
  }
  static std::string Text(CDbTable& t, const char* field) {
    return plat::AnsiToUtf8(plat::Trim(t.GetFieldStringByName(field)));
  }
  // The document's lines: code, kind, the two prices and the two rates.
  static std::vector<std::string> LinesOf(const char* code) {
    std::vector<std::string> out;
    CDbTable& l = Lines();
    l.SetOrder(1);
    // Keys in order 1 begin with the document's code, so a partial search lands on its first line
    // and the loop runs until another document's line or the end.
    for (bool found = l.Seek(code, true); found && !l.IsEof() && Text(l, "T_VOL") == code; l.Skip()) {
      out.push_back(Text(l, "T_CODE") + "|" + Text(l, "D_TYPE") + "|" + Text(l, "T_QUANT") + "|" + Text(l, "T_PRICE") +
                    "|" + Text(l, "T_PRICE2") + "|" + Text(l, "T_NDS") + "|" + Text(l, "T_NDS2"));
    }
    return out;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the host outlives the
  // windows that are closed there.
  plat::ScopedHeadlessFrameHost host_;
  CTblWnd* register_ = nullptr;
  CWndBase* card_ = nullptr;
};

TEST_F(DocumentGoodsTest, TheLinesOfASaleShowItsPricesAndAGoodsChosenJoinsUnlessTheDocumentHasIt) {
  Prepare(false);
  CTblWnd* w = OpenLines();
  ASSERT_NE(w, nullptr) << g_pEvaluator->m_detail;
  EXPECT_FALSE(AcctSettingLogical(AcctSetting::INPRICE));
  EXPECT_TRUE(w->m_panelSwitching);
  EXPECT_FALSE(w->m_readOnly);
  EXPECT_FALSE(w->m_appendRows);
  EXPECT_EQ(ShownCell(*w, 0, FindNamedColumn(*w, "TCATALOG->T_NAME")), "Чайник электрический");
  // A sale shows the second price column and hides the first, in step with INPRICE being false.
  EXPECT_TRUE(w->m_columns[static_cast<std::size_t>(FindNamedColumn(*w, "T_PRICE"))].m_hidden);
  EXPECT_FALSE(w->m_columns[static_cast<std::size_t>(FindNamedColumn(*w, "T_PRICE2"))].m_hidden);
  const std::vector<std::string> delivered = LinesOf("000002");
  ASSERT_EQ(delivered.size(), 2u);

  // G0001 is already among the lines: the window stays open as after a successful choice, but
  // nothing is added.
  EXPECT_EQ(Choose(*w, "B0002", "G0001"), CGoodsGroupView::kActionStay);
  EXPECT_EQ(LinesOf("000002"), delivered);
  // Emptied so that the true value checked at the end can come from the second choice alone.
  SetSysVar(SysVar::Last_S, CValue());
  EXPECT_EQ(Choose(*w, "B0004", "G0003"), CGoodsGroupView::kActionStay);
  std::vector<std::string> expected = delivered;
  // The new line has the document's kind and both prices, while its quantity is blank until the
  // user types one.
  expected.push_back("G0003|22||2950.00|3540.00||18.00");  // no VAT in the first column
  EXPECT_EQ(LinesOf("000002"), expected);
  EXPECT_TRUE(SysVarLogical(SysVar::Last_S));
}

TEST_F(DocumentGoodsTest, AReturnOrAnOpeningTakesTheSameGoodsTwice) {
  for (const char* kind : {"21", "10"}) {
    SCOPED_TRACE(kind);
    Prepare(false, kind);
    CTblWnd* w = OpenLines();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(View(*w).IsReturn());
    // Counted before the choices, because lines added for the first kind are still in the document
    // when the second kind is tried.
    const std::size_t before = LinesOf("000002").size();
    ASSERT_EQ(Choose(*w, "B0004", "G0003"), CGoodsGroupView::kActionStay);
    ASSERT_EQ(Choose(*w, "B0004", "G0003"), CGoodsGroupView::kActionStay);
    const std::vector<std::string> lines = LinesOf("000002");
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before], lines[before + 1]);
    // Nine characters cover the goods code, the kind and both separators, as in "G0003|21|".
    EXPECT_EQ(lines[before].substr(0, 9), std::string("G0003|") + kind + "|");
    // The next kind is written to the document and has to be picked up by newly opened windows.
    register_->Close();
  }
}

TEST_F(DocumentGoodsTest, TheGoodsWindowChoosesIntoADocumentOnlyUnderItsLines) {
  Prepare(false);
  CWndBase* groups = app_->GetWindow(72);
  CWndBase* goods = app_->GetWindow(73);
  ASSERT_TRUE(groups && goods);
  CDbTable& g = *GetTable(60);
  // Both ways of opening lack a lines window above the groups. Even when opened for a choice there
  // is no document to add to, so the action must be 0.
  for (bool forChoice : {false, true}) {
    ASSERT_TRUE(OpenWindow(groups, nullptr, false, forChoice, nullptr, false));
    g.SetOrder(1);
    ASSERT_TRUE(g.Seek("B0004", true, tbl::kSeekExact));
    ASSERT_TRUE(OpenWindow(goods, groups, false, forChoice, nullptr, false));
    EXPECT_EQ(goods->View()->GetChoiceAction(), 0) << forChoice;
    groups->Close();
  }
}

TEST_F(DocumentGoodsTest, APostedDocumentOrAViewOnlyCardLeavesTheLinesAsTheyAre) {
  for (bool posted : {true, false}) {
    SCOPED_TRACE(posted);
    // In the second pass the document is out of the journal, so the card's view-only state is the
    // one reason left for read-only lines.
    Prepare(posted);
    if (!posted) {
      // The card opened view-only.
      ASSERT_TRUE(app_->OpenWindow(49, nullptr, false));
      auto* docs = dynamic_cast<CTblWnd*>(app_->GetWindow(49));
      docs->SetCurrentRow(0);
      ASSERT_TRUE(docs->GoIn());
      // Set before window 74 opens, because the lines take the state over from their opener at
      // that moment.
      app_->GetWindow(56)->m_readOnly = true;
      ASSERT_TRUE(app_->OpenWindow(CRegGoodsView::kWindow, app_->GetWindow(56), false));
    }
    CTblWnd* w = posted ? OpenLines() : dynamic_cast<CTblWnd*>(app_->GetWindow(CRegGoodsView::kWindow));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->m_readOnly);
    EXPECT_TRUE(View(*w).IsViewOnly());
    ASSERT_TRUE(StandOn("000002"));
    // A total that cannot come from the lines serves as a marker: had closing recalculated the
    // document, 1.00 would be gone.
    Doc().SetFieldTextByName("D_SUM1", "1.00");
    ASSERT_TRUE(Doc().Commit(true));
    // Claims a change on purpose, so it is the view-only state and not the lack of changes that
    // holds the recalculation back.
    w->m_modified = true;
    w->Close();
    ASSERT_TRUE(StandOn("000002"));
    EXPECT_EQ(N("D_SUM1"), 1.0);
    EXPECT_FALSE(app_->GetWindow(56)->m_reloadPending);
    app_->GetWindow(49)->Close();
  }
}

TEST_F(DocumentGoodsTest, ClosingWithoutAChangeLeavesTheDocumentAndTheCard) {
  Prepare(false);
  CTblWnd* w = OpenLines();
  ASSERT_NE(w, nullptr);
  // The same marker in an editable window, this time without m_modified: closing recalculates only
  // after a change.
  Doc().SetFieldTextByName("D_SUM1", "1.00");
  ASSERT_TRUE(Doc().Commit(true));
  w->Close();
  ASSERT_TRUE(StandOn("000002"));
  EXPECT_EQ(N("D_SUM1"), 1.0);
  EXPECT_FALSE(card_->m_reloadPending);
}

TEST_F(DocumentGoodsTest, AQuantityTypedInSetsTheLineAndClosingSetsTheDocumentAndTheRegistersTotals) {
  Prepare(false);
  CTblWnd* w = OpenLines();
  ASSERT_NE(w, nullptr);
  const int totalColumn = ColumnOfHeading(*register_, "Сумма");
  ASSERT_GE(totalColumn, 0);
  EXPECT_EQ(plat::AnsiToUtf8(register_->m_columns[static_cast<std::size_t>(totalColumn)].m_footer), "153400.00");
  w->SetCurrentRow(0);  // G0001, 80 at 944 with 18 % in the second column
  ASSERT_TRUE(w->SetColumnText(FindNamedColumn(*w, "T_QUANT"), "81", false, true));
  Lines().SetOrder(1);
  ASSERT_TRUE(Lines().Seek("000002G0001", true, tbl::kSeekExact));
  // 81 * 944 = 76464 with VAT included, and the tax in it is 76464 * 18 / 118 = 11664.
  EXPECT_EQ(Text(Lines(), "T_SUM2"), "76464.00");
  EXPECT_EQ(Text(Lines(), "T_SNDS2"), "11664.00");
  EXPECT_EQ(Text(Lines(), "T_SUM"), "40500.00");  // 81 at the incoming 500, no VAT in the first column
  w->Close();
  ASSERT_TRUE(StandOn("000002"));
  // The document's sums are gathered from its lines on closing: 100800 without VAT plus 18144 of
  // VAT make 118944.
  EXPECT_EQ(N("D_SUM2"), 18144);
  EXPECT_EQ(N("D_SUM1"), 100800);
  EXPECT_EQ(N("D_SALL"), 118944);
  EXPECT_TRUE(card_->m_reloadPending);
  // One more piece at 944 moves the footer from 153400 to 154344. The register is open below the
  // card and must show this without being opened again.
  EXPECT_EQ(plat::AnsiToUtf8(register_->m_columns[static_cast<std::size_t>(totalColumn)].m_footer), "154344.00");
}

TEST_F(DocumentGoodsTest, TheSwitchedPanelShowsTheIncomingPricesAndSwitchedBackTheDocuments) {
  Prepare(false);
  CTblWnd* w = OpenLines();
  ASSERT_NE(w, nullptr);
  const bool first = AcctSettingLogical(AcctSetting::INPRICE);
  // Switching flips the INPRICE setting and asks for a reload, as the columns shown depend on it.
  // The false result is expected even though the switch took place.
  EXPECT_FALSE(View(*w).SwitchPanel());
  EXPECT_NE(AcctSettingLogical(AcctSetting::INPRICE), first);
  EXPECT_TRUE(w->m_reloadPending);
  // A second switch must restore the first value, since the setting outlives the window and would
  // otherwise affect the next one.
  View(*w).SwitchPanel();
  EXPECT_EQ(AcctSettingLogical(AcctSetting::INPRICE), first);
}

}  // namespace
}  // namespace accttest
