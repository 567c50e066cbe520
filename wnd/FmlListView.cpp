/*
 * Shows the formulas of one code with their computed values and numbers new ones. CanShow takes
 * the code from _UD and gives it to both the formula handler and the window's start key.
 * AfterReload then computes the rows into the cache, from which the value cells are read through
 * CachedValue. AfterAdd works apart from this path and gives a new record its subcode.
 */
#include "wnd/FmlListView.h"

#include "app/CodeRows.h"
#include "app/FmlHandler.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/NumberingLock.h"
#include "db/TableRegistry.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kSubcodeStep = 10;

}  // namespace

// The cast leaves m_pFormulas null when the base has some other handler, so the methods test it
// before use.
CFmlListView::CFmlListView() {
  if (CDbTable* formulas = GetTable(CFmlHandler::kBase))
    m_pFormulas = dynamic_cast<CFmlHandler*>(formulas->m_pHandler);
}

std::string CFmlListView::Code() const {
  CDbTable* formulas = GetTable(CFmlHandler::kBase);
  const int field = m_pFormulas ? m_pFormulas->CodeField() : -1;
  // Without the base or its CODE field the width passed to PadCode is 0.
  const int width = formulas && field >= 0 ? formulas->FieldLen(field) : 0;
  return PadCode(SysVarText(SysVar::UD), width);
}

bool CFmlListView::CanShow(int) {
  const std::string code = Code();
  if (m_pFormulas) m_pFormulas->m_currentCode = code;
  m_blankValues = SysVarLogical(SysVar::D_Empty);
  // Window 23 has no start key of its own: the code is the key scope.
  if (m_pOwner) {
    m_pOwner->m_startKey.Clear();
    m_pOwner->m_startKey.SetText(code);
  }
  return true;
}

bool CFmlListView::AfterReload() {
  CTblWnd* self = dynamic_cast<CTblWnd*>(m_pOwner);
  CDbTable* formulas = GetTable(CFmlHandler::kBase);
  if (!self || !m_pFormulas || !formulas) return true;
  if (CDbTable* cache = GetTable(CFmlHandler::kCacheBase); cache && cache->IsOpen()) cache->Zap();
  // Computing a value needs its record to be current, so the loop moves the base from row to row
  // and the record kept here is restored afterwards.
  const long kept = formulas->GetRecNo();
  for (int r = 0; r < self->GetRowCount(); ++r) {
    formulas->GoTo(self->GetRowRecNo(r), true);
    CValue value;
    m_pFormulas->GetValue(true, &value);
  }
  formulas->GoTo(kept, true);
  return true;
}

void CFmlListView::CachedValue(CValue* out) {
  if (!out) return;
  CValue value;
  if (m_pFormulas) m_pFormulas->GetValue(false, &value);
  // The value is blanked after it is fetched, so D_Empty changes only what is shown and not the
  // cached result.
  if (m_blankValues) value.Blank();
  out->Clear();
  out->Assign(value);
}

void CFmlListView::GetDisplayValue(int, CValue* out) { CachedValue(out); }

void CFmlListView::OnColumn(int, CValue* out, CValue* in, bool) {
  // A result is computed, never stored: a write does nothing.
  if (in && in->Deref().Type() != VT_EMPTY) return;
  CachedValue(out);
}

bool CFmlListView::AfterAdd(bool duplicate) {
  // A duplicated record gets no new subcode here.
  if (duplicate) return true;
  CDbTable* formulas = GetTable(CFmlHandler::kBase);
  if (!formulas || !formulas->IsOpen()) return false;
  const int codeField = formulas->FieldIndex("CODE");
  const int scodeField = formulas->FieldIndex("SCODE");
  if (codeField < 0 || scodeField < 0) return false;
  const std::string code = Code();
  const long record = formulas->GetRecNo();
  if (!formulas->Commit()) return false;
  // Held from the scan to the write: another station adding under the same
  // code waits, and then finds this subcode.
  CNumberingLock lock;
  if (!lock.Acquire(*formulas)) return false;
  formulas->GoTo(record, false);
  int last = 0;
  // The scan starts at the new record and keeps the last subcode it reads, so it relies on an
  // order where the records of one code stand together. If nothing matches, last stays 0 and the
  // first subcode is 10.
  while (!formulas->IsEof() && formulas->GetFieldRaw(codeField) == code) {
    last = formulas->GetFieldValue(scodeField).Val().GetInt();
    formulas->Skip(1, false);
  }
  formulas->GoTo(record, true);
  const int width = formulas->FieldLen(scodeField);
  std::string subcode = std::to_string(last + kSubcodeStep);
  // Zeros on the left fill the field: with a width of 4 and a last subcode of 30, the text is
  // "0040".
  if (static_cast<int>(subcode.size()) < width)
    subcode.insert(0, static_cast<std::size_t>(width) - subcode.size(), '0');
  formulas->SetFieldText(scodeField, subcode);
  return formulas->Commit(true);
}
