/*
 * Gives the generic tree walk the chart's keys and carries out what the current walk mode asks at
 * each node. BeforeChildren opens a group's accumulator and AfterChildren closes it, so a group is
 * finished only when its children have been added; the accumulating modes share one stack, and a
 * walk must keep its mode from start to end. Climbs towards the root go through VisitAncestor
 * instead. The chart's handler must have set m_pPlan first, since the field numbers come from it.
 */
#include "acct/AcctPlanTree.h"

#include "acct/AcctPlanBalances.h"
#include "acct/AcctPlanHandler.h"
#include "acct/BalanceQuery.h"
#include "acct/TurnSheetHandler.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/Literal.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace {

using Plan = CAcctPlanHandler;

std::string OwnText(const CValue* value) {
  if (!value) return "";
  return std::string(plat::Trim(value->Deref().PlainText()));
}

}  // namespace

CAcctPlanTree::~CAcctPlanTree() = default;

std::string CAcctPlanTree::GetParentKey() {
  if (!m_pTable || !m_pPlan) return "";
  return m_pTable->GetFieldRaw(m_pPlan->FieldNumber(Plan::N_UPCOUNT));
}

// Children store their parent as "60", so "60   " is cut to match; a sub-account such as "60.1 "
// keeps its full key.
std::string CAcctPlanTree::GetNodeKey() {
  if (!m_pTable || !m_pPlan) return "";
  const std::string key = m_pTable->GetFieldRaw(m_pPlan->FieldNumber(Plan::N_COUNT));
  return m_pPlan->IsSubAccount() ? key : plat::Left(key, Plan::kOwnWidth);
}

std::string CAcctPlanTree::GetDisplayText() {
  if (!m_pTable || !m_pPlan) return "";
  return std::string("Счет "_w) +
         std::string(plat::TrimRight(m_pTable->GetFieldRaw(m_pPlan->FieldNumber(Plan::N_COUNT))));
}

bool CAcctPlanTree::IsGroup() {
  return m_pTable && m_pPlan && m_pTable->GetLogical(m_pPlan->FieldNumber(Plan::ROOT));
}

bool CAcctPlanTree::BindFields(const char*, const char*, const char*, const char*) {
  // The result is true even when fields are missing; m_fieldsBound tells whether the four needed
  // ones were found.
  m_fieldsBound = false;
  if (!m_pPlan) return true;
  m_upNodeField = static_cast<std::int16_t>(m_pPlan->FieldNumber(Plan::N_UPCOUNT));
  m_nodeField = static_cast<std::int16_t>(m_pPlan->FieldNumber(Plan::N_COUNT));
  m_rootField = static_cast<std::int16_t>(m_pPlan->FieldNumber(Plan::ROOT));
  m_nameField = static_cast<std::int16_t>(m_pPlan->FieldNumber(Plan::NAME_C));
  // The chart counts no children and numbers no rows: new keys come from
  // the next number of N_COUNT.
  m_ppField = -1;
  m_rowsField = -1;
  m_fieldsBound = m_upNodeField >= 0 && m_nodeField >= 0 && m_rootField >= 0 && m_nameField >= 0;
  return true;
}

bool CAcctPlanTree::BeforeChildren(bool*, CValue*, CValue*, CValue*) {
  if (m_mode == kBalanceWalkMode && IsGroup()) OpenBalanceGroup(m_accumulators);
  // The group flag is passed on, since OpenRestNode itself ignores a leaf.
  if (m_mode == kGroupRestWalkMode) OpenRestNode(m_accumulators, IsGroup(), kChartRestValues);
  if (m_mode == CTurnSheetHandler::kWalkMode && dynamic_cast<CTurnSheetHandler*>(m_pSheet))
    CTurnSheetHandler::WalkBefore(m_accumulators, IsGroup(), kSheetValues);
  return true;
}

bool CAcctPlanTree::AfterChildren(bool*, CValue* a1, CValue* a2, CValue*) {
  // Tested before the mode, so a deletion walk does none of the mode's work, whatever m_mode
  // holds.
  if (m_deleting) return DeleteNodeRecord(true);
  if (!m_pTable || !m_pPlan) return false;
  switch (m_mode) {
    case kModeRenumber:
      return a1 && Renumber(*a1);
    case kBalanceWalkMode:
      return CloseBalanceNode(m_accumulators, IsGroup(), m_pMonthRest,
                              m_pTable->GetFieldRaw(m_pPlan->FieldNumber(Plan::N_COUNT)), false,
                              m_pTable->GetFieldInt(m_pPlan->FieldNumber(Plan::TYPE_C)), a1, a2);
    case CTurnSheetHandler::kWalkMode:
      if (auto* sheet = dynamic_cast<CTurnSheetHandler*>(m_pSheet))
        sheet->WalkAfter(m_accumulators, IsGroup(), m_pTable->GetFieldRaw(m_pPlan->FieldNumber(Plan::N_COUNT)),
                         m_pTable->GetFieldInt(m_pPlan->FieldNumber(Plan::TYPE_C)), false, kSheetValues);
      return true;
    // The third walk value is not needed here: a1 is the month, and only the two amounts are
    // summed.
    case kGroupRestWalkMode:
      return CloseRestNode(m_accumulators, IsGroup(), m_pMonthRest,
                           m_pTable->GetFieldRaw(m_pPlan->FieldNumber(Plan::N_COUNT)), a1,
                           kChartRestValues);
    // A missing value sets the type to 0.
    case kModeSetType:
      m_pTable->SetFieldDouble(m_pPlan->FieldNumber(Plan::TYPE_C),
                               a1 ? a1->Deref().GetNumber() : 0.0);
      return m_pTable->Commit();
    default:
      return true;
  }
}

