/*
 * Creates, copies and deletes form headers together with the rows and cells stored under their
 * codes. A new header gets its number and is committed first, then CopyBlank duplicates the
 * source's records under that number; deletion marks the rows before it lets the header go. The
 * two bases are tied by the CODE text alone, so each scan seeks the padded code and goes on while
 * the trimmed field still equals it.
 */
#include "forms/BlankHandlers.h"

#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/Text.h"

namespace {

// The names stand in the order of the enum Field, which indexes m_fields. The assertion below
// checks the count, not the order, so a new field must take the same place in both lists.
constexpr const char* kHeadFields[] = {
    "CODE", "FML",    "FML2",  "N_OBJ", "FONT", "SCALE", "WIDTH",   "HEIGHT", "LEFT", "TOP",
    "RIGHT", "BOTTOM", "COUNT", "F_INC", "BSYS", "EMPH",  "W_INC", "F_LABEL", "BRD",  "BLK"};
static_assert(std::size(kHeadFields) == CBlankHeadHandler::kFieldCount);

constexpr const char* kItemFields[] = {
    "TYPE", "TEXT", "FORMULA", "FONT", "VFORMAT", "HFORMAT", "BORDER", "BSTYLE", "SIZE",
    "CODE", "N_PP", "SYM",     "DIR",  "WRT",     "BKCLR",   "PANCLR", "PAT",    "SCNT"};
static_assert(std::size(kItemFields) == CBlankItemHandler::kFieldCount);

}  // namespace

// Until BindFields runs, -1 keeps an unbound field from passing for field 0.
CBlankHeadHandler::CBlankHeadHandler() : CTblHandler(GetTable(kBase)) { m_fields.fill(-1); }

void CBlankHeadHandler::BindFields() { BindFieldNames(kHeadFields, m_fields); }

CBlankItemHandler::CBlankItemHandler() : CTblHandler(GetTable(kBase)) { m_fields.fill(-1); }

void CBlankItemHandler::BindFields() { BindFieldNames(kItemFields, m_fields); }

CBlankHeadHandler* BlankHeads() {
  CDbTable* t = GetTable(CBlankHeadHandler::kBase);
  return t ? dynamic_cast<CBlankHeadHandler*>(t->m_pHandler) : nullptr;
}

CBlankItemHandler* BlankItems() {
  CDbTable* t = GetTable(CBlankItemHandler::kBase);
  return t ? dynamic_cast<CBlankItemHandler*>(t->m_pHandler) : nullptr;
}

std::string BlankSeekKey(const CDbTable& t, int field, std::string_view code) {
  std::string key(code);
  if (field >= 0 && field < t.GetFieldCount()) {
    const int width = t.FieldLen(field);
    // With a field width of 5, "12" becomes "12" and three blanks, so the seek cannot stop at
    // "123". A longer code is not cut, and an unknown field leaves the code unpadded.
    if (static_cast<int>(key.size()) < width) key.resize(static_cast<std::size_t>(width), ' ');
  }
  return key;
}

bool BlankRecordOf(CDbTable& t, int field, std::string_view code) {
  return !t.IsEof() && !t.IsDeleted() && plat::TrimRight(t.GetFieldRaw(field)) == code;
}

namespace {

bool IsUsableCode(std::string_view code) { return !code.empty() && code[0] != ' '; }

}  // namespace

// Walks the run of equal codes in order 1, passing over deleted headers and the record skip. Order
// and record are put back whether or not one is found, because CanDelete calls this while it
// stands on the header being deleted.
bool BlankOtherHeader(CDbTable& heads, int codeField, std::string_view code, long skip) {
  const long rec = heads.GetRecNo();
  const int order = heads.SetOrder(1);
  bool found = false;
  if (heads.Seek(BlankSeekKey(heads, codeField, code)))
    for (; !heads.IsEof() && plat::TrimRight(heads.GetFieldRaw(codeField)) == code; heads.Skip())
      if (!heads.IsDeleted() && heads.GetRecNo() != skip) {
        found = true;
        break;
      }
  heads.SetOrder(order);
  heads.GoTo(rec);
  return found;
}

