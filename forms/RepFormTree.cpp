/*
 * Supplies the hooks through which a tree walk calculates a report: SkipRecord decides whether a
 * node takes part, and AfterChildren evaluates it through the handler. Outside the two calculating
 * modes both let the walk pass unchanged, except that AfterChildren deletes the node's record
 * while a deletion runs.
 */
#include "forms/RepFormTree.h"

#include "core/Evaluator.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "forms/RepFormHandler.h"
#include "platform/Text.h"

CRepFormTree::CRepFormTree(CDbTable* table) : CTreeSource(table) {}

CRepFormHandler* CRepFormTree::Handler() const {
  return m_pTable ? dynamic_cast<CRepFormHandler*>(m_pTable->m_pHandler) : nullptr;
}

bool CRepFormTree::AfterChildren(bool*, CValue* a1, CValue*, CValue*) {
  if (m_deleting) return DeleteNodeRecord(true);
  if (m_mode != kModeCalculate && m_mode != kModeCalculateResult) return true;
  CRepFormHandler* h = Handler();
  if (!h) return false;
  // A failed formula marks its node and the calculation goes on; only a
  // result base that is gone stops it.
  h->EvalNode(false);
  if (!h->Results()) return false;
  if (m_mode == kModeCalculateResult && a1 && h->FieldNumber(CRepFormHandler::SCODE) >= 0 &&
      plat::Trim(m_pTable->GetFieldRaw(h->FieldNumber(CRepFormHandler::SCODE))) == "REZ")
    *a1 = CValue(static_cast<long>(m_pTable->GetRecNo()));
  return true;
}

bool CRepFormTree::SkipRecord(CValue* a1, CValue* a2, CValue* a3) {
  if (m_mode != kModeCalculate && m_mode != kModeCalculateResult) return false;
  CRepFormHandler* h = Handler();
  const int field = h ? h->FieldNumber(CRepFormHandler::FSKIP) : -1;
  if (field < 0 || !m_pTable) return false;
  const std::string text(plat::Trim(m_pTable->GetFieldRaw(field)));
  if (text.empty()) return false;
  CValue result;
  CQuietEvalErrors quiet;
  // Only a logical true skips the node. A failed formula or a value of another type, such as the
  // number 1, keeps it.
  return EvalText(text, &result, 3, a1, a2, a3) && result.Deref().Type() == VT_LOGICAL &&
         result.Deref().GetLogical();
}
