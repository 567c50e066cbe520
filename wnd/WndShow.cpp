// Showing a window in a frame, the modal run, scaling to the screen, the
// caption and the status text.
#include <algorithm>

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Units.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/Doc.h"
#include "wnd/EngineViews.h"
#include "wnd/Frame.h"
#include "wnd/RegFields.h"
#include "wnd/TblWnd.h"
#include "wnd/ViewHandler.h"
#include "wnd/WndBase.h"

namespace {

constexpr char kAppendMark = '\xFF';  // a caption text that begins with it is appended

bool Exiting() { return g_pSystemApp && g_pSystemApp->m_exiting; }

// A depth, not a flag, because modal runs can nest: two of them count 1, 2, 1, 0, and the close
// item comes back only at the last step.
void SetModalDepth(int delta) {
  if (!g_pSystemApp) return;
  g_pSystemApp->m_modalDepth += delta;
  plat::FrameHost().EnableCloseItem(g_pSystemApp->m_modalDepth <= 0);
}

}  // namespace

// Makes a frame when the window has none or the host no longer knows its handle; otherwise it
// brings the existing frame up to date. Returns false on exit or when no frame could be made.
bool CWndBase::Show(bool fit, bool restyle) {
  if (Exiting()) return false;
  plat::IFrameHost& host = plat::FrameHost();
  bool first = false;
  if (!m_frame || !host.IsFrame(m_frame)) {
    CFrame* frame = DocTemplate().CreateNewFrame(this);
    if (!frame) return false;
    m_pFrame = frame;
    m_frame = frame->m_handle;
    ClearPendingActions();
    ApplyMenuStates(true);
    if (View()) View()->OnFrameCreated();
    first = true;
  }
  if (m_number == 1) {
    CPanelView* panel = dynamic_cast<CPanelView*>(View());
    // The panel with a reload request only posts the command and leaves; caption and first-time
    // steps are skipped.
    if (panel && panel->m_reloadRequest) {
      host.PostMainCommand(plat::kCmdReloadWindows);
      return true;
    }
  }
  if (restyle) {
    host.Restyle(m_frame, m_captionBar);
    host.FitToWindow(m_frame);
  }
  std::string caption;
  GetCaption(caption, true);
  if (m_captionBar) host.SetCaption(m_frame, caption);
  host.ShowIdleMessage();
  if (fit) host.FitToWindow(m_frame);
  if (first) {
    // The first-show block runs once per new frame, after the caption is set, and the previous row
    // and column are taken afterwards so that they include any move the block made.
    if (EvalHasCode(m_firstCode)) RunWithWindow(m_firstCode, nullptr);
    m_prevRow = m_curRow;
    m_prevCol = m_curCol;
    Refresh(false, false);
  } else if (View()) {
    host.PostCommand(m_frame, plat::kCmdFrameShown);
  }
  m_statusUpdate = true;
  return true;
}

bool CWndBase::RunModal() {
  if (!m_frame) return false;
  plat::IFrameHost& host = plat::FrameHost();
  // The caller's frame handle is copied before the loop because the caller may be closed while it
  // runs; afterwards the handle is checked with IsFrame and m_pCaller is not used again.
  m_callerFrame = m_pCaller ? m_pCaller->m_frame : 0;
  m_modalRun = true;
  host.EnableFrames(m_number, false);
  SetModalDepth(1);
  host.RunModalLoop(m_frame, m_modalRun);
  SetModalDepth(-1);
  // On exit the frames are neither enabled nor activated, but the modal depth has already been put
  // back.
  if (Exiting()) return true;
  const int last = host.EnableFrames(0, true);
  if (m_callerFrame && host.IsFrame(m_callerFrame)) {
    host.ActivateFrame(m_callerFrame);
  } else {
    // When the host names no last window, window 1 is activated.
    CWndBase* next = g_pSystemApp ? g_pSystemApp->GetWindow(last ? last : 1) : nullptr;
    if (next && next->m_frame) host.ActivateFrame(next->m_frame);
  }
  return true;
}

