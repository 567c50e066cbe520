// Moving through a table, seeks and keys, the filter, and relations that
// keep child bases on the records of their parent.
#include <cstdlib>

#include "core/DbInterface.h"
#include "core/Evaluator.h"
#include "core/Messages.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TblHandler.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/Ui.h"

// Without a filter the engine moves n records at once. With one, single steps are made and only
// accepted records count: from record 1, with 4 and 7 accepted, Skip(2) takes six steps and ends
// on 7.
void CDbTable::Skip(int n, bool sync) {
  if (!Select()) return;
  Commit(false);
  if (!m_filterOn) {
    Repeatable([&] { return tbl::Skip(n); });
    ReadRecord(sync);
    return;
  }
  if (n == 0) return;
  const int step = n > 0 ? 1 : -1;
  const int want = std::abs(n);
  int accepted = 0;
  while (accepted < want) {
    Repeatable([&] { return tbl::Skip(step); });
    ReadRecord(false);
    // The end is tested before the filter, so the filter is never evaluated past the last record,
    // and a filter that accepts nothing still ends the loop.
    if (step > 0 ? tbl::Eof() : tbl::Bof()) break;
    if (FilterAccepts()) ++accepted;
  }
  // Children are moved once, on the final record, not for each rejected one.
  if (sync) SyncRelations();
}

// When the first record fails the filter, Skip finds the next accepted one and moves the children
// itself; the other branch syncs only when that didn't happen.
void CDbTable::GoTop(bool sync) {
  if (!Select()) return;
  Commit(false);
  Repeatable([] { return tbl::GoTop(); });
  ReadRecord(false);
  if (m_filterOn && !FilterAccepts())
    Skip(1, sync);
  else if (sync)
    SyncRelations();
}

void CDbTable::GoBottom(bool sync) {
  if (!Select()) return;
  Commit(false);
  Repeatable([] { return tbl::GoBottom(); });
  ReadRecord(false);
  if (m_filterOn && !FilterAccepts())
    Skip(-1, sync);
  else if (sync)
    SyncRelations();
}

void CDbTable::GoTo(long recordNumber, bool sync) {
  if (!Select()) return;
  // Staying on the record neither commits nor reads again, so pending changes survive a GoTo to
  // the current number.
  if (recordNumber == m_recNo) {
    if (sync) SyncRelations();
    return;
  }
  Commit(false);
  // Records appended by other stations must be reachable.
  if (recordNumber > m_recCount + 1) m_recCount = tbl::RecCount();
  // One past the last record is allowed, as the position on no record. With 100 records 101 is
  // valid; a number outside the range leaves the engine where it is, and the current record is
  // read again.
  if (recordNumber >= 1 && recordNumber <= m_recCount + 1)
    Repeatable([&] { return tbl::GoTo(recordNumber); });
  ReadRecord(sync);
}

bool CDbTable::Seek(std::string_view key, bool sync, int mode) {
  if (!Select()) return false;
  Commit(false);
  // Without the engine's translation the index keys are OEM.
  const std::string k = m_fieldConversion ? plat::AnsiToOem(key) : std::string(key);
  const int found = Repeatable([&] { return tbl::Seek(k, mode); });
  ReadRecord(false);
  if (!found) {
    if (sync) SyncRelations();
    return false;
  }
  if (!m_filterOn || FilterAccepts()) {
    if (sync) SyncRelations();
    return true;
  }
  // The record found was filtered out, so the next accepted one is taken and must still carry the
  // key. Seeking "A1" and landing on "A2" returns false, with the table left on "A2".
  Skip(1, sync);
  return KeyMatches(key);
}

bool CDbTable::SeekValue(const CValue* value, bool sync, int mode) {
  std::string key;
  if (value) value->Deref().RawText(key);
  return Seek(key, sync, mode);
}

// Tries the handler first, then the compiled key expression, then the engine. With order 0 there
// is no key and out is left unchanged. An expression that fails gives an empty key.
void CDbTable::GetKey(std::string* out) {
  if (!out || m_order == 0 || !Select()) return;
  if (m_handlerKeys && m_pHandler && m_pHandler->SupplyKey(out)) return;
  if (m_tableNumber != 0 && m_order <= static_cast<int>(m_indexes.keys.size())) {
    CValue result;
    bool ok;
    {
      dbi::CurBaseScope base(m_tableNumber);
      ok = EvalCode(*m_indexes.keys[static_cast<std::size_t>(m_order - 1)], &result);
    }
    // Evaluating the key may have selected another table.
    Select();
    out->clear();
    if (ok) result.Deref().RawText(*out);
    return;
  }
  *out = plat::OemToAnsi(tbl::CurrentKey());
}

// Compares the beginning only: key "IVANOV" matches "IVAN", and an empty text matches any record.
// No order or end of file means no match, which ends a loop over equal keys.
bool CDbTable::KeyMatches(std::string_view text) {
  if (!Select() || m_order == 0 || tbl::Eof()) return false;
  std::string key;
  GetKey(&key);
  return key.size() >= text.size() && key.compare(0, text.size(), text) == 0;
}

