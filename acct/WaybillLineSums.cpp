// CWaybillLineHandler: the totals of a register document from its goods
// lines, by VAT rate, with the special goods ("?U..." services with their
// VAT, "?T..." no-tax goods) and the price difference counted apart.
#include <string>

#include "acct/InvRegHandler.h"
#include "acct/TablePlace.h"
#include "acct/WaybillLineHandler.h"
#include "builtins/VatSplit.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "platform/Text.h"

namespace {

constexpr int kHigh = 0, kLow = 1, kOther = 2;

// Column c of breakdown row r, 0 when the breakdown is empty.
double Cell(const CValue& breakdown, int r, int c) {
  const CValue& b = breakdown.Deref();
  // A document without lines leaves the breakdown unset; reading it as 0 lets the totals be
  // written as zeros over the former ones.
  if (b.Type() != VT_ARRAY || b.ArrayCount() <= r) return 0;
  const CValue& row = b.ArrayItem(r)->Deref();
  return row.Type() == VT_ARRAY && row.ArrayCount() > c ? row.ArrayItem(c)->GetNumber() : 0;
}

}  // namespace

void CWaybillLineHandler::SetDocSums(std::string_view code, std::string_view operation) {
  auto* docs = PartnerHandler<CInvRegHandler>(CInvRegHandler::kBase, true);
  // All results go into the register's current record, so without one there is nothing to total.
  if (!m_pTable || !m_pTable->IsOpen() || !docs || docs->m_pTable->IsEof()) return;
  CDbTable& lines = *m_pTable;
  CDbTable& doc = *docs->m_pTable;
  const std::string op(plat::Trim(operation));
  const bool first = IsIncomingOperation(op);
  const Field sumField = first ? T_SUM : T_SUM2, vatField = first ? T_SNDS : T_SNDS2;
  const Field salesField = first ? T_SNP : T_SNP2, rateField = first ? T_NDS : T_NDS2;
  auto num = [&](Field f) { return lines.GetFieldDouble(FieldNumber(f)); };

  CValue breakdown;
  double sales = 0, amountU = 0, vatU = 0, amountT = 0, difference = 0;
  {
    CTablePlace place(lines, 1);
    // Padding to the field's width makes the comparison exact: code "12" does not take in the
    // lines of "123".
    const std::string key = plat::PadRight(code, lines.FieldLen(FieldNumber(T_VOL)));
    for (bool found = lines.Seek(key, false); found && !lines.IsEof() && lines.GetFieldRaw(FieldNumber(T_VOL)) == key;
         lines.Skip(1, false)) {
      const double sum = num(sumField), vat = num(vatField);
      const std::string goods = lines.GetFieldRaw(FieldNumber(T_CODE));
      // The second character of the goods code picks the group; a shorter code counts as ordinary
      // goods.
      const char kind = goods.size() > 1 ? goods[1] : ' ';
      if (kind == 'U') {
        amountU += sum;
        // The sum of a "U" line includes its VAT, which comes off after the loop: 120 with VAT 20
        // ends as amountU 100 and vatU 20.
        vatU += vat;
      } else if (kind == 'T' && lines.GetLogical(FieldNumber(T_ISV))) {
        amountT += sum;
      } else {
        sales += num(salesField);
        AddVatSplit(breakdown, num(rateField), vat, sum - vat, sum);
        // This is second column less first whatever the operation: T_SUM 80 and T_SUM2 100 add 20.
        difference += num(T_SUM2) - num(T_SUM);
      }
    }
  }
  amountU -= vatU;
  // Operations "21" and "12" turn every total negative.
  const double sign = op == "21" || op == "12" ? -1 : 1;
  const double high[2] = {sign * Cell(breakdown, kHigh, 1), sign * Cell(breakdown, kHigh, 2)};
  const double low[2] = {sign * Cell(breakdown, kLow, 1), sign * Cell(breakdown, kLow, 2)};
  const double others = sign * Cell(breakdown, kOther, 2);
  using R = CInvRegHandler;
  auto put = [&](R::Field f, double d) { doc.SetFieldDouble(docs->FieldNumber(f), d); };
  put(R::D_SUM6, sign * sales);
  put(R::D_SUM7, sign * amountU);
  put(R::D_SUM10, sign * vatU);
  put(R::D_SUM8, sign * amountT);
  put(R::D_SUM9, sign * difference);
  put(R::D_SUM2, high[0]);
  put(R::D_SUM1, high[1]);
  put(R::D_SUM4, low[0]);
  put(R::D_SUM3, low[1]);
  put(R::D_SUM5, others);
  const double total = high[0] + high[1] + low[0] + low[1] + others;
  put(R::D_SUM, total);
  const std::string type(plat::Trim(docs->Raw(R::TYPE)));
  // total already carries the sign, the three amounts in brackets do not. For "21" with total
  // -120, sales 5, amountU 100 and vatU 20, the result is -120 - 125 = -245. Other register types
  // keep their D_SALL.
  if (type == "1" || type == "2") put(R::D_SALL, total + sign * (sales + amountU + vatU));
  doc.Commit(false);
}
