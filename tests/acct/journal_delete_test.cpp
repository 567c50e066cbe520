// Deleting postings: the operation keeps a first posting, a document's base
// learns that its operation lost its first posting, documents go with their
// postings, and the sheet no longer holds what was deleted.
#include "tests/acct/journal_fixture.h"

using namespace accttest;

namespace {

// A handler on base 51 that notes each link request.
class LinkRecorder : public CTblHandler {
 public:
  // Copies the texts at the time of the call, so a later change to the caller's values does not
  // alter the record. Returning true accepts the request.
  bool GetLinkKey(CValue* mode, CValue* result, CValue* argument) override {
    calls.push_back({mode->Deref().GetInt(), result->Deref().String(), argument->Deref().String()});
    return true;
  }
  struct Call {
    int mode;
    std::string type, key;
    // Lets EXPECT_EQ compare whole lists of calls.
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
};

class JournalDeleteTest : public JournalTest {
 public:
  LinkRecorder& RegisterBase51() {
    // Table numbers start at 0, so 52 tables are needed before number 51 can be attached or
    // titled.
    SetTableCount(52);
    auto* recorder = new LinkRecorder;
    Attach(51, recorder);
    GetTable(51)->m_title = std::string("Реестр документов"_w);
    return *recorder;
  }
  // The NPP and ROOT of each posting of key, in order 1.
  std::vector<std::pair<std::string, bool>> Operation(const std::string& key) {
    // Seek finds the first posting of the key, and the walk ends at another key or at the end of
    // the base. An unknown key gives an empty list. The cursor and order 1 are left changed, so
    // callers must stand anew.
    std::vector<std::pair<std::string, bool>> out;
    T().SetOrder(1);
    if (T().Seek(key, false))
      for (; !T().IsEof() && F("B_CODE") == key; T().Skip(1, false)) out.emplace_back(F("NPP"), L("ROOT"));
    return out;
  }
};

}  // namespace

TEST_F(JournalDeleteTest, DeletingTheFirstPostingHandsTheOperationToTheNext) {
  RecordingSheet& sheet = LinkSheet();
  ASSERT_TRUE(Stand("103040006"));
  const long deleted = T().GetRecNo();
  ASSERT_TRUE(T().Delete());
  // The next posting was changed on the way, yet the cursor is back on the deleted record.
  EXPECT_EQ(T().GetRecNo(), deleted);
  // The new first posting gets ROOT but keeps its number 01, and the others are not renumbered.
  EXPECT_EQ(Operation("103040006"),
            (std::vector<std::pair<std::string, bool>>{{"01", true}, {"02", false}, {"03", false}}));
  EXPECT_EQ(sheet.calls, (std::vector<Seen>{{false, 50000, "41.1", "60.1", "00030001", "00010001", 100, 0, true}}));
}

TEST_F(JournalDeleteTest, DeletingTheFirstPostingOfADocumentsOperationDetachesItAndTellsTheBaseOnce) {
  LinkRecorder& base51 = RegisterBase51();
  // An empty npp starts with the terminating zero, so the first round gives ROOT "T" and the
  // others "F".
  for (const char* npp : {"", "01", "02"})
    AddPosting({{"B_CODE", "103260099"}, {"ROOT", *npp ? "F" : "T"}, {"NPP", npp}, {"N_OBJ", "51"},
                {"TYPE", "INV7"}, {"SUM_VALUE", "1.00"}, {"D_COUNT", "62.1"}, {"C_COUNT", "90.1"}});
  ASSERT_TRUE(Stand("103260099"));
  ASSERT_TRUE(T().Delete());
  for (T().Seek("103260099", false); !T().IsEof() && F("B_CODE") == "103260099"; T().Skip(1, false)) {
    EXPECT_DOUBLE_EQ(N("N_OBJ"), 0);
    EXPECT_EQ(F("TYPE"), "");
  }
  // Two postings are detached, but the base hears of it once, with the type they had before TYPE
  // was cleared.
  EXPECT_EQ(base51.calls, (std::vector<LinkRecorder::Call>{{1, "INV7", "103260099"}}));
  EXPECT_EQ(Operation("103260099"), (std::vector<std::pair<std::string, bool>>{{"01", true}, {"02", false}}));
}

TEST_F(JournalDeleteTest, APostingTakesItsDocumentAlongWithoutAQuestion) {
  MakeDocumentBase({{{"CODE", "000001"}, {"DOC_NUM", "1"}, {"B_CODE", "103030004000001"}},
                    {{"CODE", "000002"}, {"DOC_NUM", "2"}, {"B_CODE", "103030005000002"}}});
  ASSERT_TRUE(Stand("103030004"));
  GiveDebitDocument("000001");
  ASSERT_TRUE(T().Delete());
  // Changing a side's account asks about its document first, while deleting the posting does not.
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(Documents(), std::vector<std::string>{"103030005000002"});
}

TEST_F(JournalDeleteTest, UnlinkingDeletesTheDocumentsPostingsAndKeepsAFirstPosting) {
  RegisterBase51();
  ASSERT_TRUE(Stand("103310018"));
  T().SetFieldTextByName("N_OBJ", "51");
  ASSERT_TRUE(T().Commit(true));
  ASSERT_TRUE(Stand("103310018", "02"));
  T().SetFieldTextByName("N_OBJ", "51");
  ASSERT_TRUE(T().Commit(true));
  // The first posting and number 02 were marked as belonging to base 51 and go. Number 01 was not,
  // so it stays and becomes the first.
  ASSERT_TRUE(J().UnlinkJournal("103310018", 51));
  EXPECT_EQ(Operation("103310018"), (std::vector<std::pair<std::string, bool>>{{"01", true}}));
  // Nothing of base 51 is left here, and the next key has no postings at all: both count as
  // success.
  EXPECT_TRUE(J().UnlinkJournal("103310018", 51));
  EXPECT_TRUE(J().UnlinkJournal("103290000", 51));
  EXPECT_EQ(CountKey("103310018"), 1);
}

TEST_F(JournalDeleteTest, TheSecondJournalDeletesWithoutAnyOfThis) {
  CTableUseScope s(50, 1);
  ASSERT_TRUE(s.Open(false));
  CDbTable& t = *GetTable(50);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(t.Append(false, false, nullptr, nullptr));
  auto* second = dynamic_cast<CJournalHandler*>(t.m_pHandler);
  ASSERT_NE(second, nullptr);
  RecordingSheet sheet(&t);
  second->SetSheetLink(&sheet);
  t.GoTop(false);
  EXPECT_TRUE(t.Delete());
  // The sheet is a local object, so the handler must let go of it before the test ends.
  second->SetSheetLink(nullptr);
  EXPECT_TRUE(sheet.calls.empty());
  t.GoTop(false);
  // ROOT is set here because each blank append to base 50 opens an operation of its own, not
  // because the deletion passed it on.
  EXPECT_TRUE(t.GetLogicalByName("ROOT"));
  EXPECT_EQ(std::string(plat::TrimRight(t.GetFieldStringByName("B_CODE"))), "103150000");
}

TEST_F(JournalDeleteTest, AnOperationWithoutAFirstPostingDeletesWhatItFinds) {
  AddPosting({{"B_CODE", "103260098"}, {"NPP", "01"}});
  AddPosting({{"B_CODE", "103260098"}, {"NPP", "02"}});
  ASSERT_TRUE(Stand("103260098", "01"));
  ASSERT_TRUE(T().Delete());
  // Without a first posting to replace, 02 is not promoted and keeps ROOT off.
  EXPECT_EQ(Operation("103260098"), (std::vector<std::pair<std::string, bool>>{{"02", false}}));
}
