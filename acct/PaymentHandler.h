#pragma once
// CPaymentHandler: the handler of base 47, the payments of the documents of
// the register (base 51). A payment is tied to its document by YEAR+CODE and
// numbered within it by N_PP ("" the first, then "01", "02", ...; "**" last
// year's payments carried over); its columns D_SUM to D_SUM10 are its share
// of the document's columns, D_RSUM / D_SALL of each.
//
// What it keeps true: the document's D_RALL is the sum of its payments'
// D_RSUM, and when it is paid in full every column of its payments sums to
// the document's, the rounding sitting on its last payment in order 2.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Value.h"
#include "db/TblHandler.h"

class CInvRegHandler;

class CPaymentHandler : public CTblHandler {
 public:
  static constexpr int kBase = 47;
  static constexpr int kSumColumns = 11;  // D_SUM, D_SUM1 to D_SUM10
  enum Field : int {
    YEAR, TYPE, CODE, N_PP, B_CODE, ISCONT, D_RSUM, D_SUM, D_SUM1, D_SUM2, D_SUM3, D_SUM4,
    D_SUM5, D_SUM6, D_SUM7, D_SUM8, D_SUM9, D_SUM10, D_MEMO, FROMG, ISPREP, COUNT, kFieldCount
  };

  explicit CPaymentHandler(CDbTable* table);

  void BindFields() override;
  bool CanDelete() override;
  bool GetLinkKey(CValue* mode, CValue* first, CValue* argument) override;
  bool SupplyKey(std::string* key) override;

  // A payment of the register's current document: date (blank: the later
  // of the document's date and the default payment date), number (empty:
  // the next one) and amount (null: the unpaid rest). False, nothing
  // written, for a total or an amount of 0.
  bool AddPayment(const CValue& date, std::string_view number, const double* amount);
  // The current payment's amount; with replace the old amount comes off
  // D_RALL. False, nothing changed, for a document total of 0.
  bool SetPaymentSum(double amount, bool replace);
  // The rounding of the fully paid document key (YEAR+CODE) onto its last
  // payment.
  void FixRounding(std::string_view key);
  void SetJournalLink(bool on);
  bool TakeOutOfJournal(std::string_view key);
  double SumPayments(std::string_view key);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

  int m_journalWindow = 0;
  CValue m_defaultDate;  // blank until a payments window sets it

 private:
  CInvRegHandler* Register() const;
  std::string Raw(Field f) const;

  std::array<std::int16_t, kFieldCount> m_fields{};
};