bool CAcctPlanTree::Renumber(const CValue& ownValue) {
  CDbTable& t = *m_pTable;
  const std::string own = OwnText(&ownValue);
  const std::string parent = GetParentKey();
  const int upField = m_pPlan->FieldNumber(Plan::N_UPCOUNT);
  const int keyField = m_pPlan->FieldNumber(Plan::N_COUNT);
  // This test comes first because the renumbered top-level account takes this branch both inside a
  // walk and alone. In a walk its sub-accounts come before it, as the work is done after the
  // children.
  if (!parent.empty() && parent[0] == '*') {
    t.SetFieldText(keyField, plat::PadLeft(own, Plan::kOwnWidth, '0'));
  } else if (m_walking) {
    // A sub-account of the renumbered account: it follows its new parent.
    const std::string newParent = plat::PadLeft(own, Plan::kOwnWidth, '0');
    // Read before the fields are overwritten, because it is cut from the record's current key.
    // Renumbering 60 to 62 turns "60.12" under "60" into "62.12" under "62".
    const std::string ownNumber = m_pPlan->GetTopAccount();
    t.SetFieldText(upField, newParent);
    t.SetFieldText(keyField, std::string(plat::Trim(newParent)) + "." + ownNumber);
  } else {
    // Outside a walk the sub-account itself is renumbered and its parent stays: own number "5"
    // turns "60.1 " into "60.5 ".
    t.SetFieldText(keyField,
                   std::string(plat::Trim(parent)) + "." + plat::PadRight(own, Plan::kOwnWidth));
  }
  return t.Commit();
}

bool CAcctPlanTree::VisitAncestor(CValue* a1, CValue* a2, CValue* a3) {
  if (m_mode == kCarryRestWalkMode)
    return m_pTable && m_pPlan &&
           CarryRestIntoAncestor(m_pMonthRest, m_pTable->GetFieldRaw(m_pPlan->FieldNumber(Plan::N_COUNT)),
                                 a1, a2, a3);
  // Other modes do nothing at an ancestor and let the climb go on.
  if (m_mode != kModeClimb) return true;
  if (m_pTable && m_pPlan) {
    if (a1) m_pTable->GetField(m_pPlan->FieldNumber(Plan::TYPE_C), a1);
    if (a2) m_pTable->GetField(m_pPlan->FieldNumber(Plan::C_ACH), a2);
  }
  // Stopping at the first ancestor makes the values those of the direct parent, not of a higher
  // level.
  return false;
}

bool CAcctPlanTree::CheckCondition() {
  if (!m_pTable || !m_pPlan) return false;
  CDbTable& t = *m_pTable;
  const std::string parent = GetParentKey();
  const int keyField = m_pPlan->FieldNumber(Plan::N_COUNT);
  if (!parent.empty() && parent[0] == '*') {
    // A top-level account has no parent prefix to build on and inherits nothing, so its key is
    // left blank.
    t.SetFieldText(keyField, "");
  } else {
    CValue type, section;
    bool found;
    {
      // The scope sets the climb mode just for this WalkUp, where VisitAncestor fills type and
      // section from the parent's record; its block ends before the new record is written.
      CWalkModeScope climb(*this, kModeClimb);
      found = WalkUp(parent, 1, &type, &section);
    }
    const std::string prefix = std::string(plat::Trim(parent)) + ".";
    // Replaces the prefix and keeps what follows it: with parent "60" the prefix "60." is 3 long,
    // so "60.3 " is read from its fourth character and the "3" survives.
    t.SetFieldText(keyField, prefix + plat::SubStr(GetNodeKey(), static_cast<long>(prefix.size()) + 1));
    // When the climb reports no parent, both fields keep what the record already holds.
    if (found) {
      t.PutField(m_pPlan->FieldNumber(Plan::TYPE_C), &type);
      t.PutField(m_pPlan->FieldNumber(Plan::C_ACH), &section);
    }
    // A new sub-account starts without children, so IsGroup must be false for it.
    CValue leaf(false);
    t.PutField(m_pPlan->FieldNumber(Plan::ROOT), &leaf);
  }
  return t.Commit();
}
