/*
 * Computes formulas through a cache and copies or deletes owned rows along with their owners.
 * GetValue finds the cache row of the current formula, marks it, evaluates the expression and
 * stores the result. Recompute goes to a formula by key and restores the positions it moved, so
 * that an expression under evaluation can call it again. Such nested calls share the cache table
 * and its current record, which is why results are written by saved record number. On append both
 * owner handlers go through NumberNewRow first, then copy the owned rows from the old code to the
 * new one.
 */
#include "app/FmlHandler.h"

#include "app/CodeRows.h"
#include "core/Evaluator.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TreeSource.h"
#include "platform/Literal.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace {

// Positions of the cache's fields.
enum CacheField : int { kCacheCode, kCacheScode, kCacheType, kCacheText };

std::string Trimmed(std::string_view s) { return std::string(plat::Trim(s)); }

// The letter and the text under which a result is cached; a date keeps its
// stored characters, a number 6 decimals, a memo its text. A value without
// a text form is cached as an empty text.
void CacheForm(const CValue& result, bool evaluated, char* letter, std::string* text) {
  const CValue& v = result.Deref();
  text->clear();
  if (!evaluated) {
    *letter = 'C';
    *text = "#ОШИБКА"_w;
    return;
  }
  switch (v.Type()) {
    case VT_EMPTY:
      *letter = 'U';
      return;
    case VT_NUMBER:
    case VT_NUMBER1:
      *letter = 'N';
      *text = Trimmed(plat::Str(v.GetNumber(), 30, 6));
      return;
    case VT_DATE:
    case VT_LOGICAL:
      *letter = v.TypeLetter();
      v.RawText(*text);
      return;
    case VT_CHAR:
    case VT_MEMO:
      *letter = 'C';
      *text = v.String();
      return;
    default:
      *letter = 'C';
      return;
  }
}

CValue FromCache(char letter, const std::string& text) {
  CValue v;
  if (letter != 'U') v.SetTyped(text.c_str(), letter, 0);
  return v;
}

// The owner's side of an appended row: the old code of a copy (the copied
// row's, or the one at the field's position in values, which are then
// written into the record with the field emptied) and the next code in
// order 1, stored at once. False when the record could not be completed.
bool NumberNewRow(CTblHandler& h, int field, bool fromCurrent, CValue* values,
                  std::string* oldCode, std::string* newCode) {
  if (field < 0) return false;
  CDbTable& t = *h.m_pTable;
  oldCode->clear();
  if (fromCurrent) {
    *oldCode = Trimmed(t.GetFieldString(field));
  } else if (values && values->Deref().ArrayCount() > 0) {
    const CValue* v = values->Deref().ArrayItem(field);
    // The old code is read first: the next steps write the values into the record and empty the
    // field, and the code is needed to find the rows to copy.
    if (v) *oldCode = Trimmed(v->PlainText());
    if (!t.RecordArray(values, 0, false, 0)) return false;
    t.SetFieldText(field, "");
    h.m_valuesFilled = true;
  }
  CValue next;
  if (!t.NextNumber(t.GetFields()[static_cast<std::size_t>(field)].name.c_str(), true, &next, 1))
    return false;
  *newCode = Trimmed(next.PlainText());
  return true;
}

}  // namespace

// ---- formulas ------------------------------------------------------------------

CFmlHandler::CFmlHandler(CDbTable* table) : CTblHandler(table), m_pCache(GetTable(kCacheBase)) {}

void CFmlHandler::BindFields() {
  m_codeField = BindField("CODE");
  m_scodeField = BindField("SCODE");
  m_fmlField = BindField("FML");
}

