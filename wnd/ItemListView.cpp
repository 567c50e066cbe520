/*
 * Fills a list from base 2 and runs, for the row in use, an expression compiled from that row's
 * own record. A reload needs BeforeReload first to empty the lists, then AcceptRecord for the
 * records, then AfterReload, which loads the code lists for the keys AcceptRecord gathered.
 * Compiled code is found again by record number, but the other item settings are read through
 * FormatText from whatever record base 2 stands on, so base 2 must stand on the current row's
 * record while a cell is shown or edited.
 */
#include "wnd/ItemListView.h"

#include <utility>

#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "wnd/FieldFmtHandler.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace {

constexpr int kCodesBase = 3;
constexpr int kValueColumn = 1;


// A block compiled from text, or null when it gives no code.
CCodePtr CompileOrNone(std::string_view text) {
  // Null also stands for a text that does not compile, so a caller treats a bad block the same way
  // as an absent one.
  if (text.empty()) return nullptr;
  CCodePtr code(new CCodeArray);
  if (!EvalCompileBlock(text, *code) || !code->HasCode()) return nullptr;
  return code;
}

// F_INSET marks, for the item's code, that it runs in a cell of window 9.
struct InsetScope {
  // The destructor clears the flag on every way out of the scope, the early returns of OnColumn
  // included.
  InsetScope() { SetSysVarLogical(SysVar::F_INSET, true); }
  ~InsetScope() { SetSysVarLogical(SysVar::F_INSET, false); }
  InsetScope(const InsetScope&) = delete;
  InsetScope& operator=(const InsetScope&) = delete;
};

}  // namespace

// The handler is looked up once. If base 2 is not registered or has a handler of another type,
// m_pFormats stays null, FormatText gives empty texts and AcceptRecord refuses the records.
CItemListView::CItemListView() {
  if (CDbTable* t = GetTable(CFieldFmtHandler::kBase))
    m_pFormats = dynamic_cast<CFieldFmtHandler*>(t->m_pHandler);
}

void CItemListView::Clear() {
  m_comboKeys.clear();
  m_codeLists.clear();
  m_rowCode.clear();
}

bool CItemListView::CanShow(int) {
  Clear();
  CTblWnd* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!table) return true;
  table->m_multiSelect = false;
  table->m_typedColumn1 = true;
  table->m_appendRows = false;
  // Without a caller the window keeps the m_readOnly it already has.
  if (table->m_pCaller) table->m_readOnly = table->m_pCaller->m_readOnly;
  return true;
}

bool CItemListView::BeforeReload() {
  Clear();
  return true;
}

// m_fields turns an F_ index into a field number of the base, and a negative number means the base
// lacks that field. Such a field reads like a blank one, so callers test for an empty text alone.
std::string CItemListView::FormatText(int field) const {
  if (!m_pFormats || !m_pFormats->m_pTable) return {};
  const int index = m_pFormats->m_fields[static_cast<std::size_t>(field)];
  if (index < 0) return {};
  return std::string(plat::Trim(m_pFormats->m_pTable->GetFieldString(index)));
}

bool CItemListView::AcceptRecord() {
  if (!m_pFormats || !m_pFormats->m_pTable) return false;
  const std::string inc = FormatText(CFieldFmtHandler::F_INC);
  // An empty F_INC admits the record. Otherwise the expression must evaluate to a logical true; a
  // failed evaluation or a result of another type leaves the record out.
  if (!inc.empty()) {
    CValue result;
    if (!EvalText(inc, &result)) return false;
    const CValue& r = result.Deref();
    if (r.Type() != VT_LOGICAL || !r.GetLogical()) return false;
  }
  const std::string combo = FormatText(CFieldFmtHandler::F_COMBO);
  // Keys are added per record, not per distinct key, and records without one add nothing. Records
  // with keys A, none, A give the keys A, A, so a position here is not a row number.
  if (!combo.empty()) m_comboKeys.push_back(combo);
  RowCode row;
  row.record = m_pFormats->m_pTable->GetRecNo();
  row.code = CompileOrNone(FormatText(CFieldFmtHandler::F_DISP));
  // The entry is kept even when its code is null, so the lists hold one entry per accepted record.
  m_rowCode.push_back(std::move(row));
  return true;
}

bool CItemListView::AfterReload() {
  if (m_comboKeys.empty()) return true;
  // Sized before the base is opened, so that list i belongs to key i even if opening fails; the
  // lists are then empty.
  m_codeLists.resize(m_comboKeys.size());
  CTableUseScope scope(kCodesBase, 1);
  if (!scope.Open()) return false;
  CDbTable& codes = *GetTable(kCodesBase);
  const int id = codes.FieldIndex("C_ID"), item = codes.FieldIndex("C_ITEM"),
            cmp = codes.FieldIndex("C_CMP");
  for (std::size_t i = 0; i < m_comboKeys.size(); ++i) {
    const std::string& key = m_comboKeys[i];
    // A key that is not found keeps its empty list, because removing the entry would shift the
    // later ones against their keys.
    if (!codes.Seek(key)) continue;
    // The walk starts at the record Seek found and stops at the first other C_ID, so it relies on
    // records with equal ids following one another.
    while (!codes.IsEof() && plat::Trim(codes.GetFieldString(id)) == key) {
      m_codeLists[i].texts.emplace_back(plat::Trim(codes.GetFieldString(item)));
      m_codeLists[i].codes.emplace_back(plat::Trim(codes.GetFieldString(cmp)));
      codes.Skip(1);
    }
  }
  return true;
}

