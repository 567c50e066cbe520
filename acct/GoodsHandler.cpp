/*
 * Reads the goods lines of a waybill and turns them into quantities, amounts and tax parts.
 * CalcGoods finds its key itself and leaves its results in the members, while CollectLines starts
 * from the current record and fills the caller's rows. Both walk forward as long as LineKey equals
 * the key, so the key must be built from the fields as stored, blanks included, and the lines of
 * one key must lie together in the current order.
 */
#include "acct/GoodsHandler.h"

#include <algorithm>
#include <iterator>

#include "core/Format.h"
#include "core/NumCmp.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {

constexpr const char* kNames[] = {"T_VOL",  "T_CODE", "T_ISV",   "D_TYPE", "T_PRICE",
                                  "T_NDS",  "T_NP",   "IN_PRICE", "IN_NDS", "IN_NP",
                                  "T_QUANT", "C_INPRICE", "C_PRICE"};
static_assert(std::size(kNames) == CGoodsHandler::kFieldCount);

// Prices and rates are compared through CNumCmp rather than bit by bit, as they are doubles.
bool Same(double a, double b) { return CNumCmp(a).IsEqual(b); }

// The part of an amount with a tax at rate that the tax is; a rate of -100
// gives none rather than a division by zero.
double Share(double rate) { return CNumCmp(rate + 100).IsEqual(0) ? 0.0 : rate / (rate + 100); }

}  // namespace

void CGoodsHandler::BindFields() { BindFieldNames(kNames, m_fields); }

std::string CGoodsHandler::Raw(Field f) const {
  return m_pTable ? m_pTable->GetFieldRaw(FieldNumber(f)) : std::string();
}

double CGoodsHandler::Number(Field f) const {
  return m_pTable && FieldNumber(f) >= 0 ? m_pTable->GetFieldDouble(FieldNumber(f)) : 0.0;
}

std::string CGoodsHandler::LineKey() const { return Raw(T_VOL) + Raw(T_CODE); }

double CGoodsHandler::CalcGoods(std::string_view key, bool incoming, bool currentOnly,
                                bool honourNoTax) {
  // Cleared before the first return, so a failed call leaves no figures of the line before.
  m_quantity = m_price = m_amount = m_vatRate = m_salesRate = 0;
  m_split = CVatSplit();
  m_split.m_decimals = m_decimals;
  if (!m_pTable || !m_pTable->IsOpen()) return 0;
  CDbTable& t = *m_pTable;
  if (!currentOnly && !t.Seek(key, false, tbl::kSeekExact)) return 0;
  if (t.IsEof()) return 0;
  // Where the base has no T_ISV field, the caller's flag alone decides.
  const bool noTax = HasNoTaxField() ? honourNoTax && t.GetLogical(FieldNumber(T_ISV)) : honourNoTax;
  const std::string type(plat::Trim(Raw(D_TYPE)));
  const bool noAmount = type == "2C" || type == "2P";
  // Price and rates come from the first record of the key and must be read before the loop below
  // moves past it.
  m_price = Number(incoming ? IN_PRICE : T_PRICE);
  m_vatRate = Number(incoming ? IN_NDS : T_NDS);
  m_salesRate = Number(incoming ? IN_NP : T_NP);
  if (currentOnly) {
    m_quantity = Number(T_QUANT);
  } else {
    for (; !t.IsEof() && LineKey() == key; t.Skip(1, false)) m_quantity += Number(T_QUANT);
  }
  // An untaxed line gives its quantity and unit price but leaves the amount at 0 and the split
  // uncomputed.
  if (noTax) {
    m_vatRate = m_salesRate = 0;
    m_split.m_unitPrice = m_price;
    return m_quantity;
  }
  m_amount = noAmount ? 0 : RoundTo(m_quantity * m_price, m_decimals);
  m_split.Compute(m_amount, m_vatRate, m_salesRate, m_quantity);
  return m_quantity;
}

void CGoodsHandler::CollectLines(std::string_view key, bool incoming, bool firstVat, bool secondVat,
                                 bool op30, std::vector<CGoodsRow>* rows) {
  rows->clear();
  if (!m_pTable || !m_pTable->IsOpen()) return;
  CDbTable& t = *m_pTable;
  // Read from the first line and applied to all lines of the key.
  m_noTax = HasNoTaxField() && !t.IsEof() && t.GetLogical(FieldNumber(T_ISV));
  if (m_noTax) firstVat = secondVat = false;
  for (; !t.IsEof() && LineKey() == key; t.Skip(1, false)) {
    double price = 0, vat = 0, sales = 0;
    if (op30) {
      price = Number(T_PRICE);
    } else if (incoming) {
      price = Number(IN_PRICE);
      if (firstVat) vat = Number(IN_NDS), sales = Number(IN_NP);
    } else {
      price = Number(T_PRICE);
      if (secondVat) vat = Number(T_NDS), sales = Number(T_NP);
    }
    // Comparing the three values one by one keeps price 100 with rates 20 and 5 apart from price
    // 100 with rates 5 and 20, though both add up to 125.
    auto row = std::find_if(rows->begin(), rows->end(), [&](const CGoodsRow& r) {
      return Same(r[2], price) && Same(r[3], vat) && Same(r[4], sales);
    });
    if (row == rows->end()) {
      rows->push_back({price + vat + sales, 0, price, vat, sales, 0, 0, 0, 0});
      // push_back may move the rows in memory, so the iterator is taken anew.
      row = rows->end() - 1;
    }
    CGoodsRow& r = *row;
    const double quantity = Number(T_QUANT);
    r[1] += quantity;
    if (op30) {
      r[8] += quantity * Number(C_PRICE);
      continue;
    }
    if (incoming) {
      r[5] += quantity * Number(T_PRICE);
      // Rates are assigned, not summed: the last line of the group decides them.
      if (secondVat) r[6] = Number(T_NDS), r[7] = Number(T_NP);
    } else {
      r[5] += quantity * Number(IN_PRICE);
    }
    // m_noTax is tested as well because it has cleared firstVat above. Sales tax is taken off
    // before VAT: 126 with rates 5 and 20 loses 6, and the remaining 120 holds a VAT of 20.
    if (!firstVat && !m_noTax) {
      double x = quantity * Number(IN_PRICE);
      x -= x * Share(Number(IN_NP));
      r[8] += x * Share(Number(IN_NDS));
    }
  }
}