bool CFmlHandler::FindCacheRow(const std::string& code, const std::string& scode) {
  CDbTable* c = m_pCache;
  if (!c || !c->IsOpen() || c->GetFieldCount() <= kCacheText) return false;
  c->SetOrder(1);
  // Padding keeps the second part at a fixed place in the key, so code A with scode BC and code AB
  // with scode C do not run together.
  const std::string key = PadCode(code, c->FieldLen(kCacheCode)) +
                          PadCode(scode, c->FieldLen(kCacheScode));
  if (c->Seek(key, false, tbl::kSeekExact)) return true;
  if (!c->AppendBlank()) return false;
  c->SetFieldText(kCacheCode, code);
  c->SetFieldText(kCacheScode, scode);
  c->SetFieldText(kCacheType, "U");
  return c->Commit();
}

void CFmlHandler::WriteCache(long record, char letter, std::string_view text) {
  CDbTable& c = *m_pCache;
  // Evaluation may have left the cache on another formula's row, so the row is reached by number
  // before it is written.
  c.GoTo(record, false);
  c.SetFieldText(kCacheType, std::string(1, letter));
  c.SetFieldText(kCacheText, text);
  c.Commit();
}

bool CFmlHandler::GetValue(bool recompute, CValue* result) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& f = *m_pTable;
  const std::string code = f.GetFieldRaw(m_codeField), scode = f.GetFieldRaw(m_scodeField);
  const std::string formula = Trimmed(f.GetFieldString(m_fmlField));
  const bool cached = FindCacheRow(code, scode);
  const long cacheRecord = cached ? m_pCache->GetRecNo() : 0;
  const std::string typeText = cached ? m_pCache->GetFieldString(kCacheType) : "";
  const char cachedType = typeText.empty() ? 'U' : typeText[0];

  CValue value;
  if (formula.empty()) {
    // Nothing to compute: the empty value, and the cache row stays "U".
  } else if (recompute && cachedType == 'U') {
    char letter = 'C';
    std::string text;
    // The mark of a computation in progress, read by a formula that
    // reaches its own result.
    CacheForm(value, false, &letter, &text);
    if (cached) WriteCache(cacheRecord, letter, text);
    // The previous setting is put back afterwards rather than a fixed true, so an inner formula
    // does not switch messages on for the outer one.
    const bool shown = EvalShowErrors(false);
    const bool evaluated = EvalText(formula, &value);
    EvalShowErrors(shown);
    CacheForm(value, evaluated, &letter, &text);
    if (cached) {
      WriteCache(cacheRecord, letter, text);
      // The caller gets the value in its cached form, so this call and later reads agree: 1/3 is
      // stored and returned as 0.333333.
      value = FromCache(letter, text);
    } else if (!evaluated) {
      // Without a cache row a failed formula still yields the error text, while a successful one
      // keeps its unrounded value.
      value = FromCache(letter, text);
    }
  } else if (cached) {
    // Also reached with recompute, when the row already holds a result or the mark of a running
    // evaluation.
    value = FromCache(cachedType, std::string(plat::TrimRight(m_pCache->GetFieldRaw(kCacheText))));
  }
  if (result) *result = value;
  return true;
}

