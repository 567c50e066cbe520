#pragma once
// CJournalHandler: the handler of the postings journal (base 30) and of the
// second journal (base 50). Every posting belongs to an operation: the
// postings of one operation share the operation key B_CODE (quarter digit,
// month, day, four-character number; "0000" without a number), the first
// of them has ROOT set and an empty NPP, the others NPP "01", "02", ...
//
// What it keeps true:
// - a new posting of base 30 either opens an operation, with the next
//   number of the counter "BK_" of its year that no key of the journal
//   holds, or joins one (ROOT false, the next NPP); base 50 never numbers;
// - while a sheet is linked, every change of an amount, account, analytic
//   code, quantity or B_INC goes through the sheet: taken away before the
//   change, added after it, also on the paths that refuse after leaving;
//   a deleted posting is taken away, and so is a posting moved out of the
//   working period's saved bounds (one moved in is added);
// - a journal holds one year: a move to a date outside the working year
//   is refused (780) and nothing moves;
// - account texts reach filter expressions only as literals that read back
//   to the same text, and a sub-account matches as itself, never its
//   siblings (60.1 is not 60.12);
// - the operations that walk the journal give back its order, record and
//   base-filter flag.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/CodeArray.h"
#include "core/Value.h"
#include "db/TblHandler.h"

class CDbTable;
class CDocNumHandler;
class CExchangeExport;
class CPrimDocHandler;
class CSheetLink;
class CWndBase;

// The operation key's counter code and the bases the journal works with.
inline constexpr int kJournalBase = 30;
inline constexpr int kSecondJournalBase = 50;

// "Операция создана журналом %s.\nКорректируйте через соответствующий журнал!"
inline constexpr int kMsgOtherJournal = 809;
// "Корректировка разрешена только для первой проводки операции!"
inline constexpr int kMsgFirstPostingOnly = 810;
// "При установленном фильтре может быть не видна!"
inline constexpr int kMsgMayBeHidden = 811;
// "Дата не в диапазоне!"
inline constexpr int kMsgDateNotInRange = 780;
// "План счетов недоступен: счет %s не проверен!"
inline constexpr int kMsgAccountsUnchecked = 860;

class CJournalHandler : public CTblHandler {
 public:
  // The fields in the order of the base; a values array fills them from
  // the first on.
  enum Field : int {
    U_CODE, B_CODE, N_OBJ, ROOT, SUM_VALUE, D_COUNT, C_COUNT, CONTENTS, LD_CODE, LC_CODE,
    D_QUANT, C_QUANT, D_ISDOC, C_ISDOC, B_INC, OD_COUNT, OC_COUNT, ERR, P_DOC, D_DCODE,
    C_DCODE, TYPE, ISPREP, NPP, kFieldCount
  };

  explicit CJournalHandler(CDbTable* table);
  ~CJournalHandler() override;

  // ---- the handler's slots (JournalHandler.cpp, JournalAppend.cpp,
  // JournalMove.cpp) ---------------------------------------------------------
  void BindFields() override;
  bool OnAppend(bool fromCurrent, CValue* argument, CValue* values) override;
  bool CanDelete() override;
  // Mode 3: the base number in two digits, "1", the raw B_CODE and the raw
  // NPP. Every other mode gives false.
  bool GetLinkKey(CValue* mode, CValue* result, CValue* argument) override;
  // Order 1 the raw B_CODE, order 2 the raw U_CODE and B_CODE.
  bool SupplyKey(std::string* key) override;

  // ---- operations and postings ---------------------------------------------
  // True when the posting was entered in the journal (N_OBJ 0); otherwise,
  // with show, 809 names the creating base (its number when unknown).
  bool IsOwnPosting(bool show);
  // The last non-empty NPP of the operation of key (trimmed on the right,
  // two blanks when there is none) into the last-NPP state; the record
  // being appended does not count.
  void FindLastNpp(std::string_view key);
  // Takes the postings of key that base created out of the journal.
  bool UnlinkJournal(std::string_view key, int base);
  // Moves every posting of the operation of key (the current posting's when
  // key is null or empty) to the key of newDate, with their documents; key
  // receives the new key. sheetKept: the linked sheet follows the postings
  // that leave or enter the working period's saved bounds. counter counts
  // the moved postings that the filters still accept.
  bool MoveOperation(const CValue& newDate, std::string* key, bool sheetKept, int* counter,
                     CWndBase* window);

  // ---- the account filter (JournalFilter.cpp) ------------------------------
  // Builds the filter expression and its caption from the four texts.
  void FilterByAccount();
  // Empties the four texts and clears the filter-active flag.
  void ResetCache();
  void SetFilterTexts(std::string_view debit, std::string_view credit, std::string_view debitCode,
                      std::string_view creditCode);
  // The four texts in the order SetFilterTexts takes them.
  std::array<std::string, 4> FilterTexts() const {
    return {m_debitText, m_creditText, m_debitCodeText, m_creditCodeText};
  }
  void SetFilterActive(bool on) { m_filterActive = on; }
  void SetSingleAccount(std::string_view text) { m_singleAccount = std::string(text); }
  bool IsFilterActive() const { return m_filterActive; }
  const std::string& FilterExpression() const { return m_filterExpr; }
  const std::string& FilterCaption() const { return m_filterCaption; }
  // Whether the account filter is active and its expression accepts the
  // current posting; true when the filter is off.
  bool FilterAcceptsPosting();

