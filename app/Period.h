#pragma once
// CPeriod: the working date and the working period of the whole program, a
// year and within it a month, a quarter or the whole year, with its first
// and last day. One object exists; its constructor makes it the global one.
//
// What it keeps true:
// - the bounds always span whole months of one year: first month..last month;
// - the steps to the previous and the next period start from the saved
//   bounds (those last set with saving), and always land on a month;
// - Y_DIR is Net_Dir + the four-digit year (+ ".TMP" while IsRep) + "\";
// - while initialising (until the first SetYearDir) the caption stays empty
//   and setting a date builds no year folder;
// - a change that is refused or out of range changes nothing.
// "Today" is the clock's date when the object was built.
#include <string>
#include <vector>

#include "core/Value.h"

class CDocNumHandler;

class CPeriod {
 public:
  CPeriod();
  virtual ~CPeriod();
  CPeriod(const CPeriod&) = delete;
  CPeriod& operator=(const CPeriod&) = delete;

  // ---- operations a derived period may replace, in slot order -------------
  // Told after the new bounds are set, before the period variables are
  // evaluated again.
  virtual void OnPeriodChanged(bool blankDate, bool saveBounds);
  virtual void SetYearDir(bool create);
  // Asked before a window action steps the period; false refuses.
  virtual bool CheckPeriod(int window, bool interactive);
  // Asked with the date a step would make the working date; false refuses.
  virtual bool CheckDate(const CValue& date, int window, bool interactive);
  // Switches between a month, quarter or year period and a free date range.
  virtual bool SetPeriodMode(bool on);
  // Told by SetDate after the year and month were taken from a new date.
  virtual void OnDateChanged();

  // The working date and the month around it; keep also saves the bounds
  // and keeps the date (without it the date is blanked again).
  void SetDate(const CValue& date, bool keep);
  // A month, else a quarter, else a year (0 = not given); nothing given
  // keeps the quarter when one is set, else takes the whole year.
  void SetPeriod(int month, int quarter, int year, bool blankDate, bool saveBounds);
  // Window actions 38 (previous period), 39 (next period), 40 (the year's
  // other folder); true when handled.
  bool OnCommand(int action, int window);
  void UpdateCaption();
  // Whether the date (today when none is given) lies in the period; when
  // not, with report, message 780.
  bool IsInPeriod(const CValue* date, bool report, bool noUpperBound);
  // The working date days beyond the period (after its end for days > 0,
  // before its start otherwise), and the month around it as the period.
  void ShiftMonths(int days, bool keep);
  // Evaluates the period variables again (a failed or marked text keeps its
  // variable): after the period changed, or was put back.
  void EvaluatePeriodVariables();

  CValue m_today;
  CValue m_date;
  CValue m_start;
  CValue m_end;
  CValue m_savedStart;
  CValue m_savedEnd;
  // The variables that depend on the period: symbol numbers and, beside
  // each, its value expression (filled by the variables loader).
  std::vector<int> m_varIndexes;
  std::vector<std::string> m_varTexts;
  CDocNumHandler* m_pCounterHandler = nullptr;  // not owned
  std::string m_caption;
  std::string m_extraText;
  int m_firstMonth = 1;
  int m_lastMonth = 12;
  int m_year = 0;
  int m_month = 0;
  int m_quarter = 0;
  bool m_active = false;
  bool m_periodMode = false;
  bool m_initialising = true;
  bool m_activationPending = true;
};

// The working period of the run (the last one constructed).
extern CPeriod* g_pPeriod;

// The number of days of month (1-12) in year.
int DaysInMonth(int year, int month);

// Message shown by IsInPeriod: "Дата не в диапазоне!"
inline constexpr int kMsgDateOutOfRange = 780;
