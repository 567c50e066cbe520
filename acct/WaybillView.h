#pragma once
// CWaybillView: the behaviour of window 53, the postings of the journal
// (base 30) by the dates of their documents. Set and display numbers: 1 the
// operation's date (typed, the operation moves through the journal's
// correction check), 56 the posting's document (cleared, its documents go
// after the question; typed, the document opens).
#include "wnd/ViewHandler.h"

class CWaybillView : public CViewHandler {
 public:
  static constexpr int kWindow = 53;
  static constexpr int kSetDate = 1;
  static constexpr int kSetDocument = 56;

  bool CanShow(int mode) override;
  void GetDisplayValue(int displayNumber, CValue* out) override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;
};
