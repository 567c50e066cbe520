// The window list: one window object per described window number, made from
// the windows register by the kind of each description.
#include <algorithm>

#include "app/SystemApp.h"
#include "app/UserHandler.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "db/TableUseScope.h"
#include "forms/BlankWnd.h"
#include "wnd/RegFields.h"
#include "wnd/TblWnd.h"
#include "wnd/TextWnd.h"
#include "wnd/WndBase.h"
#include "wnd/WndRegHandler.h"

bool CSystemApp::CreateViewHandler(CWndBase*, bool* attempted) {
  if (attempted) *attempted = false;
  return false;
}

int CSystemApp::CheckAccess(int window, bool showMessage) {
  CUserHandler* users = CUserHandler::Get();
  return users ? users->CheckAccess(window, showMessage, true) : 3;
}

// Asked of the users handler, never of User_Code, which any formula may
// write. Without a users base the variable is all there is.
std::string CSystemApp::CurrentUserCode() const {
  if (const CUserHandler* users = CUserHandler::Get()) return users->UserCode();
  return SysVarText(SysVar::User_Code);
}

bool CSystemApp::LoadWindowsRegister() {
  CWndRegHandler* reg = CWndRegHandler::Get();
  if (reg && !reg->InstallNewRegister()) return false;
  CTableUseScope scope;
  scope.Add(CWndRegHandler::kBase, 1);
  scope.Add(7, 1);
  scope.Add(3, 1);
  if (!scope.Open()) return false;
  reg = CWndRegHandler::Get();
  if (!reg || !reg->m_pTable) return false;
  // The highest applying number sizes the list: numbers of three digits
  // sort between those of two as text, so the last record need not hold it.
  CDbTable& t = *reg->m_pTable;
  const int idField = reg->m_fields[CWndRegHandler::W_ID];
  const int incField = reg->m_fields[CWndRegHandler::W_INC];
  int highest = -1;
  for (t.GoTop(); !t.IsEof(); t.Skip()) {
    if (!EvalCondition(wreg::Text(t, incField))) continue;
    int number = 0;
    if (wreg::ParseInt(wreg::Text(t, idField), &number) && number >= 0 && number <= 255)
      highest = std::max(highest, number);
  }
  m_windows.resize(static_cast<std::size_t>(highest + 1), nullptr);
  for (int number = 0; number <= highest; ++number) {
    CWndBase*& slot = m_windows[static_cast<std::size_t>(number)];
    if (slot) continue;  // a window kept by a partial rebuild stays as it is
    slot = CreateWindowObject(number);
    if (slot && slot->m_loadAtStart) slot->LoadDescription(true);
  }
  return true;
}

CWndBase* CSystemApp::CreateWindowObject(int number) {
  CWndRegHandler* reg = CWndRegHandler::Get();
  if (!reg || !reg->FindDescription(number)) return nullptr;
  CDbTable& t = *reg->m_pTable;
  const int kind = wreg::Number(t, reg->m_fields[CWndRegHandler::W_TTYPE]);
  CWndBase* window = nullptr;
  if (kind == 2 || kind == 3) window = new CTblWnd(number, kind);
  else if (kind == 1) window = new CTextWnd(number, kind);
  else if (kind == kFormWindowKind) window = new CBlankWnd(number);
  else window = new CWndBase(number, kind);
  window->m_loadAtStart = wreg::Logical(t, reg->m_fields[CWndRegHandler::W_START]);
  return window;
}

CWndBase* CSystemApp::GetWindow(int number) const {
  const std::size_t n = static_cast<std::size_t>(number & 0xFF);
  return n < m_windows.size() ? m_windows[n] : nullptr;
}

bool CSystemApp::OpenWindow(int number, CWndBase* caller, bool modal) {
  CWndBase* window = GetWindow(number);
  return window && ::OpenWindow(window, caller, modal, false, nullptr, false);
}

void CSystemApp::DeleteWindows(int first) {
  const std::size_t from = static_cast<std::size_t>(std::max(first, 0));
  // Callers and children are unlinked while every window still exists: a
  // window deleted first must not be reached by a later one's destructor.
  for (std::size_t n = from; n < m_windows.size(); ++n) {
    CWndBase* window = m_windows[n];
    if (!window) continue;
    if (window->m_pCaller && window->m_pCaller->m_pChild == window) window->m_pCaller->m_pChild = nullptr;
    if (window->m_pChild && window->m_pChild->m_pCaller == window) window->m_pChild->m_pCaller = nullptr;
    window->m_pCaller = nullptr;
    window->m_pChild = nullptr;
  }
  for (std::size_t n = from; n < m_windows.size(); ++n) {
    CWndBase*& slot = m_windows[n];
    if (!slot) continue;
    if (m_pPrintWindow == slot) m_pPrintWindow = nullptr;
    delete slot;
    slot = nullptr;
  }
}

bool CSystemApp::ReloadWindows(int first) {
  // A modal loop still on the stack would be left with a deleted window.
  if (m_modalDepth > 0) return false;
  for (std::size_t n = static_cast<std::size_t>(std::max(first, 0)); n < m_windows.size(); ++n)
    if (CWndBase* window = m_windows[n]; window && window->m_open) window->Close();
  DeleteWindows(first);
  if (first <= 0) m_windows.clear();
  LoadWindowsRegister();
  return OpenWindow(1, nullptr, false);
}
