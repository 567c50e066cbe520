// The exchange files of the journal window over the example March 2004:
// selected postings written with their documents into the set in DIR_TMP,
// added to it, and read back as new operations of the journal.
#include <gtest/gtest.h>

#include "acct/AcctSettings.h"
#include "acct/JournalView.h"
#include "core/Files.h"
#include "tests/acct/journal_window_fixture.h"

using namespace accttest;

namespace {

// Sends the three exchange commands to the journal window and follows postings out to the copy in
// C:\TMP\OBMEN and back. The numbers are the window commands that start a new set, add to it and
// read it in. Select marks the postings that Command then sends out, CopyRecords looks into the
// files of the set, and CountKey, Stand and Totals check the journal. A set has to exist before an
// import can bring anything in, made either by the first command or by hand with MakeTable.
constexpr int kFresh = 33149, kAdd = 33150, kImport = 33151;

class ExchangeTest : public JournalWindowTest {
 protected:
  // The live records of a copy in the set, each as its fields' trimmed
  // texts by name.
  std::vector<std::map<std::string, std::string>> CopyRecords(const std::string& name) {
    std::vector<std::map<std::string, std::string>> out;
    CDbTable t;
    // A file that won't open gives an empty list, just like one without records; where the
    // difference matters the test also asks FileExists.
    if (!t.Open("C:\\TMP\\OBMEN\\" + name, "PEEK", false, true, 0)) return out;
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
      std::map<std::string, std::string> r;
      // Values are compared as text, so a logical field reads "T" or "F" and a number has no
      // padding. Asking a record for a field it lacks adds an empty text under that name.
      for (const CDbField& f : t.GetFields()) r[f.name] = std::string(plat::Trim(t.GetFieldStringByName(f.name)));
      out.push_back(r);
    }
    t.Close();
    return out;
  }
  bool Command(CTblWnd& w, int command) {
    // Clears what earlier commands recorded, so the messages read afterwards belong to this one.
    // The result tells whether the command was claimed, not whether anything was written.
    ui_->ClearRecords();
    return app_->OnWindowCommand(&w, command);
  }
  void Select(CTblWnd& w, const std::vector<std::pair<std::string, std::string>>& postings) {
    // The marks of an earlier step would otherwise go out again with the new ones.
    w.UnselectAll();
    for (const auto& [key, npp] : postings) {
      const int row = RowOf(w, key, npp);
      // A fatal check in a helper leaves the helper only; the test itself goes on with the rows
      // selected so far.
      ASSERT_GE(row, 0) << key << "/" << npp;
      w.SelectRow(row);
    }
  }
  // The postings of the journal and their total.
  std::pair<int, double> Totals() {
    int n = 0;
    double sum = 0;
    // The walk ends past the last posting, so Stand must be called again before fields are read
    // with F, N or L.
    T().SetOrder(1);
    for (T().GoTop(false); !T().IsEof(); T().Skip(1, false), ++n) sum += N("SUM_VALUE");
    return {n, sum};
  }
};

