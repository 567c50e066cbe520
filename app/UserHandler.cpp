/*
 * Keeps the logged-in user and decides what that user may open, working on the users base. Login
 * takes a code chosen in the users window through Last_S and hands it to LoginAs, which tests the
 * password against the record, logs the previous user out and then fills the kept code, name,
 * password form and rights. Access later tests the kept rights or those of the current record. The
 * methods that look a user up open their own scope in order 1, because they seek by code. Methods
 * that read from the record depend on where the table stands.
 */
#include "app/UserHandler.h"

#include "app/PasswordHash.h"
#include "app/SystemApp.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Literal.h"
#include "platform/PasswordPrompt.h"
#include "platform/Text.h"
#include "wnd/WndBase.h"

using namespace plat::literals;

namespace {

// The names follow the order of Field, whose values index m_fields. The assertion catches a
// differing count but not two names swapped.
constexpr const char* kFields[] = {"R_CODE", "UNAME", "UPASS", "U_FRW", "INUSE"};
static_assert(std::size(kFields) == CUserHandler::kFieldCount);

// The value of a code of exactly two digits, -1 for any other code.
int CodeNumber(const std::string& code) {
  // "07" gives 7, while "7", "A1" and "007" give -1, so a result that is not negative lies within
  // 0 to 99.
  if (code.size() != 2 || code[0] < '0' || code[0] > '9' || code[1] < '0' || code[1] > '9') return -1;
  return (code[0] - '0') * 10 + (code[1] - '0');
}

bool Blank(const std::string& raw) {
  // Zero bytes count as blank too. The explicit length 2 keeps the zero in the set, since a plain
  // literal would end before it. An empty text is blank.
  return raw.find_first_not_of(std::string_view(" \0", 2)) == std::string::npos;
}

}  // namespace

CUserHandler::CUserHandler(CDbTable* table) : CTblHandler(table), m_keptRights('V', 0, 0) {
  // -1 marks a field not bound yet, as 0 is a valid field index.
  m_fields.fill(-1);
}

CUserHandler* CUserHandler::Get() {
  CDbTable* t = GetTable(kBase);
  return t ? dynamic_cast<CUserHandler*>(t->m_pHandler) : nullptr;
}

void CUserHandler::BindFields() {
  BindFieldNames(kFields, m_fields);
  if (!m_pTable) return;
  for (Field f : {UPASS, U_FRW})
    if (const int i = FieldNumber(f); i >= 0) m_pTable->m_fields[static_cast<std::size_t>(i)].raw = true;
}

bool CUserHandler::GetRawFields(std::vector<std::string>* names) {
  if (!names) return false;
  *names = {"UPASS", "U_FRW"};
  return true;
}

std::string CUserHandler::RecordText(Field f) const {
  if (!m_pTable) return {};
  return std::string(plat::TrimRight(m_pTable->GetFieldRaw(FieldNumber(f))));
}

void CUserHandler::MirrorUser() const {
  SetSysVarText(SysVar::User_Code, m_userCode);
  SetSysVarText(SysVar::User_Name, m_userName);
}

bool CUserHandler::VerifyPassword(const std::string& text, bool fromRecord) {
  // The kept form needs no table access; the record's form is that of whichever user the table
  // stands on.
  return pwhash::Verify(text, fromRecord ? RecordText(UPASS) : m_keptPassword);
}

bool CUserHandler::AskPassword(std::string* out, bool isNew, const char* suffix) {
  std::string caption;
  if (isNew) caption = "Новый "_w;
  caption += "Пароль"_w;
  if (suffix) caption += suffix;
  std::string typed;
  bool answered = false;
  if (plat::IPasswordPrompt* prompt = plat::PasswordPrompt()) {
    answered = prompt->Ask(caption, &typed);
  } else if (g_pSystemApp) {
    CValue value('C', 10, 0);
    answered = g_pSystemApp->InputValue(caption.c_str(), &value, 'C', 10, 0, nullptr, nullptr,
                                        nullptr, true);
    if (answered) typed = std::string(value.Deref().TextView());
  }
  // On a cancel, out is left untouched, so callers must test the result and not the text.
  if (!answered) return false;
  // The prompt holds at most ten characters; trailing blanks never count.
  if (typed.size() > 10) typed.resize(10);
  if (out) *out = std::string(plat::TrimRight(typed));
  return true;
}

