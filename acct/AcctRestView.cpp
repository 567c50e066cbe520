// Window 43: the opening balances of the working month.
#include "acct/AcctRestView.h"

#include <string>

#include "acct/AcctPlanBalances.h"
#include "acct/AcctPlanTree.h"
#include "acct/AcctPlanView.h"
#include "acct/AcctSettings.h"
#include "acct/AnalPlanTree.h"
#include "acct/DocPicking.h"
#include "acct/MonthRestHandler.h"
#include "app/Period.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TreeSource.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kChartBase = 25;
constexpr int kPlanBase = 26;
constexpr int kAnalyticFilter = 2;
constexpr int kActionGoIn = 1;
constexpr int kActionEdit = 17;

// The two tree classes each have their own m_accumulators, so the class is found by cast. Null for
// any other tree makes CanShow leave out the summing walk.
std::vector<std::vector<double>>* AccumulatorsOf(CTreeSource* tree) {
  if (auto* chart = dynamic_cast<CAcctPlanTree*>(tree)) return &chart->m_accumulators;
  if (auto* plan = dynamic_cast<CAnalPlanTree*>(tree)) return &plan->m_accumulators;
  return nullptr;
}

// Null unless the base is registered, open and served by this handler. CanShow refuses the window
// then, and OnColumn returns before Store can dereference it.
CMonthRestHandler* Rests() {
  CDbTable* t = GetTable(CMonthRestHandler::kBase);
  return t && t->IsOpen() ? dynamic_cast<CMonthRestHandler*>(t->m_pHandler) : nullptr;
}

}  // namespace

// The tree belongs to the base the window holds now, so CanShow may ask for it only after
// SetTable.
CTreeSource* CAcctRestView::Tree() const {
  CDbTable* base = m_pOwner ? m_pOwner->m_pTable : nullptr;
  return base ? base->m_pTreeSource : nullptr;
}

bool CAcctRestView::CanShow(int mode) {
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!table || !g_pPeriod) return false;
  const int saved = g_pPeriod->m_savedStart.Deref().GetMonth();
  // A saved month outside 1 to 12 falls back to the first month of the period.
  m_month = saved >= 1 && saved <= 12 ? saved : g_pPeriod->m_firstMonth;
  m_analytic = AcctSettingInt(AcctSetting::S_FLT) == kAnalyticFilter;
  CDbTable* base = GetTable(m_analytic ? kPlanBase : kChartBase);
  if (!base || !base->IsOpen() || !Rests()) return false;
  table->SetTable(base);
  const std::string month = MonthText(m_month);
  // The related key is the row's own key followed by the month as a literal: account 50 in month 3
  // looks for 50, 14 blanks and the text of month 3. The month is thus fixed until the relation is
  // set again.
  base->SetRelation(m_analytic ? "ACLASS->NODE+'" + month + "'"
                               : "padr(COUNTS->N_COUNT,16,' ')+'" + month + "'",
                    CMonthRestHandler::kBase);
  table->m_appendRows = false;
  // Only mode 0 enters tree mode and drops the cached rows.
  if (mode == 0) {
    SwitchTreeMode(table);
    table->m_rows.clear();
  }
  CTreeSource* tree = Tree();
  std::vector<std::vector<double>>* accumulators = AccumulatorsOf(tree);
  if (!tree || !accumulators) return true;
  // The groups are the sums of their children, whatever they held.
  accumulators->clear();
  {
    // The scope ends with this block, so the walk mode is put back before the window shows. The
    // accumulators are emptied on both sides of the walk: sums left from an earlier one would be
    // added in, and this one's must not reach the next.
    CWalkModeScope walk(*tree, kGroupRestWalkMode);
    CValue walkMonth(m_month);
    tree->Walk(m_analytic ? plat::PadRight("****", CMonthRestHandler::kKeyWidth) : std::string("**"),
               &walkMonth);
  }
  accumulators->clear();
  return true;
}

// TreeLevelAction would open the editor on a group's editable cell, so groups are caught before it
// is asked.
int CAcctRestView::FilterAction(int action) {
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  CTreeSource* tree = Tree();
  if (table && tree && table->m_tree && action == kActionEdit && table->GetRowCount() > 0) {
    // IsGroup takes no row and answers for the record the tree stands on, so the current row must
    // be selected first.
    table->SetCurrentRow(table->m_curRow);
    if (tree->IsGroup()) return kActionGoIn;
  }
  return TreeLevelAction(m_pOwner, action);
}

