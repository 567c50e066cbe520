#pragma once
// CWorkPeriod: the accounting application's working period. It keeps a
// spare copy of the period (Save, Restore) for an operation that moves to
// another period while it reads, and refuses the period steps of window 68
// while the stock statement is being worked (R_Work 15).
//
// CPeriodSaver: for the life of one operation; at its end the remembered
// year, then its month or quarter, are set again, with their year folder,
// bounds and saved bounds, and the working date kept.
#include "app/Period.h"
#include "core/Value.h"

// A copy of a period's year, month, quarter, first and last month and its
// four bounds. Putting it back also rebuilds Y_DIR for that year (without
// making the folder), the period variables and the caption.
struct CPeriodCopy {
  void Take(const CPeriod& period);
  void PutBack(CPeriod& period) const;

  CValue start;
  CValue end;
  CValue savedStart;
  CValue savedEnd;
  int year = 0;
  int month = 0;
  int quarter = 0;
  int firstMonth = 1;
  int lastMonth = 12;
};

class CWorkPeriod : public CPeriod {
 public:
  CWorkPeriod() = default;
  ~CWorkPeriod() override;

  bool CheckPeriod(int window, bool interactive) override;

  // Year, month, quarter, first and last month and the four bounds.
  void Save();
  // Puts them back, Y_DIR for that year (the folder is not made), the
  // period variables and the caption.
  void Restore();

 private:
  CPeriodCopy m_spare;
};

class CPeriodSaver {
 public:
  CPeriodSaver();
  ~CPeriodSaver();
  CPeriodSaver(const CPeriodSaver&) = delete;
  CPeriodSaver& operator=(const CPeriodSaver&) = delete;

 private:
  int m_year = 0;
  int m_month = 0;
  int m_quarter = 0;
};
