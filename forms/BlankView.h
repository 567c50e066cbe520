#pragma once
// CBlankView: the view that shows and designs a form window. It works in
// the device units of the surface at hand (lengths of the form are
// hundredths of a millimetre), paints the page with its margins, row grid,
// selection and cells, turns the mouse into current cells and border drags,
// passes keys and the context menu to the window and runs the form
// commands. Its row renderer (DrawRow) draws a row on any surface: the
// screen, a printer, the preview, a PDF file.
//
// The view reaches its widget through IBlankViewWidget; the widget only
// paints through the view and forwards input. All pages show on the screen
// as one long sheet.
#include <functional>
#include <vector>

#include "forms/BlankViewPort.h"
#include "platform/Rect.h"
#include "platform/Surface.h"
#include "wnd/TblView.h"  // the cursor shapes and the window-menu command

class CBlankCell;
class CBlankRow;
class CBlankWnd;
struct CPrintInfo;

inline constexpr int kVkShiftKey = 16;

// The form commands.
inline constexpr int kCmdFormEntryCode = 33048;
inline constexpr int kCmdFormAddRows = 33049;
inline constexpr int kCmdFormRowParams = 33050;
inline constexpr int kCmdFormFitRows = 33051;
inline constexpr int kCmdFormRowFont = 33052;
inline constexpr int kCmdFormAddCell = 33053;
inline constexpr int kCmdFormCellParams = 33054;
inline constexpr int kCmdFormCellFont = 33055;
inline constexpr int kCmdFormPageSetup = 33062;
inline constexpr int kCmdFormExitCode = 33063;
inline constexpr int kCmdFilePrint = 57607;
inline constexpr int kCmdFilePrintPreview = 57609;
inline constexpr int kCmdFormPrint = 33039;
inline constexpr int kCmdFormPreview = 33040;
inline constexpr int kMsgBadCommand = 61705;

// Hit kinds: 1 a cell's right border, 2 top, 3 bottom, 4 left, 5 right
// margin, 6 a row's bottom border.
struct CBlankHit {
  int kind = 0;
  int border = 0;  // the coordinate the border is measured from
  int row = -1;    // -1 above the page, -2 below the rows, -3 below the page
  int cell = -1;   // -1 left, -2 right of the cells, -3 right of the page
};

// True when a and b are closer than tolerance.
inline bool IsWithin(int a, int b, int tolerance) {
  return (a > b ? a - b : b - a) < tolerance;
}

// What the view asks of the widget that shows it. Rectangles and points are
// client coordinates; the page lies at minus the scroll position.
struct IBlankViewWidget {
  virtual ~IBlankViewWidget() = default;
  virtual plat::Rect ClientRect() = 0;
  virtual int ScrollX() = 0;
  virtual int ScrollY() = 0;
  virtual void SetScrollPosition(int x, int y) = 0;
  virtual void SetScrollSizes(int width, int height, int pageX, int pageY, int lineX,
                              int lineY) = 0;
  virtual void Invalidate(const plat::Rect& rect, bool erase) = 0;
  virtual void InvalidateAll() = 0;
  virtual void RepaintNow() = 0;
  virtual void SetCursorShape(int shape) = 0;
  // The screen's surface: it measures and is not printing.
  virtual plat::ISurface& ScreenSurface() = 0;
  // The inverted line of a drag, painted over the page; vertical lines at
  // x, horizontal ones at y (client coordinates).
  virtual void ShowDragLine(bool vertical, int position) = 0;
  virtual void HideDragLine() = 0;
  virtual void PostViewCommand(int command) = 0;
  virtual void PostKeyToView(int key) = 0;
  virtual void PostFrameCommand(int command) = 0;
};

// The dialogs the form commands open, installed by the code that builds
// them; an empty one disables its command. Each answers true on OK. (The
// row parameters and the page setup are the forms' own.)
struct CBlankViewDialogs {
  std::function<bool(std::vector<CBlankCell*>& cells)> editCells;
};

class CBlankView : public IBlankViewPort {
 public:
  CBlankView(CBlankWnd* window, IBlankViewWidget* widget);
  ~CBlankView() override;
  CBlankView(const CBlankView&) = delete;
  CBlankView& operator=(const CBlankView&) = delete;

  // ---- the life (BlankViewCommands.cpp) ---------------------------------------
  // Binds the view to its window; false without one.
  bool OnCreate();
  void OnInitialUpdate();
  // The window forgets the view; a drag ends.
  void OnDestroy();

  // ---- the window's port -------------------------------------------------------
  void UpdateCurrentCell(int row, int cell) override;
  void Repaint() override;
  void InitialUpdate() override { OnInitialUpdate(); }
  void UpdateScrollSizes() override;