void CAcctRestView::GetDisplayValue(int code, CValue* out) {
  CDbTable* base = m_pOwner ? m_pOwner->m_pTable : nullptr;
  if (!out || !base) return;
  switch (code) {
    case kDebitCode:
    case kCreditCode: {
      // An empty value with clearing off makes OnColumn read, so both paths show the same number.
      CValue none;
      OnColumn(code, out, &none, false);
      break;
    }
    case kKeyCode:
      out->SetText(std::string(plat::TrimRight(base->GetFieldRawByName(m_analytic ? "NODE" : "N_COUNT"))));
      break;
    case kNameCode:
      out->SetText(std::string(plat::TrimRight(base->GetFieldStringByName(m_analytic ? "N_NAME" : "NAME_C"))));
      break;
    default:
      break;
  }
}

void CAcctRestView::OnColumn(int code, CValue* out, CValue* in, bool clearing) {
  CDbTable* base = m_pOwner ? m_pOwner->m_pTable : nullptr;
  CMonthRestHandler* rests = Rests();
  CTreeSource* tree = Tree();
  if (!base || !rests || !tree || base->IsEof()) return;
  const bool reading = !in || (in->Deref().Type() == VT_EMPTY && !clearing);
  const bool debit = code == kDebitCode;
  CDbTable& r = *rests->m_pTable;
  // No related row for the month means the relation is at its end, and the balance reads 0.
  const double current =
      r.IsEof() ? 0.0 : r.GetFieldDouble(rests->FieldNumber(debit ? CMonthRestHandler::D_REST1 : CMonthRestHandler::C_REST1));
  if (out) out->SetNumber(current, 15, 2);
  const int type = base->GetFieldIntByName("TYPE_C");
  const bool group = tree->IsGroup();
  // Type 1 takes only the debit and type 2 only the credit; any other type takes both. An account
  // of type 1 thus refuses code 2.
  const bool otherSide = (type == 1 && code != 1) || (type == 2 && code != 2);
  if (reading) {
    SetSysVarLogical(SysVar::OnlySet, group || otherSide);
    return;
  }
  // A group is the sum of its children: a value typed there would be undone.
  if (group) return;
  if (otherSide) {
    ShowMessage(nullptr, kMsgOtherBalanceSide);
    return;
  }
  const CValue& v = in->Deref();
  Store(code, v.IsNumber() ? v.GetNumber() : plat::Val(v.TextView()));
}

void CAcctRestView::Store(int code, double value) {
  CDbTable& base = *m_pOwner->m_pTable;
  CMonthRestHandler& rests = *Rests();
  CTreeSource& tree = *Tree();
  const bool debit = code == kDebitCode;
  // Key, parent and name are read while the tree still stands on the edited row; the parent is
  // where the carry upwards starts.
  const std::string key = base.GetFieldRawByName(m_analytic ? "NODE" : "N_COUNT");
  const std::string parent = tree.GetParentKey();
  const std::string name(plat::Trim(tree.GetDisplayText()));
  const bool quantities = m_analytic && base.GetLogicalByName("A_QUANT");
  if (!rests.PrepareAccount(key, m_month, true, false)) return;
  CDbTable& r = *rests.m_pTable;
  const int amountField = rests.FieldNumber(debit ? CMonthRestHandler::D_REST1 : CMonthRestHandler::C_REST1);
  const int quantityField = rests.FieldNumber(debit ? CMonthRestHandler::D_QREST1 : CMonthRestHandler::C_QREST1);
  // The old amount must be read before the new one is written, since only the difference goes up:
  // 100 changed to 130 adds 30 to each group above.
  const double previous = r.GetFieldDouble(amountField);
  // A row without quantities has 0 stored as its quantity.
  double quantity = quantities ? r.GetFieldDouble(quantityField) : 0.0;
  // A cancelled prompt keeps the row's quantity.
  if (quantities) AskQuantity(&quantity, name);
  r.SetFieldDouble(amountField, value);
  r.SetFieldDouble(quantityField, quantity);
  // A failed commit stops before the carry, or the groups would hold a sum their children lack.
  if (!r.Commit()) return;
  const double difference = value - previous;
  // An unchanged amount needs no walk, though a new quantity has been stored by now.
  if (difference != 0) {
    CWalkModeScope carry(tree, kCarryRestWalkMode);
    CValue month(m_month), side(debit), diff(difference);
    tree.WalkUp(parent, 1, &month, &side, &diff);
  }
  // The monthly row may have just been appended, so the relation is set on it again.
  base.SyncRelations();
}
