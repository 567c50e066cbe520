/*
 * Builds and tears down the window object and turns two register texts into working state. The
 * base list fills the usage scope and sets the window's table, and the menu list becomes pairs of
 * item id and state. Both readers first drop the earlier result, so they can be called again with
 * new text.
 */
#include "wnd/WndBase.h"

#include "app/SystemApp.h"
#include "core/Format.h"
#include "db/TableRegistry.h"
#include "platform/Text.h"
#include "wnd/Frame.h"
#include "wnd/RegFields.h"

CWndBase::CWndBase(int number, int kind)
    : m_number(wreg::ToByte(number)), m_kind(wreg::ToByte(kind)) {}

CWndBase::~CWndBase() {
  // Nothing may reach a half-destroyed object: no close runs any more, the
  // frame goes, and neither neighbour keeps a link to it.
  m_closing = true;
  if (m_frame) {
    ApplyMenuStates(false);
    plat::IFrameHost& host = plat::FrameHost();
    const plat::FrameHandle frame = m_frame;
    // The handle is cleared before the frame is closed, so a call that comes back during
    // CloseFrame finds no frame here.
    m_frame = 0;
    // The frame's object must not reach a half-destroyed window.
    if (m_pFrame) m_pFrame->m_pWindow = nullptr;
    m_pFrame = nullptr;
    if (host.IsFrame(frame)) host.CloseFrame(frame);
  }
  if (m_pCaller && m_pCaller->m_pChild == this) m_pCaller->m_pChild = nullptr;
  if (m_pChild && m_pChild->m_pCaller == this) m_pChild->m_pCaller = nullptr;
  // The behaviour points back to its owner, so it is deleted while the window's members still
  // exist.
  m_pViewHandler.reset();
}

std::string CWndBase::RegisterKey() const { return wreg::WindowKey(m_number); }

void CWndBase::SetBases(std::string_view text) {
  m_scope.m_savedCurBase = 0;
  m_pTable = nullptr;
  // An active scope is released while its entries are still in place; only then are they cleared.
  if (m_scope.IsActive()) m_scope.Release();
  m_scope.m_entries.clear();
  m_baseNumbers.clear();
  if (text.empty()) return;
  std::vector<std::string> entries;
  SplitText(text, ";", entries);
  for (const std::string& entry : entries) {
    const std::size_t comma = entry.find(',');
    int base = 0, order = 0;
    // Without a comma the whole entry is the base and the order stays 0: "12,3;7" adds base 12
    // with order 3 and base 7 with order 0.
    if (!wreg::ParseInt(std::string_view(entry).substr(0, comma), &base) || base < 0) continue;
    if (comma != std::string::npos && !wreg::ParseInt(std::string_view(entry).substr(comma + 1), &order))
      continue;
    if (order < 0 || order > 255) continue;
    m_scope.Add(base, order, true);
    m_baseNumbers.push_back(base);
  }
  if (!m_scope.m_entries.empty()) m_pTable = m_scope.m_entries.front().m_pTable;
}

void CWndBase::SetMenuStates(std::string_view text) {
  m_menuStates.clear();
  if (text.empty()) return;
  CSystemApp* app = g_pSystemApp;
  if (!app) return;
  std::vector<std::string> entries, halves, states;
  SplitText(text, ";", entries);
  for (const std::string& entry : entries) {
    SplitText(entry, "|", halves);
    int number = 0;
    if (halves.size() != 2 || !wreg::ParseInt(halves[0], &number)) continue;
    const CPopupEntry* popup = app->FindPopup(number);
    if (!popup) continue;
    SplitText(halves[1], ",", states);
    // States match the popup's items by position, and surplus ones are ignored. An empty state
    // binds nothing but keeps its place: in "5|T,,F" the first item is allowed and the third
    // denied.
    for (std::size_t j = 0; j < states.size() && j < popup->m_itemIds.size(); ++j) {
      const std::string_view state = plat::Trim(states[j]);
      if (state.empty()) continue;
      const bool allow = state.find_first_of("tT") != std::string_view::npos;
      m_menuStates.emplace_back(popup->m_itemIds[j], allow);
    }
  }
}
