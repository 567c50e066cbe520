/*
 * Supplies the accounting application's answers to the engine's hooks: help contexts, paths, the
 * steps after an organisation opens, and the About command. The command hooks pass ids they do not
 * know on to CSystemApp. InitPaths and OnDatabaseOpened turn system variables into paths and
 * settings, and the marking functions only set flags on a window, leaving the work itself for
 * later.
 */
#include "acct/AcctApp.h"

#include "acct/AcctSettings.h"
#include "core/Files.h"
#include "core/SysVars.h"
#include "app/Period.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "platform/WndDialogs.h"
#include "wnd/WndBase.h"

using namespace plat::literals;

namespace {

// The help contexts the application gives.
constexpr int kHelpFieldFormats = 131210;  // windows 33 and 56
constexpr int kHelpFirms = 65787;          // window 9, when the engine gives none

// The About box: its icon and the three lines of its second text.
constexpr int kIconProgram = 128;
constexpr int kMsgAboutName = 844;
constexpr int kMsgAboutPurpose = 845;
constexpr int kMsgAboutSystem = 846;
constexpr int kMsgAboutVersion = 2610;  // "версия %s"

}  // namespace

CAcctApp::CAcctApp() = default;
CAcctApp::~CAcctApp() = default;

std::unique_ptr<CAcctApp> InitAcctApp() { return std::make_unique<CAcctApp>(); }

void MarkForReopening(CWndBase* window) {
  if (!window) return;
  window->m_reloadPending = true;
  window->m_reopenPending = true;
}

void MarkForReloading(CWndBase* window) {
  if (window) window->m_reloadPending = true;
}

int WorkValue() {
  const CValue* value = SysVarValue(SysVar::R_Work);
  if (!value) return 0;
  const CValue& v = value->Deref();
  if (v.IsNumber()) return v.GetInt();
  // Text goes through Val after trimming, and a value that is neither number nor text counts as 0.
  return v.IsText() ? static_cast<int>(plat::Val(plat::Trim(v.TextView()))) : 0;
}

bool CAcctApp::GetHelpContext(CWndBase* window, int* context) {
  if (!window || !context) return false;
  switch (window->m_number) {
    case 33:
    case 56: *context = kHelpFieldFormats; return true;
    case 9:
      if (!CSystemApp::GetHelpContext(window, context)) *context = kHelpFirms;
      return true;
    default: return false;
  }
}

void CAcctApp::InitPaths() {
  // The folder is joined without a separator, so Sys_Dir must end with one.
  const std::string help = SysVarText(SysVar::Sys_Dir) + "TALM.HLP";
  if (m_helpFile != help) m_helpFile = help;
  MakeDirsForPath(SysVarText(SysVar::TMP_DIR));
}

void CAcctApp::OnDatabaseOpened() {
  const bool goods = SysVarLogical(SysVar::IsTwo);
  SetAcctSetting(AcctSetting::ISGOODS, CValue(goods));
  // Without goods the folder is set to empty, so one left by an organisation opened before does
  // not stay.
  SetAcctSetting(AcctSetting::G_DIR, CValue(goods ? SysVarText(SysVar::Two_Dir) : std::string()));
  // Builds and makes the year folder: this ends the period's initialising.
  if (g_pPeriod) g_pPeriod->SetYearDir(true);
  CWndBase* first = GetWindow(1);
  // Marked last, once the settings and the year folder are in place for the window to reopen with.
  if (first && first->m_open) MarkForReopening(first);
}

bool CAcctApp::HandlesAppCommand(int id) {
  // Must agree with OnAppCommand: an id claimed here has to be one that it handles.
  return id == kCmdAbout || CSystemApp::HandlesAppCommand(id);
}

bool CAcctApp::OnAppCommand(int id) {
  if (id != kCmdAbout) return CSystemApp::OnAppCommand(id);
  OnAppAbout();
  return true;
}

void CAcctApp::OnAppAbout() {
  plat::AboutRequest request;
  request.caption = "О программе"_w;
  request.icon = kIconProgram;
  request.title = plat::LoadString(kMsgAboutName) + ", " +
                  plat::LoadTemplate(kMsgAboutVersion, {TESK_VERSION});
  request.text = plat::LoadString(kMsgAboutPurpose) + "\n" + plat::LoadString(kMsgAboutSystem);
  plat::WndDialogs().AboutDialog(request);
}
