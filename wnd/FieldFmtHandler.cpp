/*
 * Finds the fields of a format base by name, keeps their numbers, and reads the current record's
 * width, type letter and decimals through them. BindFields has to run before GetFieldFormat,
 * because the constructor leaves each field number at -1.
 */
#include "wnd/FieldFmtHandler.h"

#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "wnd/RegFields.h"

// The order must match the Field enum, since one index serves both this list and m_fields.
const char* const CFieldFmtHandler::kNames[kCount] = {
    "F_BLEN", "F_TYPE", "F_DISP", "F_LEN", "F_DEC", "F_COMBO", "F_INC", "F_BSRCH", "F_VALID", "F_SUM"};

void CFieldFmtHandler::BindFields() {
  for (int i = 0; i < kCount; ++i) m_fields[static_cast<std::size_t>(i)] = wreg::ToShort(BindField(kNames[i]));
}

void CFieldFmtHandler::GetFieldFormat(char* type, int* width, std::int16_t* decimals) {
  if (!m_pTable) return;
  CDbTable& t = *m_pTable;
  int length = wreg::ClampLength(wreg::Number(t, m_fields[F_LEN]));
  if (width) {
    const std::string expr = wreg::Text(t, m_fields[F_BLEN]);
    CValue v;
    bool ran = false;
    if (!expr.empty()) {
      wreg::CurBaseScope cur(m_pTable);
      ran = EvalText(expr, &v);
    }
    // An expression that fails leaves the F_LEN width in place.
    if (ran) length = wreg::ClampLength(v.GetInt());
    *width = length;
  }
  if (type) {
    const std::string letter = wreg::Text(t, m_fields[F_TYPE]);
    *type = letter.empty() ? 'C' : letter[0];
  }
  if (decimals) {
    int dec = wreg::Number(t, m_fields[F_DEC]);
    // Clamped against the length settled above: F_BLEN's when the width was asked for too,
    // otherwise F_LEN's.
    wreg::ClampSizes(&length, &dec);
    *decimals = static_cast<std::int16_t>(dec);
  }
}
