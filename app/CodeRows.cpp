/*
 * Copies the rows kept under one code to another code, and deletes a record by the same callback a
 * scan uses. Both codes pass through PadCode first, so comparisons are made at the full field
 * width.
 */
#include "app/CodeRows.h"

#include <algorithm>

#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TblHandler.h"
#include "platform/Text.h"

std::string PadCode(std::string_view code, int width) {
  // A negative width counts as 0. With width 3, "1" gains two blanks and "1234" is cut to "123".
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  return plat::PadRight(code.substr(0, std::min(code.size(), w)), width);
}

bool CopyCodeRows(CDbTable& t, int field, std::string_view from, std::string_view to) {
  if (field < 0 || from.empty() || from.front() == ' ' || !t.IsOpen()) return true;
  const int width = t.FieldLen(field);
  const std::string old = PadCode(from, width), now = PadCode(to, width);
  // A copy under the same code would be met again by the walk.
  if (old == now) return true;
  const long record = t.GetRecNo();
  const int order = t.SetOrder(1);
  bool ok = true;
  if (t.Seek(old, false)) {
    while (!t.IsEof() && t.GetFieldRaw(field) == old) {
      const long here = t.GetRecNo();
      if (!t.Append(true, false, nullptr, nullptr)) {
        ok = false;
        break;
      }
      t.SetFieldText(field, now);
      if (!t.Commit()) {
        ok = false;
        break;
      }
      // The append left the table on the copy, so the walk returns to the source row before
      // stepping on.
      t.GoTo(here, false);
      t.Skip(1, false);
    }
  }
  t.SetOrder(order);
  t.GoTo(record);
  return ok;
}

namespace {
// A named constant gives the member pointer an address that outlives the CValue holding it.
const CDbTable::HandlerMember kDeleteRecord = &CTblHandler::DeleteRecord;
}  // namespace

CValue DeleteRecordMember() {
  CValue member;
  member.SetObject(const_cast<CDbTable::HandlerMember*>(&kDeleteRecord));
  return member;
}

bool CallDeleteRecord(CTblHandler* handler) {
  if (!handler || !handler->m_pTable) return false;
  CValue member = DeleteRecordMember();
  // The callback goes to the handler attached to the table, so a different handler of the same
  // table is refused.
  return handler->m_pTable->m_pHandler == handler &&
         handler->m_pTable->HandlerCallback(&member, nullptr, nullptr, nullptr);
}
