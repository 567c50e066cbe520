#pragma once
// CProcessingWindow: while it lives, the application's window being
// processed is the given window, and the one before comes back when it
// ends, on every path out. The built-ins that read "the active window" take
// the window being processed first, so a form that evaluates its cells over
// the window it reports on reads that window, not the focused forms list.
// A null window leaves the window being processed as it is.
#include "app/SystemApp.h"

class CWndBase;

class CProcessingWindow {
 public:
  explicit CProcessingWindow(CWndBase* window) : m_app(window ? g_pSystemApp : nullptr) {
    if (!m_app) return;
    m_previous = m_app->m_pCurWindow;
    m_app->m_pCurWindow = window;
  }
  ~CProcessingWindow() {
    if (m_app && g_pSystemApp == m_app) m_app->m_pCurWindow = m_previous;
  }
  CProcessingWindow(const CProcessingWindow&) = delete;
  CProcessingWindow& operator=(const CProcessingWindow&) = delete;

 private:
  CSystemApp* m_app;
  CWndBase* m_previous = nullptr;
};
