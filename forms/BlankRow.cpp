/*
 * Holds a form row as a list of cells closed by a row-end cell, and edits, measures, stores and
 * evaluates it. Sizes are kept in hundredths of a millimetre and converted to dots only for a
 * given surface. Moves and edits also write to the owner window: its current column and its
 * modified flag. A row may have no owner, so each use of that pointer is tested first. Loading
 * adds the row end, and the methods that append cells keep it last.
 */
#include "forms/BlankRow.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "core/Messages.h"
#include "core/Units.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankWnd.h"
#include "platform/Surface.h"

// A growing array must move its elements, never copy them: a copy marks texts
// changed and drops selections.
static_assert(std::is_nothrow_move_constructible_v<CBlankCell>);
static_assert(std::is_nothrow_move_constructible_v<CBlankRow>);

// The index is held to 0..999, so the key has three digits and sorts as text in number order: 7
// gives "007".
std::string BlankKey(int index) {
  char key[8];
  std::snprintf(key, sizeof key, "%03d", std::clamp(index, 0, 999));
  return key;
}

CBlankRow::CBlankRow() {
  CBlankCell& end = m_cells.emplace_back();
  end.m_kind = kCellRowEnd;
  end.m_width = kRowEndWidth;
}

CBlankRow::CBlankRow(const CBlankRow& other) { *this = other; }

// The copy starts on its first cell and counts as changed, but it keeps the source's owner, key
// and record.
CBlankRow& CBlankRow::operator=(const CBlankRow& other) {
  if (this == &other) return *this;
  m_pOwner = other.m_pOwner;
  m_cells = other.m_cells;
  m_key = other.m_key;
  m_record = other.m_record;
  m_function = other.m_function;
  m_repeat = other.m_repeat;
  m_height = other.m_height;
  m_printOn = other.m_printOn;
  m_selected = other.m_selected;
  m_condition = other.m_condition;
  m_curCell = 0;
  m_changed = 1;
  return *this;
}

// 2540 hundredths of a millimetre make an inch: a height of 500 at 600 dpi gives 118 dots.
int CBlankRow::GetHeightDP(const plat::ISurface& dc) const {
  return MulDiv(m_height, dc.DpiY(), 2540);
}

int CBlankRow::GetCellWidthDP(const plat::ISurface& dc, int index) const {
  if (index < 0 || index >= static_cast<int>(m_cells.size())) return 0;
  return MulDiv(m_cells[static_cast<std::size_t>(index)].m_width, dc.DpiX(), 2540);
}

// Three cells of 333 at 96 dpi give 38 dots from their sum of 999; rounded one by one they would
// give 39. The row end is left out.
int CBlankRow::GetWidthDP(const plat::ISurface& dc) const {
  // The sum is converted once: adding converted widths would add their roundings.
  int sum = 0;
  for (const CBlankCell& c : m_cells) {
    if (c.IsRowEnd()) break;
    sum += c.m_width;
  }
  return MulDiv(sum, dc.DpiX(), 2540);
}

// The clamp comes before the cast, so a large h cannot wrap in 16 bits. The owner's minimum must
// not exceed kFormMaxSize.
void CBlankRow::SetHeight(int h) {
  const int least = m_pOwner ? m_pOwner->m_minSize : kFormMinSize;
  m_height = static_cast<std::int16_t>(std::clamp(h, least, kFormMaxSize));
}

namespace {

// After a move: the form follows the row's current cell and, while the user
// extends a cell selection, selects it.
void FollowCurrentCell(CBlankRow& row) {
  if (!row.m_pOwner) return;
  row.m_pOwner->m_curCol = row.m_curCell;
  if (row.m_pOwner->m_cellSelection) row.m_pOwner->SelectCurrentCell();
}

}  // namespace

bool CBlankRow::NextCell() {
  // The size is cast before the subtraction: for an empty row an unsigned size minus one would
  // wrap to a huge number.
  if (m_curCell >= static_cast<int>(m_cells.size()) - 1) return false;
  ++m_curCell;
  FollowCurrentCell(*this);
  return true;
}

bool CBlankRow::PrevCell() {
  if (m_curCell < 1) return false;
  --m_curCell;
  FollowCurrentCell(*this);
  return true;
}

// Going cell by cell lets the owner follow each step, so an extended selection takes in the cells
// passed on the way.
void CBlankRow::FirstCell() {
  while (PrevCell()) {
  }
}

