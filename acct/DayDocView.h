#pragma once
// CDayDocView: the behaviour of window 59, the goods balance of the working
// month day by day. Base 34 is rewritten in place when the window opens:
// its first record takes the opening balances that the settings TOV_REST
// and TOV_TREST give, each further record a day of the month with the
// day's receipts (side "1") and issues (any other side) from the VAT
// ledger rows (base 55, rebuilt for the month first). Records past the
// month's end are hidden by D_INC; nothing is appended.
//
// What it keeps true:
// - the working period is a single month when the window shows;
// - each day's opening is the closing of the day before, in both pairs of
//   columns;
// - a balance expression that fails or gives no number keeps the window
//   shut, and no error box shows for it.
#include "wnd/ViewHandler.h"

class CDayRestHandler;

class CDayDocView : public CViewHandler {
 public:
  static constexpr int kWindow = 59;

  bool CanShow(int mode) override;

  // The current record of base 34 for its D_DATE: the day's sums from base
  // 55 and its closings; the running balances become those closings.
  void ComputeDay(double* running, double* running2);

 private:
  CDayRestHandler* Days() const;
};
