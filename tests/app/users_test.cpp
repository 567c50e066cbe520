// Users: the stored password form, login that checks before it changes
// anything, the access rights of a window and the password change.
#include <fstream>
#include <optional>

#include "app/PasswordHash.h"
#include "app/SystemApp.h"
#include "app/UserHandler.h"
#include "db/TableUseScope.h"
#include "platform/PasswordPrompt.h"
#include "platform/Text.h"
#include "tests/app/app_fixture.h"

using namespace apptest;
using namespace plat::literals;

namespace {

// Few iterations keep the tests quick; the count travels in the form.
std::string Form(const std::string& password) {
  std::string form;
  // EXPECT is used because ASSERT needs a function that returns nothing. After a failure the
  // caller still gets whatever the form holds.
  EXPECT_TRUE(pwhash::MakeStoredForm(password, &form, 1000));
  return form;
}

std::vector<int> Rights(std::initializer_list<int> bits) { return bits; }

// Counts completed logins, so a test can show that a refused attempt did not reach this hook.
class CountingApp : public CSystemApp {
 public:
  int loggedIn = 0;
  void OnUserLoggedIn() override { ++loggedIn; }
};

class UsersTest : public AppTest {
 protected:
  struct User {
    std::string code, name, pass;
    std::vector<int> rights;
  };
  void SetUp() override {
    AppTest::SetUp();
    // Registers the users base alone. Its file is made later by WriteUsers, which each test calls
    // with its own records.
    WriteBases({Base("08", "USERS", "|n| Sys_Dir + 'USERS'")});
  }
  // Stands on the user's record while it runs f.
  template <class F>
  auto OnRecord(const std::string& code, F f) {
    // The scope lasts until f has returned, so f must read or commit all it needs from the record
    // itself. A failed Seek is reported but f still runs.
    CTableUseScope scope(8, 1);
    EXPECT_TRUE(scope.Open(false));
    EXPECT_TRUE(GetTable(8)->Seek(code, true, tbl::kSeekExact)) << code;
    return f();
  }

