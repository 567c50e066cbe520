// The view's life, the form commands and the start of the preview.
#include <algorithm>
#include <memory>
#include <string>

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Fonts.h"
#include "core/Messages.h"
#include "core/Units.h"
#include "core/Value.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "forms/PageSetupDlg.h"
#include "forms/PrintJob.h"
#include "forms/PrintPreview.h"
#include "platform/Literal.h"
#include "platform/Printer.h"

using namespace plat::literals;

namespace {

constexpr int kRunFormsExport = 32800;
constexpr int kFormCodeLength = 250;  // FML and FML2 of the forms base
constexpr int kActionAddRows = 27;

// The function-local static is built on first use, so a hook can be set before this file's other
// statics exist. It is returned by reference: SetPreviewHook assigns the same object that
// OnFilePrintPreview calls, and all views share it. It stays empty until someone sets it.
std::function<bool(CBlankView&)>& PreviewHook() {
  static std::function<bool(CBlankView&)> hook;
  return hook;
}

std::function<bool(CBlankView&)>& PrintHook() {
  static std::function<bool(CBlankView&)> hook;
  return hook;
}

// Asks a code in the value input; true with text on OK.
bool AskCode(std::string_view title, std::string& text) {
  // Without the application nothing can be asked; false then reads like Cancel, and the callers
  // leave the form as it was.
  if (!g_pSystemApp) return false;
  CValue value{std::string_view(text)};
  const std::string heading(title);
  if (!g_pSystemApp->InputValue(heading.c_str(), &value, 'C', kFormCodeLength, 0, nullptr,
                                nullptr, nullptr, false))
    return false;
  // Only an OK reaches this line, so a cancelled input leaves the caller's text alone. Trailing
  // spaces are cut: "A+B  " is stored as "A+B", and a text of spaces alone becomes empty.
  text = value.String();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return true;
}

// The font dialog from cells' first font; on OK every cell gets the choice.
bool ChooseCellsFont(const std::vector<CBlankCell*>& cells) {
  // front() needs at least one cell, so an empty choice ends here as if cancelled.
  if (cells.empty()) return false;
  // The dialog edits a copy, so Cancel changes no cell. On OK the whole font is assigned, and
  // cells that differed before end up alike.
  plat::LogFont font = cells.front()->m_font;
  if (!ChooseFontDlg(font, false)) return false;
  for (CBlankCell* cell : cells) cell->m_font = font;
  return true;
}

}  // namespace

CBlankView::CBlankView(CBlankWnd* window, IBlankViewWidget* widget)
    : m_pWnd(window), m_pWidget(widget) {}

// OnDestroy may have run already; the second run finds no window and no drag, so it has nothing
// left to undo there.
CBlankView::~CBlankView() { OnDestroy(); }

void CBlankView::SetPreviewHook(std::function<bool(CBlankView&)> hook) {
  PreviewHook() = std::move(hook);
}

void CBlankView::SetPrintHook(std::function<bool(CBlankView&)> hook) {
  PrintHook() = std::move(hook);
}

// One table serves all views. While its editCells is empty, IsCommandEnabled turns the cell
// parameters command off.
CBlankViewDialogs& CBlankView::Dialogs() {
  static CBlankViewDialogs dialogs;
  return dialogs;
}

bool CBlankView::OnCreate() {
  if (!m_pWnd) return false;
  m_pWnd->m_pView = this;
  return true;
}

void CBlankView::OnDestroy() {
  // A preview that outlives its view touches it no more.
  if (CMyPrev* preview = CMyPrev::Running(); preview && preview->View() == this)
    preview->ViewGone();
  // The window's pointer is cleared only if it still names this view, so another view that has
  // attached itself meanwhile keeps its link.
  if (m_pWnd && m_pWnd->m_pView == this) m_pWnd->m_pView = nullptr;
  m_pWnd = nullptr;
  if (m_dragKind != 0 && m_pWidget) m_pWidget->HideDragLine();
  m_dragKind = 0;
}

