// The document register: entry numbers, deleting entries and their links,
// and the sections' totals.
#include <gtest/gtest.h>

#include <string>

#include "acct/DocLinks.h"
#include "acct/DocRegHandler.h"
#include "acct/NAccountHandler.h"
#include "acct/NAccountTree.h"
#include "app/DocNumHandler.h"
#include "platform/StringTable.h"
#include "tests/acct/doc_fixture.h"
#include "tests/acct/index_keys.h"

namespace accttest {
namespace {

// Runs the register's handlers against real tables: a test changes an entry, a counter or a link,
// then reads back the records and flags that should have followed. SetUp opens bases 57, 56 and 58
// together in one scope, on top of what DocTest prepares, and the helpers work on whichever record
// is current in those bases. Order therefore matters: AddEntry or NewEntry leaves the new entry
// current, and the field writes or Delete that follow rely on it. TearDown drops the scope before
// the base fixture is taken down.
class DocRegTest : public DocTest {
 public:
  void SetUp() override {
    DocTest::SetUp();
    if (HasFatalFailure()) return;
    reg_ = std::make_unique<CTableUseScope>();
    for (auto [base, order] : {std::pair{57, 1}, {56, 2}, {58, 1}}) reg_->Add(base, order);
    ASSERT_TRUE(reg_->Open(false));
  }
  void TearDown() override {
    reg_.reset();
    DocTest::TearDown();
  }

  static CDbTable& Reg() { return *GetTable(57); }
  static CDocRegHandler& Entries() { return *dynamic_cast<CDocRegHandler*>(Reg().m_pHandler); }
  static CNAccountHandler& Sections() { return *dynamic_cast<CNAccountHandler*>(GetTable(56)->m_pHandler); }
  static std::string RF(const char* field) { return std::string(plat::Trim(Reg().GetFieldStringByName(field))); }

  // A new entry through the handler; its number, "<refused>" without one.
  static std::string NewEntry() {
    if (!Reg().Append(false, true, nullptr, nullptr)) return "<refused>";
    return RF("B_CODE");
  }
  static void AddEntry(const std::string& code, const std::string& node, const std::string& sum) {
    ASSERT_TRUE(Reg().AppendBlank());
    Reg().SetFieldTextByName("B_CODE", code);
    // N_KEY is not set here, so an entry made by this helper has no document until the test writes
    // a link into it.
    Reg().SetFieldTextByName("NODE", node);
    Reg().SetFieldTextByName("D_SUM", sum);
    ASSERT_TRUE(Reg().Commit(true));
  }
  // Every section's total as "NODE=sum" lines.
  static std::string Totals() {
    CDbTable& t = *GetTable(58);
    std::string out;
    t.SetOrder(1);
    for (t.GoTop(); !t.IsEof(); t.Skip())
      if (!t.IsDeleted()) out += std::string(plat::Trim(t.GetFieldRaw(0))) + "=" + t.GetFieldString(1) + "\n";
    return out;
  }