bool CDbTable::KeyMatchesValue(const CValue* value) {
  std::string text;
  if (value) value->Deref().RawText(text);
  return KeyMatches(text);
}

// A table that can't be selected counts as being at its end, so a loop waiting for the end stops.
bool CDbTable::IsEof() { return !Select() || tbl::Eof() != 0; }
bool CDbTable::IsBof() { return !Select() || tbl::Bof() != 0; }

bool CDbTable::SetFilter(std::string_view text) {
  if (!Select()) return false;
  // Off before anything can fail, so a bad text never leaves the old filter running.
  m_filterOn = false;
  if (text.empty()) {
    m_filterText.clear();
    m_filterCode.RemoveAll();
    return true;
  }
  CValue result;
  bool ok;
  {
    dbi::CurBaseScope base(m_tableNumber);
    // The filter is run once on the current record to learn its result type; compiling alone
    // doesn't show whether it gives a logical.
    ok = EvalCompile(text, m_filterCode) && EvalCode(m_filterCode, &result);
  }
  Select();
  if (ok && result.Deref().Type() == VT_LOGICAL) {
    m_filterText = std::string(text);
    m_filterOn = true;
    return true;
  }
  m_filterText.clear();
  if (ok) ShowMessage(nullptr, kMsgNotLogical);
  // A filter that cannot be set is a failure: the caller must not work on
  // every record believing the filter holds.
  return false;
}

// Also false when no filter is set, so callers test m_filterOn first. An evaluation that fails or
// gives no logical rejects the record.
bool CDbTable::FilterAccepts() {
  if (!m_filterOn || !Select()) return false;
  CValue result;
  bool ok;
  {
    dbi::CurBaseScope base(m_tableNumber);
    ok = EvalCode(m_filterCode, &result);
  }
  Select();  // the filter may have read other tables
  const CValue& r = result.Deref();
  return ok && r.Type() == VT_LOGICAL && r.GetLogical();
}

bool CDbTable::SetRelation(std::string_view keyText, int childBase) {
  CDbTable* child = GetTable(childBase);
  // The same key to the same child is kept once, as a second entry would only repeat the seek on
  // every move.
  for (const CDbRelation& r : m_relations)
    if (r.keyText == keyText && r.child == child) return true;
  CDbRelation r;
  r.child = child;
  r.keyText = std::string(keyText);
  r.key = std::make_shared<CCodeArray>();
  EvalCompile(keyText, *r.key);
  // The key-field shortcut only for this table's own field: OTHER->CODE is
  // evaluated even when this table has a CODE too.
  bool own = true;
  if (std::size_t arrow = keyText.find("->"); arrow != std::string_view::npos)
    own = IsAlias(plat::Trim(keyText.substr(0, arrow)));
  // With keyField at -1, the compiled key is evaluated on each sync. This covers expressions too,
  // since FieldIndex finds no field for them.
  r.keyField = own ? FieldIndex(keyText) : -1;
  m_relations.push_back(std::move(r));
  return true;
}

// Seek is called with sync on, so each child moves its own children in turn; the chain of
// relations must therefore not lead back to this table. The order of m_relations is the order in
// which children move.
void CDbTable::SyncRelations() {
  for (std::size_t i = 0; i < m_relations.size(); ++i) {
    CDbRelation& r = m_relations[i];
    if (!r.child) continue;
    if (r.keyField >= 0) {
      // The raw field keeps its trailing blanks, so the seek uses the full width.
      const std::string key = GetFieldRaw(r.keyField);
      r.child->Seek(key, true);
      continue;
    }
    CValue result;
    bool ok = false;
    if (r.key) {
      // Runs on every move of the parent, so evaluation errors are kept quiet here and the earlier
      // setting is put back after.
      const bool shown = EvalShowErrors(false);
      {
        dbi::CurBaseScope base(m_tableNumber);
        ok = EvalCode(*r.key, &result);
      }
      EvalShowErrors(shown);
    }
    if (ok) {
      std::string key;
      result.Deref().RawText(key);
      r.child->Seek(key, true);
    } else if (r.child->Select()) {
      // No key: the child stands on no record rather than on a stale one.
      r.child->m_recCount = tbl::RecCount();
      // With a fresh count of 50 this goes to 51, which GoTo accepts as the position past the end.
      r.child->GoTo(r.child->m_recCount + 1, true);
    }
  }
  // The children's seeks left one of them selected in the engine; callers go on with this table.
  Select();
}

// Moves first, then asks for a stop: false comes only when the counter reaches a multiple of 100
// while Escape is down, so the keyboard isn't polled for each record. Without a counter there is
// no way to break off.
bool CDbTable::SkipWithBreak(int* counter, bool sync) {
  Skip(1, sync);
  if (!counter) return true;
  ++*counter;
  return !(*counter % 100 == 0 && IsKeyPressed(plat::kVkEscape));
}
