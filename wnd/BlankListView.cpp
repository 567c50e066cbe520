/*
 * Runs a forms list on behalf of its owner window. CanShow turns a request into the owner's start
 * key and read-only flag, AcceptRecord filters rows by that flag, and AfterReload settles what an
 * empty or single-row list does. OnClose zeroes the window code, so a new request must be filled
 * in before the next run.
 */
#include "wnd/BlankListView.h"

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TblHandler.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kHeadersBase = 15;
constexpr int kMsgNoForm = 1959;
constexpr const char* kFallbackForm = "00";

// Keys are zero-padded text: 7 gives "07", 17 stays "17" and 123 keeps its three digits.
std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
  return s;
}

// A logical true or a number other than 0.
bool Holds(const CValue& v) {
  const CValue& d = v.Deref();
  if (d.Type() == VT_LOGICAL) return d.GetLogical();
  return d.IsNumber() && d.GetInt() != 0;
}

}  // namespace

CBlankListView::CBlankListView() {
  if (CDbTable* headers = GetTable(kHeadersBase)) m_pHeaders = headers->m_pHandler;
}

bool CBlankListView::CanShow(int) {
  if (!m_pHeaders || m_windowCode == 0 || !m_pOwner) return false;
  m_pOwner->m_startKey.Clear();
  m_pOwner->m_startKey.SetText(TwoDigits(m_windowCode));
  m_pOwner->m_readOnly = m_print || m_preview;
  SetSysVarLogical(SysVar::Is_F12, m_export);
  if (g_pSystemApp && g_pSystemApp->m_pPrintWindow) m_pOwner->m_pCaller = g_pSystemApp->m_pPrintWindow;
  return true;
}

bool CBlankListView::AddRecord(bool, int*) {
  CTblWnd* self = dynamic_cast<CTblWnd*>(m_pOwner);
  CDbTable* headers = self ? self->m_pTable : nullptr;
  if (!headers) return true;
  // A scope key already set on the window wins; the request's code is used only when that key is
  // empty.
  const std::string key = self->m_scopeKey.Deref().Type() != VT_EMPTY
                              ? self->m_scopeKey.Deref().PlainText()
                              : TwoDigits(m_windowCode);
  headers->SetFieldTextByName("N_OBJ", key);
  return true;
}

bool CBlankListView::AcceptRecord() {
  // Rows for export or in a writable list skip the tests below.
  if (m_export || !m_pOwner || !m_pOwner->m_readOnly) return true;
  CDbTable* headers = m_pOwner->m_pTable;
  if (!headers) return false;
  CValue included;
  if (!headers->GetFieldByName("F_INC", &included) || !Holds(included)) return false;
  if (!m_namePattern.empty()) {
    CValue label;
    if (!headers->GetFieldByName("F_LABEL", &label) || !label.Deref().StartsWith(m_namePattern))
      return false;
  }
  const std::string condition(plat::Trim(headers->GetFieldStringByName("W_INC")));
  if (condition.empty()) return true;
  CValue result;
  if (!EvalText(condition, &result)) return false;
  // A number is not enough here, unlike F_INC: a condition that yields 1 rejects the form.
  return result.Deref().Type() == VT_LOGICAL && result.Deref().GetLogical();
}

bool CBlankListView::AfterReload() {
  CTblWnd* self = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!self) return false;
  // No_Blank forces the fallback even when forms were listed.
  if ((self->m_readOnly && self->GetRowCount() == 0) || SysVarLogical(SysVar::No_Blank)) {
    CDbTable* headers = self->m_pTable;
    if (!headers || !headers->Seek(kFallbackForm)) {
      ShowMessage(nullptr, kMsgNoForm);
      return false;
    }
    self->m_rows.clear();
    // Seek left the table on the fallback record, so its record number becomes the only row.
    self->m_rows.emplace_back(static_cast<int>(headers->GetRecNo()));
    self->m_curRow = 0;
    // The form "00" belongs to no window: the scope of the window's key
    // would drop it again.
    self->m_keyScope = false;
  }
  // The fallback row counts too, so in a read-only list it opens at once.
  if (self->GetRowCount() == 1 && self->m_readOnly) self->m_openInner = true;
  return true;
}

void CBlankListView::OnClose() {
  if (g_pSystemApp) g_pSystemApp->m_printRunState = 0;
  m_windowCode = 0;
}
