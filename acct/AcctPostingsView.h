#pragma once
// CAcctPostingsView: the behaviour of window 35, the postings of one money
// account on one day, opened from its daily balances (a CDayRestParent).
// The journal's account filter holds the account on both sides while the
// window is open, and its default date is the window's day. Codes:
//   1 the account on the window's side, 2 the operation's date, 3 and 4 the
//   receipts and payments, 5 the corresponding account, 6 the inclusion
//   mark, 7 the document of the window's side, 56 the document's text.
// The running balance (the day's opening, plus the receipts, less the
// payments) is the footer of the contents, computed at idle once pending.
//
// What it keeps true:
// - after any change of an amount, an inclusion, a date or a row the
//   balance is pending until the next idle update;
// - closing gives the journal back its blank default date and empty
//   filter texts, and the parent recomputes its days after changes.
#include <string>

#include "core/Value.h"
#include "wnd/ViewHandler.h"

class CDayRestParent;
class CJournalHandler;
class CTblWnd;

class CAcctPostingsView : public CViewHandler {
 public:
  static constexpr int kWindow = 35;

  bool CanShow(int mode) override;
  bool AfterAdd(bool duplicate) override;
  void OnPrepared(CValue* startKey) override;
  bool AdjustCaption(std::string& text) override;
  bool CanDeleteRow(bool* goOn) override;
  void OnClose() override;
  void GetDisplayValue(int code, CValue* out) override;
  void OnColumn(int code, CValue* out, CValue* in, bool clearing) override;
  void OnIdleUpdate() override;

  bool BalancePending() const { return m_pending; }

 private:
  CJournalHandler* Journal() const;
  CTblWnd* Table() const;
  // Whether the posting's debit holds the window's account.
  bool Held() const;
  std::string Amount(double value) const;
  void Store(int code, CValue* out, const CValue& in, bool clearing);

  CDayRestParent* m_pParent = nullptr;  // not owned
  std::string m_account;
  CValue m_day;
  double m_opening = 0;
  double m_closing = 0;
  bool m_pending = false;
  bool m_includedOnly = false;
  int m_sumColumn = -1;
  int m_contentsColumn = -1;
};