  // The order counts: the file and its index must exist before the bases register is loaded, and
  // only then can the handler be fetched and the rights be written through the table.
  void WriteUsers(const std::vector<User>& users) {
    std::vector<Row> rows;
    for (const User& u : users)
      rows.push_back({{"R_CODE", u.code}, {"UNAME", u.name}, {"UPASS", u.pass}, {"INUSE", "F"}});
    MakeTable("C:\\USERS.DBF",
              {{"R_CODE", "C", 3, 0}, {"UNAME", "C", 20, 0}, {"UPASS", "C", 120, 0},
               {"U_FRW", "C", 53, 0}, {"INUSE", "L", 1, 0}},
              rows);
    MakeIndex("C:\\USERS.DBF", "C:\\USERS.NTX", "R_CODE");
    ASSERT_TRUE(app_.LoadBasesRegister());
    users_ = CUserHandler::Get();
    ASSERT_NE(users_, nullptr);
    // The rights hold NUL bytes, which the text rows cannot carry.
    for (const User& u : users) {
      // Empty rights are left blank on purpose; a login treats such a record in its own way.
      if (u.rights.empty()) continue;
      CValue bits('V', CUserHandler::kRightsBits, 0);
      for (int b : u.rights) bits.SetBit(b);
      ASSERT_TRUE(OnRecord(u.code, [&] {
        GetTable(8)->SetFieldValue(users_->FieldNumber(CUserHandler::U_FRW), &bits);
        return GetTable(8)->Commit();
      }));
    }
  }
  // A field of a user's record as it is on disk.
  std::string Stored(const std::string& code, const std::string& field) {
    CTableUseScope scope(8, 1);
    EXPECT_TRUE(scope.Open(false));
    CDbTable* t = GetTable(8);
    // A missing record gets a text of its own, so it cannot be taken for an empty field.
    if (!t->Seek(code, true, tbl::kSeekExact)) return "<missing>";
    return std::string(plat::TrimRight(t->GetFieldRawByName(field)));
  }
  CountingApp app_;
  CUserHandler* users_ = nullptr;
  plat::ScriptedPasswordPrompt prompt_;
};

TEST(PasswordHashTest, SamePasswordTwiceGivesTwoFormsThatBothVerify) {
  std::string a, b;
  ASSERT_TRUE(pwhash::MakeStoredForm("секрет", &a, 1000));
  ASSERT_TRUE(pwhash::MakeStoredForm("секрет", &b, 1000));
  // Equal passwords must not be recognizable by equal forms. Each form carries its own salt, which
  // Verify reads back from it.
  EXPECT_NE(a, b);
  for (const std::string& form : {a, b}) {
    EXPECT_TRUE(pwhash::Verify("секрет", form));
    EXPECT_TRUE(pwhash::Verify("секрет  ", form + "   "));  // field padding, trailing blanks
    EXPECT_FALSE(pwhash::Verify("секре", form));
    EXPECT_FALSE(pwhash::Verify("", form));
  }
}

TEST(PasswordHashTest, EmptyPasswordHasAFormOfItsOwn) {
  std::string form;
  // No count is passed, so the prefix below checks the default of 100000 iterations. The size
  // limit of 120 is the width of the UPASS field.
  ASSERT_TRUE(pwhash::MakeStoredForm("", &form));
  EXPECT_EQ(form.rfind("PBKDF2$100000$", 0), 0u);
  EXPECT_LE(form.size(), 120u);
  EXPECT_TRUE(pwhash::Verify("", form));
  EXPECT_FALSE(pwhash::Verify("x", form));
}

TEST(PasswordHashTest, UnreadableFormsMatchNothing) {
  const std::string good = Form("");
  // "PBKDF2$" has seven characters, so the search starts behind the first $ and finds the one
  // after the count. The tail can then be joined to other counts.
  const std::string tail = good.substr(good.find('$', 7));  // "$salt$hash"
  // The forms are empty, blank or cut short, have a count that is zero, negative, too large or
  // followed by a letter, a hash of the wrong length, a prefix in lower case or a salt that is not
  // hexadecimal. The empty password fits the good form, so a refusal is due to the damage alone.
  for (const std::string& form :
       {std::string(), std::string(20, ' '), std::string("PBKDF2$"), "PBKDF2$0" + tail,
        "PBKDF2$-5" + tail, "PBKDF2$99999999999" + tail, "PBKDF2$1000x" + tail,
        good.substr(0, good.size() - 2), good + "00", "pbkdf2" + good.substr(6),
        "PBKDF2$1000$" + std::string(32, 'g') + good.substr(good.rfind('$'))}) {
    EXPECT_FALSE(pwhash::IsStoredForm(form)) << form;
    EXPECT_FALSE(pwhash::Verify("", form)) << form;
  }
}

TEST(PasswordHashTest, DeliveredAdministratorHasTheEmptyPassword) {
  std::ifstream in(std::string(TESK_SOURCE_DIR) + "/res/data/users.txt");
  std::string line, form;
  bool admin = false;
  while (std::getline(in, line)) {
    if (line == "R_CODE = 00") admin = true;
    // The prefix "UPASS = " has eight characters; the rest of the line is the form.
    if (admin && line.rfind("UPASS = ", 0) == 0) form = line.substr(8);
  }
  // Catches a file that could not be opened or has no such record, before the form is verified.
  ASSERT_FALSE(form.empty());
  EXPECT_TRUE(pwhash::Verify("", form));
}

// The bits are shifted by the user's own code c: item n is viewed with bit c + 2n + 99 and edited
// with c + 2n + 100. For window 3 that is 110 and 111 for user 05, but 111 and 112 for user 06.
TEST_F(UsersTest, AccessFollowsTheRightsOfTheRecordsUser) {
  WriteUsers({{"05", "a", Form(""), Rights({5, 110})},
              {"06", "b", Form(""), Rights({6, 111, 112})},
              {"07", "c", Form(""), Rights({117, 118})},
              {"00", "admin", Form(""), {}},
              {"0", "d", Form(""), Rights({0, 1, 2, 3, 200})},
              {"000", "e", Form(""), {}},
              {"5", "f", Form(""), Rights({5, 110, 111})},
              {"AB", "g", Form(""), {}},
              {"08", "h", Form(""), {}}});
  // Window 3 is its own rights item: view bit c + 105, edit bit c + 106.
  struct Case {
    std::string code;
    int window;
    int access;
  } cases[] = {
      {"05", 3, 2}, {"06", 3, 3}, {"07", 3, 1}, {"00", 3, 3}, {"00", 150, 3},
      {"0", 3, 1},  {"000", 3, 1}, {"5", 3, 1}, {"AB", 3, 1}, {"AB", 0, 3},
      {"AB", 1, 3}, {"07", 1, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OnRecord(c.code, [&] { return users_->CheckAccess(c.window, false, false); }),
              c.access)
        << c.code << " window " << c.window;
  // Full rights cover items 1 to 99 only; item 150 would need bit 408 of 400.
  OnRecord("08", [&] { return users_->MakeFullRights(); });
  EXPECT_EQ(OnRecord("08", [&] { return users_->CheckAccess(99, false, false); }), 3);
  EXPECT_EQ(OnRecord("08", [&] { return users_->CheckAccess(150, false, false); }), 1);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(UsersTest, NoAccessShowsTheMessageOnlyWhenAsked) {
  WriteUsers({{"07", "c", Form(""), Rights({7})}});
  // The second argument asks for the message, and the third chooses the logged-in user in place of
  // the record's. With no one logged in, access is full.
  EXPECT_EQ(users_->CheckAccess(3, true, true), 3);  // no one logged in
  ASSERT_TRUE(users_->LoginAs("07"));
  EXPECT_EQ(users_->CheckAccess(3, false, true), 1);
  EXPECT_TRUE(ui_->messages.empty());
  // The application's check goes by the logged-in user and passes the wish for a message on, so
  // this is the first call that shows one.
  EXPECT_EQ(app_.CheckAccess(3, true), 1);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, Msg(777));
}

TEST_F(UsersTest, FullRightsAreTheUsersBitAndBothBitsOfItemsUpTo99) {
  WriteUsers({{"05", "a", Form(""), {}}});
  CValue rights = OnRecord("05", [&] { return users_->MakeFullRights(); });
  std::vector<int> set;
  for (int b = 1; b <= 400; ++b)
    if (rights.TestBit(b)) set.push_back(b);
  // One bit for the user and two for each of 99 items: 1 + 2 * 99 = 199. For user 05 they begin
  // with 5, continue with 106, the view bit of item 1, and end with 303, the edit bit of item 99.
  ASSERT_EQ(set.size(), 199u);
  EXPECT_EQ(set.front(), 5);
  EXPECT_EQ(set[1], 5 + 2 + 99);
  EXPECT_EQ(set.back(), 5 + 2 * 99 + 100);
}

TEST_F(UsersTest, RightPasswordLogsInAndMirrorsTheUser) {
  WriteUsers({{"05", std::string("Петров"_w), Form(std::string("пароль"_w)), Rights({5})}});
  prompt_.answers = {std::string("пароль"_w)};
  ASSERT_TRUE(users_->LoginAs("05"));
  EXPECT_EQ(prompt_.captions, std::vector<std::string>{std::string("Пароль"_w)});
  EXPECT_EQ(users_->UserCode(), "05");
  EXPECT_EQ(SysVarText(SysVar::User_Code), "05");
  // Trimmed because the name comes from a field of fixed width.
  EXPECT_EQ(std::string(plat::TrimRight(SysVarText(SysVar::User_Name))), std::string("Петров"_w));
  EXPECT_EQ(Stored("05", "INUSE"), "T");
  EXPECT_EQ(app_.loggedIn, 1);
  ASSERT_TRUE(users_->Logout());
  EXPECT_EQ(Stored("05", "INUSE"), "F");
  EXPECT_EQ(SysVarText(SysVar::User_Code), "");
  EXPECT_FALSE(users_->LoggedIn());
}

TEST_F(UsersTest, FailedLoginKeepsThePreviousLogin) {
  WriteUsers({{"01", "first", Form(""), Rights({1})},
              {"02", "second", Form("pw"), {}},
              {"03", "blank", "", {}},
              {"04", "garbled", "PBKDF2$1$zz$zz", {}}});
  ASSERT_TRUE(users_->LoginAs("01"));
  EXPECT_TRUE(prompt_.captions.empty());  // the empty password asks nothing
  // Taken after the login and compared at the end, to show that none of the failed attempts
  // touched the rights of the user who stayed logged in.
  const std::string rights = Stored("01", "U_FRW");
  // The attempts are a wrong password, a cancelled prompt, a record without a form, one with an
  // unreadable form, and a code that does not exist.
  struct Attempt {
    std::string code;
    std::optional<std::string> answer;
  } attempts[] = {{"02", std::string("wrong")}, {"02", std::nullopt}, {"03", std::nullopt},
                  {"04", std::nullopt}, {"09", std::nullopt}};
  for (const Attempt& a : attempts) {
    prompt_.answers = {a.answer};
    EXPECT_FALSE(users_->LoginAs(a.code)) << a.code;
    EXPECT_EQ(users_->UserCode(), "01");
    EXPECT_EQ(SysVarText(SysVar::User_Code), "01");
    EXPECT_EQ(Stored("01", "INUSE"), "T");
    EXPECT_EQ(Stored("02", "INUSE"), "F");
    // User 02 has blank rights, which a successful login would fill in. They must stay blank when
    // the password is refused.
    EXPECT_EQ(Stored("02", "U_FRW"), "");
  }
  EXPECT_EQ(Stored("01", "U_FRW"), rights);
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(app_.loggedIn, 1);
}

TEST_F(UsersTest, EmptyRightsGetTheFullRightsWrittenAtLogin) {
  WriteUsers({{"05", "a", Form(""), {}}});
  ASSERT_TRUE(users_->LoginAs("05"));
  EXPECT_EQ(users_->CheckAccess(99, false, true), 3);
  // Read as a bit value and not with Stored, since the rights contain NUL bytes. Bit 5 and bit 303
  // are the first and last of the full rights of user 05.
  CValue onDisk('V', 400, 0);
  OnRecord("05", [&] { return GetTable(8)->GetFieldByName("U_FRW", &onDisk); });
  EXPECT_TRUE(onDisk.TestBit(5));
  EXPECT_TRUE(onDisk.TestBit(5 + 2 * 99 + 100));
}

TEST_F(UsersTest, WritingUserCodeGivesNoAdministratorAccess) {
  // User 05 needs at least one right here: blank rights would be filled in at login and window 3
  // would then be open.
  WriteUsers({{"05", "a", Form(""), Rights({5})}, {"00", "admin", Form("x"), {}}});
  ASSERT_TRUE(users_->LoginAs("05"));
  // Writes only the variable, as a formula could. Access and the current user come from the
  // handler, and MirrorUser later overwrites the variable with the handler's user.
  SetSysVarText(SysVar::User_Code, "00");
  EXPECT_EQ(app_.CheckAccess(3, false), 1);
  EXPECT_EQ(app_.CurrentUserCode(), "05");
  EXPECT_FALSE(users_->IsAdministrator());
  users_->MirrorUser();
  EXPECT_EQ(SysVarText(SysVar::User_Code), "05");
}

TEST_F(UsersTest, ChangingThePasswordChecksTheOldOneAndStoresTheNew) {
  WriteUsers({{"05", "a", Form("old"), Rights({5})}});
  prompt_.answers = {std::string("old")};
  ASSERT_TRUE(users_->LoginAs("05"));
  const std::string before = Stored("05", "UPASS");

  // A wrong old password shows message 775 and stores nothing, although a new one stands ready.
  prompt_.answers = {std::string("bad"), std::string("new")};
  EXPECT_FALSE(users_->CheckPassword(false, nullptr));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, Msg(775));
  // The old password is right but the new one is cancelled. Nothing is stored, and no message is
  // added, as the count of 1 further down confirms.
  prompt_.answers = {std::string("old"), std::nullopt};
  EXPECT_FALSE(users_->CheckPassword(false, nullptr));
  EXPECT_EQ(Stored("05", "UPASS"), before);
  EXPECT_TRUE(users_->VerifyPassword("old", false));

  prompt_.captions.clear();
  prompt_.answers = {std::string("old"), std::string("new")};
  ASSERT_TRUE(users_->CheckPassword(false, nullptr));
  EXPECT_EQ(prompt_.captions, (std::vector<std::string>{std::string("Пароль"_w), std::string("Новый Пароль"_w)}));
  EXPECT_TRUE(users_->VerifyPassword("new", false));
  EXPECT_EQ(ui_->messages.size(), 1u);

  // Logging in again proves the change against the stored record: the old password is refused and
  // the new one accepted.
  ASSERT_TRUE(users_->Logout());
  prompt_.answers = {std::string("old")};
  EXPECT_FALSE(users_->LoginAs("05"));
  prompt_.answers = {std::string("new")};
  EXPECT_TRUE(users_->LoginAs("05"));
}

TEST_F(UsersTest, StoringForTheRecordAcceptsTheEmptyPassword) {
  WriteUsers({{"05", "a", "", {}}});
  // The record starts without a form, which no password matches. CheckPassword puts the form of
  // the empty password into it, and the caller has to commit the record.
  OnRecord("05", [&] {
    EXPECT_TRUE(users_->CheckPassword(true, nullptr));
    return GetTable(8)->Commit();
  });
  EXPECT_TRUE(OnRecord("05", [&] { return users_->IsEmptyPassword(true); }));
  EXPECT_TRUE(users_->LoginAs("05"));
  // The captions are never cleared in this test, so the empty list covers both the storing and the
  // login.
  EXPECT_TRUE(prompt_.captions.empty());
}

}  // namespace