bool CUserHandler::CheckPassword(bool set, const char* text) {
  if (set) {
    if (!m_pTable) return false;
    std::string form;
    // The form is made before the field is touched, so a failure here leaves the old password in
    // the record.
    if (!pwhash::MakeStoredForm(text ? text : "", &form)) {
      ShowMessage(nullptr, kMsgNoSalt);
      return false;
    }
    m_pTable->SetFieldText(FieldNumber(UPASS), form);
    return true;
  }
  if (!LoggedIn()) return false;
  if (!IsEmptyPassword(false)) {
    std::string old;
    if (!AskPassword(&old, false, nullptr)) return false;
    if (!VerifyPassword(old, false)) {
      ShowMessage(nullptr, kMsgWrongPassword);
      return false;
    }
  }
  std::string fresh;
  if (!AskPassword(&fresh, true, nullptr)) return false;
  std::string form;
  if (!pwhash::MakeStoredForm(fresh, &form)) {
    ShowMessage(nullptr, kMsgNoSalt);
    return false;
  }
  CTableUseScope scope;
  scope.Add(kBase, 1);
  if (!scope.Open(false, false, false) || !m_pTable) return false;
  // The table may stand on another user, so the logged-in user's own record is sought before the
  // write.
  if (!m_pTable->Seek(m_userCode, true, tbl::kSeekExact)) return false;
  m_pTable->SetFieldText(FieldNumber(UPASS), form);
  if (!m_pTable->Commit()) return false;
  // Replaced only after the commit, so the next check of the old password matches what the record
  // holds.
  m_keptPassword = form;
  return true;
}

bool CUserHandler::Logout() {
  if (!LoggedIn()) return true;
  // Order 1 is needed for the seek even when the base is open in another;
  // the scope puts the order and the record back.
  CTableUseScope scope;
  scope.Add(kBase, 1);
  if (!scope.Open(false, false, false) || !m_pTable) return false;
  // A user whose record is gone can still log out; a failed commit, however, keeps the login.
  if (m_pTable->Seek(m_userCode, true, tbl::kSeekExact)) {
    m_pTable->SetFieldInt(FieldNumber(INUSE), 0);
    if (!m_pTable->Commit()) return false;
  }
  m_userCode.clear();
  m_userName.clear();
  m_keptPassword.clear();
  m_keptRights = CValue('V', 0, 0);
  MirrorUser();
  return true;
}

bool CUserHandler::Login(int windowNumber) {
  CTableUseScope scope;
  scope.Add(kBase, 1);
  if (!scope.Open(false, true, false) || !m_pTable || !g_pSystemApp) return false;
  CWndBase* users = g_pSystemApp->GetWindow(kUsersWindow);
  if (!users) return false;
  if (windowNumber != 0 && IsAdministrator()) {
    // Cleared before the window opens, so a code left from an earlier choice is not taken for a
    // new one.
    SetSysVarText(SysVar::Last_S, "");
    users->m_workValue = CValue(static_cast<double>(windowNumber));
    g_pSystemApp->OpenWindow(kUsersWindow, g_pSystemApp->GetWindow(windowNumber), true);
  } else {
    users->m_workValue = CValue(0.0);
    SetSysVarText(SysVar::Last_S, "");
    if (!g_pSystemApp->RunWindowForValue(kUsersWindow, nullptr, false)) return LoggedIn();
  }
  const std::string chosen(plat::Trim(SysVarText(SysVar::Last_S)));
  // No code chosen: whoever was logged in stays.
  if (chosen.empty()) return windowNumber != 0 || LoggedIn();
  return LoginAs(chosen);
}