bool CBlankHeadHandler::OnAppend(bool fromCurrent, CValue* /*argument*/, CValue* values) {
  CDbTable& t = *m_pTable;
  const int code = FieldNumber(CODE);
  std::string source;
  bool copy = fromCurrent;
  if (fromCurrent) {
    // The source's code is read now, since CODE is emptied below before the new number is taken.
    source = plat::TrimRight(t.GetFieldRaw(code));
  } else if (values && values->Deref().Type() == VT_ARRAY && values->Deref().ArrayCount() > 0) {
    CValue& array = values->Deref();
    source = plat::TrimRight(array.ArrayItem(0)->PlainText());
    // Written here once: the layer would write the array again over the new number.
    t.RecordArray(values, 0, false, 0);
    m_valuesFilled = true;
    copy = true;
  }
  // The new record's code must not count as the highest one.
  t.SetFieldText(code, "");
  CValue number;
  if (code < 0 || !t.NextNumber(t.GetFields()[static_cast<std::size_t>(code)].name.c_str(), true,
                                &number, 1))
    return false;
  t.SetFieldInt(FieldNumber(F_INC), 1);
  // Sizes are hundredths of a millimetre: 21000 by 29700 is 210 by 297 mm, and 1000 is 10 mm. A
  // copy keeps the page of its source.
  if (!copy) {
    t.SetFieldInt(FieldNumber(WIDTH), 21000);
    t.SetFieldInt(FieldNumber(HEIGHT), 29700);
    for (Field f : {LEFT, TOP, RIGHT, BOTTOM}) t.SetFieldInt(FieldNumber(f), 1000);
  }
  // The header is committed before any row is copied, so a failed commit leaves no rows under the
  // new code.
  if (!t.Commit()) return false;
  if (copy && IsUsableCode(source))
    if (CBlankItemHandler* items = BlankItems())
      items->CopyBlank(source, plat::TrimRight(number.PlainText()));
  return true;
}

bool CBlankHeadHandler::CanDelete() {
  CDbTable& heads = *m_pTable;
  const int codeField = FieldNumber(CODE);
  const std::string code(plat::TrimRight(heads.GetFieldRaw(codeField)));
  // A blank code names no rows.
  if (code.empty()) return true;
  CBlankItemHandler* items = BlankItems();
  // Refusing here keeps the header while its rows cannot be reached; deleting it would leave them
  // without a form.
  if (!items || !items->m_pTable->IsOpen()) return false;
  // The rows are those of another header with the same code.
  if (BlankOtherHeader(heads, codeField, code, heads.GetRecNo())) return true;
  CDbTable& rows = *items->m_pTable;
  const int rowCode = items->FieldNumber(CBlankItemHandler::CODE);
  const std::string key = BlankSeekKey(rows, rowCode, code);
  if (rows.Seek(key))
    for (; !rows.IsEof() && plat::TrimRight(rows.GetFieldRaw(rowCode)) == code; rows.Skip())
      if (!rows.IsDeleted()) rows.Delete();
  return true;
}

bool CBlankItemHandler::CopyBlank(std::string_view source, std::string_view newCode) {
  // Equal codes must stop here: the copies would carry the source's code, and the loop could meet
  // them as further records to copy.
  if (!IsUsableCode(source) || !IsUsableCode(newCode) || source == newCode) return true;
  CDbTable& t = *m_pTable;
  if (!t.IsOpen()) return false;
  const int code = FieldNumber(CODE);
  if (!t.Seek(BlankSeekKey(t, code, source))) return true;
  while (!t.IsEof() && plat::TrimRight(t.GetFieldRaw(code)) == source) {
    // Append moves the base to the new record, so the source's position is kept and restored
    // before Skip.
    const long rec = t.GetRecNo();
    if (!t.IsDeleted()) {
      if (!t.Append(true, false, nullptr, nullptr)) return false;
      t.SetFieldText(code, newCode);
      if (!t.Commit()) {
        // A copy left under the source's code would be read as its row.
        t.Delete();
        return false;
      }
    }
    t.GoTo(rec);
    t.Skip();
  }
  return true;
}
