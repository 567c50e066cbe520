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
//
// The window links the form to the window whose data it prints: the caller
// of its caller (window 17's caller), while that window is open. Every use
// of the linked window is guarded: a form window without one opens for
// design, closes with nothing to restore and prints one page.
//
// What the window keeps true:
// - loading is not a change, and a changed form is never dropped without a
//   word: closing and preparing again ask to save it, and the changed flag
//   is cleared only by a save that wrote it;
// - the block stacks are emptied at every page start and at the end of a
//   search; the page first rows and the page variables are numbered from 1.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Units.h"
#include "core/Value.h"
#include "forms/BlankRow.h"
#include "wnd/WndBase.h"

class IBlankViewPort;
class IBlankRowWriter;
class CRtfWriter;
namespace plat {
struct PageGeometry;
struct IFontMetrics;
}

inline constexpr int kFormWindowKind = 5;

// The screen's vertical resolution, 96 while none is known yet.
inline int FormScreenDpiY() { return g_ScreenDpiY > 0 ? g_ScreenDpiY : 96; }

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

  // ---- the window's slots (BlankWnd.cpp, BlankWndOpen.cpp) ----------------
  void ShowWindowMenu() override;
  // A read-only form disables every command; the cell commands 33054 and
  // 33055 need a cell that is not a row end.
  void UpdateCommand(bool& enabled, const CMenuCmd& entry) override;
  void OnPopupCommand(int id) override;
  int GetHelpId() override;
  // keepForm: only the layout is saved (the exit); else the form first.
  bool SaveLayout(bool keepForm) override;
  bool Prepare(int mode) override;
  bool Reload(const CValue* start, bool keepPosition, bool runInit) override;
  // A changed form is offered for saving before it is loaded again.
  bool Reopen() override;
  void Close() override;
  bool QueryFrameClose() override;
  bool HasRows() override { return !m_rows.empty(); }
  bool Build(bool full) override;
  void Refresh(bool repaint, bool rescale) override;
  int GetRowCount() override { return static_cast<int>(m_rows.size()); }
  bool MoveUp() override;
  bool MoveDown() override;
  void GoFirstRow() override;
  int SetCurrentRow(int row) override;
  void GoLineStart() override;
  // The current row's row end, its last cell.
  void GoLineEnd() override;
  bool GetCurrentCellText(std::string& out) override;
  bool SetCurrentCellText(const std::string& text) override;

  // Writes a changed form (under the counter's next code first when
  // renumber and FixBlanks ask for it); false when a save failed.
  bool Save(bool renumber);
  // Row n, -1 for the current row; null out of range.
  CBlankRow* GetRow(int n);
  // The window whose data the form prints, null when none is open.
  CWndBase* LinkedWindow() const;

  // ---- rows and the selection (BlankRows.cpp, BlankSelection.cpp) ---------
  // Inserts one row: a default one, a copy of the current row, or of the
  // application's copied row at its paste index; before the current row
  // (at current + offset) or appended. False at the row limit.
  bool InsertRows(bool copyCurrent, bool before, bool fromCopy, int offset);
  void StartCellSelection();
  void ClearCellSelection();
  // The selected rows (cells) in order, else the current one; the count.
  int GetSelectedRows(std::vector<CBlankRow*>& out);
  int GetSelectedCells(std::vector<CBlankCell*>& out);
  // A negative value keeps its margin; the others are limited to 100 mm.
  void SetMargins(int left, int top, int right, int bottom);

  // ---- editing (BlankWndMove.cpp, BlankWndRows.cpp, BlankWndEdit.cpp) ------
  // Every change refuses on a read-only form with message 500; a form
  // without rows does nothing and gives false.
  bool MoveLeft() override;
  bool MoveRight() override;
  void GoLastRow() override;
  bool IsRowSelected(int row) override;
  void SelectRow(int row) override;
  void UnselectRow(int row) override;
  // Marks the current row and every row below it.
  void SelectAll() override;
  void UnselectAll() override;
  // A result cell in the form's font before the current cell, made current.
  void InsertSpecial() override;
  void RenumberRows() override { MoveRows(); }
  // Fills the application's copy buffers: the selected rows, else the
  // current cell; nothing goes into out.
  void GetCopyText(std::string& out) override;
  // Enter (clear false) or Delete on the current cell.
  void EditValue(bool clear) override;
  bool AddRows(int count, bool copyCurrent, bool before, bool fromCopy) override;
  bool DeleteCurrentRow(int* row, int* count) override;
  // A form left without rows gets one default row.
  bool DeleteRows(bool ask) override;
  // The moving mode's text, else the current cell's position, else the prompt.
  void GetStatusText(std::string& out) override;
  // Drops the rows of the moving list before the current row; an index that
  // names no row is passed over.
  bool MoveRows();
  // "сверху 22.00 мм   слева 70.40 мм": the current cell's top left corner.
  void GetCellPosText(std::string& out);

  // ---- printing (BlankPrintOrder.cpp, BlankPages.cpp) ---------------------
  // Sets up a print run; true while the linked window still has data.
  bool BeginPrinting(bool full);
  void SetPage(int n);
  void BeginPage(int n);
  // The next row to print, or -1; the out arguments may be null.
  int NextPrintRow(bool lastSheetTest, bool* endOfForm, bool allowNewSheet, bool* blockStarted,
                   int* blockRow, int* skipped);
  void MeasureBlock();
  int CountPages() const;
  bool CheckRowCondition(int row);
  // A print condition's text: empty holds; errors count as false, unshown.
  bool CheckCondition(std::string_view condition);
  void StoreVars(CValue& out);
  static void RestoreVars(const CValue& vars);
  void SavePageVars();

  // ---- the printer (BlankPrinterFit.cpp, BlankTextFit.cpp) ----------------
  void SetupPrinter();
  void FitToPrinter(const plat::PageGeometry& page);
  void Recalc();
  // The text cut into pieces that each fit the cell being evaluated; an
  // empty array outside a cell's evaluation or without a printer.
  void SplitTextToCells(std::string_view text, CValue& result);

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
  // BRD; named apart from the window's frame handle, which it would hide.
  std::int16_t m_formFrame = 0;
  std::int16_t m_blockFrame = 0; // BRD of BLK
  std::int16_t m_emphasis = 0;   // EMPH
  std::int16_t m_minSize = kFormMinSize;
  bool m_cellSelection = false;  // the user extends a cell selection
  bool m_blockForm = false;      // BLK names a form with rows
  bool m_linkedFont = true;      // N_OBJ "00"; true until loaded

  // ---- the print state ------------------------------------------------------
  CValue m_savedPrintVars;  // Copy_Print, Min_Page, Is_Tree, Print_Nxt at opening
  CValue m_pageVars;        // per page: the values of _V0 to _V19
  double m_scale = 1.0;
  std::vector<int> m_blockStarts;
  std::vector<int> m_blockRepeats;  // -1 for a '*' block
  std::vector<int> m_pageFirstRows;
  IBlankViewPort* m_pView = nullptr;  // set by the view while it exists
  IBlankRowWriter* m_pRowWriter = nullptr;  // the RTF writer in RTF output; not owned
  std::shared_ptr<CRtfWriter> m_rtfWriter;  // made at the first RTF output; keeps its target
  CBlankMargins m_printerBorders;
  plat::ISurface* m_pPrintDC = nullptr;  // while a job or a preview draws; not owned
  CWndBase* m_pLinked = nullptr;
  int m_linkedRowHeight = 0;
  int m_currentPage = 0;
  int m_copies = 1;
  int m_firstPage = 1;
  int m_lastPage = 9999;
  int m_linkedRow = 0;
  int m_linkedCol = 0;
  int m_repeatHeight = 0;  // BSize x 100
  int m_blockEndRow = -1;
  int m_blockFootHeight = 0;
  int m_lastSheetFootHeight = 0;
  bool m_keepFoot = true;
  bool m_firstPagePending = false;
  bool m_rtfOutput = false;
  bool m_blockRestarted = false;
  // The form's last row closes a block that has no '@' row only after it
  // printed (or was passed) as the block's last row.
  bool m_lastRowInBlock = false;
  bool m_previewShown = false;
  bool m_onPlace = false;
  bool m_prepared = false;
  bool m_keepPageVars = false;

 private:
  // Runs the entry or exit code with the window as its argument, errors
  // hidden; result may be null.
  bool RunFormCode(const std::string& code, CValue* result);
  // Asks message 762 and saves on Yes; false when the save after Yes failed.
  bool OfferSave();
  // The code a renumbering save gives the form, or its own.
  std::string NextFormCode();
  // A move to row, its first cell current, the cell selection held off.
  void EnterRow(int row);
  // Closes the innermost block.
  void PopBlock();
  // The search ends without a row: both stacks emptied.
  int EndSearch(bool* blockStarted, int* blockRow);

  // The symbol numbers of _V0 to _V19 (-1 not found yet) in the evaluator
  // they were looked up in.
  std::vector<int> m_varIndexes;
  const void* m_varEvaluator = nullptr;
  bool m_userClosing = false;
};

// Whether a text may be wrapped after c: tab, carriage return, blank, comma.
bool IsWrapChar(char c);
// How many leading characters of text fit into width: widths holds the
// width of every byte, tabs advance to the next multiple of tabWidth.
int FitTextChars(plat::IFontMetrics& metrics, const plat::LogFont& font, std::string_view text,
                 int width, const int (&widths)[256], int tabWidth);