TEST_F(ExchangeTest, SelectedPostingsGoIntoTheSetAndComeBackAsNewOperations) {
  CTblWnd* w = Open(CJournalView::kWindow);
  ASSERT_NE(w, nullptr);
  Select(*w, {{"103040006", ""}, {"103040006", "01"}});
  ASSERT_TRUE(Command(*w, kFresh));
  EXPECT_EQ(Texts(), std::vector<std::string>{"Файл обмена сформирован."});
  auto journal = CopyRecords("TALM");
  ASSERT_EQ(journal.size(), 2u);
  for (auto& r : journal) {
    EXPECT_EQ(r["N_OBJ"], "0");
    EXPECT_EQ(r["TYPE"], "");
    EXPECT_EQ(r["ISPREP"], "F");
  }
  // The set has its document files even when no selected posting has a document; they exist and
  // are empty.
  EXPECT_TRUE(FileExists("C:\\TMP\\OBMEN\\KASSA.DBF"));
  EXPECT_TRUE(FileExists("C:\\TMP\\OBMEN\\PLAT.DBF"));
  EXPECT_TRUE(CopyRecords("KASSA").empty());
  EXPECT_TRUE(CopyRecords("PLAT").empty());

  Select(*w, {{"103050007", ""}});
  ASSERT_TRUE(Command(*w, kAdd));
  // Two postings from the first command and one added: the add keeps what the set already holds.
  EXPECT_EQ(CopyRecords("TALM").size(), 3u);

  ASSERT_TRUE(Command(*w, kImport));
  EXPECT_TRUE(ui_->messages.empty());
  // The first six characters of a key stay and the last three are given anew: 103040006 becomes
  // 103040027 with both its postings, and 103050007 becomes 103050028. The number runs on from one
  // operation to the next although the first six characters differ.
  EXPECT_EQ(CountKey("103040027"), 2);
  EXPECT_EQ(CountKey("103050028"), 1);
  for (auto [key, npp] : {std::pair{"103040027", ""}, {"103040027", "01"}, {"103050028", ""}}) {
    SCOPED_TRACE(std::string(key) + "/" + npp);
    ASSERT_TRUE(Stand(key, npp));
    EXPECT_EQ(F("U_CODE"), "00");
    EXPECT_EQ(N("ERR"), 0);
    EXPECT_EQ(L("ROOT"), std::string(npp).empty());
  }
  ASSERT_TRUE(Stand("103040027", "01"));
  EXPECT_EQ(F("D_COUNT"), "19.3");
  EXPECT_EQ(N("SUM_VALUE"), 9000);
  const auto [count, sum] = Totals();
  // The example journal has 49 postings, and the three from the set make 52.
  EXPECT_EQ(count, 52);
  EXPECT_NEAR(sum, 1353274.08, 0.005);
  // The import leaves no records in the set, so repeating it would not bring the same postings in
  // twice.
  EXPECT_TRUE(CopyRecords("TALM").empty());
}

TEST_F(ExchangeTest, ADocumentTravelsWithItsPostingAndKeepsTheKeyRule) {
  ASSERT_TRUE(Stand("103030004"));
  // The answer must be waiting before OpenPrimaryDoc asks its question.
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  ASSERT_TRUE(J().OpenPrimaryDoc(true));
  app_->GetWindow(33)->Close();
  CTblWnd* w = Open(CJournalView::kWindow);
  ASSERT_NE(w, nullptr);
  Select(*w, {{"103030004", ""}});
  ASSERT_TRUE(Command(*w, kFresh));
  ASSERT_EQ(CopyRecords("TALM").size(), 1u);
  auto cash = CopyRecords("KASSA");
  ASSERT_EQ(cash.size(), 1u);
  // A document's key is the nine characters of its operation followed by its own six-character
  // code: 103030004 and 000001. After the import both parts are new, 103030027 and 000002, and the
  // posting's D_DCODE must agree with them.
  EXPECT_EQ(cash[0]["B_CODE"], "103030004000001");

  ASSERT_TRUE(Command(*w, kImport));
  ASSERT_TRUE(Stand("103030027"));
  EXPECT_EQ(F("D_DCODE"), "000002");
  EXPECT_TRUE(L("D_ISDOC"));
  CTableUseScope s(37, 1);
  ASSERT_TRUE(s.Open(false));
  ASSERT_TRUE(GetTable(37)->Seek("103030027000002", false, tbl::kSeekExact));
  EXPECT_EQ(std::string(plat::Trim(GetTable(37)->GetFieldStringByName("CODE"))), "000002");
  EXPECT_TRUE(CopyRecords("KASSA").empty());
}

TEST_F(ExchangeTest, ACopyPostingIsCheckedAndLosesADocumentTheSetLacks) {
  CTblWnd* w = Open(CJournalView::kWindow);
  ASSERT_NE(w, nullptr);
  Select(*w, {{"103050007", ""}});
  ASSERT_TRUE(Command(*w, kFresh));
  {
    // Another base's copy: an unknown account and a document it did not send.
    CDbTable copy;
    ASSERT_TRUE(copy.Open("C:\\TMP\\OBMEN\\TALM", "EDIT", false, false, 0));
    copy.GoTop(false);
    copy.SetFieldTextByName("D_COUNT", "95");
    copy.SetFieldTextByName("C_ISDOC", "T");
    copy.SetFieldTextByName("C_DCODE", "000009");
    copy.SetFieldTextByName("ROOT", "F");
    // The changes have to be in the file, and the file closed, before the import opens it.
    ASSERT_TRUE(copy.Commit(true));
    copy.Close();
  }
  ASSERT_TRUE(Command(*w, kImport));
  ASSERT_TRUE(Stand("103050027"));
  EXPECT_TRUE(L("ROOT"));  // the operation's first posting, whatever the copy said
  // The posting is taken in despite the account, and the finding is kept in its ERR field.
  EXPECT_EQ(N("ERR"), 819);
  // The set has no document 000009, so both the mark and the code are cleared; otherwise the
  // posting would point to a document the journal's bases don't have.
  EXPECT_FALSE(L("C_ISDOC"));
  EXPECT_EQ(F("C_DCODE"), "");
}