  // ---- names and sums (JournalHandler.cpp, JournalTurnover.cpp) -------------
  // The analytic object's name (with its quantity where it keeps one) or
  // the account's name of one side; "" when the base is not open.
  void GetAccountName(std::string* result, bool credit);
  // Turnovers of months first..last: the debit total of the postings whose
  // debit side matches debitKey and the credit total of those whose credit
  // side matches creditKey (a side matches when its field, the analytic
  // code with byCode, begins with the key). With equal keys every matching
  // side counts; otherwise a posting counts only when both sides match.
  // pair: both sides must match, also with equal keys; wild: the side's
  // field is the key followed by exactly one digit. False on Esc (polled
  // every 100 postings), with the totals as far as they were added.
  bool GetTurnover(std::string_view debitKey, std::string_view creditKey, double* debitTotal,
                   double* creditTotal, bool debitByCode, bool creditByCode, int firstMonth,
                   int lastMonth, bool pair = false, bool debitWild = false,
                   bool creditWild = false);
  // The included amounts of the day key's postings on the account's debit
  // and credit sides.
  void GetDaySums(std::string_view dayKey, std::string_view account, double* debitSum,
                  double* creditSum);

  // ---- documents of the sides (JournalDocs.cpp) ----------------------------
  // The kind key of a side's document: the side's first two account
  // characters and "D" or "C"; false when the side has no document.
  bool GetDocKindKey(std::string* key, bool debit);
  // sides: 0 both, 1 debit, 2 credit. Re-keys the sides' documents to
  // newKey followed by the side's document code, or without a new key
  // deletes them (asking first with ask) and clears the sides' links.
  bool RekeyDocuments(int sides, bool ask, const std::string* newKey);
  // A side of the posting with a document (which: 0 either, 1 debit, 2
  // credit), debit first; else a side whose kind base 31 lists. debit
  // receives the side found.
  bool FindDocKind(bool* debit, int which);
  // Opens the side's document on its card, creating it when it has none
  // (the kind then comes from the side's account); caller is the window
  // the card opens over, the active window when null.
  bool OpenPrimaryDoc(bool debit, CWndBase* caller = nullptr);
  // The posting's document on either side (the credit side after a debit
  // side that failed); failing that, with input, P_DOC is typed in the
  // input window and written when accepted.
  bool DoDocument(bool input, CWndBase* caller = nullptr);
  // After a full import from the DOS version: codes every document of the
  // cash and payment orders anew, links it to the side of its posting and
  // sets the counter "DOC" of the working year to the last code.
  bool LinkImportedDocuments();

  // ---- account checks and side changes (JournalCheck.cpp) ------------------
  // One side's answer: its error, or whether its account keeps no analytics.
  struct SideAnswer {
    int error = 0;
    bool keepsNoCode = false;
  };
  // By the side's account and code, side by side.
  using SideAnswers = std::unordered_map<std::string, SideAnswer>;
  // Checks the debit side, then the credit side, against the chart and the
  // analytic plan: 0, or the message of the first error with the account it
  // names in text (817 to 821, 812, or 860 when the plans could not be
  // read). The analytic code of an account without a section is cleared.
  // With store the number goes into ERR (not 860: nothing was checked).
  // With answers, each side's answer is kept there and used again: for a
  // pass over many postings, while the chart and the plan do not change.
  int ValidateAccounts(std::string* text, bool store, SideAnswers* answers = nullptr);
  // Includes or excludes the posting in the turnovers; an account error
  // refuses the inclusion, and a posting the account filter would hide is
  // excluded again (without show) or asked about (822). hidden: the
  // posting will not be visible under the filter.
  bool CheckAccounts(bool include, bool show, bool* hidden);
  // Gives a side a new account (chosen through the chart's window on behalf
  // of window), or with clear empties it; the side's document goes (after
  // question 816) when the account's first two characters change.
  bool SetSideAccount(std::string_view text, bool clear, bool debit, CWndBase* window,
                      bool analytic);

  // ---- edit rules (JournalEdit.cpp) ----------------------------------------
  // The posting's accounts in the filter's terms: whether column (0 single,
  // 1 debit, 2 credit) holds the single account of the window.
  bool IsAmountSide(int column);
  // The amount column: out gets its amount; with newValue the amount typed
  // there is stored (swapping the sides when it was typed into the other
  // side's column).
  bool AmountColumn(int column, CValue* out, const CValue* newValue);
  // The quantity columns (1 debit, 2 credit): out gets the side's quantity
  // (0 for an excluded posting in a window showing the included only);
  // with newValue it is stored when the column holds the window's account.
  bool QuantityColumn(int column, CValue* out, const CValue* newValue, bool includedOnly);
  // Moves the operation of the current (first) posting to newDate; the
  // number of moved postings still visible, also stored in the window.
  int CanEditPosting(const CValue& newDate, CWndBase* window, bool* accepted);

