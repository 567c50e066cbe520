/*
 * Runs the plan's tree window and its name column. Reading the cell decides how the name may be
 * entered: ReadName remembers a window and an expression when an unnamed leaf's section supplies
 * them. The store that follows either writes the value or, when a window is remembered, evaluates
 * the expression and opens that window. The two steps share only m_window and m_expression, so a
 * read has to come before the store it prepares.
 */
#include "acct/AnalPlanView.h"

#include "acct/AcctPlanView.h"
#include "acct/AnalPlanHandler.h"
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TreeSource.h"
#include "platform/Text.h"
#include "wnd/WndBase.h"

bool CAnalPlanView::CanShow(int) {
  m_window = 0;
  m_expression.clear();
  SwitchTreeMode(m_pOwner);
  return true;
}

int CAnalPlanView::FilterAction(int action) { return TreeLevelAction(m_pOwner, action); }

void CAnalPlanView::GetDisplayValue(int displayNumber, CValue* out) {
  CDbTable* base = m_pOwner ? m_pOwner->m_pTable : nullptr;
  auto* plan = base ? dynamic_cast<CAnalPlanHandler*>(base->m_pHandler) : nullptr;
  // A null base leaves plan null too, so testing plan covers both.
  if (displayNumber != kNameSet || !plan || !base->IsOpen() || !out) return;
  base->GetField(plan->FieldNumber(CAnalPlanHandler::N_NAME), out);
}

void CAnalPlanView::OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) {
  CDbTable* base = m_pOwner ? m_pOwner->m_pTable : nullptr;
  auto* plan = base ? dynamic_cast<CAnalPlanHandler*>(base->m_pHandler) : nullptr;
  if (setNumber != kNameSet || !plan || !base->IsOpen()) return;
  // An empty value counts as a read unless the cell is being cleared, in which case it is stored.
  if (!in || (in->Deref().Type() == VT_EMPTY && !clearing))
    ReadName(*plan, out);
  else
    StoreName(*plan, *in);
}

void CAnalPlanView::ReadName(CAnalPlanHandler& plan, CValue* out) {
  CDbTable& t = *plan.m_pTable;
  if (out) t.GetField(plan.FieldNumber(CAnalPlanHandler::N_NAME), out);
  // Resetting before the tests means that each early return below leaves plain entry in force.
  m_window = 0;
  m_expression.clear();
  const bool named = !plat::TrimRight(t.GetFieldRaw(plan.FieldNumber(CAnalPlanHandler::N_NAME))).empty();
  const bool group = t.m_pTreeSource ? t.m_pTreeSource->IsGroup()
                                     : t.GetLogical(plan.FieldNumber(CAnalPlanHandler::ROOT));
  if (named || group) return;
  std::string expression;
  const int window = plan.GetSectionObject(t.GetFieldRaw(plan.FieldNumber(CAnalPlanHandler::NODE)),
                                           &expression);
  if (window == 0) return;
  const CWndBase* chooser = g_pSystemApp ? g_pSystemApp->GetWindow(window) : nullptr;
  // A chooser that is already open is not opened again; m_window stays 0 and the name is stored
  // directly.
  if (chooser && chooser->m_open) return;
  m_window = window;
  m_expression = std::move(expression);
  // The cell is set through that window rather than typed.
  SetSysVarLogical(SysVar::OnlySet, true);
}

void CAnalPlanView::StoreName(CAnalPlanHandler& plan, const CValue& in) {
  if (m_window == 0) {
    plan.m_pTable->PutField(plan.FieldNumber(CAnalPlanHandler::N_NAME), &in);
    return;
  }
  const int window = m_window;
  // Cleared before the evaluation, so a failed expression leaves no window pending for the next
  // store.
  m_window = 0;
  // The section's expression is the plan's own code; one that fails has
  // shown the language's message, and nothing opens.
  CValue result;
  if (!m_expression.empty() && !EvalText(m_expression, &result)) return;
  m_pOwner->OpenChildWindow(window, nullptr, false);
}
