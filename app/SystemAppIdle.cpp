// Idle work and the handling of help, keys and menus: the background loading
// of the active table window, the status updates, the flush of exclusive
// bases after a quiet spell, and the modal loops of windows.
#include "app/SystemApp.h"
#include "core/Messages.h"
#include "db/TableRegistry.h"
#include "platform/FrameHost.h"
#include "platform/GridView.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "app/RegKeys.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kPrintFormsList = 32800;  // the forms list open to edit or export forms
constexpr int kFirstMenuCommand = 33000;
constexpr unsigned kCommandHelp = 0x10000;  // the help context of a command: its id plus this
constexpr unsigned kPopupHelp = 99536;      // the help context of a popup: this plus its number
constexpr int kVkF1 = 0x70;
constexpr long kDefaultFlushSeconds = 10;

}  // namespace

void CSystemApp::ReadIdleSettings() {
  std::int64_t seconds = 0;
  if (!plat::Settings().ReadInt(ProfileKey(m_profileName) + "\\Start", "IdleFlush", seconds) ||
      seconds < 1)
    seconds = kDefaultFlushSeconds;
  m_flushDelayMs = static_cast<long>(std::min<std::int64_t>(seconds, 86400) * 1000);
}

bool CSystemApp::OnIdle(long count, IdleAnswer* answer) {
  (void)count;  // the quiet time, not the count of passes, decides the flush
  IdleAnswer local;
  IdleAnswer& a = answer ? *answer : local;
  a = IdleAnswer();
  if (m_printRunState != 0 && m_printRunState != kPrintFormsList) return false;
  CWndBase* w = m_pActiveWindow;
  if (m_statusRefresh && w && w->m_frame != 0 &&
      (w->m_statusUpdate || w->m_reloadPending || w->m_reopenPending))
    plat::FrameHost().PostCommand(w->m_frame, plat::kCmdUpdateStatus);
  auto* table = w && w->m_kind == 2 ? dynamic_cast<CTblWnd*>(w) : nullptr;
  if (!table) return false;
  if (table->m_idleLoading) {
    plat::IGridView* view = table->GetGridView();
    if (table->m_rowsLoaded && !table->m_editing && view && !view->IsBusy()) {
      a.more = table->LoadIdleRecord();
      return a.more;
    }
    // Only an event can close the editor or free the view.
    a.more = true;
    a.waitForEvent = true;
    return true;
  }
  if (!g_DbFlushPending) return false;
  if (m_quietMs >= m_flushDelayMs) {
    plat::WaitCursor wait;
    FlushExclusiveTables();
    return false;
  }
  a.timerMs = m_flushDelayMs - m_quietMs;
  return false;
}

bool CSystemApp::IsPlainF1(int virtualKey, bool repeat, bool shift, bool ctrl, bool alt) {
  return virtualKey == kVkF1 && !repeat && !shift && !ctrl && !alt;
}

void CSystemApp::PreTranslateKey(int virtualKey, bool repeat, bool shift, bool ctrl, bool alt) {
  if (IsPlainF1(virtualKey, repeat, shift, ctrl, alt)) m_f1Pressed = true;
}

void CSystemApp::WinHelp(int context) {
  plat::Ui().ShowHelp(context, m_popupHelp);
  m_f1Pressed = false;
  m_popupHelp = false;
}

bool CSystemApp::OnMenuDelete(int selected) {
  if (selected < kFirstMenuCommand) return false;
  m_deleteItem = selected;
  return true;
}

bool CSystemApp::RunModalLoop(CWndBase* window, bool* running) {
  if (!window || !running || !*running) return true;
  if (plat::FrameHost().RunModalLoop(window->m_frame, *running)) return true;
  // The quit ends this loop and every loop around it.
  *running = false;
  g_AppQuitting = true;
  return false;
}

bool CSystemApp::MapPopupHelpId(unsigned* id) {
  if (!id || *id < kCommandHelp) return false;
  const unsigned command = *id - kCommandHelp;
  if (command < 33000 || command > 34000) return false;
  for (const CPopupEntry& p : m_popups) {
    if (!p.m_help || p.m_number == 0) continue;
    for (int item : p.m_itemIds)
      if (item == static_cast<int>(command)) {
        *id = kPopupHelp + static_cast<unsigned>(p.m_number);
        return true;
      }
  }
  return false;
}
