/*
 * Makes the frame for a window and keeps it in the run's one document, which also holds the title
 * and switches frames on and off. CreateNewFrame prepares the frame object, gives it to Adopt and
 * only then asks the host for the real frame, whose handle marks the object as live.
 */
#include "wnd/Doc.h"

#include <algorithm>

#include "app/SystemApp.h"
#include "core/SysVars.h"
#include "platform/FrameHost.h"
#include "wnd/Frame.h"
#include "wnd/WndBase.h"

CViewClass ViewClassOf(int kind) {
  if (kind == 5) return CViewClass::kForm;
  if (kind == 1) return CViewClass::kText;
  return CViewClass::kGrid;
}

void CDoc::SetTitle(const std::string&) {
  m_title = g_pSystemApp ? g_pSystemApp->m_appName : std::string();
}

void CDoc::UpdateTitle() {
  std::string title = SysVarText(SysVar::PRT_TITLE);
  if (title.empty() && g_pSystemApp) title = g_pSystemApp->m_appName;
  m_title = title;
}

void CDoc::EnableFrames(int keep, bool enable, int* out) {
  if (g_pSystemApp && g_pSystemApp->m_exiting) return;
  const int last = plat::FrameHost().EnableFrames(keep, enable);
  // A result of 0 leaves the caller's number as it was.
  if (out && last) *out = last;
}

CFrame* CDoc::Adopt(std::unique_ptr<CFrame> frame) {
  plat::IFrameHost& host = plat::FrameHost();
  // This runs before the new frame is added, which has no handle yet and would be dropped as
  // closed.
  std::erase_if(m_frames, [&host](const std::unique_ptr<CFrame>& f) {
    return !f->m_handle || !host.IsFrame(f->m_handle);
  });
  m_frames.push_back(std::move(frame));
  return m_frames.back().get();
}

CFrame* CDocTpl::CreateNewFrame(CWndBase* window) {
  if (!window) return nullptr;
  m_pPendingWindow = window;
  auto frame = std::make_unique<CFrame>(window);
  plat::Rect rect;
  plat::FrameStyle style;
  frame->PreCreateWindow(rect, style);
  // The frame object must stand before the host calls it.
  CFrame* made = TheDoc().Adopt(std::move(frame));
  made->m_handle =
      plat::FrameHost().CreateFrame(*made, window->m_number, window->m_kind, rect, style);
  m_pPendingWindow = nullptr;
  // After a failure the object stays owned without a handle, and the next Adopt removes it.
  return made->m_handle ? made : nullptr;
}

CDoc& TheDoc() {
  static CDoc doc;
  return doc;
}

CDocTpl& DocTemplate() {
  static CDocTpl tpl;
  return tpl;
}
