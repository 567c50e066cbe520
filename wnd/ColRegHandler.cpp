/*
 * Moves column definitions between the register's records and CColumn objects. ReadColumns walks
 * the records of a window's key and adds a column for each that applies; CColumn::ReadFromRegister
 * then comes back to ReadColumn, which reads whatever record the table stands on. There
 * CColumn::Fill sets the defaults and the later lines override some of them. ReadColumn also saves
 * the record number, which WriteColumn needs to find its way back. All field access goes through
 * the numbers that BindFields stores, so it must run before any reading or writing.
 */
#include "wnd/ColRegHandler.h"

#include "core/Evaluator.h"
#include "core/Units.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "wnd/Column.h"
#include "wnd/RegFields.h"
#include "wnd/TblWnd.h"

// The order must follow enum Field exactly: BindFields stores the number of name i under Field
// value i, so a name out of place would make F answer with another field.
const char* const CColRegHandler::kNames[kCount] = {
    "T_ID",      "T_NPP",    "CM_COMBO", "CM_HEAD",   "CM_NAME",   "CM_TYPE", "CM_LEN",  "CM_DEC",
    "CM_DISP",   "CM_SET",   "CM_HID",   "CM_BVALID", "CM_POST",   "CM_FORMAT", "CM_FIX", "CM_LEFT",
    "CM_SETONLY", "CM_NEDIT", "CM_WIDTH", "CM_FOOT",  "CM_MULTI",  "T_YES",   "T_INC",   "CM_PIC",
    "W_INC",     "CM_SEARCH", "CM_SEP",  "CM_TRIM",   "CM_NDISP",  "CM_NSET", "CM_BRD"};

// -1 marks a field as not bound; ReadColumn tests for it where a missing field must leave a
// default standing.
CColRegHandler::CColRegHandler() : CTblHandler(GetTable(kBase)) { m_fields.fill(-1); }

void CColRegHandler::BindFields() {
  for (int i = 0; i < kCount; ++i) m_fields[static_cast<std::size_t>(i)] = wreg::ToShort(BindField(kNames[i]));
}

CColRegHandler* CColRegHandler::Get() {
  CDbTable* t = GetTable(kBase);
  return t ? dynamic_cast<CColRegHandler*>(t->m_pHandler) : nullptr;
}

