// Rebuilding the indexes and packing a table, under exclusive use.
#include "db/DbTable.h"

bool CDbTable::Maintain(int operation) {
  bool switched = false;
  const int indexes = m_indexCount;
  if (!SetExclusive(true, &switched)) return false;
  if (!Select()) return false;
  // An index file that did not open again is not rebuilt: reported as a
  // failure, never as a table quietly left without it.
  bool ok = m_indexCount == indexes;
  if (operation == 1) {
    ok = tbl::Reindex() != 0 && ok;
  } else if (operation == 2) {
    ok = tbl::Pack() != 0 && ok;
    ReadRecord(false);
  }
  m_recCount = tbl::RecCount();
  if (switched) SetExclusive(false, nullptr);
  // A rebuild that failed is reported, so the error callback shows the error.
  return ok;
}
