// The application's start-up and shutdown: the chain that loads the system
// bases, the main frame and window 1; the saving of the state when the main
// frame closes; and the exit, which closes every base while the register of
// open bases can still record it.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/FirmRegHandler.h"
#include "app/Period.h"
#include "app/RegKeys.h"
#include "app/SystemApp.h"
#include "app/UpgradeSystemTable.h"
#include "app/UserHandler.h"
#include "core/Evaluator.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/BaseRegister.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "db/UpdateRegisters.h"
#include "forms/BlankView.h"
#include "forms/Dib.h"
#include "forms/PrintPreview.h"
#include "platform/FrameHost.h"
#include "platform/Printer.h"
#include "platform/Programs.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "wnd/WndBase.h"

namespace {

constexpr int kMsgSecondCopy = 544;  // "Вы пытаетесь запустить 2-ю копию программы?"
constexpr int kMsgFileMissing = 541;  // "Файл не найден!\n%s"
constexpr int kMsgBadDate = 784;      // "Установите в компьютере нормальную дату!"
constexpr int kWindowsRegister = 6;
constexpr int kColumnsRegister = 7;

bool IsMonoHook() { return SysVarLogical(SysVar::IsMono); }

void QuitHook() {
  g_AppQuitting = true;
  plat::FrameHost().QuitModalLoops();
  plat::FrameHost().PostMainCommand(plat::kCmdAppExit);
}

bool MissingFileHook(std::string* pattern, int base, double version) {
  return g_pSystemApp && pattern && g_pSystemApp->OnBaseFileMissing(*pattern, base, version);
}


// The data file of a base, for the message of a step that showed nothing.
std::string BaseFile(int base) {
  CDbTable* t = GetTable(base);
  const std::string path = t ? t->GetFilePath(0) : std::string();
  return path.empty() ? std::to_string(base) : path + ".DBF";
}

// A step that failed without showing anything names the file it could not use.
bool Step(bool ok, const std::string& file) {
  if (!ok && !g_ModalBoxShown) ShowMessage(plat::LoadTemplate(kMsgFileMissing, {file}));
  return ok;
}

void WriteWorked(const std::string& profileName, int worked) {
  plat::Settings().WriteInt(ProfileKey(profileName) + "\\Start", "Worked", worked);
  plat::Settings().Flush();
}

}  // namespace

void CSystemApp::InstallDbHooks() {
  CDbAppHooks app;
  app.isMono = &IsMonoHook;
  app.quit = &QuitHook;
  SetDbAppHooks(app);
  CDbUpgradeHooks upgrade;
  upgrade.missingBaseFile = &MissingFileHook;
  upgrade.upgradeTable = &UpgradeSystemTable;
  SetDbUpgradeHooks(upgrade);
}

bool CSystemApp::InitInstance() {
  plat::IFrameHost& host = plat::FrameHost();
  CStartProfile profile;
  profile.Read(m_profileName);
  // Asked whatever the flag says, since that takes this copy's running lock.
  // The flag set while no copy runs means that the last run died: the start
  // goes on and reindexes the bases it left open.
  const bool otherCopy = plat::Settings().OtherCopyRunning();
  if (profile.worked != 0 && otherCopy && AskYesNo(nullptr, kMsgSecondCopy, true)) return false;
  if (!StartUp()) return false;
  ReadIdleSettings();
  CBlankView::SetPreviewHook(RunFormPreview);
  // The office macros run LibreOffice.
  m_oleReady = !plat::FindOnSearchPath("soffice").empty();

  plat::MainFrameParams params;
  if (profile.color != 0) {
    params.color = static_cast<std::uint32_t>(profile.color);
  } else if (!profile.picture.empty() && FileExists(profile.picture)) {
    params.pictureName = profile.picture;
    CDib picture;
    // A picture that does not load shows nothing, as a missing one does.
    if (picture.Load(profile.picture)) params.picture = picture.Block();
    else SetSysVarLogical(SysVar::NoPic, true);
  } else {
    SetSysVarLogical(SysVar::NoPic, true);
  }
  params.maximized = profile.max != 0;
  params.placement = {profile.left, profile.top, profile.right, profile.bottom};
  if (!host.CreateMainFrame(params)) return false;
  host.SetMainMenu(m_mainMenu, m_subMenus);
  host.ShowMainFrame();

  OpenWindow(1, nullptr, false);
  if (!m_pActiveWindow) {
    CValue zero(0);
    SetSysVar(SysVar::R_Work, zero);
    m_pActiveWindow = GetWindow(1);
    SetSysVar(SysVar::CUR_W, CValue(m_pActiveWindow));
  }
  WriteWorked(m_profileName, 1);
  if (m_startMode == kFirstStart || m_startMode == kTestPending) {
    TestRebuildBases(true, true);
    Relogin(true);
  }
  if (!Login(0)) host.PostMainCommand(plat::kCmdAppExit);
  return true;
}

