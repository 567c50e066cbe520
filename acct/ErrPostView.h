#pragma once
// CErrPostView: the behaviour of window 38, the postings of the working
// period whose accounts failed the check (ERR above 0), with the error's
// text (code 8). Codes 2 (the amount, 0 for an excluded posting), 3 and 4
// (the accounts) and 7 (the inclusion mark) go through the journal's edit
// rules and so through the linked sheet like every edit.
//
// What it keeps true:
// - the journal's account filter is off while the window shows;
// - a posting whose edit left it without an error leaves the rows, and the
//   window does not write it again.
#include "wnd/ViewHandler.h"

class CJournalHandler;
class CTblWnd;

class CErrPostView : public CViewHandler {
 public:
  static constexpr int kWindow = 38;

  bool CanShow(int mode) override;
  void OnPrepared(CValue* startKey) override;
  void GetDisplayValue(int code, CValue* out) override;
  void OnColumn(int code, CValue* out, CValue* in, bool clearing) override;

 private:
  CJournalHandler* Journal() const;
  void Store(int code, CValue* out, const CValue& in, bool clearing);
  bool m_includedOnly = true;
};
