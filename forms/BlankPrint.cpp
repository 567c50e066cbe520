// The print callbacks of the form view: the job is prepared, begun, asked
// page by page and ended in the same order for paper, a PDF file, an RTF
// file and the preview.
//
// What a job keeps true:
// - pages before the first page are laid out (the data step as printed)
//   but never drawn; when the form has fewer pages than the first page,
//   its last page is laid out again and output;
// - every job ends (the data end, the last page, a refused printer, Esc);
// - the end puts the form back on page 1 and the linked window on the row
//   it stood on, and PRT_TITLE is emptied whatever happened.
#include <algorithm>
#include <memory>

#include "core/SysVars.h"
#include "core/Units.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "forms/PrintInfo.h"
#include "forms/PrintJob.h"
#include "forms/RtfWriter.h"
#include "platform/FrameHost.h"
#include "platform/Printer.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "wnd/Doc.h"

namespace {

constexpr int kRunFormsExport = 32800;

bool DataEnded(CWndBase* linked) { return !linked || linked->m_endOfRows; }

}  // namespace

bool CBlankView::OnPreparePrinting(CPrintInfo& info) {
  if (!m_pWnd) return false;
  CBlankWnd& w = *m_pWnd;
  w.m_rtfOutput = false;
  w.m_pRowWriter = nullptr;
  w.SetupPrinter();
  if (plat::Printer().HasPrinter()) w.FitToPrinter(plat::Printer().Geometry());
  m_reopenPreview = false;
  m_contRow = m_contPage = -1;
  m_stopped = false;
  m_firstPageMoved = false;
  m_pagesOutput = 0;
  w.BeginPrinting(false);
  // The range comes from the form's own print options, never a dialog; the
  // pages found grow the highest page.
  info.minPage = std::max(1, w.m_firstPage);
  info.maxPage = info.minPage;
  info.curPage = info.minPage;
  info.continuePrinting = true;
  if (!info.preview) {
    if (m_copiesLeft == 0) m_copiesLeft = w.m_copies;
    if (SysVarLogical(SysVar::To_File)) {
      if (!w.m_rtfWriter) w.m_rtfWriter = std::make_shared<CRtfWriter>();
      if (!w.m_rtfWriter->Open()) {
        m_printing = false;
        m_copiesLeft = 0;
        return false;
      }
      w.m_rtfOutput = true;
      w.m_pRowWriter = w.m_rtfWriter.get();
    }
  }
  m_printing = true;
  if (!w.m_rtfOutput) TheDoc().UpdateTitle();
  return true;
}

void CBlankView::OnBeginPrinting(plat::ISurface& dc, CPrintInfo& /*info*/) {
  if (!m_pWnd) return;
  CBlankWnd& w = *m_pWnd;
  if (w.m_rtfOutput && w.m_rtfWriter) {
    CRtfWriter& rtf = *w.m_rtfWriter;
    rtf.m_dpiX = dc.DpiX();
    rtf.m_dpiY = dc.DpiY();
    rtf.Reset();
    rtf.BeginDocument(w);
  }
  w.m_pPrintDC = &dc;
  w.m_currentPage = 0;
  if (w.m_linkedFont) ScaleToPrinter(dc);
}

void CBlankView::OnPrepareDC(plat::ISurface& /*dc*/, CPrintInfo& info) {
  if (!m_pWnd) return;
  CBlankWnd& w = *m_pWnd;
  const bool done = (w.m_currentPage != 0 && DataEnded(w.LinkedWindow())) ||
                    w.m_currentPage >= w.m_lastPage || m_stopped;
  // A preview asks the pages itself, one by one.
  info.continuePrinting = info.preview || !done;
}

