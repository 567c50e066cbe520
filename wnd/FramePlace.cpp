// Where a frame stands: its first rectangle, its fit to the window, the
// user's moves, and what its activation does to the window.
#include <algorithm>
#include <utility>

#include "app/SystemApp.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "wnd/Frame.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"

namespace {

bool IsTableKind(int kind) { return kind == 2 || kind == 3; }

// The frame around a content of width x height.
void AddFrameParts(plat::Rect& rect, const plat::FrameMetrics& m, bool captionBar) {
  const int bx = captionBar ? m.borderX : m.thinBorderX;
  const int by = captionBar ? m.borderY : m.thinBorderY;
  rect.right += 2 * bx;
  rect.bottom += 2 * by + (captionBar ? m.caption : 0);
}

// Shifts a rectangle with a negative corner right or down to 0.
void MoveCornerIn(plat::Rect& r) {
  if (r.left < 0) {
    r.right -= r.left;
    r.left = 0;
  }
  if (r.top < 0) {
    r.bottom -= r.top;
    r.top = 0;
  }
}

// Moves a negative corner in, then keeps the rectangle inside area: it
// shifts left or up by what passes the edge, never past 0.
void ClampInto(plat::Rect& r, const plat::Rect& area) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  MoveCornerIn(r);
  if (r.right > area.right) {
    r.left = std::max(0, r.left - (r.right - area.right));
    r.right = area.right;
  }
  if (r.bottom > area.bottom) {
    r.top = std::max(0, r.top - (r.bottom - area.bottom));
    r.bottom = area.bottom;
  }
}

}  // namespace

void CFrame::PreCreateWindow(plat::Rect& rect, plat::FrameStyle& style) {
  CWndBase* window = m_pWindow;
  plat::IFrameHost& host = plat::FrameHost();
  style.minimizeBox = !(window->m_pCaller || window->m_number == 19);
  style.closable = window->m_number != 1;
  window->ScaleToScreen();
  style.captionBar = window->m_captionBar;
  rect = window->m_rect;
  if (window->m_autosize && IsTableKind(window->m_kind)) {
    if (CTblWnd* table = dynamic_cast<CTblWnd*>(window)) {
      table->CalcFrameRect(rect);
      const plat::FrameMetrics m = host.Metrics();
      AddFrameParts(rect, m, style.captionBar);
      if (window->m_vScroll) rect.right += m.scrollBar;
    }
  }
  // A rectangle never stored leaves the place to the host.
  if (rect.Width() == 0 || rect.Height() == 0) {
    rect = {};
    return;
  }
  ClampInto(rect, host.MdiClientRect());
}

void CFrame::FitToWindow() {
  CWndBase* window = m_pWindow;
  plat::IFrameHost& host = plat::FrameHost();
  if (m_firstActivation || !window || !m_handle || host.IsFrameMaximized(m_handle) ||
      host.IsFrameMinimized(m_handle))
    return;
  plat::Rect wanted;
  if (window->m_autosize) window->GetContentRect(wanted);
  else wanted = host.GetFrameClientRect(m_handle);
  if (wanted.Width() <= 0 || wanted.Height() <= 0) return;
  const plat::FrameMetrics m = host.Metrics();
  plat::Rect r{0, 0, wanted.Width(), wanted.Height()};
  AddFrameParts(r, m, window->m_captionBar);
  if (window->m_vScroll && window->m_autosize) r.right += m.scrollBar;
  const plat::Rect current = host.GetFrameRect(m_handle);
  r.left += current.left;
  r.right += current.left;
  r.top += current.top;
  r.bottom += current.top;
  if (r == current) {
    host.RepaintFrame(m_handle);
    return;
  }
  const plat::Rect area = host.MdiClientRect();
  MoveCornerIn(r);
  if (r.right > area.right) {
    const int excess = r.right - area.right;
    if (r.left >= excess) {
      r.left -= excess;
      r.right -= excess;
    } else {
      // Cut: a horizontal scroll bar will show, so the frame grows by it.
      r.left = 0;
      r.right = area.right;
      r.bottom += m.scrollBar;
    }
  }
  if (r.bottom > area.bottom) {
    const int shift = std::min(r.bottom - area.bottom, r.top);
    r.top -= shift;
    r.bottom -= shift;
    r.bottom = std::min(r.bottom, area.bottom);
  }
  host.MoveFrame(m_handle, r);
  host.RepaintFrame(m_handle);
}

void CFrame::OnFrameMoved(const plat::Rect& rect) {
  if (!m_pWindow) return;
  m_pWindow->m_rect = rect;
  m_pWindow->m_layoutChanged = true;
}

void CFrame::OnSetFocus() {
  const bool first = m_firstActivation;
  m_firstActivation = false;
  CWndBase* window = m_pWindow;
  if (!window) return;
  // Right after a message box the activation only gives the focus back.
  if (!g_ModalBoxShown && window->m_open && !window->m_closing) {
    if (window->m_pChild) window->m_pChild->Close();
    if (window->m_number == 1) {
      CValue zero;
      zero.SetNumber(0, 0, 0);
      SetSysVar(SysVar::R_Work, zero);
    }
    if (g_pSystemApp) g_pSystemApp->m_pActiveWindow = window;
    SetSysVar(SysVar::CUR_W, CValue(window));
    if (!first && !window->m_pChild) window->Show(true, false);
  }
  g_ModalBoxShown = false;
}