bool CUserHandler::LoginAs(const std::string& code) {
  CTableUseScope scope;
  scope.Add(kBase, 1);
  if (!scope.Open(false, true, false) || !m_pTable) return false;
  CDbTable& t = *m_pTable;
  if (!t.Seek(code, true, tbl::kSeekExact)) return false;
  const std::string form = RecordText(UPASS);
  if (!pwhash::IsStoredForm(form)) return false;
  // The empty password is tried first, so a user without one is not asked.
  if (!pwhash::Verify("", form)) {
    std::string typed;
    if (!AskPassword(&typed, false, nullptr) || !pwhash::Verify(typed, form)) return false;
  }
  // Checked: only now does the previous user leave.
  if (!Logout()) return false;
  // Logout moved the table to the previous user's record, so the new one is sought again before
  // its fields are read and written.
  if (!t.Seek(code, true, tbl::kSeekExact)) return false;
  m_userCode = std::string(plat::Trim(t.GetFieldString(FieldNumber(R_CODE))));
  m_userName = std::string(plat::TrimRight(t.GetFieldString(FieldNumber(UNAME))));
  m_keptPassword = form;
  // A field of blanks and zero bytes gets full rights, written into this record; any other content
  // is taken as it is.
  if (Blank(t.GetFieldRaw(FieldNumber(U_FRW)))) {
    m_keptRights = MakeFullRights();
  } else {
    CValue rights('V', kRightsBits, 0);
    t.GetField(FieldNumber(U_FRW), &rights);
    m_keptRights = rights;
  }
  t.SetFieldInt(FieldNumber(INUSE), 1);
  MirrorUser();
  scope.Release();  // commits the record
  if (g_pSystemApp) g_pSystemApp->OnUserLoggedIn();
  return true;
}

int CUserHandler::CheckAccess(int windowNumber, bool showMessage, bool currentUser) {
  const int access = Access(windowNumber, currentUser);
  if (access == 1 && showMessage) ShowMessage(nullptr, kMsgNoAccess);
  return access;
}

int CUserHandler::Access(int windowNumber, bool currentUser) {
  if (currentUser && !LoggedIn()) return 3;
  // Windows 0 and 1 are open whatever the rights say.
  if (windowNumber == 0 || windowNumber == 1) return 3;
  const std::string code =
      currentUser ? m_userCode
                  : std::string(plat::Trim(m_pTable ? m_pTable->GetFieldString(FieldNumber(R_CODE))
                                                    : std::string()));
  // Must come before the bit tests: bits count from 1, so code 0 has no bit of its own.
  if (code == "00") return 3;
  const int c = CodeNumber(code);
  if (c < 0) return 1;
  int d = windowNumber;
  // A window with its own rights number is judged by that item, so several windows can share one.
  if (CWndBase* w = g_pSystemApp ? g_pSystemApp->GetWindow(windowNumber) : nullptr)
    if (w->m_rightsNumber != 0) d = w->m_rightsNumber;
  CValue record('V', kRightsBits, 0);
  if (!currentUser && m_pTable) m_pTable->GetField(FieldNumber(U_FRW), &record);
  CValue& rights = currentUser ? m_keptRights : record;
  // A bit beyond the field reads as clear.
  if (!rights.TestBit(c) || !rights.TestBit(c + 2 * d + 99)) return 1;
  // For code 5 and item 3, bit 5 and view bit 5 + 6 + 99 = 110 must be set to get here; edit bit
  // 111 then decides between 3 and 2.
  return rights.TestBit(c + 2 * d + 100) ? 3 : 2;
}

CValue CUserHandler::MakeFullRights() {
  CValue rights('V', kRightsBits, 0);
  if (!m_pTable) return rights;
  const int c = CodeNumber(std::string(plat::Trim(m_pTable->GetFieldString(FieldNumber(R_CODE)))));
  if (c >= 0) {
    rights.SetBit(c);
    // The highest bit, for code 99 and item 99, is 99 + 198 + 100 = 397, which fits the 400 of the
    // field.
    for (int d = 1; d <= kFullRightsItems; ++d) {
      rights.SetBit(c + 2 * d + 99);
      rights.SetBit(c + 2 * d + 100);
    }
  }
  // A code that is not two digits sets no bits, and the empty set is still written.
  m_pTable->SetFieldValue(FieldNumber(U_FRW), &rights);
  return rights;
}