void CBlankRow::LastCell() {
  while (NextCell()) {
  }
}

int CBlankRow::RealCellCount() const {
  int n = 0;
  for (const CBlankCell& c : m_cells)
    if (!c.IsRowEnd()) ++n;
  return n;
}

// Returns the index of the row end. Adding one marks the form modified through InsertCell, which
// Load has to undo.
int CBlankRow::EnsureRowEnd() {
  if (!m_cells.empty() && m_cells.back().IsRowEnd()) return static_cast<int>(m_cells.size()) - 1;
  InsertCell(nullptr);
  CBlankCell& end = m_cells.back();
  end.m_kind = kCellRowEnd;
  end.m_width = kRowEndWidth;
  return static_cast<int>(m_cells.size()) - 1;
}

// A model is copied in before the current cell; null appends a blank cell at the back. Only the
// first case is limited, so a full row can still get its row end.
bool CBlankRow::InsertCell(const CBlankCell* model) {
  if (model) {
    if (RealCellCount() >= kMaxRowCells) {
      ShowMessage(nullptr, kMsgFormLimit);
      return false;
    }
    // RemoveCell does not move m_curCell, so it may point past the cells by now.
    const int at = std::clamp<int>(m_curCell, 0, static_cast<int>(m_cells.size()));
    auto it = m_cells.insert(m_cells.begin() + at, *model);
    it->m_pOwner = m_pOwner;
    it->m_record = 0;
  } else {
    CBlankCell& cell = m_cells.emplace_back();
    cell.m_pOwner = m_pOwner;
    if (m_pOwner) cell.m_font = m_pOwner->m_font;
  }
  m_changed = 1;
  if (m_pOwner) m_pOwner->m_modified = true;
  return true;
}

void CBlankRow::RemoveCell(int index) {
  if (index < 0 || index >= static_cast<int>(m_cells.size())) return;
  m_cells.erase(m_cells.begin() + index);
  if (m_pOwner) m_pOwner->m_modified = true;
}

bool CBlankRow::AppendCells(const std::vector<CBlankCell>& cells) {
  int added = 0;
  for (const CBlankCell& c : cells)
    if (!c.IsRowEnd()) ++added;
  // The limit is tested before anything changes, so a refused call leaves the row whole.
  if (RealCellCount() + added > kMaxRowCells) {
    ShowMessage(nullptr, kMsgFormLimit);
    return false;
  }
  // The old row end goes first, or the new cells would land behind it.
  if (!m_cells.empty() && m_cells.back().IsRowEnd()) m_cells.pop_back();
  m_cells.reserve(m_cells.size() + cells.size());
  for (const CBlankCell& c : cells) {
    CBlankCell& copy = m_cells.emplace_back(c);
    copy.m_pOwner = m_pOwner;
    copy.m_record = 0;
  }
  EnsureRowEnd();
  if (m_pOwner) m_pOwner->m_modified = true;
  return true;
}

CBlankCell* CBlankRow::GetCell(int index) {
  // With an owner, -1 means the form's current column, which may lie beyond this row's cells and
  // then gives null.
  if (index == -1) index = m_pOwner ? m_pOwner->m_curCol : m_curCell;
  if (index < 0 || index >= static_cast<int>(m_cells.size())) return nullptr;
  return &m_cells[static_cast<std::size_t>(index)];
}

bool CBlankRow::Load(CBlankWnd* owner) {
  m_pOwner = owner;
  CBlankItemHandler* items = BlankItems();
  if (!items || !items->ReadRow(*this)) return false;
  // The row end that every stored row lacks is not a change of the form.
  const bool formChanged = owner && owner->m_modified;
  EnsureRowEnd();
  if (owner) owner->m_modified = formChanged;
  // Cleared last, because adding the row end sets it.
  m_changed = 0;
  return true;
}

bool CBlankRow::Save(int index) {
  // The handler receives only the row, so the key must be in place before the write.
  m_key = BlankKey(index);
  CBlankItemHandler* items = BlankItems();
  if (!items || !items->WriteRow(*this)) return false;
  m_changed = 0;
  return true;
}

void CBlankRow::Evaluate() {
  // The owner knows the row under evaluation only while its cells are worked out.
  if (m_pOwner) m_pOwner->m_pEvalRow = this;
  for (CBlankCell& c : m_cells) c.Evaluate();
  if (m_pOwner) m_pOwner->m_pEvalRow = nullptr;
}
