#include "wnd/ValueListView.h"

#include "platform/FrameHost.h"
#include "wnd/TblWnd.h"

namespace {
constexpr int kCmdEnter = 32787;  // window action 17
}

bool CValueListView::CanShow(int) {
  m_editorPosted = false;
  CTblWnd* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!table) return true;
  CValue& values = table->m_values.Deref();
  if (values.ArrayPtr()) return true;
  // Any other value (a plain number left from a caller) gives way to one
  // row of one empty element.
  values.Clear();
  values.MakeArray(1);
  values.ArrayItem(0)->MakeArray(1);
  return true;
}

void CValueListView::OnFrameCreated() {
  if (m_editorPosted || !m_pOwner || !m_pOwner->m_frame) return;
  m_editorPosted = true;
  plat::FrameHost().PostCommand(m_pOwner->m_frame, kCmdEnter);
}
