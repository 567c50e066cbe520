// Window 39: the correspondences of one account.
#include "acct/CorrView.h"

#include <cstdlib>

#include "acct/AcctApp.h"
#include "acct/AcctPlanHandler.h"
#include "acct/AcctPlanView.h"
#include "acct/AcctSettings.h"
#include "acct/CorrHandler.h"
#include "acct/CorrTree.h"
#include "acct/JournalHandler.h"
#include "acct/MonthRestHandler.h"
#include "acct/TablePlace.h"
#include "acct/TurnSheetView.h"
#include "acct/TurnoverHandler.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kActionGoIn = 1;
constexpr int kActionClose = 15;
constexpr int kActionEdit = 17;

CJournalHandler* Journal() {
  CDbTable* t = GetTable(kJournalBase);
  return t ? dynamic_cast<CJournalHandler*>(t->m_pHandler) : nullptr;
}

// A side of a pair as the journal's filter takes it: trimmed, a
// sub-account padded to five so that it matches only itself.
std::string FilterText(std::string_view raw) {
  const std::string text(plat::Trim(raw));
  return text.find('.', 1) != std::string::npos ? plat::PadRight(text, CCorrHandler::kAccountWidth) : text;
}

}  // namespace

CCorrTree* CCorrView::Tree() const {
  CDbTable* t = GetTable(CCorrHandler::kBase);
  return t ? dynamic_cast<CCorrTree*>(t->m_pTreeSource) : nullptr;
}

bool CCorrView::CanShow(int) {
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  CCorrTree* tree = Tree();
  if (!table || !tree) return false;
  // The side is set before BindFields, which picks the order and the related field from it.
  tree->m_byDebit = AcctSettingLogical(AcctSetting::IS_DCORR);
  if (WorkValue() == kMonthWork) {
    if (!FillForMonth()) return false;
  } else {
    // The caller stands on its chart row; the relation bound below moves it.
    CDbTable* chart = GetTable(CAcctPlanHandler::kBase);
    m_account = chart && chart->IsOpen() && !chart->IsEof()
                    ? plat::PadRight(plat::Left(chart->GetFieldRawByName("N_COUNT"), CCorrHandler::kAccountWidth),
                                     CCorrHandler::kAccountWidth)
                    : std::string();
  }
  const bool bound = tree->BindFields();
  table->m_tree = bound;
  // Rows gathered before the order and relation changed do not belong to this tree.
  if (bound) table->m_rows.clear();
  return bound;
}

// Returns false only when base 39 cannot be emptied. If the account, the month, the chart or the
// turnovers are missing, the result is true and the window opens on an emptied base.
bool CCorrView::FillForMonth() {
  m_account.clear();
  CDbTable* corr = GetTable(CCorrHandler::kBase);
  CDbTable* rests = GetTable(CMonthRestHandler::kBase);
  // The account and month of base 35's current row, read before anything moves it.
  int month = 0;
  if (rests && rests->IsOpen() && !rests->IsEof() && rests->GetRecNo() > 0) {
    m_account = plat::PadRight(plat::Left(rests->GetFieldRawByName("N_COUNT"), CCorrHandler::kAccountWidth),
                               CCorrHandler::kAccountWidth);
    month = std::atoi(rests->GetFieldRawByName("B_MONTH").c_str());
  }
  // The base is emptied before the account and month are checked, so even an unusable row does not
  // leave the pairs of an earlier filling in view.
  if (!corr || !corr->IsOpen() || !corr->Zap()) {
    ShowMessage(plat::LoadTemplate(kMsgCorrBaseShared, {corr ? corr->m_alias : std::string("39")}));
    return false;
  }
  if (m_account.empty() || month < 1 || month > 12) return true;
  CDbTable* chart = GetTable(CAcctPlanHandler::kBase);
  auto* plan = chart ? dynamic_cast<CAcctPlanHandler*>(chart->m_pHandler) : nullptr;
  if (!plan || !chart->IsOpen()) return true;
  std::string parent;
  {
    // The inner block ends the guard early, giving the chart back its order and record before the
    // turnovers are read. An account that is not found leaves parent empty.
    CTablePlace place(*chart, 1);
    if (chart->Seek(m_account, false, tbl::kSeekExact))
      parent = chart->GetFieldRaw(plan->FieldNumber(CAcctPlanHandler::N_UPCOUNT));
  }
  CTableUseScope turnovers(CTurnoverHandler::kBase, 1);
  if (!turnovers.Open(false)) return true;
  auto* turnover = dynamic_cast<CTurnoverHandler*>(GetTable(CTurnoverHandler::kBase)->m_pHandler);
  // The month is passed as both the first and the last, so the pairs cover that month alone.
  if (turnover) turnover->GetCrossTurnover(m_account, parent, month, month, true);
  return true;
}

// The start key is the parent key of the rows whose other side is a top account: for 60.1 it is
// "60.1 **", seven characters. An unknown account still gives that width, with five blanks in
// front.
void CCorrView::OnPrepared(CValue* startKey) {
  if (startKey) startKey->SetText(plat::PadRight(m_account, CCorrHandler::kAccountWidth) + "**");
}

// The returned code replaces the action: editing a pair whose other account is no group becomes
// going in, while 0 means the group's journal has already been handled here. An empty table gets
// its action back unchanged.
int CCorrView::FilterAction(int action) {
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!table) return action;
  if (action == kActionClose) return TreeLevelAction(table, action);
  if (action != kActionEdit || table->GetRowCount() == 0) return action;
  CCorrTree* tree = Tree();
  // The row must be made current before IsGroup is asked, because that answer comes from the chart
  // row that follows base 39's record.
  table->SetCurrentRow(table->m_curRow);
  if (!tree || !tree->IsGroup()) return kActionGoIn;
  GoInWithoutTree(table);
  return 0;
}

// Going in is not refused here; without the journal's handler or an open base 39, the filter is
// simply left as it was.
bool CCorrView::CanGoIn() {
  CJournalHandler* journal = Journal();
  CDbTable* corr = GetTable(CCorrHandler::kBase);
  if (!journal || !corr || !corr->IsOpen()) return true;
  // A sub-account goes in as "60.1 " and a top account as "60", and both texts are set before the
  // filter is applied.
  journal->SetFilterTexts(FilterText(corr->GetFieldRawByName("D_COUNT")),
                          FilterText(corr->GetFieldRawByName("C_COUNT")), "", "");
  journal->FilterByAccount();
  return true;
}

void CCorrView::OnClose() {
  if (CJournalHandler* journal = Journal()) journal->ResetCache();
}

void CCorrView::GetDisplayValue(int code, CValue* out) {
  if (code == kTreeTextCode) TreeDisplayText(m_pOwner, out);
}