// The pending flag makes this a single conversion. At 96 dpi a length of 254 tenths becomes 96
// pixels; a second pass would shrink it to about 36. If the resolution is still unknown the flag
// stays set, so a later call can convert and WriteWindow stores the lengths unconverted.
void CWndBase::ScaleToScreen() {
  // Until the screen's resolution is known every length would become 0.
  if (!m_scalePending || g_ScreenDpiX == 0 || g_ScreenDpiY == 0) return;
  m_rect.left = TenthMmToDeviceX(m_rect.left);
  m_rect.right = TenthMmToDeviceX(m_rect.right);
  m_rect.top = TenthMmToDeviceY(m_rect.top);
  m_rect.bottom = TenthMmToDeviceY(m_rect.bottom);
  ScaleTableLengths();
  m_scalePending = false;
}

void CWndBase::ScaleTableLengths() {
  if (m_kind != 2 && m_kind != 3) return;
  CTblWnd* table = dynamic_cast<CTblWnd*>(this);
  if (!table) return;
  table->m_headHeight = wreg::ToShort(TenthMmToDeviceY(table->m_headHeight));
  table->m_footHeight = wreg::ToShort(TenthMmToDeviceY(table->m_footHeight));
  table->m_rowHeight = wreg::ToShort(TenthMmToDeviceY(table->m_rowHeight));
  // The DBF browser keeps its own widths after the first column.
  const std::size_t count = m_number == 6 ? std::min<std::size_t>(1, table->m_columns.size())
                                          : table->m_columns.size();
  // WriteWindowLayout writes back the same set of columns, for window 6 the first alone, so the
  // two limits have to be changed together.
  for (std::size_t i = 0; i < count; ++i) {
    CColumn& column = table->m_columns[i];
    column.m_width = wreg::ToShort(TenthMmToDeviceX(column.m_width));
  }
}

// With build 0 it hands out the caption built last and returns false. Otherwise a non-empty out
// serves as the base text in place of the heading, and the result is kept in m_caption.
bool CWndBase::GetCaption(std::string& out, int build) {
  if (!build) {
    out = m_caption;
    return false;
  }
  std::string work;
  if (out.empty()) out = m_heading;
  bool result = true;
  if (View()) result = View()->AdjustCaption(work);
  if (result) AppendHeadBlock(work);
  if (!work.empty()) {
    // With the base "Stock", the mark followed by "May" gives "Stock May", while a plain "May"
    // replaces the base.
    if (work[0] == kAppendMark) {
      out += ' ';
      out.append(work, 1, std::string::npos);
    } else {
      out = work;
    }
  }
  out.resize(plat::TrimRight(out).size());
  m_caption = out;
  return result;
}

bool CWndBase::AppendHeadBlock(std::string& text) {
  // A head text set on the window takes precedence over the code block and carries the mark, so
  // that it is added to the heading.
  if (m_hasHeadText) {
    text += kAppendMark;
    text += m_headText;
    return true;
  }
  if (!EvalHasCode(m_headCode)) return false;
  CValue result;
  if (RunWithWindow(m_headCode, &result)) {
    text += result.Deref().Text();
    return true;
  }
  // A block that failed is emptied, so later captions do not run it again.
  m_headCode.RemoveAll();
  return false;
}

// A status mode comes first, then the row's status block, then the prompt. If the block's code
// fails, out keeps what the caller passed in.
void CWndBase::GetStatusText(std::string& out) {
  if (m_statusMode) {
    out = plat::LoadString(m_statusMode);
    return;
  }
  if (HasRows() && HasStatusBlock()) {
    if (View() && View()->m_statusText) {
      View()->GetStatusText(out);
    } else {
      CValue result;
      if (RunWithWindow(m_dispCode, &result)) out = result.Deref().Text();
    }
    return;
  }
  out = m_prompt;
}

bool CWndBase::HasStatusBlock() const {
  return EvalHasCode(m_dispCode) || (View() && View()->m_statusText);
}

void CWndBase::UpdateStatus() {
  if (m_rowLoopRunning) return;
  const bool reload = m_reloadPending;
  // Both requests are cleared before they are carried out, so one raised during the work survives
  // for the next call. A reopen takes the place of a reload asked for at the same time.
  m_reloadPending = false;
  if (m_reopenPending) {
    m_reopenPending = false;
    Reopen();
  } else if (reload) {
    Reload(nullptr, true, false);
  }
  if (View()) View()->OnIdleUpdate();
  std::string text;
  GetStatusText(text);
  plat::FrameHost().SetStatusText(text);
  // Cleared last, because a Refresh during the steps above may set it again and the text just
  // shown already covers that.
  m_statusUpdate = false;
}
