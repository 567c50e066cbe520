#pragma once
// CDayRestParent: what the postings of one day (window 35) need of the
// window it is opened from, the daily balances of one money account
// (window 34): the account, the day of its current row with that day's
// opening and closing balance, and a recomputation of its days after the
// postings changed. A parent that is no CDayRestParent cannot open the
// day's postings.
#include <string>

#include "core/Value.h"

class CDayRestParent {
 public:
  virtual ~CDayRestParent() = default;
  // The account as the chart keys it ("51", "50.1") and its caption.
  virtual std::string DayAccount() const = 0;
  virtual std::string DayAccountCaption() const = 0;
  // Whether the account has sub-accounts or an analytic section.
  virtual bool DayAccountHasParts() const = 0;
  // D_DATE, D_REST1 and D_REST of the current row of base 34.
  virtual CValue CurrentDay() const = 0;
  virtual double DayOpening() const = 0;
  virtual double DayClosing() const = 0;
  // The days from day on are computed again from the journal; second, when
  // given, is a second day to compute from as well.
  virtual void RecalcFrom(const CValue& day, const CValue* second) = 0;
};
