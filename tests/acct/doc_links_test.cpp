// A document's links: re-keying it for a new date, the test of its link to
// the journal, and the removal of its entry in the document register.
#include <gtest/gtest.h>

#include "acct/DocLinks.h"
#include "db/TableRegistry.h"
#include "platform/StringTable.h"
#include "tests/acct/acct_fixture.h"
#include "tests/acct/journal_fixture.h"

namespace accttest {
namespace {

const std::vector<TestField> kDocFields = {
    {"B_CODE", "C", 9, 0}, {"ISCONT", "L", 1, 0}, {"ISPREP", "L", 1, 0}};

// Gives the register's link key of a document: "51", "1" and its B_CODE.
class DocHandler : public CTblHandler {
 public:
  using CTblHandler::CTblHandler;
  // Answers mode 3 only; a null or other mode gives no key. Record 1 of Docs gives "511103050012",
  // which has to equal an N_KEY of the register for the entry to be found.
  bool GetLinkKey(CValue* mode, CValue* result, CValue*) override {
    if (!mode || mode->Deref().GetInt() != 3) return false;
    *result = CValue("511" + m_pTable->GetFieldStringByName("B_CODE"));
    return true;
  }
};

class DocLinksTest : public AcctTest {
 protected:
  // The three records differ in their flags: the first has only ISPREP, the second ISCONT and
  // ISPREP, the third neither. The tests pick their case by record number.
  CDbTable* Docs(CTblHandler* handler = nullptr) {
    CDbTable* t = Base(51, "DOCS", kDocFields,
                       {{{"B_CODE", "103050012"}, {"ISPREP", "T"}},
                        {{"B_CODE", "103050013"}, {"ISCONT", "T"}, {"ISPREP", "T"}},
                        {{"B_CODE", "103050014"}}},
                       "B_CODE", handler);
    // The handler is constructed before the table exists, with a null table, so it is tied to it
    // here; GetLinkKey reads B_CODE through this pointer.
    if (handler) handler->m_pTable = t;
    return t;
  }
  // The document register (base 57) with its third order on N_KEY; not open.
  void Register57(const std::vector<Row>& rows) {
    // The two indexes on NAME only fill the first two places, so that the N_KEY index comes third.
    MakeTable("C:\\DREG.DBF", {{"N_KEY", "C", 20, 0}, {"NAME", "C", 10, 0}}, rows);
    MakeIndex("C:\\DREG.DBF", "C:\\DREG.NTX", "NAME");
    MakeIndex("C:\\DREG.DBF", "C:\\DREG_.NTX", "NAME");
    MakeIndex("C:\\DREG.DBF", "C:\\DREG__.NTX", "N_KEY");
    Register(57, "DREG", nullptr)->m_ownIndexCount = 3;
  }
  // Whether the register's records are deleted, in natural order.
  std::vector<bool> RegisterDeleted() {
    std::vector<bool> out;
    CDbTable t;
    // A separate handle with its own alias is used, so that looking does not open base 57 itself,
    // whose open state the tests check. If the file cannot be opened the list is empty, which
    // matches none of the expected lists.
    if (!t.Open("C:\\DREG.DBF", "DREGCHK", false, true, 0)) return out;
    for (long r = 1; r <= t.GetRecCount(); ++r) {
      t.GoTo(r);
      out.push_back(t.IsDeleted());
    }
    t.Close();
    return out;
  }
  static void Go(CDbTable* t, long record) { t->GoTo(record); }
};

// Only the date part of the key changes: "103050012" moved to 7 November becomes "41107" and
// "0012". The other two records show the refusals, and each must leave B_CODE as it was.
TEST_F(DocLinksTest, AnUnlinkedDocumentGetsTheKeyOfItsNewDateWithItsNumber) {
  CDbTable* t = Docs();
  Go(t, 1);
  EXPECT_TRUE(RekeyDocumentCode(t, Date(2004, 11, 7)));
  EXPECT_EQ(t->GetFieldStringByName("B_CODE"), "411070012");
  Go(t, 2);  // linked to the journal: nothing moves without the journal
  EXPECT_FALSE(RekeyDocumentCode(t, Date(2004, 11, 7)));
  EXPECT_EQ(t->GetFieldStringByName("B_CODE"), "103050013");
  CValue blank;
  blank.SetBlankDate();
  Go(t, 3);
  EXPECT_FALSE(RekeyDocumentCode(t, blank));
  EXPECT_EQ(t->GetFieldStringByName("B_CODE"), "103050014");
}

TEST_F(DocLinksTest, ABaseWithoutACodeKeyIsLeftAlone) {
  CDbTable* t = Base(62, "PLAIN", {{"NAME", "C", 10, 0}}, {{{"NAME", "one"}}}, "NAME", nullptr);
  Go(t, 1);
  // This base has no B_CODE to compare, so the whole record buffer is kept to show that no byte
  // changed.
  const std::string before = t->GetBuffer();
  EXPECT_FALSE(RekeyDocumentCode(t, Date(2004, 11, 7)));
  EXPECT_EQ(t->GetBuffer(), before);
}

// The show argument governs the message, not the answer: record 2 is linked either way. A base
// without the ISCONT field counts as not linked and gives no warning.
TEST_F(DocLinksTest, TheLinkTestWarnsOnceForALinkedDocument) {
  CDbTable* docs = Docs();
  CDbTable* plain = Base(62, "PLAIN", {{"NAME", "C", 10, 0}}, {{{"NAME", "one"}}}, "NAME", nullptr);
  struct Case {
    CDbTable* base;
    long record;
    bool show;
    bool linked;
    std::size_t messages;
  } cases[] = {{docs, 2, true, true, 1}, {docs, 2, false, true, 0},
               {docs, 1, true, false, 0}, {plain, 1, true, false, 0}};
  for (const Case& c : cases) {
    ui_->ClearRecords();
    Go(c.base, c.record);
    EXPECT_EQ(CheckIsCont(c.base, c.show), c.linked);
    ASSERT_EQ(ui_->messages.size(), c.messages);
    if (c.messages) {
      EXPECT_EQ(ui_->messages[0].text, plat::LoadString(829));
      EXPECT_EQ(ui_->messages[0].icon, plat::MsgIcon::Warning);
    }
  }
}

// Record 3 has ISPREP false although the register does hold its key. The flag is decided first, so
// the call succeeds, the entry stays and base 57 is not left open.
TEST_F(DocLinksTest, AFalseFlagSucceedsWithoutTakingTheRegister) {
  CDbTable* t = Docs(new DocHandler(nullptr));
  Register57({{{"N_KEY", "511103050014"}}});
  Go(t, 3);
  EXPECT_TRUE(ClearDocumentLink(t, t->FieldIndex("ISPREP")));
  EXPECT_FALSE(GetTable(57)->IsOpen());
  EXPECT_EQ(RegisterDeleted(), std::vector<bool>{false});
}

// Record 1 has ISPREP set, so the call gets past the flag and needs the link key, which only a
// handler can give.
TEST_F(DocLinksTest, ABaseWithoutAHandlerCannotGiveItsLink) {
  CDbTable* t = Docs();
  Register57({});
  Go(t, 1);
  EXPECT_FALSE(ClearDocumentLink(t, t->FieldIndex("ISPREP")));
}

// A missing entry is not an error, but the flag is cleared only together with a deletion, so it
// stays set here.
TEST_F(DocLinksTest, AKeyWithoutAnEntrySucceedsAndKeepsTheFlag) {
  CDbTable* t = Docs(new DocHandler(nullptr));
  Register57({{{"N_KEY", "511103050099"}}});
  Go(t, 1);
  EXPECT_TRUE(ClearDocumentLink(t, t->FieldIndex("ISPREP")));
  EXPECT_TRUE(t->GetLogicalByName("ISPREP"));
  EXPECT_EQ(RegisterDeleted(), std::vector<bool>{false});
}

// The entry of another document comes first, so a deletion that ignored the key would hit the
// wrong record.
TEST_F(DocLinksTest, TheEntryIsDeletedAndTheFlagCleared) {
  CDbTable* t = Docs(new DocHandler(nullptr));
  Register57({{{"N_KEY", "511103050099"}}, {{"N_KEY", "511103050012"}}});
  Go(t, 1);
  EXPECT_TRUE(ClearDocumentLink(t, t->FieldIndex("ISPREP")));
  EXPECT_FALSE(t->GetLogicalByName("ISPREP"));
  EXPECT_EQ(RegisterDeleted(), (std::vector<bool>{false, true}));
  EXPECT_FALSE(GetTable(57)->IsOpen());  // the scope gave it back
}

// A document linked to the example's journal moves with its operation.
class LinkedDocumentTest : public JournalTest {
 protected:
  // Points base 47 at a small table with one document whose key is also the key of a journal
  // operation. Alias, index count and path must be in place before the scope opens the base, since
  // the open uses them.
  CDbTable* LinkedDocument(const std::string& key) {
    MakeTable("C:\\WORK\\DOCS.DBF", kDocFields, {{{"B_CODE", key}, {"ISCONT", "T"}}});
    MakeIndex("C:\\WORK\\DOCS.DBF", "C:\\WORK\\DOCS.NTX", "B_CODE");
    CDbTable* d = GetTable(47);  // the payments, a base with documents of operations
    d->m_alias = "DOCS";
    d->m_ownIndexCount = 1;
    EXPECT_TRUE(EvalCompileBlock("|n| Net_Dir + 'DOCS'", d->m_pathCode));
    docs_ = std::make_unique<CTableUseScope>(47, 1);
    EXPECT_TRUE(docs_->Open(false));
    d->GoTop();
    return d;
  }
  static CValue On(int y, int m, int d) {
    CValue v;
    v.SetDate(y, m, d);
    return v;
  }
  void TearDown() override {
    // The scope holds base 47 open, so it goes before the base fixture takes its surroundings
    // down.
    docs_.reset();
    JournalTest::TearDown();
  }
  std::unique_ptr<CTableUseScope> docs_;
};

// The journal and the document have to agree afterwards: the old key is gone from the journal, the
// new one is there once, and B_CODE equals it.
TEST_F(LinkedDocumentTest, ALinkedDocumentTakesTheKeyItsOperationMovedTo) {
  CDbTable* d = LinkedDocument("103170013");
  EXPECT_TRUE(RekeyDocumentCode(d, On(2004, 3, 18)));
  EXPECT_EQ(d->GetFieldStringByName("B_CODE"), "103180013");
  EXPECT_EQ(CountKey("103170013"), 0);
  EXPECT_EQ(CountKey("103180013"), 1);
}

TEST_F(LinkedDocumentTest, ARefusedMoveKeepsTheDocumentsKey) {
  CDbTable* d = LinkedDocument("103170013");
  // A journal holds one year: a date of another year moves nothing.
  EXPECT_FALSE(RekeyDocumentCode(d, On(2005, 3, 18)));
  EXPECT_EQ(d->GetFieldStringByName("B_CODE"), "103170013");
  EXPECT_EQ(CountKey("103170013"), 1);
}

}  // namespace
}  // namespace accttest