void CBlankView::OnInitialUpdate() {
  if (!m_pWnd || !m_pWidget) return;
  CBlankWnd& w = *m_pWnd;
  // A form with a linked font takes the screen scale at every update and works on a converted copy
  // of the linked window's font, leaving that window's own font unchanged. Other forms set the
  // scale only while it is still zero.
  if (w.m_linkedFont) {
    w.m_fontScale = static_cast<std::int16_t>(FormScreenDpiY());
    if (CWndBase* linked = w.LinkedWindow()) {
      plat::LogFont font = linked->m_font;
      FontHeightToTenthPoints(font, FormScreenDpiY());
      w.m_font = font;
    }
    CCharSize size;
    GetAvgCharWidth(size, &m_pWidget->ScreenSurface().Metrics(), w.m_font);
    // A measure of zero or less is ignored, and the earlier character size stays.
    if (size.cx > 0) m_charWidth = size.cx;
    if (size.cy > 0) m_charHeight = size.cy;
  } else if (w.m_fontScale == 0) {
    w.m_fontScale = static_cast<std::int16_t>(FormScreenDpiY());
  }
  // This call fills m_printRect through GetPageRect, so it has to precede the reading of
  // m_printRect.left.
  UpdateScrollSizes();
  m_xOrigin = m_printRect.left;
  w.GoFirstRow();
  w.BeginPrinting(true);
  const int start = g_pSystemApp ? g_pSystemApp->m_printRunState : 0;
  // A start state other than zero and kRunFormsExport is itself a command: it is remembered and
  // posted, and the form isn't reloaded here. In the other cases, also without an application, the
  // form is reloaded at once.
  if (start != 0 && start != kRunFormsExport) {
    m_startCommand = start;
    m_pWidget->PostViewCommand(start);
  } else {
    w.Reload(nullptr, false, true);
  }
}

void CBlankView::Repaint() {
  if (m_pWidget) {
    m_pWidget->InvalidateAll();
    m_pWidget->RepaintNow();
  }
}

bool CBlankView::IsCommandEnabled(int command) const {
  switch (command) {
    case kCmdFormCellParams: return static_cast<bool>(Dialogs().editCells);
    default: return m_pWnd != nullptr;
  }
}

bool CBlankView::OnCommand(int command) {
  // The form's own print and preview codes are turned into the file ones first, so each action has
  // a single path below. This must come before the range test near the end.
  if (command == kCmdFormPrint) command = kCmdFilePrint;
  if (command == kCmdFormPreview) command = kCmdFilePrintPreview;
  if (command == kCmdFilePrintPreview) {
    OnFilePrintPreview();
    return true;
  }
  if (command == plat::IPreviewClient::kClose) {
    // Esc in the preview reaches the form's frame.
    if (CMyPrev* preview = CMyPrev::Running()) preview->Command(command);
    return true;
  }
  if (command == kCmdFilePrint) {
    if (!m_pWnd) return true;
    // With no hook set the print job runs directly. A hook replaces that job completely, and its
    // false brings the message. The preview has no such built-in way, so there a missing hook
    // gives the message too.
    if (!PrintHook()) RunPrintJob(*this);
    else if (!PrintHook()(*this)) ShowMessage(nullptr, kMsgBadCommand);
    return true;
  }
  // The test relies on the form commands' numbers lying between the entry and exit code commands,
  // both included. False tells the caller that the command isn't handled here.
  if (command < kCmdFormEntryCode || command > kCmdFormExitCode) return false;
  OnBlankCommand(command);
  return true;
}

void CBlankView::OnFilePrintPreview() {
  if (!m_pWnd) return;
  // With a printer the form is fitted to its geometry before the preview starts; without one the
  // form's present page size stands.
  if (plat::Printer().HasPrinter()) {
    m_pWnd->SetupPrinter();
    m_pWnd->FitToPrinter(plat::Printer().Geometry());
  }
  m_printRequested = false;
  m_pWnd->m_previewShown = true;
  if (!(PreviewHook() && PreviewHook()(*this))) ShowMessage(nullptr, kMsgBadCommand);
}

