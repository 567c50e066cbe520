/*
 * Rebuild fills a work table with one row per qualifying document of the working period, splitting
 * each amount into a net part, VAT and a total. It walks the invoice register by class and period
 * key, and LedgerSide decides which side a row goes to. The amounts are stored without sign, so
 * the side alone tells direction. The table is emptied first, and a failure later on leaves it
 * empty or partly filled.
 */
#include "acct/DocSumHandler.h"

#include <cmath>
#include <iterator>
#include <string>

#include "acct/AcctSettings.h"
#include "acct/DocKeys.h"
#include "acct/DocPicking.h"
#include "acct/FirmHandler.h"
#include "acct/InvRegHandler.h"
#include "acct/TablePlace.h"
#include "app/Period.h"
#include "core/NumCmp.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"

namespace {
// Same order as the Field enum, which indexes the bound fields; the assertion guards only the
// count.
constexpr const char* kNames[] = {"DATE", "TYPE", "CODE", "SUM1", "SUM2", "SUM3", "SUM4", "D_MEMO", "D_DATE", "D_DOC"};
static_assert(std::size(kNames) == CDocSumHandler::kFieldCount);

// The side of the ledger a document of class cls and kind belongs to.
char LedgerSide(char cls, std::string_view kind, double vat) {
  // These two kinds go to the side opposite their class, so the test precedes the plain class
  // tests: class '1' gives '2', the others '1'.
  if (kind == "21" || kind == "12") return cls == '1' ? '2' : '1';
  if (cls == '1') return '1';
  if (cls == '2') return '2';
  // Only class '0' normally gets this far, and its side follows from the kind, or for kind 30 from
  // the sign of the VAT.
  if (kind == "20") return '2';
  if (kind == "30") return vat < 0 ? '2' : '1';
  return '1';
}
}  // namespace

void CDocSumHandler::BindFields() { BindFieldNames(kNames, m_fields); }

bool CDocSumHandler::Rebuild() {
  if (!m_pTable || !m_pTable->IsOpen() || !g_pPeriod) return false;
  CDbTable& out = *m_pTable;
  if (!EmptyWorkBase(&out)) return false;
  auto* docs = PartnerHandler<CInvRegHandler>(CInvRegHandler::kBase);
  if (!docs) return false;
  CTableUseScope scope;
  scope.Add(CInvRegHandler::kBase, 2);
  scope.Add(CFirmHandler::kBase, 1);
  if (!scope.Open(false)) return false;
  CDbTable& d = *docs->m_pTable;
  using R = CInvRegHandler;
  const bool inputVat = AcctSettingLogical(AcctSetting::TOV_INP);
  const int month = g_pPeriod->m_month;
  // For March the period part is "103", which matches every day of the month. With a working month
  // of 0, FormatPeriodKey falls back to the quarter, and "1" alone matches all its months.
  const std::string prefix = DocYearText(g_pPeriod->m_year) + FormatPeriodKey(0, month, 0);
  for (const char cls : {'0', '1', '2'}) {
    const std::string key = std::string(1, cls) + prefix;
    // The order opened above must begin with class, year and period, since the loop stops at the
    // first key outside the prefix.
    for (bool found = d.Seek(key, false); found && !d.IsEof() && d.KeyMatches(key); d.Skip(1, false)) {
      if (!d.GetLogical(docs->FieldNumber(R::ISGREP))) continue;
      if (CNumCmp(docs->Number(R::D_SUM) + docs->Number(R::D_SUM8)).IsEqual(0)) continue;
      const std::string kind = docs->Raw(R::D_TYPE).substr(0, 2);
      double amount = docs->Number(R::D_SUM) + docs->Number(R::D_SUM6);
      // The price difference of goods lines stands in D_SUM9 too: it is VAT
      // only for a document without goods lines.
      const bool hasGoods = !docs->Text(R::D_GOODS).empty();
      double vat = hasGoods ? 0 : docs->Number(R::D_SUM9);
      // The side is settled before VAT is moved below. That move leaves out kind 30, the only kind
      // whose side looks at the VAT.
      const char side = LedgerSide(cls, kind, vat);
      if (kind != "30" && inputVat && cls == '1') {
        // Moves the included VAT out of the amount without changing the total: an amount of 120
        // with parts 20 and 0 becomes 100, and a VAT of 0 becomes 20.
        const double part = docs->Number(R::D_SUM2) + docs->Number(R::D_SUM4);
        amount -= part;
        vat += part;
      }
      // Kind 30 carries VAT only, so its amount is 0. Otherwise VAT is kept for class '1' alone: a
      // class '2' document of 120 gives 120, 0 and 120.
      const double sum1 = kind == "30" ? 0 : std::fabs(amount);
      const double sum2 = cls == '1' || kind == "30" ? std::fabs(vat) : 0;
      CValue date;
      // The result is not tested, because a code without a valid day leaves the blank date, which
      // is stored as it is.
      MakeDateFromDayMonth(&date, docs->Raw(R::B_CODE), 0);
      std::string memo = docs->GetCustomerName();
      if (memo.empty()) memo = docs->Text(R::D_MEMO);
      if (!out.AppendBlank()) return false;
      out.SetFieldValue(FieldNumber(DATE), &date);
      out.SetFieldText(FieldNumber(TYPE), std::string(1, side));
      out.SetFieldText(FieldNumber(CODE), docs->Raw(R::CODE));
      out.SetFieldDouble(FieldNumber(SUM1), sum1);
      out.SetFieldDouble(FieldNumber(SUM2), sum2);
      out.SetFieldDouble(FieldNumber(SUM3), sum1 + sum2);
      out.SetFieldDouble(FieldNumber(SUM4), std::fabs(docs->Number(R::D_SUM8)));
      out.SetFieldText(FieldNumber(D_MEMO), memo);
      const CValue docDate = d.GetFieldValue(docs->FieldNumber(R::D_DATE));
      out.SetFieldValue(FieldNumber(D_DATE), &docDate);
      out.SetFieldText(FieldNumber(D_DOC), docs->Raw(R::D_DOC));
      if (!out.Commit(false)) return false;
    }
  }
  return true;
}
