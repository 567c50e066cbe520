#pragma once
// What the journal's operations share inside acct/: the walk position that
// is given back, and the date keys of operations.
#include <string>
#include <string_view>

#include "core/Value.h"

class CDbTable;

// Stands the journal in order 1 with its own filter off for a walk, and
// gives back order, record and filter flag when it goes.
class CJournalPosition {
 public:
  explicit CJournalPosition(CDbTable& table);
  ~CJournalPosition();
  CJournalPosition(const CJournalPosition&) = delete;
  CJournalPosition& operator=(const CJournalPosition&) = delete;
  bool FilterWasOn() const { return filterOn_; }
  int OrderBefore() const { return order_; }

 private:
  CDbTable& table_;
  long record_;
  int order_;
  bool filterOn_;
};

namespace journal {

// The working year (0 without a working period).
int WorkingYear();
// The period key of month and day: quarter digit, month, day.
std::string PeriodKey(int month, int day);
// The operation key of date with number (four characters, "0000" when
// empty); false for a blank date.
bool CodeKey(const CValue& date, std::string_view number, std::string* key);
// The date of an operation key in year (0: the working year); false with
// the blank date when the key names no day.
bool KeyDate(std::string_view key, int year, CValue* date);
// The default date of a new document: today within the working period,
// else the period's first day.
CValue DefaultDate();
// Whether date is a date of the working year.
bool InWorkingYear(const CValue& date);

}  // namespace journal