bool CSystemApp::StartUp() {
  if (g_pPeriod && g_pPeriod->m_today.IsEmpty()) {
    ShowMessage(nullptr, kMsgBadDate);
    return false;
  }
  InitPaths();
  g_ModalBoxShown = false;
  if (!Step(LoadBasesRegister(), SystemFolder("Sys_Dir") + "BASES.DBF")) return false;
  bool anyOpen = false;
  if (g_pBsReg && g_pBsReg->OpenBsReg(&anyOpen) && anyOpen) ReindexOpenBases();
  g_ModalBoxShown = false;
  if (!Step(LoadVariables(true), BaseFile(12))) return false;
  g_ModalBoxShown = false;
  if (!CreateMainMenu()) {
    const int missing = FileExists(BaseFile(4)) ? 5 : 4;
    return Step(false, BaseFile(missing));
  }
  g_ModalBoxShown = false;
  if (!Step(LoadWindowsRegister(), BaseFile(kWindowsRegister))) return false;

  CRegKeys keys;
  int mode = m_startMode;
  keys.Open(m_profileName.c_str(), &mode, false, nullptr);
  if (keys.IsOpen(CRegKeys::kSubKey)) m_startMode = mode;
  SetSysVarLogical(SysVar::IsStart, false);
  if (m_startMode != kFirstStart && !Relogin(true)) return false;
  SetOpenFileFolder(SystemFolder("Sys_Dir"));
  return true;
}

bool CSystemApp::Relogin(bool noLogin) {
  if (!Logout()) return false;
  CDbTable* firms = GetTable(CFirmRegHandler::kBase);
  auto* handler = firms ? dynamic_cast<CFirmRegHandler*>(firms->m_pHandler) : nullptr;
  if (!handler || !handler->SelectFirm()) return false;
  LoadVariables(false);
  // A variables base may hold User_Code: the handler's user stands.
  if (CUserHandler* users = CUserHandler::Get()) users->MirrorUser();
  return noLogin || Login(0);
}

// Without a users base nobody logs in, and windows open with full access.
bool CSystemApp::Login(int window) {
  CUserHandler* users = CUserHandler::Get();
  return !users || users->Login(window);
}

bool CSystemApp::Logout() {
  CUserHandler* users = CUserHandler::Get();
  return !users || users->Logout();
}

bool CSystemApp::SaveAllModified() {
  if (m_printRunState != 0 || m_modalDepth > 0) return false;
  plat::WaitCursor wait;
  WriteWorked(m_profileName, 0);
  for (CWndBase* w : m_windows)
    if (w && w->m_open) w->Close();
  Logout();

  CStartProfile profile;
  profile.Read(m_profileName);
  const plat::MainFrameState frame = plat::FrameHost().GetMainFrameState();
  if (frame.show == plat::FrameShow::kMaximized) {
    profile.max = 1;
    profile.left = profile.top = profile.right = profile.bottom = 0;
  } else if (frame.show == plat::FrameShow::kNormal) {
    profile.max = 0;
    profile.left = frame.normal.left;
    profile.top = frame.normal.top;
    profile.right = frame.normal.right;
    profile.bottom = frame.normal.bottom;
  }
  profile.worked = 0;
  profile.color = static_cast<int>(frame.color);
  profile.picture = frame.pictureName;
  profile.Write(m_profileName);

  bool anyChanged = false, tableChanged = false;
  for (CWndBase* w : m_windows)
    if (w && w->m_layoutChanged) {
      anyChanged = true;
      tableChanged = tableChanged || w->m_kind == 2 || w->m_kind == 3;
    }
  if (anyChanged) {
    CTableUseScope scope(kWindowsRegister, 1);
    if (tableChanged) scope.Add(kColumnsRegister, 1);
    if (scope.Open())
      for (CWndBase* w : m_windows)
        if (w && w->m_layoutChanged) w->SaveLayout(true);
  }
  return true;
}

int CSystemApp::ExitInstance() {
  if (g_pEvaluator) g_pEvaluator->ReleaseTables();
  CloseAllBases();
  if (g_pBsReg) g_pBsReg->Close();
  DeleteWindows(0);
  m_pActiveWindow = nullptr;
  m_subMenus.Resize(0);
  m_mainMenu = plat::Menu();
  m_commands.clear();
  m_popups.clear();
  return 0;
}

bool CSystemApp::GetHelpContext(CWndBase* window, int* context) {
  if (!window || window->m_number != 9 || !context) return false;
  // N_FORM is entered as an empty text and set to numbers later.
  const CValue& v = SysVarValue(SysVar::N_FORM)->Deref();
  const int opener = v.IsNumber() ? v.GetInt() : std::atoi(v.String().c_str());
  switch (opener) {
    case 5: *context = 65800; break;
    case 8: *context = 65799; break;
    case 11: *context = 65802; break;
    case 13: *context = 65801; break;
    case 15: *context = 65803; break;
    default: *context = 131210; break;
  }
  return true;
}

bool CSystemApp::OnWindowCommand(CWndBase*, int) { return false; }

namespace {
// What reaches the main frame for the active window: the frame passes it
// to that window's frame, as a menu of the window would.
constexpr int kActiveWindowCommands[] = {
    32799,  // window action 29: the window's columns
};

bool ForActiveWindow(int id) {
  return std::find(std::begin(kActiveWindowCommands), std::end(kActiveWindowCommands), id) !=
         std::end(kActiveWindowCommands);
}

// The print setup: the system's dialog on the application's printer.
constexpr int kCmdPrintSetup = 57606;
}  // namespace

bool CSystemApp::HandlesAppCommand(int id) { return id == kCmdPrintSetup || ForActiveWindow(id); }

bool CSystemApp::OnAppCommand(int id) {
  if (id == kCmdPrintSetup) {
    plat::Printer().SetupDialog();
    return true;
  }
  if (!ForActiveWindow(id)) return false;
  CWndBase* window = m_pActiveWindow;
  if (window && window->m_open && window->m_frame)
    plat::FrameHost().SendCommand(window->m_frame, id);
  return true;
}
