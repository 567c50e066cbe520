/*
 * Copies, loads, saves, sizes and evaluates a single form cell. Reading and writing go through the
 * handler of the rows base, so Load and Save fail when BlankItems gives none. Evaluate turns the
 * formula's value into display text in m_result, while the owner's m_pEvalCell names the running
 * cell to the functions the formula calls. The owner is optional for Evaluate and SetWidth:
 * without it the formula gets no form argument and the width is held to kFormMinSize.
 */
#include "forms/BlankCell.h"

#include <algorithm>
#include <cstring>

#include "app/ProcessingWindow.h"
#include "core/Evaluator.h"
#include "core/Value.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankRow.h"
#include "forms/BlankWnd.h"

plat::LogFont DefaultCellFont() {
  plat::LogFont f;
  std::strcpy(f.faceName, "System");
  return f;
}

CBlankCell::CBlankCell() : m_font(DefaultCellFont()) {}

CBlankCell::CBlankCell(const CBlankCell& other) : CBlankCell() { *this = other; }

CBlankCell& CBlankCell::operator=(const CBlankCell& other) {
  // Self-assignment must stop here, or it would mark the text changed and drop the selection.
  if (this == &other) return *this;
  m_record = other.m_record;
  m_pOwner = other.m_pOwner;
  m_borders = other.m_borders;
  m_lineType = other.m_lineType;
  m_formula = other.m_formula;
  m_hAlign = other.m_hAlign;
  m_font = other.m_font;
  m_width = other.m_width;
  m_text = other.m_text;
  m_result = other.m_result;
  m_kind = other.m_kind;
  m_vAlign = other.m_vAlign;
  m_patColor = other.m_patColor;
  m_bkColor = other.m_bkColor;
  m_pattern = other.m_pattern;
  m_extraRows = other.m_extraRows;
  m_direction = other.m_direction;
  // A pasted or duplicated picture cell shows its picture at once.
  m_picture = other.m_picture;
  m_textChanged = 1;
  m_selected = 0;
  return *this;
}

bool CBlankCell::Load(CBlankWnd* owner) {
  // The owner goes in before the read, because ReadCell takes the default font, the font scale and
  // the least width from it.
  m_pOwner = owner;
  m_textChanged = 0;
  CBlankItemHandler* items = BlankItems();
  if (!items || !items->ReadCell(*this)) return false;
  m_picture.Free();
  if (m_kind == kCellPicture) m_picture.Load(m_formula);
  return true;
}

bool CBlankCell::Save(int index, std::string_view rowKey) {
  CBlankItemHandler* items = BlankItems();
  if (!items) return false;
  std::string key(rowKey);
  key += BlankKey(index);
  return items->WriteCell(*this, key);
}

void CBlankCell::SetWidth(int w) {
  const int least = m_pOwner ? m_pOwner->m_minSize : kFormMinSize;
  // With kFormMinSize as the minimum, 5 becomes 20 and 40000 becomes 32767, so the cast to 16 bits
  // cannot overflow.
  m_width = static_cast<std::int16_t>(std::clamp(w, least, kFormMaxSize));
}

void CBlankCell::Evaluate() {
  // Built-ins such as the text fitting ones ask which cell is being run.
  if (m_pOwner) m_pOwner->m_pEvalCell = this;
  m_result.clear();
  if (m_kind != kCellPicture && m_kind != kCellRowEnd && !m_formula.empty()) {
    CValue value;
    {
      CQuietEvalErrors quiet;
      if (m_pOwner) {
        // The cell reads the window the form reports on.
        CProcessingWindow processing(m_pOwner->LinkedWindow());
        CValue form(static_cast<CWndBase*>(m_pOwner));
        EvalText(m_formula, &value, 1, &form);
      } else {
        EvalText(m_formula, &value);
      }
    }
    const CValue& v = value.Deref();
    if (v.Type() == VT_MEMO || v.Type() == VT_CHAR) {
      m_result.assign(v.TextView());
    } else if (v.IsNumber()) {
      // The decimals are set on a copy, since v may refer to a value that outlives this call.
      CValue number(v);
      number.SetNumberFormat(0, v.Decimals());
      number.FormatTo(m_result, false, true, '.');
    } else {
      v.FormatTo(m_result, false, true, '.');
    }
  }
  if (m_pOwner) m_pOwner->m_pEvalCell = nullptr;
}
