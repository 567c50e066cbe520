#include "forms/PrintPreview.h"

#include <algorithm>

#include "app/SystemApp.h"
#include "core/Fonts.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "forms/PageSetupDlg.h"
#include "forms/PrintParamDlg.h"
#include "platform/RecordingSurface.h"
#include "wnd/Calculator.h"
#include "wnd/Frame.h"

namespace {
CMyPrev* g_running = nullptr;
}  // namespace

CMyPrev* CMyPrev::Running() { return g_running; }

CMyPrev::CMyPrev(CBlankView& view) : m_view(view) {
  m_info.preview = true;
  if (g_pSystemApp) g_pSystemApp->m_statusRefresh = false;
}

CMyPrev::~CMyPrev() {
  Close();
  EndJob();
  if (g_pSystemApp) g_pSystemApp->m_statusRefresh = true;
}

bool CMyPrev::Start() {
  CBlankWnd* w = m_view.Window();
  if (!w) return false;
  m_frame = w->m_frame;
  m_geometry = plat::Printer().Geometry();
  if (m_geometry.physicalWidth <= 0 || m_geometry.physicalHeight <= 0 || m_geometry.dpiX <= 0 ||
      m_geometry.dpiY <= 0)
    return false;
  m_dc = plat::Printer().MeasuringSurface();
  if (!m_dc) return false;
  if (!m_view.OnPreparePrinting(m_info)) return false;
  // The printer may have turned with the form.
  m_geometry = plat::Printer().Geometry();
  m_open = m_jobOpen = true;
  m_view.OnBeginPrinting(*m_dc, m_info);
  m_page = m_info.minPage;
  m_zoom = kWholePage;
  // The first page is laid out at once: the highest page is then known.
  LayOutUnseen();
  return true;
}

void CMyPrev::LayOut(plat::ISurface& dc) {
  // A page is laid out inside the host's drawing: the Esc poll of the
  // layout would run the preview's own loop in the middle of it.
  const CKeyPollHold hold;
  const int lowest = m_info.minPage;
  m_info.curPage = m_page;
  m_view.OnPrepareDC(dc, m_info);
  m_view.OnPrint(dc, m_info);
  if (m_info.minPage != lowest) {
    // The first page asked for lies beyond the form: its last page shows.
    m_page = m_info.curPage;
    m_zoom = kWholePage;
  }
}

void CMyPrev::LayOutUnseen() {
  // The measuring surface may take no drawing: the page goes nowhere.
  plat::RecordingSurface scratch(m_geometry.dpiX, m_geometry.dpiY, true);
  scratch.clip = plat::Rect{0, 0, m_geometry.physicalWidth, m_geometry.physicalHeight};
  LayOut(scratch);
}

void CMyPrev::OnDraw(plat::ISurface& dc) {
  if (m_painting || !m_open) return;
  m_painting = true;
  LayOut(dc);
  m_painting = false;
  if (m_closeAfterPainting) Close();
}

bool CMyPrev::IsEnabled(int command) const {
  switch (command) {
    case kNext: return m_open && m_page < m_info.maxPage;
    case kPrev: return m_open && m_page > m_info.minPage;
    case kZoomIn: return m_zoom < kTwiceWidth;
    case kZoomOut: return m_zoom > kWholePage;
    case kCmdFont: {
      const CBlankWnd* w = m_open ? m_view.Window() : nullptr;
      return w && w->m_linkedFont;
    }
    default: return m_open;
  }
}

void CMyPrev::Command(int command) {
  if (!m_open) return;
  if (m_painting) {
    // Input that reached a page being laid out: only a close is kept.
    if (command == kClose) m_closeAfterPainting = true;
    return;
  }
  if (command >= 33000 && command <= 34000) return OnPreviewCommand(command);
  switch (command) {
    case kClose: Close(); break;
    case kPrint: OnPreviewPrint(); break;
    case kNext:
      if (IsEnabled(kNext)) ++m_page;
      break;
    case kPrev:
      if (IsEnabled(kPrev)) --m_page;
      break;
    case kZoomIn:
      if (m_zoom < kTwiceWidth) ++m_zoom;
      break;
    case kZoomOut:
      if (m_zoom > kWholePage) --m_zoom;
      break;
    default: break;
  }
}

