#pragma once
// CBlankWnd: the window object of a form (window kind 5). This part holds
// the form's model, which the rows, the cells and the storage read and
// write: the rows and the rows of the block form, the codes, the page and
// its margins, the header's settings and the state of evaluation. The
// default font, the current row and cell and the changed flag are the
// window's own (m_font, m_curRow, m_curCol, m_modified).
//
// Lengths are hundredths of a millimetre; the default font's height is kept
// in tenths of a point.
#include <cstdint>
#include <string>
#include <vector>

#include "forms/BlankRow.h"
#include "wnd/WndBase.h"

inline constexpr int kFormWindowKind = 5;

struct CBlankMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const CBlankMargins&) const = default;
};

class CBlankWnd : public CWndBase {
 public:
  explicit CBlankWnd(int number = 0) : CWndBase(number, kFormWindowKind) {}

  // Marks the current cell selected and counts it, unless it is a row end
  // or selected already; the cell, or null without one.
  CBlankCell* SelectCurrentCell() {
    if (m_curRow < 0 || m_curRow >= static_cast<int>(m_rows.size())) return nullptr;
    CBlankCell* cell = m_rows[static_cast<std::size_t>(m_curRow)].GetCell(m_curCol);
    if (cell && !cell->IsRowEnd() && !cell->m_selected) {
      cell->m_selected = 1;
      ++m_selectedCells;
    }
    return cell;
  }

  int m_paperWidth = 21000;
  int m_paperHeight = 29700;
  CBlankMargins m_margins{1000, 1000, 1000, 1000};      // in force after fitting to the printer
  CBlankMargins m_formMargins{1000, 1000, 1000, 1000};  // LEFT, TOP, RIGHT, BOTTOM as stored
  CBlankMargins m_blockMargins;                         // those of the block form (BLK)
  std::vector<CBlankRow> m_rows;
  std::vector<CBlankRow> m_blockRows;
  std::string m_entryCode;  // FML
  std::string m_exitCode;   // FML2
  std::string m_code;       // CODE, right-trimmed
  CBlankCell* m_pEvalCell = nullptr;  // the cell being evaluated
  CBlankRow* m_pEvalRow = nullptr;    // the row being evaluated
  long m_headerRecord = 0;  // the header in the forms base
  int m_count = 0;          // COUNT: label mode
  int m_selectedCells = 0;
  std::int16_t m_fontScale = 0;  // SCALE: dots per inch of the stored font heights
  std::int16_t m_frame = 0;      // BRD
  std::int16_t m_blockFrame = 0; // BRD of BLK
  std::int16_t m_emphasis = 0;   // EMPH
  std::int16_t m_minSize = kFormMinSize;
  bool m_cellSelection = false;  // the user extends a cell selection
  bool m_blockForm = false;      // BLK names a form with rows
  bool m_linkedFont = true;      // N_OBJ "00"; true until loaded
};
