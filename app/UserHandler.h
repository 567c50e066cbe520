#pragma once
// CUserHandler: the handler of base 8, the users. It keeps the logged-in
// user (code, name, the stored form of the password and the rights taken at
// login); the system variables User_Code and User_Name only mirror it, so a
// formula that writes them logs no one in. The administrator is exactly the
// code "00"; any other code that is not two digits has no rights.
//
// The rights set is a bit field of 400 bits (bits count from 1). For user
// code c and a window's rights item d: bit c says the user has rights at
// all, bit c + 2d + 99 that the window may be viewed, bit c + 2d + 100 that
// it may be edited.
#include <array>
#include <cstdint>
#include <string>

#include "core/Value.h"
#include "db/TblHandler.h"

class CUserHandler : public CTblHandler {
 public:
  enum Field : int { R_CODE, UNAME, UPASS, U_FRW, INUSE, kFieldCount };
  static constexpr int kBase = 8;
  static constexpr int kUsersWindow = 14;
  static constexpr int kRightsBits = 400;
  static constexpr int kFullRightsItems = 99;

  explicit CUserHandler(CDbTable* table);
  // The handler of base 8 in the registry, or null.
  static CUserHandler* Get();

  void BindFields() override;
  bool GetRawFields(std::vector<std::string>* names) override;

  // set false: the logged-in user changes the password (the old one is
  // asked first unless it is empty). set true: stores text (null: the empty
  // password) into the current record, which the caller commits.
  bool CheckPassword(bool set, const char* text);
  // Whether text is the password of the current record or of the logged-in user.
  bool VerifyPassword(const std::string& text, bool fromRecord);
  bool IsEmptyPassword(bool fromRecord) { return VerifyPassword(std::string(), fromRecord); }
  // Asks for a password; false when cancelled (an accepted empty text is an answer).
  bool AskPassword(std::string* out, bool isNew, const char* suffix);
  bool Logout();
  // Lets the user choose who logs in (windowNumber 0: the plain choice; the
  // administrator's path from a window otherwise) and logs that user in
  // only after the password was checked.
  bool Login(int windowNumber);
  // Logs the user of code in (Login's last steps, the choice made): false,
  // with the previous login kept, when the code is missing, its stored
  // password unreadable, or the password asked is wrong or cancelled.
  bool LoginAs(const std::string& code);
  // 1 no access (message 777 when showMessage), 2 view only, 3 full; for
  // the logged-in user or the base's current record.
  int CheckAccess(int windowNumber, bool showMessage, bool currentUser);
  // The full rights of the current record's user, written into its U_FRW
  // (not committed).
  CValue MakeFullRights();

  bool LoggedIn() const { return !m_userCode.empty(); }
  bool IsAdministrator() const { return m_userCode == "00"; }
  const std::string& UserCode() const { return m_userCode; }
  const std::string& UserName() const { return m_userName; }
  // Puts the logged-in user back into User_Code and User_Name.
  void MirrorUser() const;
  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

  std::array<std::int16_t, kFieldCount> m_fields{};
  std::string m_keptPassword;  // the stored form, never the password
  CValue m_keptRights;

 private:
  int Access(int windowNumber, bool currentUser);
  std::string RecordText(Field f) const;

  std::string m_userCode;
  std::string m_userName;
};

// "Не удалось сохранить пароль: нет источника случайных чисел"
inline constexpr int kMsgNoSalt = 1530;
// "Неправильный пароль!"
inline constexpr int kMsgWrongPassword = 775;
// "У Вас нет доступа для работы в этом режиме!..."
inline constexpr int kMsgNoAccess = 777;
