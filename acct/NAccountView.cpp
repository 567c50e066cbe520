// CNAccountView: the sections of the document register with their totals.
#include "acct/NAccountView.h"

#include "acct/AcctApp.h"
#include "acct/AcctPlanView.h"
#include "acct/NAccountHandler.h"
#include "acct/NAccountTree.h"
#include "acct/TablePlace.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "wnd/WndBase.h"

bool CNAccountView::CanShow(int) {
  auto* sections = PartnerHandler<CNAccountHandler>(CNAccountHandler::kBase);
  if (!sections || !sections->m_pTable) return false;
  CDbTable& t = *sections->m_pTable;
  SwitchTreeMode(m_pOwner);
  t.ClearRelations();
  bool ok = false;
  {
    const auto busy = m_pOwner ? m_pOwner->BeginBusy(true) : nullptr;
    // The negative months stand for the working period's first and last month.
    ok = sections->FillResults(-1, -1);
  }
  if (ok) t.SetRelation("NODE", CNAccountHandler::kTotalsBase);
  return ok;
}

int CNAccountView::FilterAction(int action) { return TreeLevelAction(m_pOwner, action); }

void CNAccountView::OnChildClosed() {
  CWndBase* child = m_pOwner ? m_pOwner->m_pChild : nullptr;
  // Only a modified section documents window can have changed a total; any other child leaves the
  // tree as it is.
  if (!child || child->m_number != kSectionDocs || !child->m_modified) return;
  auto* sections = PartnerHandler<CNAccountHandler>(CNAccountHandler::kBase, true);
  CDbTable* totals = GetTable(CNAccountHandler::kTotalsBase);
  if (!sections || !totals || !totals->IsOpen()) return;
  CDbTable& t = *sections->m_pTable;
  auto* tree = dynamic_cast<CNAccountTree*>(t.m_pTreeSource);
  if (!tree) return;
  // Without the section's own totals row there is no change to work out, and the ancestors stay as
  // they are.
  if (!totals->Seek(t.GetFieldRaw(sections->FieldNumber(CNAccountHandler::NODE)), false, tbl::kSeekExact))
    return;
  // With a total of 150 and a second amount of 100, 50 is carried up.
  CValue change(totals->GetFieldDouble(CNAccountHandler::kTotal) -
                totals->GetFieldDouble(CNAccountHandler::kSecond));
  if (!tree->m_fieldsBound) tree->BindFields();
  // The climb starts at the parent: the section's own row already holds the new total and would
  // otherwise get the change twice. VisitAncestor adds the amount to each row on the way.
  tree->WalkUp(t.GetFieldRaw(sections->FieldNumber(CNAccountHandler::UP_NODE)), 1, &change);
  MarkForReloading(m_pOwner);
}
