// CWaybillLineHandler: a waybill's goods lines written into a register
// document, the lines of goods still on the waybill kept in their records.
#include "acct/WaybillLineHandler.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "acct/GoodsCatalogHandler.h"
#include "acct/GoodsHandler.h"
#include "acct/InvRegHandler.h"
#include "acct/TablePlace.h"
#include "acct/WaybillHandler.h"
#include "builtins/VatSplit.h"
#include "core/Messages.h"
#include "core/NumCmp.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

constexpr const char* kNames[] = {"T_VOL",   "T_CODE", "T_QUANT", "D_TYPE",  "T_ISV",  "T_PRICE",
                                  "T_SUM",   "T_NDS",  "T_SNDS",  "T_NP",    "T_SNP",  "T_PRICE2",
                                  "T_SUM2",  "T_NDS2", "T_SNDS2", "T_NP2",   "T_SNP2"};
// Catches a missing or surplus name, but not two swapped ones: the list must keep the order of the
// Field enum.
static_assert(std::size(kNames) == CWaybillLineHandler::kFieldCount);

constexpr std::size_t kNamedCodes = 10;

using L = CWaybillLineHandler;

// One price column of a line: sum, VAT rate, VAT, sales-tax rate, sales tax.
struct CColumnFields {
  L::Field sum, vatRate, vat, salesRate, sales;
};
constexpr CColumnFields kFirst{L::T_SUM, L::T_NDS, L::T_SNDS, L::T_NP, L::T_SNP};
constexpr CColumnFields kSecond{L::T_SUM2, L::T_NDS2, L::T_SNDS2, L::T_NP2, L::T_SNP2};

// The records whose key in the current order begins with key.
std::vector<long> RecordsUnder(CDbTable& t, const std::string& key) {
  std::vector<long> records;
  // Only record numbers are gathered here, so a caller may then change T_VOL or delete. Doing that
  // during the walk would move records within the order being followed.
  for (bool found = t.Seek(key, false); found && !t.IsEof() && t.KeyMatches(key); t.Skip(1, false))
    records.push_back(t.GetRecNo());
  return records;
}

// "0001, 0002", the first ten codes, then an ellipsis.
std::string CodeList(const std::vector<std::string>& codes) {
  std::string out;
  for (std::size_t i = 0; i < codes.size() && i < kNamedCodes; ++i) out += (i ? ", " : "") + codes[i];
  // Twelve codes give ten and the ellipsis; exactly ten give no ellipsis. The byte is the ellipsis
  // of the Windows single-byte code pages.
  if (codes.size() > kNamedCodes) out += ", \x85";
  return out;
}

}  // namespace

// The unmapped code "14" does not match here; CWaybillHandler::MapKind turns it into "11", which
// does.
bool IsIncomingOperation(std::string_view operation) {
  const std::string_view op = plat::Trim(operation);
  return op == "10" || op == "11" || op == "21";
}

void CWaybillLineHandler::BindFields() { BindFieldNames(kNames, m_fields); }

