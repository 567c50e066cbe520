#pragma once
// CJournalView: the behaviour of the journal's windows, 30 (the postings of
// the working period) and 41 (the postings of one account, whose opener sets
// the account filter). Its cells go through the journal handler's edit rules
// by their codes (the columns' display and set numbers):
//   1 the operation's date, shown on the first posting of an operation only
//     while no filter is on; a new date moves the operation;
//   2, 11, 12 the amount, the debit and the credit amount;
//   3, 4 the debit and credit accounts;
//   5, 6 the documents of the debit and credit side (opened, or deleted when
//     cleared);
//   7 the inclusion mark; 14, 15 the quantities; 56 the document's text.
//
// What it keeps true:
// - the all-users flag lives across openings: one user, or R_Work above 1,
//   shows everybody's postings in order 1; otherwise order 2 lists the
//   current user's from User_Code followed by the period's key;
// - a window that sums an amount column shows what the turnovers add: an
//   excluded posting shows 0 in its amount and quantity columns;
// - the join of a posting to the current operation (Ctrl+Insert) is off
//   again on every way out;
// - a posting an edit hides leaves the rows, and the window does not write
//   it again after the journal changed it.
#include <initializer_list>
#include <string>
#include <string_view>

#include "wnd/ViewHandler.h"

class CJournalHandler;
class CTblWnd;
class CValue;

// Whether a window's summed columns hold one of the amount codes: then it
// shows excluded postings with 0.
bool SumsAmountColumn(const CTblWnd& window, std::initializer_list<int> codes);
// The column whose name is name (alias or not), hidden ones too; -1 when
// there is none.
int FindNamedColumn(const CTblWnd& window, std::string_view name);

// The cells the journal's windows share, on the journal's current posting.
// The amount of column (0 single, 1 debit, 2 credit), 0 for an excluded
// posting in the included-only mode.
void ReadJournalAmount(CJournalHandler& journal, int column, CValue* out, bool includedOnly);
// The date of the current posting's operation, built from its B_CODE; a
// date only shown (OnlySet) unless the posting is the journal's own and the
// first of its operation.
void ReadPostingDate(CJournalHandler& journal, CValue* out);
// A date typed for the current posting: when the journal accepts it the
// operation moves, and the window reads its rows again.
void StorePostingDate(CJournalHandler& journal, CTblWnd& window, const CValue& in);
// A side's account typed or cleared; false when it was refused.
bool StoreSideAccount(CJournalHandler& journal, CTblWnd& window, const CValue& in, bool clearing,
                      bool debit);
// The inclusion mark set through the account check; a posting the filter
// then hides leaves the rows. False when it was refused.
bool StoreInclusion(CJournalHandler& journal, CTblWnd& window, const CValue& in);
// A document cell used: sides 1 debit, 2 credit, 0 both (the document's
// text). Cleared, the documents go after the question; otherwise the
// side's document opens (with 0 the posting's document, or its text typed).
void UseDocumentCell(CJournalHandler& journal, CTblWnd& window, int sides, bool clearing);

class CJournalView : public CViewHandler {
 public:
  static constexpr int kWindow = 30;
  static constexpr int kAccountWindow = 41;

  bool CanShow(int mode) override;
  int FilterAction(int action) override;
  void OnPrepared(CValue* startKey) override;
  bool AdjustCaption(std::string& text) override;
  void OnClose() override;
  void GetDisplayValue(int code, CValue* out) override;
  void OnColumn(int code, CValue* out, CValue* in, bool clearing) override;
  bool SwitchPanel() override;

  // Commands 33149 (the selected postings, or all, into a fresh exchange
  // set), 33150 (added to the set) and 33151 (the set read into the
  // journal as new operations).
  bool ExportExchange(int command);

  bool AllUsers() const { return m_allUsers; }
  bool IncludedOnly() const { return m_includedOnly; }

 private:
  CJournalHandler* Journal() const;
  CTblWnd* Table() const;
  void Read(int code, CValue* out, bool shown);
  void Store(int code, CValue* out, const CValue& in, bool clearing);

  bool m_allUsers = false;
  bool m_switching = false;
  bool m_includedOnly = false;
  int m_rWork = 0;
  int m_sumColumn = -1;
};
