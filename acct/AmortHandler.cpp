// CAmortHandler: the amortization schedules of the fixed assets.
#include "acct/AmortHandler.h"

#include <iterator>
#include <vector>

#include "acct/AcctSettings.h"
#include "acct/AssetHandler.h"
#include "acct/TablePlace.h"
#include "core/CodeArray.h"
#include "core/Evaluator.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "core/NumCmp.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/FrameHost.h"
#include "platform/Text.h"
#include "platform/Ui.h"

namespace {

// The names stand in the order of the Field enum, which indexes m_fields. The assertion checks
// only their count, so a name moved here alone would bind to the wrong field.
constexpr const char* kNames[] = {"CODE", "YEAR", "MONTH", "INC", "ASUM"};
static_assert(std::size(kNames) == CAmortHandler::kFieldCount);

// "Не указана дата ввода в эксплуатацию!" and the others of a card.
constexpr int kMsgNoServiceDate = 837;
constexpr int kMsgLeftBeforeService = 839;
constexpr int kMsgNoLife = 840;
constexpr int kMsgNoMethod = 841;

// Gives exactly width characters: a shorter text gets spaces at its end, a longer one is cut.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text.substr(0, width);
}

// The leading zero keeps a month key at six characters, so comparing keys as text follows the
// calendar: "200409" sorts before "200410", but "20049" would sort after it.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The year and month of a date field's stored characters ("YYYYMMDD").
bool MonthOf(const std::string& raw, int* year, int* month) {
  // A blank date is stored as spaces, on which stoi would throw, so it is turned away here and
  // counts as not set.
  if (raw.size() < 6 || raw[0] == ' ') return false;
  *year = std::stoi(raw.substr(0, 4));
  *month = std::stoi(raw.substr(4, 2));
  return true;
}

}  // namespace

void CAmortHandler::BindFields() { BindFieldNames(kNames, m_fields); }

std::string CAmortHandler::Raw(Field f) const {
  return m_pTable && FieldNumber(f) >= 0 ? m_pTable->GetFieldRaw(FieldNumber(f)) : std::string();
}

// A row without a bound INC reads as not charged, which is why BuildSchedule refuses to start when
// that field is missing.
bool CAmortHandler::Charged() const {
  return m_pTable && FieldNumber(INC) >= 0 && m_pTable->GetFieldValue(FieldNumber(INC)).GetLogical();
}

double CAmortHandler::Amount() const {
  return m_pTable && FieldNumber(ASUM) >= 0 ? m_pTable->GetFieldDouble(FieldNumber(ASUM)) : 0.0;
}

// Needs an order in which the rows of one code lie together, as the walk stops at the first other
// code. The record numbers are gathered first, so that deleting does not disturb the walk.
void CAmortHandler::DropRowsAfter(const std::string& code, const std::string& lastMonth) {
  CDbTable& t = *m_pTable;
  std::vector<long> stale;
  for (bool found = t.Seek(code, false); found && !t.IsEof(); t.Skip(1, false)) {
    if (Raw(CODE) != code) break;
    if (!Charged() && Raw(YEAR) + Raw(MONTH) > lastMonth) stale.push_back(t.GetRecNo());
  }
  for (long record : stale) {
    t.GoTo(record, false);
    t.Delete();
  }
}