bool CFmlHandler::Recompute(CValue* result, std::string_view key) {
  if (!m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& f = *m_pTable;
  const long record = f.GetRecNo();
  const int order = f.SetOrder(1);
  const bool found = f.Seek(key, false, tbl::kSeekExact);
  if (found) {
    // A formula under evaluation may call here for another one; the cache record and the current
    // code belong to that outer evaluation and are put back after the inner one.
    const bool cacheOpen = m_pCache && m_pCache->IsOpen();
    const long cacheRecord = cacheOpen ? m_pCache->GetRecNo() : 0;
    const std::string saved = m_currentCode;
    m_currentCode = Trimmed(f.GetFieldString(m_codeField));
    // The result of GetValue is not passed on: Recompute returns whether the key was found, and a
    // formula that failed shows itself by the text in result.
    GetValue(true, result);
    m_currentCode = saved;
    if (cacheOpen) m_pCache->GoTo(cacheRecord);
  } else if (result) {
    result->SetText("#ОШИБКА"_w);
  }
  // Both paths come here, so a failed seek also leaves the table in its old order and on its old
  // record.
  f.SetOrder(order);
  f.GoTo(record);
  return found;
}

bool CFmlHandler::CopyCode(std::string_view oldCode, std::string_view newCode) {
  if (!m_pTable || !m_pTable->IsOpen()) return true;
  return CopyCodeRows(*m_pTable, m_codeField, oldCode, newCode);
}

// ---- formula nodes ---------------------------------------------------------------

void CFmlNodeHandler::BindFields() {
  m_nodeField = BindField("NODE");
  if (!m_pTable) return;
  if (!m_pTable->m_pTreeSource) m_pTable->m_pTreeSource = new CTreeSource(m_pTable);
  m_pTable->m_pTreeSource->BindFields();
}

bool CFmlNodeHandler::IsGroup() const {
  // Without a tree source the node counts as a leaf, so CanDelete goes on to its formulas.
  return m_pTable && m_pTable->m_pTreeSource && m_pTable->m_pTreeSource->IsGroup();
}

bool CFmlNodeHandler::CanDelete() {
  if (IsGroup()) return true;
  CDbTable* formulas = GetTable(CFmlHandler::kBase);
  if (!formulas || !formulas->IsOpen() || !formulas->m_pHandler) return false;
  const std::string node = Trimmed(m_pTable->GetFieldString(m_nodeField));
  // A node without a code owns no formulas.
  if (node.empty()) return true;
  const int codeField = formulas->FieldIndex("CODE");
  if (codeField < 0) return false;
  // Padded to the full width so that node 1 does not also match the codes 10 or 12, which begin
  // with it.
  CValue key(PadCode(node, formulas->FieldLen(codeField)));
  CValue member = DeleteRecordMember();
  formulas->ScanWithCallback(&CDbTable::HandlerCallback, &member, &key, 1, true, false);
  // An interrupted scan may leave formulas behind, and their node then has to stay.
  const bool deleted = !formulas->m_interrupted;
  m_pTable->Select();
  return deleted;
}

bool CFmlNodeHandler::OnAppend(bool fromCurrent, CValue*, CValue* values) {
  std::string oldNode, newNode;
  if (!NumberNewRow(*this, m_nodeField, fromCurrent, values, &oldNode, &newNode)) return false;
  // A copied group takes no formulas along.
  if (IsGroup()) oldNode.clear();
  CDbTable* formulas = GetTable(CFmlHandler::kBase);
  // A missing formula base or a handler of another type does not refuse the append; the node is
  // then added without copies.
  auto* handler = formulas ? dynamic_cast<CFmlHandler*>(formulas->m_pHandler) : nullptr;
  if (handler && !oldNode.empty()) handler->CopyCode(oldNode, newNode);
  m_pTable->Select();
  return true;
}

// ---- the list of base 21 -----------------------------------------------------------

void CDopHandler::BindFields() {
  static constexpr const char* kNames[kFieldCount] = {"DOP", "CODE", "N_PP", "NAME", "KEY", "F_INC"};
  for (int i = 0; i < kFieldCount; ++i) m_fields[i] = static_cast<std::int16_t>(BindField(kNames[i]));
}

bool CDopHandler::OnAppend(bool fromCurrent, CValue*, CValue* values) {
  std::string oldCode, newCode;
  if (!NumberNewRow(*this, m_fields[CODE], fromCurrent, values, &oldCode, &newCode)) return false;
  CDbTable& t = *m_pTable;
  const CValue included(true);
  t.SetFieldValue(m_fields[F_INC], &included);
  // Committed before the owned rows are copied, so that a failure here returns with no copies made
  // under the new code.
  if (!t.Commit()) return false;
  CDbTable* rows = GetTable(kRowsBase);
  if (rows && rows->IsOpen()) CopyCodeRows(*rows, rows->FieldIndex("CODE"), oldCode, newCode);
  t.Select();
  return true;
}
