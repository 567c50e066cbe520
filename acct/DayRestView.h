#pragma once
// CDayRestView: the behaviour of window 34, the daily balances of one money
// account over the working month, rewritten into base 34 each time the
// window opens: an opening row, then one row a day with its opening, its
// receipts and payments from the journal and its closing. From a day the
// user goes into that day's postings (window 35), which this window serves
// as their CDayRestParent.
//
// What it keeps true:
// - the opening is the month's debit less its credit opening balance;
// - base 34 holds the opening row and every day of the month (rows are
//   appended to a file that has fewer), the rows outside the month are
//   hidden by D_INC;
// - every closing is the opening of the next day, also after RecalcFrom,
//   which starts from the earlier of its two days.
#include <string>

#include "acct/DayRestParent.h"
#include "wnd/ViewHandler.h"

class CDayRestHandler;
class CTblWnd;

class CDayRestView : public CViewHandler, public CDayRestParent {
 public:
  static constexpr int kWindow = 34;

  bool CanShow(int mode) override;
  // Enter on a day goes into its postings: nothing is typed here.
  int FilterAction(int action) override;
  // The account's caption and a blank.
  bool AdjustCaption(std::string& text) override;

  // The current row of base 34 from the journal: its opening is previous,
  // its receipts and payments the day's sums of the account; the closing,
  // which is returned.
  double ComputeDay(double previous);

  std::string DayAccount() const override { return m_account; }
  std::string DayAccountCaption() const override { return m_caption; }
  bool DayAccountHasParts() const override { return m_hasParts; }
  CValue CurrentDay() const override;
  double DayOpening() const override;
  double DayClosing() const override;
  void RecalcFrom(const CValue& day, const CValue* second) override;

 private:
  CTblWnd* Table() const;
  CDayRestHandler* Days() const;
  // Settles the account of a first opening; false cancels the window.
  bool ChooseAccount();
  // Rewrites base 34 for the working month; false when a base is missing.
  bool Fill();
  double Field(int field) const;

  int m_rWork = 0;
  std::string m_account;
  std::string m_caption;
  bool m_hasParts = false;
};
