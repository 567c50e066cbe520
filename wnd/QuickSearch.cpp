/*
 * Turns keys into searches, commands and a closing request, leaving the display to the host
 * interfaces. The search text lives both in the bar and in the window's m_typedSearch, and OnChar
 * keeps the two equal.
 */
#include "wnd/QuickSearch.h"

#include "platform/Ui.h"
#include "wnd/CellEdit.h"
#include "wnd/TblWnd.h"

void CQuickSearchBar::Init() {
  m_text = m_pWnd->m_typedSearch;
  m_pHost->ShowText(m_text);
}

void CQuickSearchBar::OnChar(char ch) {
  if (ch == '\x1b') return;
  if (ch == '\b') {
    if (!m_text.empty()) m_text.pop_back();
    m_pHost->ShowText(m_text);
    // Backspace writes the shortened text straight to the window, without going through
    // TypeSearch.
    m_pWnd->m_typedSearch = m_text;
    return;
  }
  if (m_pWnd->TypeSearch(ch)) {
    m_text = m_pWnd->m_typedSearch;
    m_pHost->ShowText(m_text);
  } else {
    m_pHost->CloseBar();
  }
}

bool CQuickSearchBar::OnKeyDown(int key, bool ctrl, bool shift) {
  switch (key) {
    case plat::kVkReturn:
    case plat::kVkLeft:
    case plat::kVkUp:
    case plat::kVkRight:
    case plat::kVkDown:
    case plat::kVkDelete:
    case plat::kVkF6:
      // The key and its modifiers are stored before CloseBar, so they are in place when the modal
      // run ends.
      m_closeKey = key;
      m_ctrl = ctrl;
      m_shift = shift;
      m_pHost->CloseBar();
      return true;
    case plat::kVkEscape:
      m_closeKey = 0;
      m_pHost->CloseBar();
      return true;
    default:
      return false;
  }
}

bool CCellCombo::OnKeyDown(int key) {
  if (key == plat::kVkEscape) {
    // Cleared before the command is sent, so a selection end that arrives during the cancel posts
    // no accept.
    m_active = false;
    m_pHost->SendToParent(kCmdEditCancel);
    return true;
  }
  if (key == plat::kVkReturn) {
    m_pHost->SendToParent(kCmdEditAccept);
    return true;
  }
  return false;
}

void CCellCombo::OnSelEndOk() {
  if (m_active) m_pHost->PostToParent(kCmdEditAccept);
}
