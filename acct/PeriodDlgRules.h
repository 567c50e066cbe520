#pragma once
// The rules of the working-period dialog. Every change the user makes is
// applied to the working period at once (the caption and the period
// variables follow while the dialog is open); Cancel puts back exactly the
// period taken when the dialog was made, with its year folder variable, its
// period variables and its caption. Opening and showing change nothing.
#include <string>
#include <vector>

#include "acct/WorkPeriod.h"
#include "core/Value.h"
#include "platform/WndDialogs.h"


class CPeriodDlgRules : public plat::IPeriodDialogClient {
 public:
  explicit CPeriodDlgRules(CPeriod& period);

  const std::vector<std::string>& QuarterItems() const override { return m_quarterItems; }
  const std::vector<std::string>& MonthItems() const override { return m_monthItems; }
  int Year() const override { return m_year; }
  int QuarterIndex() const override { return m_quarterIndex; }
  int MonthIndex() const override { return m_monthIndex; }
  void YearTyped(const std::string& text) override;
  void ComboChanged(int control, int index) override;
  void YearAccepted(int focus) override;
  void Ok() override;
  void Cancel() override;
  void Help(int control) override;

  bool YearModified() const { return m_yearModified; }

 private:
  // Step 4 for a control: a year typed first, then the control's change,
  // then the members from the period again.
  void Handle(int control);
  void ApplyTypedYear();
  void ShowPeriod();

  CPeriod& m_period;
  std::vector<std::string> m_quarterItems;
  std::vector<std::string> m_monthItems;
  // The copy for Cancel.
  CValue m_date;
  CPeriodCopy m_copy;
  // What the controls show.
  int m_year = 0;
  int m_quarterIndex = 0;
  int m_monthIndex = 0;
  bool m_yearModified = false;
};
