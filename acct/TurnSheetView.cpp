// Windows 37 and 40: the turnover and balance sheet as a tree.
#include "acct/TurnSheetView.h"

#include "acct/AcctPlanView.h"
#include "acct/AcctSettings.h"
#include "acct/JournalHandler.h"
#include "acct/TurnSheetHandler.h"
#include "app/SystemApp.h"
#include "core/Messages.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TreeSource.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/BusyScope.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kActionGoIn = 1;
constexpr int kActionEdit = 17;

// Null when the journal's base has no table or its handler is of another type, so every caller
// tests the result before touching the link.
CJournalHandler* Journal() {
  CDbTable* t = GetTable(kJournalBase);
  return t ? dynamic_cast<CJournalHandler*>(t->m_pHandler) : nullptr;
}

// Whether the current row of a tree window is a group.
bool OnGroup(CTblWnd& table) {
  if (table.GetRowCount() == 0 || !table.m_pTable || !table.m_pTable->m_pTreeSource) return false;
  // IsGroup takes no row argument, so the window's current row is made current first; an empty
  // window has already answered false.
  table.SetCurrentRow(table.m_curRow);
  return table.m_pTable->m_pTreeSource->IsGroup();
}

}  // namespace

void TreeDisplayText(CWndBase* window, CValue* out) {
  if (!out) return;
  CDbTable* base = window ? window->m_pTable : nullptr;
  CTreeSource* tree = base ? base->m_pTreeSource : nullptr;
  // A closed base, one standing at its end or one without a tree source gives an empty text
  // instead of asking the tree for a row.
  out->SetText(tree && base->IsOpen() && !base->IsEof() ? std::string(plat::TrimRight(tree->GetDisplayText()))
                                                        : std::string());
}

CTurnSheetHandler* CTurnSheetView::Sheet() const {
  CDbTable* t = GetTable(CTurnSheetHandler::kBase);
  return t ? dynamic_cast<CTurnSheetHandler*>(t->m_pHandler) : nullptr;
}

bool CTurnSheetView::CanShow(int mode) {
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  CTurnSheetHandler* sheet = Sheet();
  CJournalHandler* journal = Journal();
  if (!table || !table->m_pTable || !sheet || !journal) return false;
  const bool analytic = table->m_number == kPlanWindow;
  // Both windows show the one base 40: the second would rebuild it under
  // the first and unlink the journal for both when it closes.
  const int otherNumber = analytic ? kChartWindow : kPlanWindow;
  CWndBase* other = g_pSystemApp ? g_pSystemApp->GetWindow(otherNumber) : nullptr;
  if (other && other->m_open && other != m_pOwner) {
    ShowMessage(plat::LoadTemplate(kMsgSheetOpenElsewhere, {std::string(plat::TrimRight(other->m_heading))}));
    return false;
  }
  // These flags steer the build, so they are set before Rebuild; window 40 gives analytic true and
  // no correspondences, window 37 the reverse.
  sheet->m_analytic = analytic;
  sheet->m_corr = !analytic;
  sheet->m_source = AcctSettingLogical(AcctSetting::Rec_Main);
  sheet->m_control = AcctSettingLogical(AcctSetting::Ctrl_Talm);
  journal->SetSheetLink(sheet);
  CDbTable& base = *table->m_pTable;
  base.ClearRelations();
  bool built;
  {
    const std::unique_ptr<CBusyScope> busy = table->BeginBusy(true);
    // With both false only the plan chosen by m_analytic is built; the two -1 stand for the
    // working period's saved start and end months.
    built = sheet->Rebuild(false, -1, -1);
  }
  table->m_appendRows = false;
  if (!built) {
    // Rebuild may already have dropped the link, so it is cleared only if it still points to this
    // sheet.
    if (journal->GetSheetLink() == sheet) journal->SetSheetLink(nullptr);
    return false;
  }
  // Set only after a successful build: a failed one leaves the window's base with its relations
  // cleared.
  base.SetRelation(analytic ? "NODE" : "N_COUNT", CTurnSheetHandler::kBase);
  if (mode == 0) {
    SwitchTreeMode(table);
    table->m_rows.clear();
  }
  return true;
}

int CTurnSheetView::FilterAction(int action) {
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!table) return action;
  const bool inner = table->m_innerWindow != 0;
  // Handled before TreeLevelAction sees it: going in on a group opens the inner window, and the 0
  // returned replaces the action.
  if (inner && action == kActionGoIn && table->m_tree && OnGroup(*table)) {
    GoInWithoutTree(table);
    return 0;
  }
  const int treeAction = TreeLevelAction(table, action);
  // An edit that TreeLevelAction hands back unchanged becomes going in: 17 comes in, 17 comes
  // back, 1 is returned.
  if (inner && action == kActionEdit && treeAction == kActionEdit) return kActionGoIn;
  return treeAction;
}

void CTurnSheetView::GetDisplayValue(int code, CValue* out) {
  if (code == kTreeTextCode) TreeDisplayText(m_pOwner, out);
}

void CTurnSheetView::OnClose() {
  CJournalHandler* journal = Journal();
  CTurnSheetHandler* sheet = Sheet();
  // A link to some other sheet is left alone; when this sheet's handler cannot be found, whatever
  // link there is gets dropped.
  if (journal && (!sheet || journal->GetSheetLink() == sheet)) journal->SetSheetLink(nullptr);
}

void CTurnSheetView::OnIdleUpdate() {
  CTurnSheetHandler* sheet = Sheet();
  if (!sheet || !sheet->m_errors || !m_pOwner) return;
  // Cleared first: the window of errors opens once a build.
  sheet->m_errors = false;
  CWndBase* errors = g_pSystemApp ? g_pSystemApp->GetWindow(kErrorWindow) : nullptr;
  // If window 38 is already open nothing more happens for this build, since the flag is cleared by
  // now.
  if (!errors || errors->m_open) return;
  OpenWindow(errors, m_pOwner, false, false, nullptr, false);
}