// Works in three passes: the document's old lines are set aside under a marked key, each goods of
// the waybill takes back an old line or appends a new one, and what is still marked at the end is
// deleted. The register must stand on the target document throughout, because its D_DATE is read
// here and its totals are written by SetDocSums.
bool CWaybillLineHandler::TransferLines(std::string_view operation, std::string_view code,
                                        std::string_view number, bool firstVat, bool secondVat) {
  auto* goods = PartnerHandler<CGoodsHandler>(CGoodsHandler::kBase, true);
  auto* catalog = PartnerHandler<CGoodsCatalogHandler>(CGoodsCatalogHandler::kBase, true);
  auto* docs = PartnerHandler<CInvRegHandler>(CInvRegHandler::kBase, true);
  if (!m_pTable || !m_pTable->IsOpen() || !goods || !catalog || !docs) return true;
  CDbTable& lines = *m_pTable;
  CDbTable& day = *goods->m_pTable;
  CDbTable& cat = *catalog->m_pTable;
  CTablePlace place(lines, 1);
  const std::string docCode(code);
  const int width = lines.FieldLen(FieldNumber(T_VOL));
  const std::string key = plat::PadRight(docCode, width);

  // The old lines wait under "*" + the code's tail to be reused.
  const std::string old = "*" + key.substr(1);
  const std::vector<long> previous = RecordsUnder(lines, key);
  for (long r : previous) {
    lines.GoTo(r, false);
    lines.SetFieldText(FieldNumber(T_VOL), old);
    lines.Commit(false);
  }

  const std::string op(plat::Trim(operation));
  const bool incoming = IsIncomingOperation(op);
  const bool op30 = op == "30";
  // The waybill's own price goes into the first columns for incoming operations and into the
  // second for the rest, for example "20". The other valuation takes the remaining set.
  const CColumnFields& own = incoming ? kFirst : kSecond;
  const CColumnFields& other = incoming ? kSecond : kFirst;
  const CValue docDate = docs->m_pTable->GetFieldValue(docs->FieldNumber(CInvRegHandler::D_DATE));
  const int catWidth = lines.FieldLen(FieldNumber(T_CODE));
  std::vector<std::string> missing;
  std::vector<CGoodsRow> rows;

  auto put = [&](Field f, double d) { lines.SetFieldDouble(FieldNumber(f), d); };
  auto get = [&](Field f) { return lines.GetFieldDouble(FieldNumber(f)); };
  // Both tax amounts are derived from the sum and rates stored beside them, so a column set is
  // always written as a whole.
  auto column = [&](const CColumnFields& c, double sum, double vatRate, double salesRate) {
    const CVatSplit split(sum, vatRate, salesRate, 0);
    put(c.sum, sum);
    put(c.vatRate, vatRate);
    put(c.salesRate, salesRate);
    put(c.vat, split.m_vat);
    put(c.sales, split.m_secondTax);
  };

  // The loop has no step of its own: each pass must move base 54 itself, by Skip for unknown goods
  // or through CollectLines for known ones. A new branch that does neither would never end.
  for (bool found = day.Seek(number, false); found && !day.IsEof() && goods->Raw(CGoodsHandler::T_VOL) == number;) {
    const std::string goodsCode = goods->Raw(CGoodsHandler::T_CODE);
    const std::string catCode = catalog->AddFromGoodsBase(goodsCode, goods->m_pFiles);
    if (catCode.empty()) {
      const std::string shown(plat::Trim(goodsCode));
      // Several waybill lines may carry the same unknown goods; its code is named once.
      if (std::find(missing.begin(), missing.end(), shown) == missing.end()) missing.push_back(shown);
      day.Skip(1, false);
      continue;
    }
    // Leaves base 54 on the next goods code.
    goods->CollectLines(goods->LineKey(), incoming, firstVat, secondVat, op30, &rows);
    const std::string lineCode = plat::PadRight(catCode, catWidth);
    double lastPrice = 0;
    for (const CGoodsRow& row : rows) {
      // Once reused and committed, a line no longer lies under the old key, so the next price row
      // of the same goods finds the next old line. Three rows over two old lines reuse two and
      // append one. A first transfer has no old lines and skips the seek.
      if (!previous.empty() && lines.Seek(old + lineCode, false, tbl::kSeekExact)) {
        lines.SetFieldText(FieldNumber(T_VOL), key);
      } else {
        if (!lines.AppendBlank()) continue;
        lines.SetFieldText(FieldNumber(T_VOL), key);
        lines.SetFieldText(FieldNumber(T_CODE), lineCode);
      }
      lines.SetFieldText(FieldNumber(D_TYPE), op);
      put(T_QUANT, row[1]);
      const CValue noTax(goods->m_noTax);
      // SetDocSums reads this flag back to decide whether a "T" goods is totalled as untaxed.
      lines.SetFieldValue(FieldNumber(T_ISV), &noTax);
      if (!op30) {
        // row[2] is a unit price and is multiplied by the quantity, while row[5] is already a sum.
        const double ownSum = row[2] * row[1];
        column(own, ownSum, row[3], row[4]);
        column(other, row[5], row[6], row[7]);
        // The VAT contained in the incoming value comes off the first sum.
        if (!firstVat) put(T_SUM, (incoming ? ownSum : row[5]) - row[8]);
      } else {
        // With quantity 4, price 25 and row[8] at 20, T_SUM2 is 100 and T_SUM 80, which gives unit
        // prices of 25 and 20 below.
        put(T_SUM2, row[2] * row[1]);
        put(T_SUM, row[2] * row[1] - row[8]);
      }
      const double quantity = get(T_QUANT);
      // A zero quantity gives zero prices instead of a division by zero. The prices are worked out
      // last because T_SUM may have been reduced just above.
      const bool none = CNumCmp(quantity).IsEqual(0);
      put(T_PRICE, none ? 0.0 : get(T_SUM) / quantity);
      put(T_PRICE2, none ? 0.0 : get(T_SUM2) / quantity);
      lines.Commit(false);
      lastPrice = get(T_PRICE);
    }
    // A receipt sets the goods' incoming price unless a later one did.
    if (op == "11" && !rows.empty()) {
      CTablePlace catPlace(cat, 1);
      const int dateField = catalog->FieldNumber(CGoodsCatalogHandler::IN_DATE);
      const std::string catKey =
          plat::PadRight(catCode, cat.FieldLen(catalog->FieldNumber(CGoodsCatalogHandler::T_CODE)));
      const CValue inDate = cat.Seek(catKey, false, tbl::kSeekExact) ? cat.GetFieldValue(dateField) : CValue();
      // A blank date or one up to the document's own is overwritten, so a second receipt of the
      // same day still sets the price, while a later receipt's price stays. Goods not found in the
      // catalogue give a value that is no date and change nothing.
      if (inDate.Type() == VT_DATE && (!inDate.GetDate() || inDate.IsLessOrEqual(docDate))) {
        cat.SetFieldDouble(catalog->FieldNumber(CGoodsCatalogHandler::IN_PRICE), lastPrice);
        cat.SetFieldValue(dateField, &docDate);
        cat.Commit(false);
      }
    }
  }

  // The old key is searched again instead of using previous, since that list also holds the lines
  // reused above.
  for (long r : RecordsUnder(lines, old)) {
    lines.GoTo(r, false);
    lines.Delete();
  }
  if (!missing.empty())
    ShowMessage(plat::LoadTemplate(kMsgWaybillGoodsMissing, {std::string(plat::Trim(number)), CodeList(missing)}));
  SetDocSums(key, op);
  return true;
}
