#pragma once
// CPrimDocHandler: the handler of base 31, the kinds of primary documents.
// A kind is keyed by its kind key (B_TYPE: a side's first two account
// characters and "D" or "C") and names the base that holds documents of
// that kind (DOC_BASE, 0 for none). A document of a posting side is keyed
// in its base by the posting's B_CODE followed by the side's document code,
// and holds that composite text in its own B_CODE.
//
// Re-keying follows the postings: a document whose kind, base or record
// cannot be found is nothing to do (true); only a refused question, a
// failed copy or a failed write refuses.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

class CDocNumHandler;
class CExchangeExport;
class CJournalHandler;
class CWndBase;

// "Не определен Первичный Документ с кодом '%s'!"
inline constexpr int kMsgUnknownDocKind = 814;
// "Создать новый документ '%s'?"
inline constexpr int kMsgCreateDocument = 815;
// The card of a primary document.
inline constexpr int kDocCardWindow = 33;

// "Удалить %s № %s?"
inline constexpr int kMsgDeleteDocument = 816;

// The next number of counter code in the working year, six digits, failing
// at the end of the range (538).
bool IssueYearNumber(CDocNumHandler* counters, std::string_view code, std::string* out);
// Sets the last number of counter code's record of the working year (issued
// already) to last, so that new numbers go on after it.
bool SetYearCounterLast(CDocNumHandler* counters, std::string_view code, int last);

class CPrimDocHandler : public CTblHandler {
 public:
  static constexpr int kBase = 31;
  enum Field : int { B_TYPE, NAME, DOC_BASE, INC, CODE, BL_IN, BL_OUT, kFieldCount };

  explicit CPrimDocHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }
  ~CPrimDocHandler() override;

  void BindFields() override;

  // The document of kind under docKey: with newKey its B_CODE becomes
  // newKey (on a copy of it first with copy); without one it is deleted,
  // after question 816 with ask (No, the default, refuses).
  bool RekeyDocument(std::string_view kind, std::string_view docKey, bool ask,
                     const std::string* newKey, bool copy);

  // Opens the document of kind under docKey on its card (window 33, over
  // caller or the active window), creating it first after question 815
  // when it is missing: its CODE from the counter "DOC", its DOC_NUM from
  // the kind's own counter, both of the working year; the journal's current
  // posting then names it on its debit or credit side. number receives the
  // document's number when asked. False, with nothing held locked, when the
  // kind is unknown, a question is refused, a number cannot be issued or a
  // lock is refused.
  bool OpenDocument(CJournalHandler* journal, std::string_view kind, std::string_view docKey,
                    bool debit, std::string* number, CWndBase* caller = nullptr);

  // The document of kind under docKey into the export's copy of its base,
  // field by field by name. Nothing to copy (no kind, no base, no
  // document) is true; a base the export has no copy of is false.
  bool CopyForExchange(std::string_view kind, std::string_view docKey, CExchangeExport& exchange);
  // The copy's document of the old key (oldKey followed by the side's old
  // code) as a new document of the journal's current posting, keyed by
  // newKey followed by its new code; the copy's record goes. found tells
  // whether the copy held one.
  bool ImportFromExchange(std::string_view kind, std::string_view newKey, std::string_view oldKey,
                          CExchangeExport& exchange, bool debit, bool* found);

  // The document base of kind and the kind's name and type code; 0 when the
  // kind is unknown or has no base. Base 31 must be open.
  int FindKind(std::string_view kind, std::string* name = nullptr, std::string* code = nullptr);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
  CDocNumHandler* m_pCounters = nullptr;  // base 17's, for new documents
};