CCodeArray* CItemListView::CurrentRowCode() {
  // With no rows m_curRow points at nothing, so the count is tested before a record number is
  // asked for.
  if (!m_pOwner || m_pOwner->GetRowCount() == 0) return nullptr;
  const long record = m_pOwner->GetRowRecNo(m_pOwner->m_curRow);
  for (RowCode& r : m_rowCode)
    if (r.record == record) return r.code.get();
  return nullptr;
}

const CItemListView::CodeList* CItemListView::CurrentCodeList() const {
  const std::string combo = FormatText(CFieldFmtHandler::F_COMBO);
  if (combo.empty()) return nullptr;
  // Both bounds are needed because the keys grow in AcceptRecord while the lists are sized later,
  // in AfterReload. Among equal keys the first wins, which does no harm as their lists are filled
  // from the same records.
  for (std::size_t i = 0; i < m_comboKeys.size() && i < m_codeLists.size(); ++i)
    if (m_comboKeys[i] == combo) return &m_codeLists[i];
  return nullptr;
}

// The item's code puts the raw value in out, which is then replaced by what the user should read.
// An item with a code list shows the text paired with its code, and a memo shows a short mark in
// place of its contents. Other values stay as the code gave them.
void CItemListView::GetDisplayValue(int, CValue* out) {
  if (!out) return;
  if (CCodeArray* code = CurrentRowCode()) EvalCode(*code, out);
  CValue& v = out->Deref();
  if (!FormatText(CFieldFmtHandler::F_COMBO).empty()) {
    const CodeList* list = CurrentCodeList();
    if (!list) return;
    const std::string text =
        v.IsText() ? v.String() : std::string(plat::Trim(v.Format(false, false, '.')));
    // With codes 1, 2 and texts Low, High, a value of 2 matches at i = 1 and shows High. A value
    // that matches no code stays as it is.
    for (std::size_t i = 0; i < list->codes.size(); ++i)
      if (list->codes[i] == text) {
        const std::string shown = i < list->texts.size() ? list->texts[i] : std::string();
        out->Clear();
        out->SetText(shown);
        return;
      }
    return;
  }
  if (v.Type() == VT_MEMO) {
    // Read before out is cleared, since v refers to the value reached through out.
    const bool empty = v.TextView().empty();
    out->Clear();
    out->SetText(empty ? std::string("-") : std::string("<Текст>"_w));
  }
}

void CItemListView::OnColumn(int, CValue* out, CValue* in, bool clearing) {
  if (!out) return;
  InsetScope inset;
  CCodeArray* code = CurrentRowCode();
  // A value of type VT_EMPTY counts as a read just like a null pointer, so an empty value cannot
  // be stored this way.
  const bool reading = !in || in->Deref().Type() == VT_EMPTY;
  if (reading) {
    if (code) EvalCode(*code, out);
    return;
  }
  if (m_storeSuspended) return;
  // The caller's totals follow the store of an item that F_SUM marks.
  CTblWnd* caller = m_pOwner ? dynamic_cast<CTblWnd*>(m_pOwner->m_pCaller) : nullptr;
  bool totals = false;
  if (caller && m_pFormats && m_pFormats->m_pTable) {
    const int sum = m_pFormats->m_fields[CFieldFmtHandler::F_SUM];
    // The sign test must come first, as a negative number means base 2 has no such field to read.
    totals = sum >= 0 && m_pFormats->m_pTable->GetLogical(sum) &&
             (caller->m_kind == 2 || caller->m_kind == 3) && caller->m_hasSums &&
             !caller->m_addingRows;
  }
  // The two calls bracket the store: this one runs while the item still has its old value, the one
  // below once the code has been given the new one. Both depend on the same flag, so they run as a
  // pair or not at all.
  if (totals) caller->UpdateTotals(3, false, false);
  if (code) {
    CValue value(in->Deref());
    CValue clear(clearing);
    EvalCode(*code, out, 2, &value, &clear);
  }
  if (totals) caller->UpdateTotals(4, true, false);
}

// Copies the current item's settings onto the value column, which all rows share. If the window
// has no second column there is nowhere to put them, and editing is still allowed.
bool CItemListView::CanEdit(bool) {
  CTblWnd* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!table || table->GetColumnCount() <= kValueColumn) return true;
  CColumn& value = table->m_columns[kValueColumn];
  if (FormatText(CFieldFmtHandler::F_COMBO).empty()) {
    value.m_hasCodeList = false;
    value.m_codes.clear();
    value.m_codeTexts.clear();
  } else if (const CodeList* list = CurrentCodeList()) {
    value.m_hasCodeList = true;
    value.m_codes = list->codes;
    value.m_codeTexts = list->texts;
  }
  const std::string search = FormatText(CFieldFmtHandler::F_BSRCH);
  // An item without a search text leaves the column's code alone, while a text that does not
  // compile replaces it with null. The validation code follows the same rule.
  if (!search.empty()) value.m_pSearchCode = CompileOrNone(search);
  const std::string valid = FormatText(CFieldFmtHandler::F_VALID);
  if (!valid.empty()) value.m_pValidCode = CompileOrNone(valid);
  return true;
}

// Takes the item's settings off the shared column again. Without this, the next item edited would
// inherit the search and validation code of this one whenever it has none of its own, because
// CanEdit replaces them only for a non-empty text.
void CItemListView::OnEndEdit() {
  CTblWnd* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!table || table->GetColumnCount() <= kValueColumn) return;
  CColumn& value = table->m_columns[kValueColumn];
  value.m_hasCodeList = false;
  value.m_codes.clear();
  value.m_codeTexts.clear();
  value.m_pSearchCode.reset();
  value.m_pValidCode.reset();
}
