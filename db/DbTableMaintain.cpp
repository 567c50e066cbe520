// Rebuilding the indexes and packing a table, under exclusive use.
#include "db/DbTable.h"

bool CDbTable::Maintain(int operation) {
  bool switched = false;
  if (!SetExclusive(true, &switched)) return false;
  if (!Select()) return false;
  bool ok = true;
  if (operation == 1) {
    ok = tbl::Reindex() != 0;
  } else if (operation == 2) {
    ok = tbl::Pack() != 0;
    ReadRecord(false);
  }
  m_recCount = tbl::RecCount();
  if (switched) SetExclusive(false, nullptr);
  // A rebuild that failed is reported, so the error callback shows the error.
  return ok;
}
