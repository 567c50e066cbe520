// Appending, deleting, recalling and emptying records, and the numbering of
// new records under a lock of their own.

#include "core/Evaluator.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/NumberingLock.h"
#include "db/TableRegistry.h"
#include "db/TblHandler.h"

namespace {

// A condition of the table: a logical false refuses, as does a run that
// failed; any other result lets the operation go on.
bool ConditionAllows(CCodeArray& code, int base, int count, CValue* a1, CValue* a2) {
  if (EvalHasFailed(code)) return false;
  if (!EvalHasCode(code)) return true;
  CValue result;
  bool ran;
  {
    dbi::CurBaseScope scope(base);
    ran = EvalCode(code, &result, count, a1, a2);
  }
  if (!ran) return false;
  const CValue& r = result.Deref();
  return r.Type() != VT_LOGICAL || r.GetLogical();
}

}  // namespace

bool CDbTable::AppendBlank() {
  if (!Select()) return false;
  Commit(false);
  const long before = m_recNo;
  if (Repeatable([] { return tbl::AppendLocked(); }) == -1) {
    ReadRecord(true);
    // The append read the count under the header lock.
    m_recCount = m_recNo;
    if (m_shared) m_appendLock = m_recNo;
    return true;
  }
  if (Select()) {
    tbl::GoTo(before);
    ReadRecord(false);
  }
  return false;
}

bool CDbTable::Append(bool fromCurrent, bool sync, CValue* argument, CValue* values) {
  if (!Select()) return false;
  Commit(false);
  const long remembered = m_recNo;
  // A blank pattern needs no copy: the engine's new record is blank.
  CValue pattern;
  if (fromCurrent) RecordArray(&pattern, 0, false, 0);
  const bool appended = Repeatable([] { return tbl::AppendLocked(); }) == -1;
  bool ok = appended;
  if (appended) {
    ReadRecord(false);
    m_recCount = m_recNo;
    if (m_shared) m_appendLock = m_recNo;
    if (fromCurrent) ok = RecordArray(&pattern, 0, false, 0);
  } else if (Select()) {
    tbl::GoTo(remembered);
  }
  ReadRecord(sync);
  if (!appended) return false;
  const long added = m_recNo;

  if (ok && values && !m_pHandler)
    ok = values->Deref().Type() == VT_ARRAY && RecordArray(values, 0, false, 0);
  if (ok) {
    CValue copied(fromCurrent);
    CValue arg;
    if (argument) arg = *argument;
    ok = ConditionAllows(m_appendCheck, m_tableNumber, 2, &copied, &arg);
    Select();
  }
  if (ok && m_pHandler) {
    m_pHandler->m_valuesFilled = false;
    ok = m_pHandler->OnAppend(fromCurrent, argument, values);
    Select();
    if (ok && values && !m_pHandler->m_valuesFilled)
      ok = values->Deref().Type() == VT_ARRAY && RecordArray(values, 0, false, 0);
  }
  if (ok) return true;

  // The refused record must not stay live: when the delete check or the
  // handler refuses its removal too, it is marked deleted directly.
  if (m_recNo != added) GoTo(added, false);
  if (!Delete() && Select()) {
    m_modified = false;
    ClearWritten();
    tbl::GoTo(added);
    if (tbl::Delete()) {
      tbl::Commit();
      ReadRecord(sync);
    }
  }
  return false;
}

bool CDbTable::AppendIfEof(CValue* first, CValue* second) {
  if (!Select() || !tbl::Eof()) return false;
  if (!Append(false, true, nullptr, nullptr)) return false;
  bool ok = SetFieldValue(0, first);
  if (second) ok = SetFieldValue(1, second) && ok;
  return Commit() && ok;
}

bool CDbTable::Delete() {
  if (!Select() || !Lock(true)) return false;
  const bool allowed = ConditionAllows(m_deleteCheck, m_tableNumber, 0, nullptr, nullptr);
  Select();
  if (!allowed || (m_pHandler && !m_pHandler->CanDelete())) {
    Unlock(true);
    return false;
  }
  Select();
  const bool done = tbl::Delete() != 0;
  if (done) {
    tbl::Commit();
    if (!m_buffer.empty()) m_buffer[0] = '*';
  }
  // Pending changes of the record are given up with it.
  m_modified = false;
  ClearWritten();
  Unlock(true);
  return done;
}

bool CDbTable::Recall() {
  if (!Select() || !Lock(true)) return false;
  const bool done = tbl::Recall() != 0;
  if (done) tbl::Commit();
  Unlock(true);
  if (done && !m_buffer.empty()) m_buffer[0] = ' ';
  return done;
}

bool CDbTable::Zap() {
  // Emptying a base that others may hold is refused, not ignored: a caller
  // that goes on to refill it would double its records.
  if (!m_open || m_shared || m_readOnly || !Select()) return false;
  m_filterOn = false;
  m_relations.clear();
  m_modified = false;
  ClearWritten();
  const bool ok = tbl::Zap() != 0;
  m_recNo = 0;
  m_recCount = 0;
  m_buffer.assign(static_cast<std::size_t>(m_recordLength), ' ');
  return ok;
}

bool CDbTable::NextNumber(const char* fieldName, bool store, CValue* out, int order) {
  if (!Select()) return false;
  Commit(false);
  const long remembered = m_recNo;
  const bool filterWasOn = m_filterOn;
  m_filterOn = false;

  CNumberingLock lock;
  if (!lock.Acquire(*this)) {
    m_filterOn = filterWasOn;
    return false;
  }

  // Read fresh from the file: another station may have appended meanwhile.
  Select();
  m_recCount = tbl::RecCount();
  const int oldOrder = SetOrder(order);
  const std::string field = fieldName ? std::string(fieldName) : GetIndexKey(order);
  GoBottom(false);
  CValue value;
  const int index = FieldIndex(field);
  bool ok = index >= 0 && GetField(index, &value);
  SetOrder(oldOrder);
  GoTo(remembered, true);
  if (ok) {
    value.NextNumber();
    if (out) *out = value;
    if (store) {
      ok = SetFieldValue(index, &value);
      ok = Commit(true) && ok;
    }
  }
  lock.Release();
  m_filterOn = filterWasOn;
  return ok;
}