// Asks the formula for the total once, then goes month by month, reusing or adding a row, until
// the total, the life or the retirement month is reached. Rows are committed one by one, so a
// formula that fails midway leaves the earlier months written.
bool CAmortHandler::BuildSchedule(std::string_view codeText) {
  plat::WaitCursor wait;
  CTableUseScope scope;
  scope.Add(kBase, 1);
  scope.Add(CAssetHandler::kBase, 1);
  if (!m_pTable || !scope.Open(false)) return false;
  auto* cards = PartnerHandler<CAssetHandler>(CAssetHandler::kBase, true);
  if (!cards || cards->FieldNumber(CAssetHandler::T_CODE) < 0 || FieldNumber(CODE) < 0 ||
      FieldNumber(ASUM) < 0 || FieldNumber(INC) < 0)
    return false;
  CDbTable& card = *cards->m_pTable;
  CDbTable& rows = *m_pTable;
  const std::size_t width =
      static_cast<std::size_t>(card.GetFields()[static_cast<std::size_t>(cards->FieldNumber(CAssetHandler::T_CODE))].len);
  // The row key is the code and the month joined without a separator, and DropRowsAfter compares
  // the code with the raw CODE, so it must have its full stored width.
  const std::string code = Padded(std::string(plat::Trim(codeText)), width);
  if (plat::Trim(code).empty() || !card.Seek(code, false, tbl::kSeekExact)) return false;

  int year = 0, month = 0, outYear = 0, outMonth = 0;
  const std::string inService = cards->Raw(CAssetHandler::T_DATEKS);
  const std::string out = cards->Raw(CAssetHandler::T_DATEOUT);
  if (!MonthOf(inService, &year, &month)) {
    ShowMessage(nullptr, kMsgNoServiceDate);
    return false;
  }
  const bool leaves = MonthOf(out, &outYear, &outMonth);
  // Stored dates compare as text in calendar order; retirement on the very day of service is
  // refused too.
  if (leaves && out.substr(0, 8) <= inService.substr(0, 8)) {
    ShowMessage(nullptr, kMsgLeftBeforeService);
    return false;
  }
  const int life = static_cast<int>(cards->Number(CAssetHandler::T_MEC));
  if (life <= 0) {
    ShowMessage(nullptr, kMsgNoLife);
    return false;
  }
  const int method = static_cast<int>(cards->Number(CAssetHandler::T_AVAR));
  if (method == 0) {
    ShowMessage(nullptr, kMsgNoMethod);
    return false;
  }
  std::string text;
  if (method == 1) text = AcctSettingValue(AcctSetting::AMORT1).Deref().String();
  if (method == 2) text = AcctSettingValue(AcctSetting::AMORT2).Deref().String();
  CCodeArray formula;
  if (!EvalCompileBlock(text, formula)) return false;
  // The formula serves two calls, told apart by its first argument: 1 here for the total to write
  // off, 0 in the loop for one month's amount.
  CValue p(1), s(0), m(life + 1), result;
  if (!EvalCode(formula, &result, 3, &p, &s, &m) || !result.Deref().IsNumber()) return false;
  const double total = RoundTo(result.Deref().GetNumber(), 2);

  // Only charged rows count in charged, which goes to the card; scheduled counts both kinds and is
  // what the formula gets and the loop's end is tested by.
  double charged = 0, scheduled = 0;
  // One more than the life because the loop lowers it before use: a life of 12 gives the formula
  // 12 in the first month and 1 in the twelfth, and the next pass stops at 0.
  int left = life + 1;
  bool interrupted = false;
  std::string lastMonth = std::to_string(year) + TwoDigits(month);
  const std::string outKey = leaves ? std::to_string(outYear) + TwoDigits(outMonth) : std::string();
  while (CNumCmp(total).IsGreater(0)) {
    // Stepping first starts the schedule in the month after service: 15 December 2004 gives
    // "200501".
    if (++month > 12) {
      month = 1;
      ++year;
    }
    const std::string monthKey = std::to_string(year) + TwoDigits(month);
    // The retirement month itself still gets a row; the first month after it ends the schedule.
    if (leaves && monthKey > outKey) break;
    if (--left <= 0) break;
    if (!rows.Seek(code + monthKey, false, tbl::kSeekExact)) {
      if (!rows.AppendBlank()) break;
      rows.SetFieldText(FieldNumber(CODE), code);
      rows.SetFieldText(FieldNumber(YEAR), std::to_string(year));
      rows.SetFieldText(FieldNumber(MONTH), TwoDigits(month));
      rows.Commit();
    }
    lastMonth = monthKey;
    if (Charged()) {
      const double amount = Amount();
      scheduled = RoundTo(scheduled + amount, 2);
      charged = RoundTo(charged + amount, 2);
      // A month charged with nothing does not use up the life, so the schedule may run one month
      // longer.
      if (CNumCmp(amount).IsEqual(0)) ++left;
    } else {
      CValue first(0), sum(scheduled), months(left);
      result = CValue();
      if (!EvalCode(formula, &result, 3, &first, &sum, &months)) return false;
      if (result.Deref().IsNumber()) {
        double amount = RoundTo(result.Deref().GetNumber(), 2);
        scheduled = RoundTo(scheduled + amount, 2);
        // A remainder below 1.0 goes into this month, over- or undershot.
        if (total - scheduled < 1.0) {
          // With a total of 1000.00, an amount of 83.30 that brings scheduled to 999.60 leaves
          // 0.40, so the month gets 83.70. At 1000.50 the rest is -0.50 and the amount shrinks.
          const double rest = RoundTo(total - scheduled, 2);
          scheduled = RoundTo(scheduled + rest, 2);
          amount = RoundTo(amount + rest, 2);
        }
        rows.SetFieldDouble(FieldNumber(ASUM), amount);
        rows.Commit();
      }
    }
    // Tested after the month's row is written, so stopping never leaves a month half done.
    if (IsKeyPressed(plat::kVkEscape)) {
      interrupted = true;
      break;
    }
    if (!CNumCmp(scheduled).IsLess(total)) break;
  }
  // A shorter life or an earlier retirement leaves no month to charge
  // after the schedule's end; an interrupted build keeps what it did not reach.
  if (!interrupted) DropRowsAfter(code, lastMonth);
  if (cards->FieldNumber(CAssetHandler::T_ASUM) >= 0) {
    card.SetFieldDouble(cards->FieldNumber(CAssetHandler::T_ASUM), charged);
    card.Commit();
  }
  return true;
}