  // ---- account replacement (JournalReplace.cpp) ----------------------------
  // With replace, every side whose account the chart's table of replacement
  // accounts replaces (INC set, D_CNT or C_CNT given) takes the new account
  // and keeps the old one in OD_COUNT or OC_COUNT, which every other side
  // empties; without, the last replacement is undone. Asks first (831 or
  // 832); the journal must be the command's alone (opened here exclusive).
  bool ReplaceAccounts(bool replace);

  // ---- the exchange files (JournalExchange.cpp) ----------------------------
  // The current posting into the exchange set's journal copy (N_OBJ 0, no
  // TYPE, ISPREP false), with the documents of its sides; false without a
  // set or a journal copy.
  bool ExportPosting();
  // Every operation of the set's journal copy becomes a new operation of
  // the journal on the same day of the working year, posting by posting,
  // with its documents; each posting is checked and goes through the linked
  // sheet. The copy's records taken are deleted. False at the first append
  // refused, or 780 for a day the working year lacks; the operations
  // imported before stay.
  bool ImportExchange();
  void SetExchangeLink(CExchangeExport* exchange) { m_pExchange = exchange; }
  CExchangeExport* GetExchangeLink() const { return m_pExchange; }

  // ---- the turnover sheet (JournalSheet.cpp) ------------------------------
  // Gives the sheet of base 40 every posting of months first..last; under
  // the sheet's control flag a posting whose accounts fail the check gets
  // its error in ERR, sets errors and stays out. False on Esc (polled every
  // 100 postings) or when the sheet cannot be reached.
  bool ApplyJournalToSheet(bool* errors, int first, int last);

  // ---- the state -----------------------------------------------------------
  void SetSheetLink(CSheetLink* link) { m_pSheet = link; }
  CSheetLink* GetSheetLink() const { return m_pSheet; }
  // While set, a new blank posting joins the operation of key.
  void SetJoin(bool on, std::string_view key = {});
  bool IsJoining() const { return m_join; }
  // The date of new operations; blank: the working period decides.
  void SetDefaultDate(const CValue& date) { m_defaultDate = date; }
  const CValue& DefaultDate() const { return m_defaultDate; }
  const std::string& LastIssuedKey() const { return m_lastKey; }
  // A new posting with every field of source that the journal has by name,
  // except its own U_CODE, B_CODE, ROOT, NPP and ERR: opened or joined as
  // OnAppend decides, checked (ERR) and given to the linked sheet.
  bool AppendPostingFrom(CDbTable& source);
  const std::string& LastNpp() const { return m_lastNpp; }

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
  bool IsSecondJournal() const;

 private:
  friend class CJournalPosition;
  // The raw text, trimmed text, logical and number of a field.
  std::string Raw(Field f) const;
  std::string Text(Field f) const;
  bool Logical(Field f) const;
  double Number(Field f) const;
  void PutText(Field f, std::string_view text);
  void PutLogical(Field f, bool b);
  void PutNumber(Field f, double d);
  // The kind key a side's account gives: its first two characters and "D"
  // or "C".
  std::string SideKindKey(bool debit) const;
  // Takes the posting out of the linked sheet (false) or adds it (true).
  void Apply(bool add);
  // Issues the next operation key of date's month and day under the
  // counter of year; false when the counter gives none.
  bool IssueKey(const CValue& date, int year, std::string* key);
  // The handlers the journal reaches.
  CDocNumHandler* Counters() const;
  CPrimDocHandler* DocKinds() const;
  // Whether the analytic-code condition of a side is in force.
  bool SideByCode(bool debit) const { return debit ? m_debitByCode : m_creditByCode; }

  std::array<std::int16_t, kFieldCount> m_fields{};
  CSheetLink* m_pSheet = nullptr;  // not owned
  CExchangeExport* m_pExchange = nullptr;  // not owned, set for one run
  // The account filter: the four texts, the expression built from them,
  // its caption, and the single account of window 35.
  std::string m_debitText;
  std::string m_creditText;
  std::string m_debitCodeText;
  std::string m_creditCodeText;
  std::string m_filterExpr;
  std::string m_filterCaption;
  std::string m_singleAccount;
  CCodeArray m_filterCode;
  bool m_filterActive = false;
  bool m_debitByCode = false;
  bool m_creditByCode = false;
  bool m_join = false;
  std::string m_joinKey;
  CValue m_defaultDate;
  std::string m_lastKey;
  std::string m_lastNpp;
};

// The text compared with a journal side for account: a sub-account ("."
// after its first character, no "*") shorter than five characters padded
// with blanks to five, so that it matches as itself; anything else as it is.
std::string AccountMatchText(std::string_view account);
