// CAssetHandler::AccountSummary: cost and charged amortization by group
// account and card, into the work base 67.
#include <string>

#include "acct/AmortHandler.h"
#include "acct/AssetHandler.h"
#include "acct/Builtins.h"
#include "acct/DocPicking.h"
#include "acct/TablePlace.h"
#include "app/Period.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace {

// Positions of base 67: the group, the card, the cost and the charged
// amortization, each of the last two also by itself for the intangibles.
enum SumField : int { kGroup, kCard, kCost, kCostN, kCharged, kChargedN };

// Pads for exact key seeks; text longer than the width is kept whole, not cut.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::size_t Width(const CDbTable& t, int field) { return static_cast<std::size_t>(t.GetFields()[static_cast<std::size_t>(field)].len); }

}  // namespace

// Seeds one row per account with a blank card code, then goes through the amortization rows month
// by month, adding each to its card's row and to its group's row. A false return after the work
// base was emptied can leave it partly filled.
bool CAssetHandler::AccountSummary(int first, int last) {
  if (!m_pTable) return false;
  CTableUseScope scope;
  scope.Add(kAccountsBase, 1);
  scope.Add(CAmortHandler::kBase, 2);
  scope.Add(kSumsBase, 1);
  scope.Add(kBase, 1);
  if (!scope.Open(false)) return false;
  auto* amort = PartnerHandler<CAmortHandler>(CAmortHandler::kBase, true);
  CDbTable* accounts = GetTable(kAccountsBase);
  CDbTable* sums = GetTable(kSumsBase);
  if (!amort || !accounts || !sums || sums->GetFieldCount() <= kChargedN) return false;
  if (first < 0) first = acctbi::PeriodFirstMonth();
  if (last < 0) last = acctbi::PeriodLastMonth();
  // A reversed range shrinks to its first month: 5 to 3 is taken as month 5 alone.
  if (last < first) last = first;

  if (!EmptyWorkBase(sums)) return false;
  for (accounts->GoTop(false); !accounts->IsEof(); accounts->Skip(1, false)) {
    if (!sums->AppendBlank()) return false;
    sums->SetFieldText(kGroup, accounts->GetFieldRaw(0));
    sums->Commit();
  }

  CDbTable& cards = *m_pTable;
  CDbTable& rows = *amort->m_pTable;
  const std::size_t groupWidth = Width(*sums, kGroup);
  const std::size_t cardWidth = Width(*sums, kCard);
  const std::size_t codeWidth = Width(cards, FieldNumber(T_CODE));
  const std::string year = std::to_string(g_pPeriod ? g_pPeriod->m_year : 0);
  for (int month = first; month <= last; ++month) {
    // The month is padded to two digits, so March of 2024 gives 202403.
    const std::string prefix = year + (month < 10 ? "0" : "") + std::to_string(month);
    for (bool found = rows.Seek(prefix, false); found && !rows.IsEof(); rows.Skip(1, false)) {
      // Stopping at the first other month needs the rows in an order that begins with year and
      // month.
      if (amort->Raw(CAmortHandler::YEAR) + amort->Raw(CAmortHandler::MONTH) != prefix) break;
      const std::string code = amort->Raw(CAmortHandler::CODE);
      // An amortization row whose card is not found is left out of the sums.
      if (!cards.Seek(Padded(std::string(plat::TrimRight(code)), codeWidth), false, tbl::kSeekExact)) continue;
      const std::string group(plat::Trim(Raw(T_AGROUP)));
      if (group.empty()) continue;
      const bool intangible = !code.empty() && code[0] == 'N';
      const double cost = Number(T_PRICE) + Number(T_PRICE2);
      // A row that is not charged still counts as zero, so its card gets a row with the cost.
      const double charged = amort->Charged() ? amort->Amount() : 0.0;
      const std::string groupKey = Padded(group, groupWidth);
      // The group's own row: its key and a blank card code, exactly.
      const bool hasGroup = sums->Seek(groupKey + std::string(cardWidth, ' '), false, tbl::kSeekExact);
      // The group's record number is kept because the card's seek or append below moves the
      // position.
      const long groupRecord = hasGroup ? sums->GetRecNo() : 0;
      const std::string cardKey = groupKey + Padded(std::string(plat::TrimRight(code)), cardWidth);
      const bool newCard = !sums->Seek(cardKey, false, tbl::kSeekExact);
      // The cost goes in once per card, however many months follow. A card costing 1200 and
      // charged 100 in each of three months ends with cost 1200 and charged 300, and adds the same
      // to its group.
      if (newCard) {
        if (!sums->AppendBlank()) return false;
        sums->SetFieldText(kGroup, group);
        sums->SetFieldText(kCard, code);
        sums->SetFieldDouble(kCost, cost);
        if (intangible) sums->SetFieldDouble(kCostN, cost);
      }
      sums->AddFieldDouble(kCharged, charged);
      if (intangible) sums->AddFieldDouble(kChargedN, charged);
      sums->Commit();
      // A group that is not among the accounts has no total row; its card rows are kept all the
      // same.
      if (!hasGroup) continue;
      sums->GoTo(groupRecord, false);
      // The same newCard test keeps the group's cost from growing again with each month.
      if (newCard) {
        sums->AddFieldDouble(kCost, cost);
        if (intangible) sums->AddFieldDouble(kCostN, cost);
      }
      sums->AddFieldDouble(kCharged, charged);
      if (intangible) sums->AddFieldDouble(kChargedN, charged);
      sums->Commit();
    }
  }
  return true;
}
