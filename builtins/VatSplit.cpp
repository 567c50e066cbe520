/*
 * Takes the taxes contained in an amount apart and sums amounts into a table by tax rate. Compute
 * and AddVatSplit share no state: the first fills the fields of its object, the second changes the
 * array it is given. Both compare rates through CNumCmp instead of with plain operators. The
 * configured rates are read anew on each AddVatSplit call.
 */
#include "builtins/VatSplit.h"

#include "core/Format.h"
#include "core/NumCmp.h"
#include "core/SysVars.h"
#include "core/Value.h"

namespace {

constexpr int kRows = 3;
constexpr int kColumns = 4;
constexpr double kRateBand = 0.2;

// The tax contained in amount at rate percent; none for rate 0 or -100.
double TaxIn(double amount, double rate, int decimals) {
  const CNumCmp r(rate);
  if (r.IsEqual(0) || r.IsEqual(-100)) return 0;
  // 120 at 20 percent contains 120 * 20 / 120 = 20.
  return RoundTo(amount * rate / (rate + 100), decimals);
}

double RateOf(SysVar v) {
  const CValue* value = SysVarValue(v);
  return value && value->Deref().IsNumber() ? value->Deref().GetNumber() : 0.0;
}

bool NearRate(double rate, double configured) {
  const CNumCmp r(rate);
  return r.IsGreaterOrEqual(configured - kRateBand) && r.IsLessOrEqual(configured + kRateBand);
}

bool IsBreakdown(const CValue& v) {
  if (v.Type() != VT_ARRAY || v.ArrayCount() != kRows) return false;
  for (int i = 0; i < kRows; ++i) {
    const CValue* row = v.ArrayItem(i);
    if (!row || row->Type() != VT_ARRAY || row->ArrayCount() != kColumns) return false;
    for (int j = 0; j < kColumns; ++j)
      if (!row->ArrayItem(j)->IsNumber()) return false;
  }
  return true;
}

void Add(CValue& cell, double x) { cell.SetNumber(cell.GetNumber() + x); }

}  // namespace

CVatSplit::CVatSplit(double amount, double vatRate, double secondRate, double quantity) {
  Compute(amount, vatRate, secondRate, quantity);
}

double CVatSplit::Compute(double amount, double vatRate, double secondRate, double quantity) {
  // The order matters, as the VAT is taken from what the second tax leaves. 126 with VAT 20 and
  // second rate 5 gives a second tax of 6, VAT 20 on the remaining 120, net 100, and a unit price
  // of 25 for quantity 4.
  m_secondTax = TaxIn(amount, secondRate, m_decimals);
  amount -= m_secondTax;
  m_vat = TaxIn(amount, vatRate, m_decimals);
  m_net = RoundTo(amount - m_vat, m_decimals);
  m_unitPrice = CNumCmp(quantity).IsNotEqual(0) ? RoundTo(m_net / quantity, m_decimals) : 0.0;
  return m_vat;
}

void AddVatSplit(CValue& breakdown, double rate, double first, double second, double third) {
  const double high = RateOf(SysVar::MAX_NDS);
  const double low = RateOf(SysVar::MIN_NDS);
  CValue& b = breakdown.Deref();
  if (b.Type() == VT_EMPTY) {
    b.MakeArray(kRows);
    const double rates[kRows] = {high, low, 0};
    for (int i = 0; i < kRows; ++i) {
      CValue& row = *b.ArrayItem(i);
      row.MakeArray(kColumns);
      for (int j = 0; j < kColumns; ++j) row.ArrayItem(j)->SetNumber(j == 0 ? rates[i] : 0.0);
    }
  }
  if (!IsBreakdown(b)) return;
  // The high rate is tested first and wins when both are near. With MIN_NDS at 0, a rate of 0
  // lands in row 1, not in the last row.
  const int at = NearRate(rate, high) ? 0 : NearRate(rate, low) ? 1 : 2;
  CValue& row = *b.ArrayItem(at);
  if (at < 2) {
    Add(*row.ArrayItem(1), first);
    Add(*row.ArrayItem(2), second);
  } else {
    Add(*row.ArrayItem(2), first + second);
  }
  Add(*row.ArrayItem(3), third);
}
