/*
 * Moves the printing variables into members and texts, lets the dialog change these, and writes
 * them back on OK. OnInitDialog must run first, since it also decides which boxes are enabled and
 * whether a print window exists, and OnOK relies on that later. The client calls reach their
 * members through TextOf and BoxOf, so a control unknown to both reads as empty or unchecked and
 * ignores input.
 */
#include "forms/PrintParamDlg.h"

#include "app/SystemApp.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/RegFields.h"
#include "wnd/TblWnd.h"
#include "wnd/WndDialogRules.h"

namespace {

constexpr int kMsgIntRange = 2340;  // "%d", "%d"
constexpr int kTreeCaller = 18;     // the window whose "00000" keys print without form

}  // namespace

CPrintParamDlg::CPrintParamDlg(CWndBase* caller) : m_caller(caller) {}

void CPrintParamDlg::OnInitDialog() {
  const int first = SysVarInt(SysVar::Pg_Start);
  const int last = SysVarInt(SysVar::Pg_Finish);
  m_firstText = std::to_string(first);
  m_lastText = std::to_string(last);
  m_copiesText = std::to_string(SysVarInt(SysVar::Copy_Print));
  m_economy = SysVarLogical(SysVar::Min_Page);
  m_calledTable = SysVarLogical(SysVar::Print_Nxt);
  m_noForm = SysVarLogical(SysVar::No_Blank);
  m_subLevels = SysVarLogical(SysVar::Is_Tree);
  // Derived from the range, not stored: 1 to 9999 opens with the box set, 1 to 9998 without it.
  m_allPages = first == 1 && last == kMaxLast;
  CWndBase* printWindow = g_pSystemApp ? g_pSystemApp->m_pPrintWindow : nullptr;
  m_printWindow = printWindow != nullptr;
  // Without a print window both boxes stay enabled and keep the values of their variables.
  if (!printWindow) return;
  m_noFormEnabled = false;
  // Replaces the value read from No_Blank: set when the caller is window 18 and its start key
  // begins with "00000".
  m_noForm = m_caller && m_caller->m_number == kTreeCaller &&
             m_caller->m_startKey.Deref().String().rfind("00000", 0) == 0;
  const auto* table = dynamic_cast<const CTblWnd*>(printWindow);
  m_treeWindow = table && table->m_tree;
  m_subLevelsEnabled = m_treeWindow;
  m_subLevels = m_subLevels && m_treeWindow;
}

// Clearing the box leaves 1 and 9999 in the texts, which then become editable.
void CPrintParamDlg::OnAllPages(bool on) {
  m_allPages = on;
  if (!on) return;
  m_firstText = "1";
  m_lastText = std::to_string(kMaxLast);
}

std::string* CPrintParamDlg::TextOf(int control) {
  switch (control) {
    case kFirstPage: return &m_firstText;
    case kLastPage: return &m_lastText;
    case kCopies: return &m_copiesText;
    default: return nullptr;
  }
}

bool* CPrintParamDlg::BoxOf(int control) {
  switch (control) {
    case kEconomy: return &m_economy;
    case kNoForm: return &m_noForm;
    case kSubLevels: return &m_subLevels;
    case kCalledTable: return &m_calledTable;
    case kAllPages: return &m_allPages;
    default: return nullptr;
  }
}

std::string CPrintParamDlg::Text(int control) const {
  // The cast lets the const readers share the one control mapping; nothing is changed through the
  // pointer.
  const std::string* text = const_cast<CPrintParamDlg*>(this)->TextOf(control);
  return text ? *text : std::string();
}

bool CPrintParamDlg::Checked(int control) const {
  const bool* box = const_cast<CPrintParamDlg*>(this)->BoxOf(control);
  return box && *box;
}

bool CPrintParamDlg::IsEnabled(int control) const {
  switch (control) {
    case kFirstPage:
    case kLastPage: return !m_allPages;
    case kNoForm: return m_noFormEnabled;
    case kSubLevels: return m_subLevelsEnabled;
    default: return true;
  }
}

void CPrintParamDlg::Typed(int control, const std::string& text) {
  if (std::string* held = TextOf(control)) *held = text;
}

void CPrintParamDlg::CheckSet(int control, bool on) {
  // Disabled boxes keep their value even if the host reports a click.
  if (!IsEnabled(control)) return;
  // This box goes through OnAllPages because setting it must also rewrite both page texts.
  if (control == kAllPages) return OnAllPages(on);
  if (bool* box = BoxOf(control)) *box = on;
}

bool CPrintParamDlg::OnOK(int* refused) {
  int first = 0;
  int last = 0;
  int copies = 0;
  const auto check = [refused](int control, const std::string& text, int low, int high,
                               int& value) {
    if (wreg::ParseInt(text, &value) && value >= low && value <= high) return true;
    ShowMessage(plat::LoadTemplate(kMsgIntRange, {low, high}));
    if (refused) *refused = control;
    return false;
  };
  // The order matters: the parsed first page is the lower limit for the last. With first 5 and
  // last 3, the second check fails and the message gives 5 and 9999. The chain stops at the first
  // refusal, so one message shows and refused names that control.
  if (!check(kFirstPage, m_firstText, 1, kMaxFirst, first) ||
      !check(kLastPage, m_lastText, first, kMaxLast, last) ||
      !check(kCopies, m_copiesText, 1, kMaxCopies, copies))
    return false;
  SetSysVar(SysVar::Pg_Start, CValue(first));
  SetSysVar(SysVar::Pg_Finish, CValue(last));
  SetSysVar(SysVar::Copy_Print, CValue(copies));
  SetSysVarLogical(SysVar::Min_Page, m_economy);
  SetSysVarLogical(SysVar::Print_Nxt, m_calledTable);
  if (m_printWindow) {
    // Without tree mode this stores false, whatever the variable held on opening.
    SetSysVarLogical(SysVar::Is_Tree, m_treeWindow && m_subLevels);
  } else {
    SetSysVarLogical(SysVar::No_Blank, m_noForm);
    SetSysVarLogical(SysVar::Is_Tree, m_subLevels);
  }
  return true;
}

void CPrintParamDlg::OnHelpInfo(int control) {
  const bool fromF1 = g_pSystemApp && g_pSystemApp->m_f1Pressed;
  AskDialogHelp(kTemplate, fromF1, control);
}

bool EditPrintParams(CWndBase* caller) {
  CPrintParamDlg dlg(caller);
  // Must precede the dialog, which would otherwise show empty texts and default boxes.
  dlg.OnInitDialog();
  return plat::WndDialogs().PrintParamDialog(dlg);
}