void CBlankView::OnBlankCommand(int command) {
  // This check also guards the editCells call below, since calling an empty std::function throws.
  if (!m_pWnd || !IsCommandEnabled(command)) return;
  CBlankWnd& w = *m_pWnd;
  std::vector<CBlankRow*> rows;
  std::vector<CBlankCell*> cells;
  switch (command) {
    case kCmdFormEntryCode: {
      std::string code = w.m_entryCode;
      if (!AskCode("Формула входа в Бланк"_w, code)) return;
      w.m_entryCode = code;
      w.m_modified = true;
      // The reload follows the assignment, so it works with the new formula.
      w.Reload(nullptr, false, true);
      Repaint();
      return;
    }
    case kCmdFormExitCode: {
      std::string code = w.m_exitCode;
      if (!AskCode("Формула выхода из Бланка"_w, code)) return;
      // Compiling serves only as a test and its result is dropped. A formula that fails isn't
      // stored, and the old one remains.
      CCodeArray compiled;
      if (!EvalCompile(code, compiled)) return;
      w.m_exitCode = code;
      w.m_modified = true;
      return;
    }
    case kCmdFormAddRows: w.DoAction(kActionAddRows); return;
    case kCmdFormRowParams:
      if (w.GetSelectedRows(rows) > 0 && rows.front()->EditParams(rows)) {
        UpdateScrollSizes();
        Repaint();
      }
      return;
    case kCmdFormFitRows: {
      if (w.GetSelectedRows(rows) == 0) return;
      std::unique_ptr<plat::ISurface> dc = plat::Printer().MeasuringSurface();
      if (!dc) return;
      // The page is measured for the printer's surface, because the cell widths in its dots decide
      // where text wraps. UpdateScrollSizes at the end brings the members back to screen units.
      GetPageRect(*dc);
      // The measure is drawn as on a printed page; the surface draws nowhere.
      const int page = w.m_currentPage;
      // DrawRow skips the cells on a printing surface while the current page is below the first
      // one, and then nothing would be measured. With current page 0 and first page 1 the measure
      // runs as page 1; the old number is put back afterwards.
      w.m_currentPage = std::max(page, w.m_firstPage);
      for (CBlankRow* row : rows) {
        int needed = 0;
        DrawRow(*dc, -1, *row, m_printRect.top, nullptr, true, false, &needed);
        // Dots become hundredths of a millimetre, 2540 to the inch: 300 dots at 600 dpi give 1270,
        // or 12.7 mm. A row where nothing was measured, such as one of pictures only, keeps its
        // height.
        if (needed > 0) row->SetHeight(MulDiv(needed, 2540, dc->DpiY()));
      }
      w.m_currentPage = page;
      w.m_modified = true;
      UpdateScrollSizes();
      Repaint();
      return;
    }
    case kCmdFormRowFont:
      if (w.GetSelectedRows(rows) == 0) return;
      // All cells of the selected rows are taken, whether selected themselves or not. The pointers
      // lead into m_cells, so no cell may be added or removed until the font is set.
      for (CBlankRow* row : rows)
        for (CBlankCell& cell : row->m_cells) cells.push_back(&cell);
      if (!ChooseCellsFont(cells)) return;
      w.m_modified = true;
      Repaint();
      return;
    case kCmdFormCellFont:
      if (w.GetSelectedCells(cells) == 0 || !ChooseCellsFont(cells)) return;
      w.m_modified = true;
      Repaint();
      return;
    case kCmdFormAddCell:
      if (CBlankRow* row = w.GetRow(-1)) {
        CBlankCell model;
        model.m_font = w.m_font;
        row->m_curCell = static_cast<std::int16_t>(w.m_curCol);
        row->InsertCell(&model);
        UpdateScrollSizes();
        Repaint();
      }
      return;
    case kCmdFormCellParams:
      if (w.GetSelectedCells(cells) == 0 || !Dialogs().editCells(cells)) return;
      // Painting calls DrawRow without evaluation, so the cells must be evaluated here for the
      // repaint to show new results.
      for (CBlankCell* cell : cells) cell->Evaluate();
      w.m_modified = true;
      Repaint();
      return;
    case kCmdFormPageSetup: {
      // Margins and paper size are edited as copies and reach the form together, only after OK.
      CBlankMargins m = w.m_margins;
      int width = w.m_paperWidth;
      int height = w.m_paperHeight;
      if (!EditPageSetup(width, height, m.left, m.top, m.right, m.bottom)) return;
      w.m_paperWidth = width;
      w.m_paperHeight = height;
      w.SetMargins(m.left, m.top, m.right, m.bottom);
      w.Recalc();
      Repaint();
      return;
    }
    default:
      if (command >= 33056 && command <= 33061) w.MenuCommand(command, false);
      return;
  }
}
