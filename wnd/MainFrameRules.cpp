/*
 * Works out what the main frame shows and hands it back as texts, ids and state for the caller to
 * display. UpdatePanes fills the caller's Panes, and GetMessageString picks the message line by
 * the kind of id. The message line and OnActivate both write the application's m_statusRefresh,
 * and both leave it alone during print preview's idle state. The background's colour, picture and
 * picture name are changed together, by command or at start.
 */
#include "wnd/MainFrameRules.h"

#include <cstdio>

#include "app/Period.h"
#include "app/SystemApp.h"
#include "core/Fonts.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "wnd/Frame.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"

using namespace plat::literals;

namespace {

constexpr int kHelpIdBar = 0x50000;

// The empty result for other kinds also tells UpdatePanes to leave the position pane blank.
std::string_view PositionPrefix(CWndBase* window) {
  switch (window->m_kind) {
    case 1: return "Текст: "_w;
    case 2:
      return window->m_pTable && window->m_pTable->m_filterOn ? "Фильтр: "_w : "Таблица: "_w;
    case 3: return "Таблица: "_w;
    case 5: return "Бланк: "_w;
    default: return {};
  }
}

}  // namespace

void CMainFrameRules::UpdatePanes(CWndBase* active, Panes& panes) {
  if (m_panesFrozen) return;
  panes.firm = SysVarText(SysVar::Firm);
  // Without a period or an active window, that pane keeps the text passed in; the position pane is
  // rebuilt on each unfrozen call.
  if (g_pPeriod) panes.period = g_pPeriod->m_caption;
  if (active) active->GetCaption(panes.caption, false);
  std::string editor;
  // An active cell editor's text takes the place of the row numbers, even when no window is
  // passed.
  if (m_editorStatus && m_editorStatus(editor)) {
    panes.position = editor;
    return;
  }
  panes.position.clear();
  if (!active) return;
  const std::string_view prefix = PositionPrefix(active);
  if (prefix.empty()) return;
  // Two 32-bit numbers of at most 10 digits, the separator and the terminator need 24 bytes, so 48
  // leaves room.
  char numbers[48];
  std::snprintf(numbers, sizeof numbers, "%u / %u", static_cast<unsigned>(active->GetPosNumber()),
                static_cast<unsigned>(active->GetPosTotal()));
  panes.position = std::string(prefix) + numbers;
}

std::string CMainFrameRules::GetMessageString(int id, CWndBase* active,
                                              const std::string& firstPane) {
  CSystemApp* app = g_pSystemApp;
  if (id == kCmdIdleMessage) {
    if (m_printPreview) return firstPane;
    if (app) app->m_statusRefresh = true;
    std::string text;
    if (active) active->GetStatusText(text);
    return text;
  }
  if (app) app->m_statusRefresh = false;
  if (id >= kCmdFirstMenu && id <= kCmdLastMenu) {
    const CMenuCmd* entry = app ? app->FindCommand(id) : nullptr;
    // A menu command without an entry keeps the text the line already shows.
    return entry ? entry->m_prompt : firstPane;
  }
  std::string text = plat::LoadString(id);
  // Only the part before the first line break belongs on the message line: "Open\nHint" gives
  // "Open".
  const std::size_t cut = text.find('\n');
  if (cut != std::string::npos) text.resize(cut);
  return text;
}

void CMainFrameRules::OnActivate(bool active) {
  // The preview keeps the idle post suspended however the frame is activated.
  if (g_pSystemApp && !m_printPreview) g_pSystemApp->m_statusRefresh = active;
}

bool CMainFrameRules::OnBackground(int id) {
  if (id == kCmdNoBackground) {
    m_color = 0;
    SetSysVarLogical(SysVar::NoPic, true);
    m_picture.Free();
    m_pictureName.clear();
    return true;
  }
  if (id == kCmdBackColor) {
    // The dialog works on a copy, so cancelling leaves the present colour and picture alone.
    std::uint32_t color = m_color;
    if (!ChooseColorDlg(color)) return false;
    m_color = color;
    SetSysVarLogical(SysVar::NoPic, false);
    m_picture.Free();
    m_pictureName.clear();
    return true;
  }
  const std::string name = AskOpenFileName("bmp", std::string("Файлы рисунков BMP (*.bmp) |*.bmp|"_w).c_str());
  if (name.empty()) return false;
  // The file is tried in a separate object first, because m_picture has to be kept if the file
  // cannot be loaded.
  CDib loaded;
  if (!loaded.Load(name)) {
    ShowMessage(plat::LoadTemplate(kMsgPictureFailed, {name}));
    return false;
  }
  m_picture.Free();
  if (m_picture.Load(name)) {
    m_pictureName = name;
    m_color = 0;
    SetSysVarLogical(SysVar::NoPic, false);
  }
  return true;
}

void CMainFrameRules::SetBackground(std::uint32_t color, const std::string& pictureName) {
  m_color = color;
  m_pictureName.clear();
  m_picture.Free();
  // The name is stored only after a successful load, so a picture that fails here leaves both
  // picture and name empty beside the colour.
  if (!pictureName.empty() && m_picture.Load(pictureName)) m_pictureName = pictureName;
}

int CMainFrameRules::StatusBarHelpId(int bar, int pane) {
  if (pane) {
    if (g_pSystemApp) g_pSystemApp->m_popupHelp = true;
    return pane + kHelpIdCommand;
  }
  // Bar 59393 gives 59393 + 0x50000 = 387073, and 0 means there is no help id.
  return bar ? bar + kHelpIdBar : 0;
}

int CMainFrameRules::ToolBarHelpId(int command) {
  if (g_pSystemApp) g_pSystemApp->m_popupHelp = true;
  return command ? command + kHelpIdCommand : 0;
}