bool CColRegHandler::ReadColumns(CTblWnd* window) {
  if (!window || !m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& t = *m_pTable;
  // References into the old columns die here, before it is known whether the key has any records.
  window->m_columns.clear();
  const std::string key = window->RegisterKey();
  if (!t.Seek(key)) return false;
  // One pass, each condition asked once: the array grows as columns apply.
  while (!t.IsEof() && wreg::Text(t, F(T_ID)) == key) {
    // A column whose condition fails takes no ordinal: if the second of three records drops out,
    // the third becomes ordinal 1.
    if (EvalCondition(wreg::Text(t, F(W_INC)))) {
      window->m_columns.emplace_back();
      CColumn& c = window->m_columns.back();
      c.m_ordinal = wreg::ToByte(static_cast<int>(window->m_columns.size()) - 1);
      c.ReadFromRegister(window);
    }
    // Skip moves on from the current record, so reading the column must leave this table where it
    // was.
    t.Skip();
  }
  return true;
}

bool CColRegHandler::ReadColumn(CTblWnd* window, CColumn* column) {
  if (!column || !m_pTable || !m_pTable->IsOpen()) return false;
  CDbTable& t = *m_pTable;
  column->m_regRecord = static_cast<int>(t.GetRecNo());
  const std::string combo = wreg::Text(t, F(CM_COMBO));
  if (!combo.empty()) ReadCodeList(column, combo);
  const std::string type = wreg::Text(t, F(CM_TYPE));
  // A blank type reads as 'C'.
  const char letter = type.empty() ? 'C' : type[0];
  int length = wreg::Number(t, F(CM_LEN)), decimals = wreg::Number(t, F(CM_DEC));
  wreg::ClampSizes(&length, &decimals);
  // Fill must come before the assignments below: it resets m_setOnly, m_summed and the footer, and
  // would wipe out what they read.
  column->Fill(window, wreg::Text(t, F(CM_HEAD)), wreg::Text(t, F(CM_NAME)), letter, length,
               decimals, wreg::Text(t, F(CM_DISP)), wreg::Text(t, F(CM_SET)),
               wreg::Text(t, F(CM_HID)), wreg::Text(t, F(CM_BVALID)), wreg::Text(t, F(CM_POST)),
               wreg::Number(t, F(CM_FORMAT)));
  // An 'X' column keeps the fixed and leading marks that Fill gave it.
  if (letter != 'X') {
    column->m_fixed = wreg::Logical(t, F(CM_FIX));
    column->m_leading = wreg::Logical(t, F(CM_LEFT));
  }
  // A logical column stays set-only, as Fill left it, whatever the register says.
  if (letter != 'L') column->m_setOnly = wreg::Logical(t, F(CM_SETONLY));
  column->m_editable = !wreg::Logical(t, F(CM_NEDIT));
  const int width = wreg::Number(t, F(CM_WIDTH));
  column->m_width = wreg::ToShort(width < 0 ? 0 : width);
  // An "X" here on a numeric column is a sum mark, not text; CColumn::ReadFromRegister converts it
  // after this returns.
  column->m_footer = wreg::Text(t, F(CM_FOOT));
  if (letter != 'L') column->m_multiLine = wreg::Logical(t, F(CM_MULTI));
  // Without these two fields every column would vanish: keep the defaults.
  if (F(T_YES) >= 0) column->m_yes = wreg::Logical(t, F(T_YES));
  if (F(T_INC) >= 0) column->m_included = wreg::Logical(t, F(T_INC));
  if (letter == 'N') {
    const std::string pic = wreg::Text(t, F(CM_PIC));
    if (pic == "$") column->m_money = 1;
    else if (pic == "$$") column->m_money = 2;
    const std::string sep = wreg::Text(t, F(CM_SEP));
    // A blank separator stands for the point, and WriteColumn stores the point as blank again.
    column->m_separator = sep.empty() ? '.' : sep[0];
    if (F(CM_TRIM) >= 0 && column->m_decimals > 0) column->m_trimZeros = wreg::Logical(t, F(CM_TRIM));
  } else if (letter == 'U' && F(CM_TRIM) >= 0) {
    column->m_trimZeros = wreg::Logical(t, F(CM_TRIM));
  }
  column->m_pSearchCode = CompileColumnBlock(wreg::Text(t, F(CM_SEARCH)));
  if (F(CM_NDISP) >= 0) column->m_dispNumber = wreg::ToByte(wreg::Number(t, F(CM_NDISP)));
  if (F(CM_NSET) >= 0) column->m_setNumber = wreg::ToByte(wreg::Number(t, F(CM_NSET)));
  if (F(CM_BRD) >= 0) column->m_bandWidth = wreg::ToShort(wreg::Number(t, F(CM_BRD)));
  return true;
}

// Texts and codes are filled in step, so one index serves both. The old list goes first, so a
// failed read leaves the column without a list. The walk stops at the first different key and
// relies on equal keys standing together.
bool CColRegHandler::ReadCodeList(CColumn* column, std::string_view key) {
  if (!column) return false;
  column->m_codeTexts.clear();
  column->m_codes.clear();
  column->m_hasCodeList = false;
  CDbTable* t = GetTable(kCodeListBase);
  if (!t || !t->IsOpen()) return false;
  const int id = t->FieldIndex("C_ID"), item = t->FieldIndex("C_ITEM"), code = t->FieldIndex("C_CMP");
  if (id < 0 || !t->Seek(key)) return false;
  while (!t->IsEof() && wreg::Text(*t, id) == key) {
    column->m_codeTexts.push_back(wreg::Text(*t, item));
    column->m_codes.push_back(wreg::Text(*t, code));
    t->Skip();
  }
  column->m_hasCodeList = !column->m_codes.empty();
  return column->m_hasCodeList;
}

bool CColRegHandler::WriteColumn(CColumn* column) {
  if (!column || !column->m_pOwner || !m_pTable || !m_pTable->IsOpen() || column->m_regRecord == 0)
    return false;
  CDbTable& t = *m_pTable;
  t.GoTo(column->m_regRecord);
  if (t.IsEof() || wreg::Text(t, F(T_ID)) != column->m_pOwner->RegisterKey() ||
      wreg::Text(t, F(CM_NAME)) != column->m_name)
    return false;
  const bool scaled = !column->m_pOwner->m_scalePending;
  // The register holds tenths of a millimetre. While m_scalePending is set the width is still in
  // that unit and goes back as it is; afterwards it is in device units and must be converted.
  t.SetFieldInt(F(CM_WIDTH), scaled ? DeviceToTenthMmX(column->m_width) : column->m_width);
  wreg::PutLogical(t, F(CM_FIX), column->m_fixed);
  wreg::PutLogical(t, F(CM_LEFT), column->m_leading);
  if (column->m_type != 'L') wreg::PutLogical(t, F(CM_MULTI), column->m_multiLine);
  wreg::PutLogical(t, F(T_INC), column->m_included);
  t.SetFieldText(F(CM_HEAD), column->m_heading);
  t.SetFieldInt(F(CM_FORMAT), MapAlignment(column->m_align));
  t.SetFieldInt(F(CM_LEN), column->m_length);
  t.SetFieldInt(F(CM_DEC), column->m_decimals);
  bool trim = false;
  if (column->m_type == 'N') {
    // Only the sum mark is written, never m_footer itself; columns of other types leave the field
    // untouched.
    t.SetFieldText(F(CM_FOOT), column->m_summed ? "X" : "");
    t.SetFieldText(F(CM_SEP), column->m_separator == '.' ? std::string() : std::string(1, column->m_separator));
    trim = column->m_decimals > 0 && column->m_trimZeros;
  } else if (column->m_type == 'U') {
    trim = column->m_trimZeros;
  }
  // Written for every type, so a column that is neither 'N' nor 'U', or a number without decimals,
  // clears the field.
  wreg::PutLogical(t, F(CM_TRIM), trim);
  return true;
}
