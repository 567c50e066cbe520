/*
 * Moves opening balances up a tree in two ways. One adds a single difference to an ancestor's row,
 * and the caller's climb repeats it level by level. The other works bottom-up on a stack that the
 * tree passes in: OpenRestNode pushes zeros for a group, and CloseRestNode pops them once the
 * children are done and adds the result to the next accumulator down. Both reach base 35 through
 * its handler, and PrepareAccount must position the row before its fields are read or written.
 */
#include "acct/AcctPlanBalances.h"

#include "acct/MonthRestHandler.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {

using Rest = CMonthRestHandler;

// The fields a node's row gives its group, in the order of the accumulator.
constexpr Rest::Field kRestFields[kPlanRestValues] = {Rest::D_REST1, Rest::C_REST1, Rest::D_QREST1,
                                                      Rest::C_QREST1};

// The walk's month, 0 when it is none.
int MonthOf(const CValue* month) {
  // A text value is parsed, so "7" and 7 both give 7, while 13 gives 0.
  if (!month) return 0;
  const CValue& v = month->Deref();
  const int m = v.IsNumber() ? v.GetInt() : static_cast<int>(plat::Val(v.TextView()));
  return m >= 1 && m <= 12 ? m : 0;
}

// The handler of base 35 when it can be written.
Rest* OpenRests(CTblHandler* monthRest) {
  auto* rests = dynamic_cast<Rest*>(monthRest);
  return rests && rests->m_pTable && rests->m_pTable->IsOpen() ? rests : nullptr;
}

}  // namespace

bool CarryRestIntoAncestor(CTblHandler* monthRest, std::string_view key, const CValue* month,
                           const CValue* debit, const CValue* difference) {
  if (!key.empty() && key[0] == '*') return false;
  Rest* rests = OpenRests(monthRest);
  const int m = MonthOf(month);
  if (!rests || m == 0) return false;
  if (!rests->PrepareAccount(key, m, true, false)) return false;
  CDbTable& t = *rests->m_pTable;
  // A missing side value counts as credit.
  const bool debitSide = debit && debit->Deref().GetLogical();
  const int field = rests->FieldNumber(debitSide ? Rest::D_REST1 : Rest::C_REST1);
  const double diff = difference ? difference->Deref().GetNumber() : 0.0;
  if (diff == 0) return true;
  t.SetFieldDouble(field, t.GetFieldDouble(field) + diff);
  return t.Commit();
}

void OpenRestNode(std::vector<std::vector<double>>& accumulators, bool group, int count) {
  if (group) accumulators.emplace_back(static_cast<std::size_t>(count), 0.0);
}

bool CloseRestNode(std::vector<std::vector<double>>& accumulators, bool group,
                   CTblHandler* monthRest, std::string_view key, const CValue* month, int count) {
  Rest* rests = OpenRests(monthRest);
  const int m = MonthOf(month);
  std::vector<double> own(static_cast<std::size_t>(count), 0.0);
  bool ok = true;
  if (group) {
    // The pop comes before the month and the table are checked, so pushes and pops stay paired
    // even when nothing can be written.
    if (accumulators.empty()) return true;
    own = accumulators.back();
    accumulators.pop_back();
    if (rests && m != 0) {
      bool any = false;
      for (double v : own) any = any || v != 0;
      // A group without a row keeps its sum of 0 without one.
      if (rests->PrepareAccount(key, m, any, false) && !rests->m_pTable->IsEof()) {
        CDbTable& t = *rests->m_pTable;
        bool changed = false;
        for (int i = 0; i < count; ++i) {
          const int field = rests->FieldNumber(kRestFields[i]);
          // Only a differing amount is written: with children of 100 and 50, a stored 120 becomes
          // 150, and a stored 150 causes no commit.
          if (t.GetFieldDouble(field) != own[static_cast<std::size_t>(i)]) {
            t.SetFieldDouble(field, own[static_cast<std::size_t>(i)]);
            changed = true;
          }
        }
        if (changed) ok = t.Commit();
      }
    }
  } else if (rests && m != 0 && rests->PrepareAccount(key, m, false, false) &&
             !rests->m_pTable->IsEof()) {
    for (int i = 0; i < count; ++i)
      own[static_cast<std::size_t>(i)] = rests->m_pTable->GetFieldDouble(rests->FieldNumber(kRestFields[i]));
  }
  // The group's own entry is already popped, so the last one is the parent's; the topmost node
  // finds none and its sum goes nowhere.
  if (!accumulators.empty()) {
    std::vector<double>& parent = accumulators.back();
    for (std::size_t i = 0; i < parent.size() && i < own.size(); ++i) parent[i] += own[i];
  }
  return ok;
}
