/*
 * Gives tree walks over the analytic plan their per-node steps, chosen by the walk mode. In a
 * balance walk a group opens a row in m_accumulators before its children, each leaf adds its
 * amounts to the last row, and a closing group folds its row into its parent's. Climbs from a node
 * go through VisitAncestor instead, which CheckCondition uses to complete a new node from its
 * parent.
 */
#include "acct/AnalPlanTree.h"

#include "acct/AcctPlanBalances.h"
#include "acct/AcctPlanTree.h"
#include "acct/AnalPlanHandler.h"
#include "acct/BalanceQuery.h"
#include "acct/TurnSheetHandler.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {

using Plan = CAnalPlanHandler;

}  // namespace

CAnalPlanTree::~CAnalPlanTree() = default;

bool CAnalPlanTree::BeforeChildren(bool*, CValue*, CValue*, CValue*) {
  // CloseBalanceNode pops one row for each group, so only groups may push one here.
  if (m_mode == kBalanceWalkMode && IsGroup()) OpenBalanceGroup(m_accumulators);
  if (m_mode == kGroupRestWalkMode) OpenRestNode(m_accumulators, IsGroup(), kPlanRestValues);
  if (m_mode == CTurnSheetHandler::kWalkMode && dynamic_cast<CTurnSheetHandler*>(m_pSheet))
    CTurnSheetHandler::WalkBefore(m_accumulators, IsGroup(), kSheetValues);
  return true;
}

bool CAnalPlanTree::AfterChildren(bool*, CValue* a1, CValue* a2, CValue*) {
  if (m_deleting) return DeleteNodeRecord(true);
  // The arguments a1 and a2 carry the first and last month; the literal true marks the key as
  // analytic.
  if (m_mode == kBalanceWalkMode && m_pTable && m_pPlan)
    return CloseBalanceNode(m_accumulators, IsGroup(), m_pMonthRest,
                            m_pTable->GetFieldRaw(m_pPlan->FieldNumber(Plan::NODE)), true,
                            m_pTable->GetFieldInt(m_pPlan->FieldNumber(Plan::TYPE_C)), a1, a2);
  if (m_mode == kGroupRestWalkMode && m_pTable && m_pPlan)
    return CloseRestNode(m_accumulators, IsGroup(), m_pMonthRest,
                         m_pTable->GetFieldRaw(m_pPlan->FieldNumber(Plan::NODE)), a1, kPlanRestValues);
  if (m_mode == CTurnSheetHandler::kWalkMode && m_pTable && m_pPlan)
    if (auto* sheet = dynamic_cast<CTurnSheetHandler*>(m_pSheet))
      sheet->WalkAfter(m_accumulators, IsGroup(), m_pTable->GetFieldRaw(m_pPlan->FieldNumber(Plan::NODE)),
                       m_pTable->GetFieldInt(m_pPlan->FieldNumber(Plan::TYPE_C)),
                       m_pTable->GetLogical(m_pPlan->FieldNumber(Plan::A_QUANT)), kSheetValues);
  return true;
}

bool CAnalPlanTree::VisitAncestor(CValue* a1, CValue* a2, CValue* a3) {
  if (m_mode == kCarryRestWalkMode)
    return m_pTable && m_pPlan &&
           CarryRestIntoAncestor(m_pMonthRest, m_pTable->GetFieldRaw(m_pPlan->FieldNumber(Plan::NODE)),
                                 a1, a2, a3);
  if (m_mode != kModeClimb) return true;
  // Returning false right after this read ends the climb, so a1 holds the flag of the nearest
  // ancestor.
  if (a1 && m_pTable && m_pPlan) m_pTable->GetField(m_pPlan->FieldNumber(Plan::A_QUANT), a1);
  return false;
}

bool CAnalPlanTree::CheckCondition() {
  if (!m_pTable || !m_pPlan) return false;
  CDbTable& t = *m_pTable;
  const std::string parent = GetParentKey();
  // A parent key beginning with an asterisk makes the new node a section, which takes no quantity
  // flag.
  if (!parent.empty() && parent[0] == '*') {
    CValue group(true);
    t.PutField(m_pPlan->FieldNumber(Plan::ROOT), &group);
  } else {
    CValue quantity;
    bool found;
    {
      // The mode must cover WalkUp alone, hence the inner block; quantity reaches VisitAncestor as
      // a1.
      CWalkModeScope climb(*this, kModeClimb);
      found = WalkUp(parent, 1, &quantity);
    }
    if (found) t.PutField(m_pPlan->FieldNumber(Plan::A_QUANT), &quantity);
    // A twelve-character key, three levels of four, is a leaf; with eight characters ROOT stays as
    // it was.
    if (static_cast<int>(plat::Trim(GetNodeKey()).size()) > kLeafKeyAbove) {
      CValue leaf(false);
      t.PutField(m_pPlan->FieldNumber(Plan::ROOT), &leaf);
    }
  }
  t.SetFieldDouble(m_pPlan->FieldNumber(Plan::TYPE_C), 3);
  return true;
}
