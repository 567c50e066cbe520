#pragma once
// CInvRegHandler: the handler of base 51, the register of documents with
// VAT of the working year. A document is keyed by YEAR+CODE (CODE is the
// counter "SFD"'s number without its year); B_CODE is its date key with the
// number of its operation in the journal ("0000" while it is not there);
// TYPE+D_TYPE, taken untrimmed, is its kind in base 52.
//
// What it keeps true:
// - a document's payments (base 47) go with it, and D_RALL is their sum;
// - the goods lines under a CODE (base 62) belong to the document of the
//   working year with that CODE, or to the only document with it;
// - the journal window number changed for one call is back afterwards.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

class CDbTable;
class CValue;

// "Документ уже содержит данные! Продолжить?"
inline constexpr int kMsgDocumentHasLines = 2480;
// "Остатки получены"
inline constexpr int kMsgUnpaidLoaded = 2481;
// "Неоплаченные счета переносятся из декабря: установите рабочий период декабрь"
inline constexpr int kMsgCarryOnlyInDecember = 2482;
// "Не определен Первичный Документ с кодом '%s'!"
inline constexpr int kMsgUnknownKind = 814;
// "Удалить операцию из Журнала Проводок?"
inline constexpr int kMsgUnlinkOperation = 830;

// A year as the four characters of YEAR.
std::string DocYearText(int year);

class CInvRegHandler : public CTblHandler {
 public:
  static constexpr int kBase = 51;
  enum Field : int {
    YEAR, TYPE, CODE, D_GOODS, B_CODE, D_DOC, D_DATE, L_CODE, ISCONT, ISGREP, ISNREP, D_SALL,
    D_RALL, D_SUM, D_SUM1, D_SUM2, D_SUM3, D_SUM4, D_SUM5, D_SUM6, D_SUM7, D_SUM8, D_SUM9,
    D_SUM10, D_TYPE, D_MEMO, D_VID, ISREST, D_REP, N_CODE, P_COD, ISPREP, ISVED, kFieldCount
  };

  explicit CInvRegHandler(CDbTable* table);

  void BindFields() override;
  bool OnAppend(bool fromCurrent, CValue* argument, CValue* values) override;
  bool CanDelete() override;
  // 1: the journal took the last posting of TYPE (first) and B_CODE
  // (argument) away; 2: into the journal or out of it (first, a logical),
  // in the journal window argument for this call when given; 3: the link
  // key into first.
  bool GetLinkKey(CValue* mode, CValue* first, CValue* argument) override;
  bool SupplyKey(std::string* key) override;

  // Chooses the kind of a new document and opens its card (window 56);
  // with ask a document with goods lines is asked about and re-kinded.
  bool OpenDocument(bool ask);
  void SetJournalLink(bool on);
  // The document under key in order 2 (the current one for an empty key)
  // out of the journal: its posting number "0000", ISCONT false.
  bool TakeOutOfJournal(std::string_view key);
  std::string GetDocumentText(bool kind, bool number, bool date) const;
  // The counterparty's code and name, "" when it has none or is unknown.
  std::string GetCustomerName() const;
  // The unpaid documents of December into January's register.
  bool CarryOverYear();
  bool LoadLastYearUnpaid(bool report);
  // Rebuilds the register, its payments, its goods lines and the monthly
  // goods prices from the DOS version's register file dos (open) and the
  // files beside it; false, with failure said, when a base was not emptied.
  bool FillFromDos(CDbTable& dos, std::string* failure);

  // The date of the current document's B_CODE in its own year (the working
  // year when YEAR is blank).
  bool DocumentDate(CValue* out) const;
  // Whether the goods lines under the current document's CODE are its own.
  bool OwnsGoodsLines() const;
  bool HasGoodsLines() const;
  // The waybills of the current document's D_GOODS are no longer
  // transferred; with a payment number only the rows of that payment.
  void ReleaseWaybills(std::string_view paymentNumber);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
  std::string Raw(Field f) const;
  std::string Text(Field f) const;  // trimmed
  double Number(Field f) const;

  int m_journalWindow = 0;
  bool m_deleting = false;

 private:
  bool DeleteJournalPostings();
  bool DeletePayments();
  void DeleteGoodsLines(bool owned);
  bool ChooseKind(bool forced);

  std::array<std::int16_t, kFieldCount> m_fields{};
};
