// Walking over the records of a table, all or those of one key, with a code
// block or a handler operation per record, and changing one field for a key.
#include "core/Evaluator.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TblHandler.h"
#include "platform/FrameHost.h"

// Moves to the first record and runs the callback on one record after another until it returns
// false, the key changes or the file ends; the order and record found on entry are then restored.
// The result counts completed records only: with three matches and a callback that returns false
// on the third, it is 2. With onlyCurrent it is 0.
int CDbTable::ScanWithCallback(ScanCallback callback, CValue* object, CValue* startKey, int order,
                               bool skipEach, bool onlyCurrent, CValue* a1, CValue* a2,
                               CValue* a3) {
  m_interrupted = false;
  plat::WaitCursor wait;
  if (!Select()) return 0;
  const long remembered = m_recNo;
  int oldOrder = -1;
  if (order >= 0) oldOrder = SetOrder(order);
  std::string key;
  if (startKey) startKey->Deref().RawText(key);
  // Tested after SetOrder, so the requested order counts. With no order active a start key is
  // ignored and the whole table is walked.
  const bool byKey = startKey != nullptr && m_order != 0;

  bool any;
  if (onlyCurrent) {
    // Pending edits are written first, since ReadRecord overwrites the buffer and drops its change
    // marks.
    Commit(false);
    ReadRecord(true);
    any = !IsEof();
  } else if (byKey) {
    any = SeekValue(startKey, true);
  } else {
    GoTop(true);
    any = !IsEof();
  }

  int count = 0;
  if (any) {
    dbi::CurBaseScope base(m_tableNumber);
    for (;;) {
      if (object && callback) {
        const bool go = (this->*callback)(object, a1, a2, a3);
        // The callback may have selected another work area; the skip and the key test below need
        // this one.
        Select();
        if (!go) {
          m_interrupted = true;
          break;
        }
      }
      if (onlyCurrent) break;
      ++count;
      // Without skipEach the callback itself must move on, or the loop stays on the same record.
      if (skipEach) Skip(1, true);
      if (byKey ? !KeyMatches(key) : IsEof()) break;
    }
  }
  if (oldOrder >= 0) SetOrder(oldOrder);
  GoTo(remembered, true);
  return count;
}

// Anything but a logical true, a failed evaluation included, ends the scan.
bool CDbTable::EvalCodeCallback(CValue* code, CValue* a1, CValue* a2, CValue* a3) {
  if (!code || !Select()) return false;
  CCodeArray* block = code->Deref().CodePtr();
  if (!block) return false;
  CValue none1, none2, none3;
  CValue result;
  if (!EvalCode(*block, &result, 3, a1 ? a1 : &none1, a2 ? a2 : &none2, a3 ? a3 : &none3))
    return false;
  const CValue& r = result.Deref();
  return r.Type() == VT_LOGICAL && r.GetLogical();
}

bool CDbTable::HandlerCallback(CValue* member, CValue* a1, CValue* a2, CValue* a3) {
  if (!member || !Select() || !m_pHandler) return false;
  const CValue& m = member->Deref();
  if (m.Type() != VT_OBJECT || !m.ObjectPtr()) return false;
  // The value holds the address of a member pointer, not the member pointer itself, so that
  // variable must outlive the scan.
  const HandlerMember fn = *static_cast<const HandlerMember*>(m.ObjectPtr());
  return fn && (m_pHandler->*fn)(a1, a2, a3);
}

bool CDbTable::ForEach(CValue* code, CValue* startKey, int order, bool skipEach, CValue* a1,
                       CValue* a2, CValue* a3) {
  if (!code) return false;
  CValue block;
  const CValue& c = code->Deref();
  if (c.IsText()) {
    CCodeArray compiled;
    // Text is compiled once here, not once per record.
    if (!EvalCompile(c.TextView(), compiled)) return false;
    block.SetCode(compiled);
  } else if (c.Type() == VT_CODE) {
    block = c;
  } else {
    return false;
  }
  ScanWithCallback(&CDbTable::EvalCodeCallback, &block, startKey, order, skipEach, false, a1, a2,
                   a3);
  return !m_interrupted;
}

bool CDbTable::ReplaceForKey(int fieldIndex, std::string_view key, CValue* value) {
  if (!ValidIndex(fieldIndex)) return false;
  const CValue* v = value ? &value->Deref() : nullptr;
  const bool isCode = v && v->Type() == VT_CODE;
  // A value of the field's own type is written as such; a character field
  // takes any value's text; only the empty value blanks the field.
  auto store = [&](const CValue& x) {
    const char type = m_fields[static_cast<std::size_t>(fieldIndex)].type;
    if (x.Type() == VT_EMPTY) {
      SetFieldText(fieldIndex, "");
      return true;
    }
    if (x.IsText() || (type == 'C' && x.TypeLetter() != 'V')) {
      std::string text;
      x.RawText(text);
      SetFieldText(fieldIndex, text);
      return true;
    }
    return SetFieldValue(fieldIndex, &x);
  };
  // A key without records is a success with nothing to change.
  if (!Seek(key, true)) return true;
  do {
    // The next record is noted before the change: a changed key field moves
    // the record elsewhere in the order.
    Skip(1, false);
    // With records 5 and 9 under key A, changing 5 to B would put it past 9, and a skip from there
    // would miss 9.
    const long next = m_recNo;
    Skip(-1, false);
    if (isCode) {
      CValue result;
      // Evaluated afresh on each record, so the result can depend on that record's fields.
      if (!EvalCode(*v->CodePtr(), &result)) return false;
      Select();
      if (!store(result.Deref())) return false;
    } else if (!store(v ? *v : CValue())) {
      return false;
    }
    // A failure stops here; records already committed keep their new value.
    if (!Commit(false)) return false;
    GoTo(next, true);
  } while (KeyMatches(key));
  return true;
}

bool CDbTable::ReplaceForKeyByName(std::string_view fieldName, std::string_view key,
                                   CValue* value) {
  const int index = FieldIndex(fieldName);
  if (index < 0) return false;
  return ReplaceForKey(index, key, value);
}
