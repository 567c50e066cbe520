/*
 * Decides what the level cell of the users window means, reads it and writes it back. The caller
 * of the owner window chooses between two uses: from the panel the cell is a password, from
 * another window it is the access level to that window. Reading goes through the users handler's
 * access check, while writing requires the administrator's login and then changes either the
 * password or two bits in the current user's rights. The handlers work on the current record of
 * the users table, so it must stand on the row being shown or edited.
 */
#include "wnd/RightsEditView.h"

#include <string>

#include "app/UserHandler.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kLevelSet = 4;
constexpr int kMsgReadOnly = 500;      // "Корректировка запрещена"
constexpr int kMsgFullAccess = 778;    // "Должен быть полный доступ!"
constexpr int kMsgBadUserCode = 1950;  // the next code is not two digits
constexpr int kMsgRightsRange = 1951;  // the window's rights lie beyond the set
constexpr int kPanelWindow = 1;

bool TwoDigits(const std::string& code) {
  return code.size() == 2 && code[0] >= '0' && code[0] <= '9' && code[1] >= '0' && code[1] <= '9';
}

// The logged-in administrator, as the users handler keeps the login.
bool AdministratorLoggedIn(CUserHandler* users) {
  if (users && users->IsAdministrator()) return true;
  ShowMessage(nullptr, kMsgReadOnly);
  return false;
}

void SetText(CValue* out, const char* text) {
  if (!out) return;
  out->Clear();
  out->SetText(text);
}

}  // namespace

bool CRightsEditView::EditsPasswords() const {
  return m_pOwner && m_pOwner->m_pCaller && m_pOwner->m_pCaller->m_number == kPanelWindow;
}

// OnColumn returns an empty text for the same cell, so neither stored nor typed passwords appear;
// other columns stay readable.
bool CRightsEditView::HidesTypedText() {
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!table || !EditsPasswords()) return false;
  const int column = table->m_curCol;
  return column >= 0 && column < table->GetColumnCount() &&
         table->m_columns[static_cast<std::size_t>(column)].m_setNumber == kLevelSet;
}

bool CRightsEditView::AddRecord(bool, int*) {
  CUserHandler* users = CUserHandler::Get();
  if (!AdministratorLoggedIn(users)) return false;
  CDbTable& t = *users->m_pTable;
  CValue next;
  if (!t.NextNumber(nullptr, false, &next, 1)) return false;
  const std::string code(plat::Trim(next.Deref().PlainText()));
  // A code past "99" would not fit the field and would repeat another's.
  if (!TwoDigits(code)) {
    ShowMessage(nullptr, kMsgBadUserCode);
    return false;
  }
  t.SetFieldText(users->FieldNumber(CUserHandler::R_CODE), code);
  if (!users->CheckPassword(true, nullptr)) return false;
  users->MakeFullRights();
  return true;
}

void CRightsEditView::OnColumn(int setNumber, CValue* out, CValue* in, bool) {
  if (setNumber != kLevelSet || !m_pOwner || !m_pOwner->m_pCaller) {
    SetText(out, "1");
    return;
  }
  CUserHandler* users = CUserHandler::Get();
  if (!users || !users->m_pTable) return;
  CDbTable& t = *users->m_pTable;
  const std::string code(plat::Trim(t.GetFieldString(users->FieldNumber(CUserHandler::R_CODE))));
  const bool rowIsAdministrator = code == "00";
  // One method serves both directions: a missing or empty input value asks for the cell's text,
  // anything else is stored.
  const bool reading = !in || in->Deref().Type() == VT_EMPTY;
  CWndBase& caller = *m_pOwner->m_pCaller;

  if (EditsPasswords()) {
    if (reading) {
      SetText(out, "");
      return;
    }
    if (!AdministratorLoggedIn(users)) return;
    const std::string text = in->Deref().String();
      if (!users->CheckPassword(true, text.c_str())) return;
    // Row "00" is the login account itself, so the handler's kept password must follow the field
    // just written.
    if (rowIsAdministrator)
      users->m_keptPassword =
          std::string(plat::TrimRight(t.GetFieldString(users->FieldNumber(CUserHandler::UPASS))));
    return;
  }

  if (reading) {
    const int level = users->CheckAccess(caller.m_number, false, false);
    SetText(out, level >= 3 ? "3" : level == 2 ? "2" : "1");
    if (rowIsAdministrator) SetSysVarLogical(SysVar::OnlySet, true);
    return;
  }
  if (!AdministratorLoggedIn(users)) return;
  // The administrator's level cannot be lowered, whichever level was typed.
  if (rowIsAdministrator) {
    ShowMessage(nullptr, kMsgFullAccess);
    return;
  }
  const std::string level(plat::Trim(in->Deref().PlainText()));
  if (level.empty()) return;
  if (!TwoDigits(code)) {
    ShowMessage(nullptr, kMsgBadUserCode);
    return;
  }
  const int c = std::stoi(code);
  // A window may carry a rights number of its own, which then replaces its window number, so
  // windows with the same number share one pair of bits.
  const int d = caller.m_rightsNumber != 0 ? caller.m_rightsNumber : caller.m_number;
  // The bits lie in pairs, shifted by the user's code. Code "05" and window 14 without a rights
  // number give 5 + 28 + 99 = 132 for viewing and 133 for editing.
  const int view = c + 2 * d + 99, edit = c + 2 * d + 100;
  if (c < 1 || d < 0 || edit > CUserHandler::kRightsBits) {
    ShowMessage(nullptr, kMsgRightsRange);
    return;
  }
  const int rightsField = users->FieldNumber(CUserHandler::U_FRW);
  CValue rights;
  t.GetField(rightsField, &rights);
  // Bit c, the user's own code, must be set in the field; otherwise full rights are built first
  // and only this window's pair is changed in them.
  if (rights.Deref().Type() != VT_BITS || !rights.Deref().TestBit(c)) rights = users->MakeFullRights();
  CValue& bits = rights.Deref();
  const unsigned char on = 1, off = 0;
  // "1" clears both bits, "2" sets view and clears edit, "3" sets both.
  bits.PutBit(view, level[0] != '1' ? &on : &off);
  bits.PutBit(edit, level[0] == '3' ? &on : &off);
  t.PutField(rightsField, &bits);
}