 protected:
  std::unique_ptr<CTableUseScope> reg_;
};

TEST_F(DocRegTest, TheDeliveredEntriesKeysAreTheIndexesAndTheirLinksFindRegisteredDocuments) {
  for (int order : {1, 2, 3}) ExpectHandlerKeysMatchTheIndex(Reg(), Entries(), order, 5);
  Reg().SetOrder(1);
  for (Reg().GoTop(); !Reg().IsEof(); Reg().Skip()) {
    const std::string link = RF("N_KEY");
    // A link is three characters of prefix and then the document's own key: "5112004000003" splits
    // into "511" and "2004000003", year 2004 and code 000003.
    ASSERT_EQ(link.substr(0, 3), "511");
    ASSERT_TRUE(Doc().Seek(link.substr(3), true, tbl::kSeekExact)) << link;
    EXPECT_TRUE(L("ISPREP")) << link;
    EXPECT_EQ(RF("P_DOC"), Docs().GetDocumentText(true, true, true)) << link;
  }
}

TEST_F(DocRegTest, ANewEntryIsNumberedByItsDateAcrossTheYear) {
  struct Case {
    int defaultDay;           // of May 2004, 0 for no default date
    const char* fixture;      // an entry there first, "" for none
    const char* number;
  };
  // In 205200006 the digits 0520 are 20 May and 0006 is the running number, the next after the
  // five delivered entries. With a blank date the number falls on 15 March. The last case has 0006
  // occupied beforehand, so numbering has to step on to 0007.
  for (const Case& c : {Case{20, "", "205200006"}, Case{0, "", "103150006"},
                        Case{0, "103150006", "103150007"}}) {
    SCOPED_TRACE(std::to_string(c.defaultDay) + "/" + c.fixture);
    if (c.defaultDay) Entries().m_defaultDate.SetDate(2004, 5, c.defaultDay);
    else Entries().m_defaultDate.SetBlankDate();
    if (*c.fixture) AddEntry(c.fixture, "00010001", "1");
    EXPECT_EQ(NewEntry(), c.number);
    // The counter goes back, so that every case starts after the five.
    CTableUseScope counters(17, 1);
    ASSERT_TRUE(counters.Open(false));
    CDbTable& n = *GetTable(17);
    // The key is "PBK" padded to ten characters plus the year. One counter serves the year, which
    // is why the May entry goes on from the March ones.
    ASSERT_TRUE(n.Seek("PBK       2004", false));
    n.SetFieldTextByName("D_LAST", "5");
    ASSERT_TRUE(n.Commit(true));
    // The new entry is still the current record of base 57, since the counter's work moved only
    // base 17. The fixture entry of the last case stays.
    Reg().Delete();
  }
}

TEST_F(DocRegTest, AnEntryWithoutANumberIsRefused) {
  {
    // The day's numbers are used up.
    CTableUseScope counters(17, 1);
    ASSERT_TRUE(counters.Open(false));
    CDbTable& n = *GetTable(17);
    ASSERT_TRUE(n.Seek("PBK       2004", false));
    // The running part of a number has four digits, so after 9999 there is no next one to give.
    n.SetFieldTextByName("D_LAST", "9999");
    ASSERT_TRUE(n.Commit(true));
  }
  EXPECT_EQ(NewEntry(), "<refused>");
  ASSERT_FALSE(ui_->messages.empty());
  EXPECT_EQ(ui_->messages.back().text, plat::LoadString(kMsgNoMoreNumbers));
  // The refusal must not leave a half-made blank record behind, so the live entries are counted
  // again.
  long live = 0;
  for (Reg().GoTop(); !Reg().IsEof(); Reg().Skip()) live += Reg().IsDeleted() ? 0 : 1;
  EXPECT_EQ(live, 5);
}

TEST_F(DocRegTest, DeletingAnEntryClearsItsDocumentsFlagAndDeletingTheDocumentRemovesTheEntry) {
  Reg().SetOrder(1);
  ASSERT_TRUE(Reg().Seek("103190004", true, tbl::kSeekExact));
  ASSERT_TRUE(Reg().Delete());
  ASSERT_TRUE(StandOn("000004"));
  EXPECT_FALSE(L("ISPREP"));

  ASSERT_TRUE(StandOn("000003"));
  ASSERT_TRUE(L("ISPREP"));
  // The opposite direction: clearing the link behind ISPREP has to remove the entry found by its
  // key in order 3, while the document's record itself remains.
  ASSERT_TRUE(ClearDocumentLink(&Doc(), Doc().FieldIndex("ISPREP")));
  EXPECT_FALSE(L("ISPREP"));
  Reg().SetOrder(3);
  EXPECT_FALSE(Reg().Seek("5112004000003", true, tbl::kSeekExact));
  // The flag must not stay set once the two-way clean-up is over.
  EXPECT_FALSE(Entries().m_noCheck);
}

TEST_F(DocRegTest, AnEntryOfAMissingBaseOrKeyIsDeletedAndTouchesNothing) {
  // The first link has a prefix other than 511; the second has the right prefix but no document
  // 999999. Deleting must succeed for both, and the five real documents keep their flag.
  for (const char* link : {"9912004000001", "5112004999999"}) {
    SCOPED_TRACE(link);
    AddEntry("103010009", "0002", "1");
    Reg().SetFieldTextByName("N_KEY", link);
    ASSERT_TRUE(Reg().Commit(true));
    EXPECT_TRUE(Reg().Delete());
    for (const char* code : {"000001", "000002", "000003", "000004", "000005"}) {
      ASSERT_TRUE(StandOn(code));
      EXPECT_TRUE(L("ISPREP")) << code;
    }
  }
}

TEST_F(DocRegTest, TheSectionsTotalTheirEntriesAndTheirSubsections) {
  ASSERT_TRUE(Sections().FillResults(3, 3));
  // A section's code begins with its parent's, and the parent adds up its children: 153400 +
  // 147500 = 300900. Section 0002 has no entries and still gets a row.
  EXPECT_EQ(Totals(), "0001=300900.00\n00010001=153400.00\n00010002=147500.00\n0002=0.00\n");
  // A second run over a shared base keeps one row a section.
  ASSERT_TRUE(Sections().FillResults(-1, -1));
  EXPECT_EQ(Totals(), "0001=300900.00\n00010001=153400.00\n00010002=147500.00\n0002=0.00\n");
  // Another month, and a last month before the first.
  ASSERT_TRUE(Sections().FillResults(5, 3));
  EXPECT_EQ(Totals(), "0001=0.00\n00010001=0.00\n00010002=0.00\n0002=0.00\n");
  auto* tree = dynamic_cast<CNAccountTree*>(GetTable(56)->m_pTreeSource);
  ASSERT_NE(tree, nullptr);
  // The tree is shared by later users of base 56, so the run has to leave its mode at 0 and its
  // collected sums empty.
  EXPECT_EQ(tree->m_mode, 0);
  EXPECT_TRUE(tree->m_totals.empty());
}

TEST_F(DocRegTest, ASharedTotalsBaseKeepsOneRowASection) {
  // The scope is released first because the wish for sharing is set before the base is opened
  // again; m_shared then shows what the opening really gave.
  reg_.reset();
  CDbTable& totals = *GetTable(58);
  totals.m_sharedWanted = true;
  reg_ = std::make_unique<CTableUseScope>();
  for (auto [base, order] : {std::pair{57, 1}, {56, 2}, {58, 1}}) reg_->Add(base, order);
  ASSERT_TRUE(reg_->Open(false));
  ASSERT_TRUE(totals.m_shared);
  ASSERT_TRUE(Sections().FillResults(3, 3));
  ASSERT_TRUE(Sections().FillResults(3, 3));
  EXPECT_EQ(Totals(), "0001=300900.00\n00010001=153400.00\n00010002=147500.00\n0002=0.00\n");
}

}  // namespace
}  // namespace accttest
