// Replacing old accounts of the whole journal by the chart's table of
// replacement accounts, and undoing the last replacement, over the example
// March 2004.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "acct/JournalHandler.h"
#include "acct/JournalView.h"
#include "core/SysVars.h"
#include "platform/CodePage.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/Path.h"
#include "platform/Text.h"
#include "tests/acct/example_fixture.h"
#include "wnd/TblWnd.h"

using namespace accttest;

namespace {

// Runs the replacement of accounts and its undo through the journal's handler and compares the
// postings before and after as lines of text. The chart's rows say what to replace, the journal's
// old-account columns remember what was there, and undo works from those columns. This fixture
// does not hold the journal open: postings are read in a scope that closes on return, because the
// replacement refuses to run while the journal is in use elsewhere.
class ReplaceTest : public ExampleOrgTest {
 protected:
  void SetUp() override {
    ExampleOrgTest::SetUp();
    if (HasFatalFailure()) return;
    ui_->ClearRecords();
  }
  CJournalHandler& J() { return *dynamic_cast<CJournalHandler*>(GetTable(30)->m_pHandler); }

  // A chart row's replacement columns.
  void SetReplacement(const std::string& account, bool inc, const std::string& debit,
                      const std::string& credit) {
    // INC marks the row as taking part; an empty D_CNT or C_CNT leaves that side of the postings
    // alone.
    CTableUseScope s(25, 1);
    ASSERT_TRUE(s.Open(false));
    CDbTable& c = *GetTable(25);
    std::string key = account;
    // The exact seek compares the whole key, so "60.1" must be padded to the five characters of
    // the account: "60.1 ".
    key.resize(5, ' ');
    ASSERT_TRUE(c.Seek(key, false, tbl::kSeekExact)) << account;
    c.SetFieldTextByName("INC", inc ? "T" : "F");
    c.SetFieldTextByName("D_CNT", debit);
    c.SetFieldTextByName("C_CNT", credit);
    ASSERT_TRUE(c.Commit(true));
  }
  // "key/npp D (OD) C (OC)" of every posting whose sides or old sides name
  // one of the accounts, in order 1.
  std::vector<std::string> Postings(const std::vector<std::string>& accounts) {
    std::vector<std::string> out;
    CTableUseScope s(30, 1);
    if (!s.Open(false)) return out;
    CDbTable& t = *GetTable(30);
    auto f = [&](const char* name) { return std::string(plat::Trim(t.GetFieldStringByName(name))); };
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
      bool named = false;
      for (const char* field : {"D_COUNT", "C_COUNT", "OD_COUNT", "OC_COUNT"})
        for (const std::string& a : accounts) named = named || f(field) == a;
      if (named)
        out.push_back(f("B_CODE") + "/" + f("NPP") + " " + f("D_COUNT") + " (" + f("OD_COUNT") + ") " +
                      f("C_COUNT") + " (" + f("OC_COUNT") + ")");
    }
    return out;
  }
  std::string FileBytes(const char* path) {
    // Binary mode keeps the bytes as they are on disk, so equal strings mean equal files.
    std::ifstream in(plat::DiskPath(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    // Messages are kept in the ANSI code page, while the expected texts in this source are plain
    // UTF-8 literals.
    for (const auto& m : ui_->messages) out.push_back(plat::AnsiToUtf8(m.text));
    return out;
  }
  bool Run(bool replace, plat::MsgResult answer = plat::MsgResult::Yes) {
    ui_->ClearRecords();
    // The question waits for an answer, so one has to be queued before the call. Earlier messages
    // are dropped first, and Texts then shows this run alone.
    ui_->messageAnswers.push_back(answer);
    return J().ReplaceAccounts(replace);
  }
};

// The same closing text is shown after a replacement and after an undo.
const char* const kReplaced =
    "Счета были успешно заменены. Не забудьте изменить План Счетов и перенести остатки с января до "
    "текущего месяца.";

TEST_F(ReplaceTest, ADebitReplacementTakesTheNewAccountAndKeepsTheOld) {
  SetReplacement("60.1", true, "60.2", "");
  const std::vector<std::string> before = Postings({"60.1", "60.2"});
  // The stored monthly figures are taken before the run to show later that only postings are
  // rewritten, as the closing message tells the user.
  const std::string months = FileBytes("C:\\WORK\\2004\\MREST.DBF") + FileBytes("C:\\WORK\\2004\\MTURN.DBF");
  ASSERT_TRUE(Run(true));
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Заменить счета в Журнале Проводок на новые в соответствии с Таблицей Замены Счетов?",
                         kReplaced}));
  const std::vector<std::string> after = Postings({"60.1", "60.2"});
  // The account list names both the old and the new account, so a replaced posting still appears
  // and the size must not change.
  ASSERT_EQ(after.size(), before.size());
  int replaced = 0, kept = 0;
  for (const std::string& p : after) {
    // Two debits moved to 60.2 with 60.1 remembered beside it; eight postings keep 60.1 with no
    // old account, since the credit replacement was empty.
    if (p.find(" 60.2 (60.1) ") != std::string::npos) ++replaced;
    if (p.find(" 60.1 ()") != std::string::npos && p.find(" (60.1) ") == std::string::npos) ++kept;
  }
  EXPECT_EQ(replaced, 2);
  EXPECT_EQ(kept, 8);
  EXPECT_NE(std::find(after.begin(), after.end(), "103050007/ 60.2 (60.1) 51 ()"), after.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "103170013/ 60.2 (60.1) 51 ()"), after.end());
  EXPECT_EQ(FileBytes("C:\\WORK\\2004\\MREST.DBF") + FileBytes("C:\\WORK\\2004\\MTURN.DBF"), months);

  // Undone, and a second undo changes nothing.
  ASSERT_TRUE(Run(false));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Отменить последнюю замену счетов в Журнале Проводок?", kReplaced}));
  EXPECT_EQ(Postings({"60.1", "60.2"}), before);
  // The first undo used up the remembered accounts, so the second still asks and succeeds but
  // finds nothing to put back.
  ASSERT_TRUE(Run(false));
  EXPECT_EQ(Postings({"60.1", "60.2"}), before);
}

