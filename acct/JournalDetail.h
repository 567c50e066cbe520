#pragma once
// What the journal's operations share inside acct/: the walk position that
// is given back, and the working year.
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
// Whether date is a date of the working year.
bool InWorkingYear(const CValue& date);
// Whether date is a date (not blank).
bool IsDate(const CValue& date);

}  // namespace journal