void CBlankView::OnPrint(plat::ISurface& dc, CPrintInfo& info) {
  if (!m_pWnd) return;
  CBlankWnd& w = *m_pWnd;
  CWndBase* linked = w.LinkedWindow();
  for (;;) {
    const int n = w.m_currentPage == 0 ? 1 : info.curPage;
    w.SetPage(n);
    if (w.m_currentPage != n) {
      // A page the walk never reached.
      w.m_currentPage = n;
      SetSysVar(SysVar::Pg_Count, CValue(n));
    }
    if (m_contPage >= 0 && n >= m_contPage && linked) linked->m_endOfRows = true;
    GetPageRect(dc);
    // Every position measures from the paper's corner.
    dc.SetOrigin(-MulDiv(w.m_printerBorders.left, dc.DpiX(), 2540),
                 -MulDiv(w.m_printerBorders.top, dc.DpiY(), 2540));
    if (info.preview && m_pageGuides) DrawPageGuides(dc);
    if (w.m_linkedFont) PrintTablePage(dc);
    else LayoutPage(dc);

    const bool more = !m_stopped && (!DataEnded(linked) || m_contRow >= 0) && n < w.m_lastPage;
    if (more) {
      info.continuePrinting = true;
      info.maxPage = std::max(info.maxPage, n + 1);
      w.BeginPage(n + 1);
      w.m_firstPagePending = false;
      if (m_contRow >= 0) {
        m_contPage = n + 1;
        if (static_cast<int>(w.m_pageFirstRows.size()) > n)
          w.m_pageFirstRows[static_cast<std::size_t>(n)] = m_contRow;
        if (linked) linked->m_endOfRows = false;
      }
      if (n < w.m_firstPage) {
        // Laid out only: the next page follows at once.
        info.curPage = n + 1;
        continue;
      }
    } else {
      info.continuePrinting = false;
      info.maxPage = n;
      SetSysVarLogical(SysVar::Repit, false);
      if (n < w.m_firstPage && !m_firstPageMoved && !m_stopped) {
        // The first page lies beyond the form: its last page is output,
        // laid out again with its drawing on.
        m_firstPageMoved = true;
        w.m_firstPage = n;
        info.minPage = info.curPage = n;
        continue;
      }
    }
    if (n >= w.m_firstPage) {
      DrawFrame(dc);
      if (w.m_blockForm) PrintSecondForm(dc);
      ++m_pagesOutput;
    }
    // An RTF file takes all its pages in one call.
    if (w.m_rtfOutput && more && n >= w.m_firstPage) {
      info.curPage = n + 1;
      if (info.status)
        info.status->SetText(plat::LoadTemplate(kMsgPrintPage, {info.curPage}));
      if (w.m_rtfWriter) w.m_rtfWriter->PageBreak();
      continue;
    }
    break;
  }
}

void CBlankView::OnEndPrinting(CPrintInfo& info) {
  if (!m_pWnd) return;
  CBlankWnd& w = *m_pWnd;
  m_printing = false;
  if (!info.preview && m_copiesLeft > 0) --m_copiesLeft;
  w.m_previewShown = false;
  w.SetPage(1);
  if (CWndBase* linked = w.LinkedWindow()) {
    linked->SetCurrentRow(w.m_linkedRow);
    linked->m_curCol = w.m_linkedCol;
    linked->m_endOfRows = linked->GetRowCount() == 0;
  }
  w.m_pPrintDC = nullptr;
  SetSysVarText(SysVar::PRT_TITLE, "");
  TheDoc().UpdateTitle();

  const bool rtf = w.m_rtfOutput;
  w.m_rtfOutput = false;
  w.m_pRowWriter = nullptr;
  if (m_reopenPreview) {
    m_reopenPreview = false;
    if (m_pWidget) m_pWidget->PostViewCommand(kCmdFilePrintPreview);
  } else if (rtf) {
    if (w.m_rtfWriter) w.m_rtfWriter->Finish();
    if (w.m_frame) plat::FrameHost().CloseFrame(w.m_frame);
  } else if (m_copiesLeft > 0 || m_printRequested) {
    // The next copy is a job of its own.
    m_printRequested = false;
    m_xOrigin = m_printRect.left;
    w.GoFirstRow();
    w.BeginPrinting(false);
    if (m_pWidget) m_pWidget->PostViewCommand(kCmdFilePrint);
  } else if (m_startCommand != 0 && m_startCommand != kRunFormsExport) {
    if (w.m_frame) plat::FrameHost().CloseFrame(w.m_frame);
  }
}
