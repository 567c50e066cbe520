// The journal's walk position and the working year.
#include <string>

#include "acct/JournalDetail.h"
#include "app/Period.h"
#include "db/DbTable.h"

// Saves the table's record, order and filter flag and sets up an unfiltered walk in order 1. The
// destructor commits pending changes before restoring them, so the table must outlive the object.
// The date helpers test values against the working year.
CJournalPosition::CJournalPosition(CDbTable& table)
    : table_(table), record_(table.GetRecNo()), order_(table.GetOrder()), filterOn_(table.m_filterOn) {
  table_.m_filterOn = false;
  table_.SetOrder(1);
}

CJournalPosition::~CJournalPosition() {
  table_.Commit(false);
  table_.SetOrder(order_);
  if (record_ > 0) table_.GoTo(record_, true);
  table_.m_filterOn = filterOn_;
}

namespace journal {

int WorkingYear() { return g_pPeriod ? g_pPeriod->m_year : 0; }

bool IsDate(const CValue& date) {
  const CValue& d = date.Deref();
  return d.Type() == VT_DATE && d.GetDate().has_value();
}

bool InWorkingYear(const CValue& date) { return IsDate(date) && date.Deref().GetYear() == WorkingYear(); }

}  // namespace journal