TEST_F(ReplaceTest, OnlyTheLastReplacementIsUndone) {
  SetReplacement("60.1", true, "60.2", "");
  ASSERT_TRUE(Run(true));
  // 60.1 is switched off before the second run, leaving 62.1 as the row this test has marked, this
  // time for the credit side.
  SetReplacement("60.1", false, "60.2", "");
  SetReplacement("62.1", true, "", "62.2");
  ASSERT_TRUE(Run(true));
  const std::vector<std::string> second = Postings({"60.2", "62.2"});
  EXPECT_NE(std::find(second.begin(), second.end(), "103150011/ 51 () 62.2 (62.1)"), second.end());
  EXPECT_NE(std::find(second.begin(), second.end(), "103240016/ 51 () 62.2 (62.1)"), second.end());
  // The first run's debit stays replaced, without its old account.
  EXPECT_NE(std::find(second.begin(), second.end(), "103050007/ 60.2 () 51 ()"), second.end());
  ASSERT_TRUE(Run(false));
  const std::vector<std::string> undone = Postings({"60.2", "62.2"});
  // The second run cleared the old accounts left by the first, so undo has nothing to restore for
  // 60.2. The 62.2 postings went back to 62.1 and drop out of this list.
  EXPECT_EQ(undone, (std::vector<std::string>{"103050007/ 60.2 () 51 ()", "103170013/ 60.2 () 51 ()"}));
}

TEST_F(ReplaceTest, ARefusalOrAJournalOpenElsewhereChangesNothing) {
  SetReplacement("60.1", true, "60.2", "");
  const std::vector<std::string> before = Postings({"60.1", "60.2"});
  EXPECT_FALSE(Run(true, plat::MsgResult::No));
  EXPECT_EQ(Postings({"60.1", "60.2"}), before);

  // The host has to exist before the window is opened, and being declared first it outlives the
  // window, which is closed below.
  plat::ScopedHeadlessFrameHost host;
  ASSERT_TRUE(app_->LoadWindowsRegister());
  ASSERT_TRUE(app_->OpenWindow(CJournalView::kWindow, nullptr, false));
  SetSysVarLogical(SysVar::IsMono, false);
  EXPECT_FALSE(Run(true));
  EXPECT_EQ(Texts().back(),
            "Журнал Проводок открыт в других окнах или на других рабочих местах: закройте его и повторите замену");
  // The refused run must leave the single-user flag as it found it.
  EXPECT_FALSE(SysVarLogical(SysVar::IsMono));
  app_->GetWindow(CJournalView::kWindow)->Close();
  EXPECT_EQ(Postings({"60.1", "60.2"}), before);
}

}  // namespace