void CMyPrev::OnContextMenu() {
  if (!m_open || m_painting) return;
  CBlankWnd* w = m_view.Window();
  if (!w) return;
  CPopupEntry* popup = g_pSystemApp ? g_pSystemApp->FindPopup(kPreviewPopup) : nullptr;
  if (!popup || !popup->m_pMenu || !w->m_frame) return;
  if (w->m_pFrame) w->m_pFrame->m_popupNumber = kPreviewPopup;
  const int chosen =
      plat::FrameHost().TrackPopupMenu(w->m_frame, *popup->m_pMenu, g_pSystemApp->m_subMenus);
  if (w->m_pFrame) w->m_pFrame->m_popupNumber = 0;
  if (chosen != 0) Command(chosen);
}

void CMyPrev::OnPreviewPrint() {
  SetSysVarLogical(SysVar::Stop, false);
  m_view.m_printRequested = true;
  Close();
}

void CMyPrev::OnPreviewCommand(int id) {
  CBlankWnd* w = m_view.Window();
  if (!w) return;
  switch (id) {
    case kCmdFont: ChangeFont(); break;
    case kCmdPrintParams: EditPrintParams(); break;
    case kCmdPageSetup: EditPageSetup(); break;
    case kCmdPageGuides: m_view.m_pageGuides = !m_view.m_pageGuides; break;
    case kCmdCalculator: RunCalculator(false, w); break;
    default: break;
  }
}

void CMyPrev::ChangeFont() {
  CBlankWnd* w = m_view.Window();
  if (!w || !w->m_linkedFont) return;
  if (!ChooseFontDlg(w->m_font, false)) return;
  m_view.ScaleToPrinter(*m_dc);
  Relayout(true, false);
}

void CMyPrev::EditPrintParams() {
  CBlankWnd* w = m_view.Window();
  if (!w || !::EditPrintParams(w)) return;
  Relayout(true, false);  // which takes the new range
}

void CMyPrev::EditPageSetup() {
  CBlankWnd* w = m_view.Window();
  if (!w) return;
  CBlankMargins m = w->m_margins;
  int width = w->m_paperWidth;
  int height = w->m_paperHeight;
  const bool landscape = width > height;
  if (!::EditPageSetup(width, height, m.left, m.top, m.right, m.bottom)) return;
  w->m_paperWidth = width;
  w->m_paperHeight = height;
  w->SetMargins(m.left, m.top, m.right, m.bottom);
  w->m_formMargins = w->m_margins;
  w->m_modified = true;
  if ((width > height) == landscape) {
    w->FitToPrinter(plat::Printer().Geometry());
    Relayout(false, true);
    return;
  }
  // The printer turns when the preview opens again at the job's end.
  m_view.m_reopenPreview = true;
  Close();
}

void CMyPrev::Relayout(bool full, bool resetZoom) {
  CBlankWnd* w = m_view.Window();
  if (!w) return;
  w->SetPage(1);
  w->BeginPrinting(full);
  m_info.minPage = m_info.maxPage = std::max(1, w->m_firstPage);
  m_info.curPage = m_info.minPage;
  m_info.continuePrinting = true;
  m_view.m_contRow = m_view.m_contPage = -1;
  m_view.m_firstPageMoved = false;
  w->m_currentPage = 0;
  m_page = m_info.minPage;
  if (resetZoom) m_zoom = kWholePage;
  // The first page is laid out at once, as a repaint would.
  LayOutUnseen();
}

void CMyPrev::Close() { m_open = false; }

void CMyPrev::EndJob() {
  if (!m_jobOpen) return;
  m_jobOpen = false;
  m_view.OnEndPrinting(m_info);
}

void CMyPrev::ViewGone() {
  m_viewGone = true;
  m_open = m_jobOpen = false;
}

bool RunFormPreview(CBlankView& view) {
  if (g_running) return true;  // one preview at a time
  CMyPrev preview(view);
  g_running = &preview;
  const bool started = preview.Start();
  if (started) plat::FrameHost().RunPreview(preview);
  // The job ends here, the preview's loop left.
  preview.Close();
  preview.EndJob();
  g_running = nullptr;
  return started;
}
