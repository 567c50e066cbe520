// CDeclHandler: the declared results carried into the next month.
#include <string>

#include "acct/AcctSettings.h"
#include "acct/DeclHandler.h"
#include "acct/MonthRestHandler.h"
#include "acct/TablePlace.h"
#include "app/Period.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace {

// "Перенести остатки на следующий год?"
constexpr int kAskNextYear = 825;

// The bases of the carry, taken for the period in force.
void AddCarryBases(CTableUseScope& scope) {
  scope.Add(CDeclHandler::kBase, 3);
  scope.Add(CDeclHandler::kResultBase, 1);
  scope.Add(CMonthRestHandler::kBase, 1);
}

// Stores, for every node under prefix whose SCODE is code, its result row
// as the month's balance of DCODE+PCODE+keyCode.
void StoreResults(CDeclHandler& h, const std::string& prefix, std::string_view code,
                  std::string_view keyCode, int month) {
  auto* rests = PartnerHandler<CMonthRestHandler>(CMonthRestHandler::kBase, true);
  CDbTable* results = h.Results();
  if (!rests || !results || !h.m_pTable) return;
  CDbTable& decl = *h.m_pTable;
  CDbTable& rest = *rests->m_pTable;
  // The raw text keeps its padding. SCODE is trimmed for the comparison, but DCODE and PCODE go
  // into the balance key as they are.
  const auto raw = [&](CRepFormHandler::Field f) { return decl.GetFieldRaw(h.FieldNumber(f)); };
  for (bool found = decl.Seek(prefix, false); found && !decl.IsEof() && decl.KeyMatches(prefix);
       decl.Skip(1, false)) {
    if (decl.IsDeleted() || plat::Trim(raw(CRepFormHandler::SCODE)) != code) continue;
    const long record = decl.GetRecNo();
    // A node without a result row is passed over, so a balance stored earlier for it stays
    // unchanged.
    if (!h.SeekResult(raw(CRepFormHandler::NODE))) continue;
    double values[5];
    for (int n = 1; n <= 5; ++n) values[n - 1] = results->GetFieldDouble(n);
    const std::string key = raw(CRepFormHandler::DCODE) + raw(CRepFormHandler::PCODE) + std::string(keyCode);
    if (rests->PrepareAccount(key, month, true, true) && !rest.IsEof()) {
      // The five result columns go into these fields in this order: column 1 becomes the opening
      // debit D_REST1, column 2 the opening credit C_REST1, column 5 D_SALDO.
      const CMonthRestHandler::Field fields[5] = {CMonthRestHandler::D_REST1, CMonthRestHandler::C_REST1,
                                                  CMonthRestHandler::D_ACC, CMonthRestHandler::C_ACC,
                                                  CMonthRestHandler::D_SALDO};
      for (int n = 0; n < 5; ++n) rest.SetFieldDouble(rests->FieldNumber(fields[n]), values[n]);
      rest.Commit();
    }
    // Puts base 42 back on the node just handled, so that Skip goes on from there whatever moved
    // the base meanwhile.
    decl.GoTo(record, false);
  }
}

}  // namespace

bool CDeclHandler::CarryToNextPeriod(bool all) {
  if (!g_pPeriod || g_pPeriod->m_month == 0 || !m_pTable) return false;
  CTableUseScope scope;
  AddCarryBases(scope);
  if (!scope.Open(false)) return false;
  // The prefix limits the walk to keys that begin with "R", or with the current declaration's key,
  // whose trailing blanks are cut.
  const std::string prefix =
      all ? std::string("R") : std::string(plat::TrimRight(AcctSettingText(AcctSetting::CUR_DOC)));
  // Must come before the period moves, as the results belong to the month being left.
  StoreResults(*this, prefix, "REZ", "REZ", g_pPeriod->m_month);

  // The new year's bases, held while its opening values are stored.
  CTableUseScope next;
  if (g_pPeriod->m_month != 12) {
    g_pPeriod->ShiftMonths(1, true);
  } else {
    // A refusal returns false with the period unmoved, but the "REZ" balances of December are
    // stored by then.
    if (!AskYesNo(nullptr, kAskNextYear, true)) return false;
    g_pPeriod->ShiftMonths(1, true);
    AddCarryBases(next);
    if (!next.Open(false, true, true)) {
      // When the new year's bases cannot be opened, the period returns to December and the bases
      // are opened for it again.
      g_pPeriod->ShiftMonths(-1, true);
      CTableUseScope back;
      AddCarryBases(back);
      back.Open(false, false, true);
      return false;
    }
  }
  // The month is now the new one: an "OUT" result of March becomes the "IN_" opening of April.
  StoreResults(*this, prefix, "OUT", "IN_", g_pPeriod->m_month);
  return true;
}
