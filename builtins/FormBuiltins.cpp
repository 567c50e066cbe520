// The built-ins with which the code of a form builds or reshapes the form
// at run time: the paper and margins, rows and their height, cells and their
// properties. All work on the form window and do nothing without it; none
// returns an error, and the result stays empty.
#include <cstdint>
#include <string>

#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "builtins/ReportWindows.h"
#include "core/Fonts.h"
#include "core/Format.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankWnd.h"

namespace bi {

namespace {

// The widest margin the form window takes (100 mm).
constexpr int kMaxMargin = 10000;
constexpr int kBorderBits = 8 | 4 | 2 | 1;
constexpr int kLastLineType = 3;
constexpr int kLastAlignment = 2;
constexpr int kMaxExtraRows = 255;
constexpr int kMaxColour = 0xFFFFFF;

// The number argument i when it lies within [low, high].
bool CodeArg(const CArgList& a, int i, int low, int high, int& out) {
  if (!IsNumberArg(a, i)) return false;
  const int n = Arg(a, i).GetInt();
  if (n < low || n > high) return false;
  out = n;
  return true;
}

// The width of the cell-formula field of the rows base, 0 when unknown.
int FormulaFieldWidth() {
  CBlankItemHandler* items = BlankItems();
  CDbTable* t = GetTable(CBlankItemHandler::kBase);
  if (!items || !t) return 0;
  const int field = items->FieldNumber(CBlankItemHandler::FORMULA);
  if (field < 0 || field >= static_cast<int>(t->GetFields().size())) return 0;
  return t->GetFields()[static_cast<std::size_t>(field)].len;
}

// The current cell of the current row; never the row end, which closes the
// row and takes no properties.
CBlankCell* CurrentCell(CBlankWnd& form) {
  CBlankRow* row = form.GetRow(-1);
  CBlankCell* cell = row ? row->GetCell(-1) : nullptr;
  return cell && !cell->IsRowEnd() ? cell : nullptr;
}

}  // namespace

// Six numbers or nothing changes. The margins become the form's margins and
// the effective ones alike, so that the recalculation, which starts the
// fitting from the form's margins, keeps them.
BI_HANDLER(FnBPage) {
  (void)ev;
  (void)r;
  CBlankWnd* form = FormWindow();
  if (!form) return 0;
  int v[6];
  for (int i = 0; i < 6; ++i) {
    if (!IsNumberArg(a, i)) return 0;
    v[i] = Arg(a, i).GetInt();
  }
  if (v[0] <= 0 || v[1] <= 0) return 0;
  for (int i = 2; i < 6; ++i)
    if (v[i] < 0 || v[i] > kMaxMargin) return 0;
  form->m_paperWidth = v[0];
  form->m_paperHeight = v[1];
  form->m_formMargins = {v[2], v[3], v[4], v[5]};
  form->m_margins = form->m_formMargins;
  form->Recalc();
  return 0;
}

// One default row through the form's insertion, which appends it at the
// end and makes it current; while a form is built row by row the current
// row is the last, so that is "after the current row". The insertion does not
// refuse a read-only window: a user who may only view prints forms whose code
// builds their rows.
BI_HANDLER(FnBStrAdd) {
  (void)ev;
  (void)a;
  (void)r;
  if (CBlankWnd* form = FormWindow()) form->InsertRows(false, false, false, 0);
  return 0;
}

BI_HANDLER(FnBStrH) {
  (void)ev;
  (void)r;
  CBlankWnd* form = FormWindow();
  CBlankRow* row = form ? form->GetRow(-1) : nullptr;
  if (row && IsNumberArg(a, 0)) row->SetHeight(Arg(a, 0).GetInt());
  return 0;
}

// A result cell in the form's font, before the row end of the current row.
BI_HANDLER(FnBClAdd) {
  (void)ev;
  (void)a;
  (void)r;
  CBlankWnd* form = FormWindow();
  CBlankRow* row = form ? form->GetRow(-1) : nullptr;
  if (!row) return 0;
  CBlankCell cell;
  cell.m_kind = kCellResult;
  cell.m_font = form->m_font;
  form->GoLineEnd();
  row->InsertCell(&cell);
  return 0;
}

// Only arguments of the right type and within their codes change their
// property. The text becomes a literal that reads back to it and never runs
// (a quote in a name must not close the literal and let the rest be
// compiled), or the fixed text when the literal would not fit the formula
// field.
BI_HANDLER(FnBClPars) {
  (void)ev;
  (void)r;
  CBlankWnd* form = FormWindow();
  CBlankCell* cell = form ? CurrentCell(*form) : nullptr;
  if (!cell) return 0;
  int n = 0;
  if (IsNumberArg(a, 0)) cell->SetWidth(Arg(a, 0).GetInt());
  if (CodeArg(a, 1, 0, 0x7FFFFFFF, n)) cell->m_borders = static_cast<std::uint8_t>(n & kBorderBits);
  if (CodeArg(a, 2, 0, kLastLineType, n)) cell->m_lineType = static_cast<std::uint8_t>(n);
  if (IsTextArg(a, 3)) {
    plat::LogFont font;
    if (TextToFont(Arg(a, 3).TextView(), font)) cell->m_font = font;
  }
  if (CodeArg(a, 4, 0, kLastAlignment, n)) cell->m_hAlign = static_cast<std::uint8_t>(n);
  if (CodeArg(a, 5, 0, kLastAlignment, n)) cell->m_vAlign = static_cast<std::uint8_t>(n);
  if (CodeArg(a, 6, 0, kMaxExtraRows, n)) cell->m_extraRows = static_cast<std::uint8_t>(n);
  if (CodeArg(a, 7, 0, kMaxColour, n)) cell->m_bkColor = static_cast<std::uint32_t>(n);
  if (!Given(a, 8)) return 0;
  const std::string text = ValueText(Arg(a, 8));
  if (text.empty()) return 0;
  std::string literal = TextLiteral(text);
  if (static_cast<int>(literal.size()) < FormulaFieldWidth()) {
    cell->m_kind = kCellResult;
    cell->m_formula = std::move(literal);
  } else {
    cell->m_kind = kCellText;
    cell->m_text = text;
    cell->m_textChanged = 1;
  }
  cell->Evaluate();
  return 0;
}

}  // namespace bi