TEST_F(ExchangeTest, ACopyOfAnotherFieldOrderReadsByName) {
  // Another version's copy: its fields moved about, one of its own, one missing.
  MakeTable("C:\\TMP\\OBMEN\\TALM.DBF",
            {{"CONTENTS", "C", 60, 0}, {"D_COUNT", "C", 5, 0}, {"EXTRA", "C", 10, 0}, {"SUM_VALUE", "N", 15, 2},
             {"B_CODE", "C", 9, 0}, {"C_COUNT", "C", 5, 0}, {"ROOT", "L", 1, 0}, {"NPP", "C", 2, 0},
             {"B_INC", "L", 1, 0}, {"U_CODE", "C", 2, 0}},
            {{{"CONTENTS", "Аренда"}, {"D_COUNT", "44"}, {"EXTRA", "x"}, {"SUM_VALUE", "700"},
              {"B_CODE", "103090001"}, {"C_COUNT", "60.1"}, {"ROOT", "F"}, {"NPP", "05"}, {"B_INC", "T"},
              {"U_CODE", "07"}},
             {{"CONTENTS", "НДС"}, {"D_COUNT", "19.4"}, {"SUM_VALUE", "126"}, {"B_CODE", "103090001"},
              {"C_COUNT", "60.1"}, {"ROOT", "T"}, {"B_INC", "T"}}});
  MakeIndex("C:\\TMP\\OBMEN\\TALM.DBF", "C:\\TMP\\OBMEN\\TALM.NTX", "B_CODE");
  MakeIndex("C:\\TMP\\OBMEN\\TALM.DBF", "C:\\TMP\\OBMEN\\TALM_.NTX", "U_CODE+B_CODE");
  CTblWnd* w = Open(CJournalView::kWindow);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Command(*w, kImport));
  // Both records share 103090001, so they stay one operation under a new number. Their NPP is
  // given anew by position: "05" becomes empty and the blank one becomes "01".
  EXPECT_EQ(CountKey("103090027"), 2);
  ASSERT_TRUE(Stand("103090027"));
  EXPECT_TRUE(L("ROOT"));  // the copy's ROOT is not taken over
  EXPECT_EQ(F("D_COUNT"), "44");
  EXPECT_EQ(F("C_COUNT"), "60.1");
  EXPECT_EQ(N("SUM_VALUE"), 700);
  // The copy says "07"; the imported posting belongs to the user who is logged in.
  EXPECT_EQ(F("U_CODE"), "00");
  ASSERT_TRUE(Stand("103090027", "01"));
  EXPECT_FALSE(L("ROOT"));
  EXPECT_EQ(F("D_COUNT"), "19.4");
  EXPECT_EQ(N("SUM_VALUE"), 126);
}

TEST_F(ExchangeTest, AnEmptyFolderSettingWritesNothingAndSaysNothing) {
  SetAcctSetting(AcctSetting::DIR_TMP, CValue(""));
  CTblWnd* w = Open(CJournalView::kWindow);
  ASSERT_NE(w, nullptr);
  for (int command : {kFresh, kAdd, kImport}) {
    EXPECT_TRUE(Command(*w, command));  // claimed
    EXPECT_TRUE(ui_->messages.empty()) << command;
  }
  EXPECT_FALSE(FileExists("C:\\TMP\\OBMEN\\TALM.DBF"));
  // Still the 49 postings of the example: the import added nothing.
  EXPECT_EQ(Totals().first, 49);
}

}  // namespace
