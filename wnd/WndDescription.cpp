// The description of a window in the windows register: read once, the
// layout written back when it changed; the menu item states it binds.
#include <initializer_list>

#include "app/SystemApp.h"
#include "db/TableUseScope.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"
#include "wnd/WndRegHandler.h"

namespace {

constexpr int kColumnsRegister = 7;
constexpr int kCodeLists = 3;

// The scope over bases (opened unless they are to be used as they are)
// around one read of the windows register. Reads once; the result is the
// loaded flag.
template <class Read>
bool LoadOver(CWndBase& window, std::initializer_list<int> bases, bool noOpen, Read read) {
  if (window.m_loaded) return true;
  CTableUseScope scope;
  for (int base : bases) scope.Add(base, 1);
  if (!noOpen && !scope.Open()) return false;
  CWndRegHandler* reg = CWndRegHandler::Get();
  window.m_loaded = reg && read(*reg);
  window.m_layoutChanged = false;
  return window.m_loaded;
}

// The same around a write of a changed layout into the window's own record.
template <class Write>
bool SaveOver(CWndBase& window, std::initializer_list<int> bases, bool noOpen, Write write) {
  if (!window.m_layoutChanged || window.m_regRecord == 0) return true;
  CTableUseScope scope;
  for (int base : bases) scope.Add(base, 1);
  if (!noOpen && !scope.Open()) return false;
  CWndRegHandler* reg = CWndRegHandler::Get();
  const bool ok = reg && write(*reg);
  if (ok) window.m_layoutChanged = false;
  return ok;
}

}  // namespace

bool CWndBase::LoadDescription(bool noOpen) {
  return LoadOver(*this, {CWndRegHandler::kBase}, noOpen,
                  [this](CWndRegHandler& reg) { return reg.ReadWindow(this); });
}

bool CWndBase::SaveLayout(bool noOpen) {
  return SaveOver(*this, {CWndRegHandler::kBase}, noOpen,
                  [this](CWndRegHandler& reg) { return reg.WriteWindow(this); });
}

void CWndBase::ApplyMenuStates(bool bind) {
  CSystemApp* menus = g_pSystemApp;
  if (!menus) return;
  for (CMenuPos& state : m_menuStates) {
    CMenuCmd* command = menus->FindCommand(state.m_id);
    if (!command) continue;
    if (bind) {
      state.m_savedAllow = command->m_windowAllow;
      state.m_savedOwner = command->m_ownerWindow;
      ++command->m_boundWindows;
      command->m_windowAllow = state.m_allow;
      command->m_ownerWindow = m_number;
    } else {
      --command->m_boundWindows;
      command->m_windowAllow = state.m_savedAllow;
      command->m_ownerWindow = state.m_savedOwner;
    }
  }
}

bool CTblWnd::LoadDescription(bool noOpen) {
  return LoadOver(*this, {CWndRegHandler::kBase, kColumnsRegister, kCodeLists}, noOpen,
                  [this](CWndRegHandler& reg) { return reg.ReadWindowLayout(this); });
}

bool CTblWnd::SaveLayout(bool noOpen) {
  return SaveOver(*this, {CWndRegHandler::kBase, kColumnsRegister}, noOpen,
                  [this](CWndRegHandler& reg) { return reg.WriteWindowLayout(this); });
}

void CTblWnd::ResetCode() {
  CWndBase::ResetCode();
  for (CColumn& column : m_columns) column.ResetCode();
}