  // ---- geometry and painting (BlankViewDraw.cpp) -------------------------------
  void GetPageRect(plat::ISurface& dc);
  void OnDraw(plat::ISurface& dc);
  // Draws row (index -1 when the caller has none) with its top at y; returns
  // the height drawn. right gets the right edge reached; needed the height
  // the row needs to show its texts (left as it is when no cell asks one).
  int DrawRow(plat::ISurface& dc, int index, CBlankRow& row, int y, int* right, bool evaluate,
              bool markCurrent, int* needed);
  // Fill and borders; gives back the content rectangle, lineWidth the pen.
  plat::Rect FillCell(plat::ISurface& dc, const CBlankCell& cell, plat::Rect rect,
                      int* lineWidth);
  // Adds the heights of up to n rows below row to rect's bottom.
  void SumRowHeights(int row, int n, plat::ISurface& dc, plat::Rect& rect);
  // A cell's rectangle in page coordinates on the screen; an index equal to
  // the count means the last one. Empty when there is no such row.
  plat::Rect CellRect(int row, int cell);

  // ---- input (BlankViewInput.cpp) ----------------------------------------------
  CBlankHit HitTest(int x, int y);
  void OnLButtonDown(int x, int y, bool shift);
  void OnMouseMove(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnLButtonDblClk(int x, int y);
  // True when the key became a command.
  bool OnKeyDown(int key, bool ctrl, bool shift);
  void OnKeyUp(int key);
  void OnContextMenu();

  // ---- commands (BlankViewCommands.cpp) ----------------------------------------
  // The form commands, 57607 and 57609; false for any other.
  bool OnCommand(int command);
  void OnBlankCommand(int command);
  void OnFilePrintPreview();
  // Whether the command has what it needs to run.
  bool IsCommandEnabled(int command) const;

  // ---- printing (BlankPrint.cpp, BlankPageFill.cpp, BlankPageParts.cpp) -----
  // The callbacks of a print job or a preview, in this order: prepare
  // (false cancels), begin, then per page prepare and print, then end.
  bool OnPreparePrinting(CPrintInfo& info);
  void OnBeginPrinting(plat::ISurface& dc, CPrintInfo& info);
  void OnPrepareDC(plat::ISurface& dc, CPrintInfo& info);
  void OnPrint(plat::ISurface& dc, CPrintInfo& info);
  void OnEndPrinting(CPrintInfo& info);
  // Fills the page with the rows the window chooses, its foot and labels.
  void LayoutPage(plat::ISurface& dc);
  // The limit for the block's rows, the block end row and the space of the
  // rows of the last sheet, in device units.
  void GetPageSpace(plat::ISurface& dc, int& limit, int& blockEnd, int& lastSheetSpace);
  void PrintTablePage(plat::ISurface& dc);
  void PrintSecondForm(plat::ISurface& dc);
  void DrawFrame(plat::ISurface& dc);
  void DrawPageGuides(plat::ISurface& dc);
  void ScaleToPrinter(plat::ISurface& dc);

  // The print job's start; empty: the job runs. A hook that answers false
  // shows message 61705. The preview's start; empty: message 61705.
  static void SetPreviewHook(std::function<bool(CBlankView&)> hook);
  static void SetPrintHook(std::function<bool(CBlankView&)> hook);
  static CBlankViewDialogs& Dialogs();

  CBlankWnd* Window() const { return m_pWnd; }
  IBlankViewWidget* Widget() const { return m_pWidget; }

  CBlankWnd* m_pWnd = nullptr;
  plat::Rect m_printRect;   // printable rectangle
  plat::Rect m_blockRect;   // that of the block form
  int m_pageWidth = 0;
  int m_pageHeight = 0;
  int m_totalWidth = 0;
  int m_totalHeight = 0;    // all pages on the screen
  plat::Rect m_marginRect;
  int m_xOrigin = 0;
  bool m_printRequested = false;  // from the preview
  bool m_pageGuides = false;
  bool m_printing = false;  // a job prepared by the view runs: no cells painted
  bool m_painting = false;
  bool m_useBlock = false;
  int m_dragKind = 0;
  int m_dragX = 0;
  int m_dragY = 0;
  int m_dragBase = 0;
  int m_dragRow = -1;
  int m_dragCell = -1;
  double m_charWidth = 1.0;   // the form font's average character on the screen
  double m_charHeight = 1.0;
  int m_startCommand = 0;     // 57607 or 57609 when opened to print or preview
  // The print state.
  int m_contRow = -1;         // the foot row that did not fit the last page
  int m_contPage = -1;        // the page it starts
  int m_copiesLeft = 0;
  int m_repeatHeightDP = 0;
  int m_pagesOutput = 0;      // pages of this job drawn (not only laid out)
  bool m_reopenPreview = false;
  bool m_stopped = false;     // Esc stopped the job
  bool m_firstPageMoved = false;  // the first page went back to the last one

 private:
  // The look-ahead of LayoutPage from row from: true when the row is to be
  // printed after all, the limit grown by measured.
  bool LookAhead(plat::ISurface& dc, int from, int space, int blockStart, int blockEnd,
                 int& measured);
  // Evaluates a row to print; false when its formulas set SkipStr.
  bool EvaluatePrintRow(CBlankRow& row);
  IBlankViewWidget* m_pWidget = nullptr;
  int m_markedRow = -1;   // the cell last shown current
  int m_markedCell = -1;
  // Clamps a dragged position to its limits (page coordinates).
  void ClampDrag(int& x, int& y) const;
  plat::Rect ToClient(plat::Rect r);
  void ApplyFont(bool rows);
};
