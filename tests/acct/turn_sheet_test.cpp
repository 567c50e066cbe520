// The turnover and balance sheet over the worked example: April 2024 from
// the journal, kept in step with the journal while linked, and closed into
// the monthly tables.
#include <fstream>
#include <iterator>
#include <set>

#include "acct/AcctPlanTree.h"
#include "acct/AcctSettings.h"
#include "acct/Balance.h"
#include "acct/CorrHandler.h"
#include "acct/JournalHandler.h"
#include "acct/MonthRestHandler.h"
#include "acct/TurnSheetHandler.h"
#include "acct/TurnoverHandler.h"
#include "tests/acct/sheet_fixture.h"

namespace accttest {
namespace {

// Columns passed to Rows for base 40. Rows joins the values with a bar in this order, so the
// expected texts below depend on it: key, kind, opening debit and credit, turnovers, closing debit
// and credit.
const std::vector<const char*> kSheetFields = {"NODE", "WDOP", "D_REST1", "C_REST1",
                                               "D_ACC", "C_ACC", "D_SALDO", "C_SALDO"};
// The pair columns of base 39. D_UPCOUNT and C_UPCOUNT hold ** for a top account and the group's
// number for a sub-account, as 60 does for 60.1.
const std::vector<const char*> kCorrFields = {"D_COUNT", "D_UPCOUNT", "C_COUNT", "C_UPCOUNT", "D_SUM"};

// A closing is the opening plus the turnover of its own side less the other: 50 gives 2000 + 4000
// - 1200 = 4800. Group 60 keeps its sub-accounts' sides apart, 2200 from 60.2 and 1500 from 60.1,
// and isn't netted to 700. The ** row adds the top accounts without their sub-accounts: 4000 +
// 10000 + 5700 = 19700.
const std::vector<std::string> kAprilSheet = {
    "**|4|23000.00|23000.00|19700.00|19700.00|28500.00|28500.00",
    "50|1|2000.00|0.00|4000.00|1200.00|4800.00|0.00",
    "51|1|20000.00|0.00|10000.00|8500.00|21500.00|0.00",
    "60|4|1000.00|6000.00|5700.00|0.00|2200.00|1500.00",
    "60.1|3|0.00|6000.00|4500.00|0.00|0.00|1500.00",
    "60.2|3|1000.00|0.00|1200.00|0.00|2200.00|0.00",
    "80|2|0.00|17000.00|0.00|10000.00|0.00|27000.00"};

// A posting adds one pair between top accounts and a second one for a sub-account in it, so the
// four postings give six rows. The 4500 from 51 to 60.1 stands under 60 and again under 60.1. The
// rows are in the order they were first met, not sorted by account.
const std::vector<std::string> kAprilPairs = {
    "50|**|51|**|4000.00",   "60|**|51|**|4500.00",  "60.1|60|51|**|4500.00",
    "60|**|50|**|1200.00",   "60.2|60|50|**|1200.00", "51|**|80|**|10000.00"};

class TurnSheetTest : public SheetTest {
 protected:
  // Binary mode keeps line-end bytes as they are on disk, so two results can be compared byte for
  // byte.
  std::string Bytes(const std::string& path) {
    std::ifstream in(Disk(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every test starts from the same switches: the sheet comes from the journal, accounts are
  // checked, and correspondences are gathered. The example's files are written before the handlers
  // are touched. A test that needs another mode changes the switch itself before calling Rebuild.
  void SetUp() override {
    SheetTest::SetUp();
    WriteWorkedExample();
    SetAcctSetting(AcctSetting::Rec_Main, CValue(false));
    SetAcctSetting(AcctSetting::Ctrl_Talm, CValue(true));
    Sheet().m_analytic = false;
    Sheet().m_source = false;
    Sheet().m_control = true;
    Sheet().m_corr = true;
  }
  // The link goes before the base fixture tears the tables down, so the journal isn't left
  // pointing at a sheet handler during that work. The table and its handler are tested first,
  // since a failed SetUp or a test may leave either out.
  void TearDown() override {
    if (CDbTable* j = GetTable(30); j && j->m_pHandler)
      if (auto* h = dynamic_cast<CJournalHandler*>(j->m_pHandler)) h->SetSheetLink(nullptr);
    SheetTest::TearDown();
  }
  CTurnSheetHandler& Sheet() { return Handler<CTurnSheetHandler>(40); }
  CJournalHandler& Journal() { return Handler<CJournalHandler>(30); }

  // The sheet built and linked, with bases 30, 39 and 40 held open as a
  // sheet window holds them.
  void BuildLinked() {
    // The link is set before the build, so this also shows that a successful Rebuild keeps it; a
    // failed one drops it. The ASSERT lines leave just this helper, and the calling test goes on
    // after a failure.
    Open({40, 39, 30, 25, 26});
    Journal().SetSheetLink(&Sheet());
    ASSERT_TRUE(Sheet().Rebuild(false, -1, -1));
    ASSERT_EQ(Rows(40, kSheetFields), kAprilSheet);
  }
  // Stands the journal on the posting of key.
  void OnPosting(const std::string& key) {
    // ApplyPosting works on the journal's current record, so tests call this before taking a
    // posting out. Order 1 has to be selected before Seek, because the seek goes by the active
    // index.
    CDbTable& j = T(30);
    j.SetOrder(1);
    ASSERT_TRUE(j.Seek(key, true, tbl::kSeekExact)) << key;
  }
  // Leaves the new posting as the current record, ready for ApplyPosting(true). In these tests the
  // commit alone isn't relied on to bring the sheet up to date.
  void AppendPosting(const Row& row) {
    CDbTable& j = T(30);
    ASSERT_TRUE(j.AppendBlank());
    for (const auto& [name, text] : row) j.SetFieldTextByName(name, text);
    ASSERT_TRUE(j.Commit(true));
  }
  // The rows of base 35 of a month as N_COUNT|D_REST1|C_REST1|D_ACC|C_ACC|D_SALDO|C_SALDO.
  std::map<std::string, std::string> Month(const std::string& month) {
    // The month must have two digits, because its text and the bar are cut off as three
    // characters. The row "04|50|2000.00|0.00|..." becomes key "50" with "2000.00|0.00|..." as its
    // value. If an account came twice in a month, the later row would replace the earlier one.
    std::map<std::string, std::string> out;
    for (const std::string& row : Rows(35, {"B_MONTH", "N_COUNT", "D_REST1", "C_REST1", "D_ACC",
                                            "C_ACC", "D_SALDO", "C_SALDO"}))
      if (row.starts_with(month + "|")) {
        const std::string rest = row.substr(3);
        out[rest.substr(0, rest.find('|'))] = rest.substr(rest.find('|') + 1);
      }
    return out;
  }
  // Pairs each posting's key with its error number, in journal order; 0 means the last build found
  // nothing wrong with it.
  std::vector<std::string> Errors() { return Rows(30, {"B_CODE", "ERR"}); }
};

TEST_F(TurnSheetTest, TheSheetOfAMonthIsBuiltFromTheJournal) {
  Open({40, 39, 30});
  // The two -1 bounds stand for the working period, April here; a test that wants another month
  // passes its number twice, as in Rebuild(false, 3, 3).
  ASSERT_TRUE(Sheet().Rebuild(false, -1, -1));
  EXPECT_EQ(Rows(40, kSheetFields), kAprilSheet);
  EXPECT_EQ(Rows(39, kCorrFields), kAprilPairs);
  for (const std::string& row : Errors()) EXPECT_TRUE(row.ends_with("|0")) << row;
  EXPECT_FALSE(Sheet().m_errors);
  // The walk gives its trees back idle.
  auto& chartTree = *T(25).m_pTreeSource;
  EXPECT_EQ(chartTree.m_mode, 0);
  EXPECT_TRUE(dynamic_cast<CAcctPlanTree&>(chartTree).m_accumulators.empty());
}

TEST_F(TurnSheetTest, ALinkedSheetFollowsEveryChangeOfAPosting) {
  BuildLinked();
  // The amount of posting 1 from 4,000 to 4,400.
  OnPosting("204020001");
  // The old amount has to be taken out before the field is changed, because ApplyPosting reads the
  // record as it stands. After the edit it would subtract 4400 where 4000 had been added.
  ASSERT_TRUE(Sheet().ApplyPosting(false));
  T(30).SetFieldTextByName("SUM_VALUE", "4400.00");
  ASSERT_TRUE(T(30).Commit(true));
  ASSERT_TRUE(Sheet().ApplyPosting(true));
  std::vector<std::string> changed = kAprilSheet;
  // The total's turnovers rise by 400 to 20100 while its closings stay at 28500: 50 gains 400 and
  // 51 loses 400, and both close on the debit side.
  changed[0] = "**|4|23000.00|23000.00|20100.00|20100.00|28500.00|28500.00";
  changed[1] = "50|1|2000.00|0.00|4400.00|1200.00|5200.00|0.00";
  changed[2] = "51|1|20000.00|0.00|10000.00|8900.00|21100.00|0.00";
  EXPECT_EQ(Rows(40, kSheetFields), changed);
  std::vector<std::string> pairs = kAprilPairs;
  pairs[0] = "50|**|51|**|4400.00";
  EXPECT_EQ(Rows(39, kCorrFields), pairs);
}

TEST_F(TurnSheetTest, ANewPostingChangesItsAccountsTheirGroupAndTheTotal) {
  BuildLinked();
  AppendPosting(Posting("204300006", "60.1", "50", "300.00"));
  ASSERT_TRUE(Sheet().ApplyPosting(true));
  std::vector<std::string> changed = kAprilSheet;
  // The 300 leaves both closings of the total. The debit side loses it through 50 (4800 to 4500)
  // and the credit side through 60.1 (1500 to 1200), so both become 28200.
  changed[0] = "**|4|23000.00|23000.00|20000.00|20000.00|28200.00|28200.00";
  changed[1] = "50|1|2000.00|0.00|4000.00|1500.00|4500.00|0.00";
  changed[3] = "60|4|1000.00|6000.00|6000.00|0.00|2200.00|1200.00";
  changed[4] = "60.1|3|0.00|6000.00|4800.00|0.00|0.00|1200.00";
  EXPECT_EQ(Rows(40, kSheetFields), changed);
  std::vector<std::string> pairs = kAprilPairs;
  // The pair of 60 and 50 exists already and grows from 1200 to 1500, while 60.1 with 50 is new
  // and gets a row at the end.
  pairs[3] = "60|**|50|**|1500.00";
  pairs.push_back("60.1|60|50|**|300.00");
  EXPECT_EQ(Rows(39, kCorrFields), pairs);
  // A rebuild of the month gives the same sheet.
  ASSERT_TRUE(Sheet().Rebuild(false, -1, -1));
  EXPECT_EQ(Rows(40, kSheetFields), changed);
}

// A linked sheet must leave out the same postings as a build does, or it would drift from what a
// rebuild gives. Leaving one out isn't a failure: ApplyPosting still returns true, and both bases
// keep their rows.
TEST_F(TurnSheetTest, PostingsTheBuildLeavesOutChangeNothing) {
  struct Case {
    const char* what;
    Row posting;  // appended, then taken out and added
  } cases[] = {
      {"excluded", Posting("204300007", "50", "51", "100.00", "F")},
      {"a group under control", Posting("204300008", "60", "51", "100.00")},
      {"an empty account under control", Posting("204300009", "50", "", "100.00")},
      {"an unknown account under control", Posting("204300010", "55", "51", "100.00")},
      {"a zero amount", Posting("204300011", "50", "51", "0.00")},
  };
  BuildLinked();
  for (const Case& c : cases) {
    // The postings pile up in the journal from case to case, but the expected rows stay those of
    // April because none of them counts.
    AppendPosting(c.posting);
    EXPECT_TRUE(Sheet().ApplyPosting(true)) << c.what;
    EXPECT_EQ(Rows(40, kSheetFields), kAprilSheet) << c.what;
    EXPECT_EQ(Rows(39, kCorrFields), kAprilPairs) << c.what;
  }
  // Out and in again without a change.
  OnPosting("204090002");
  // This posting is the sole source of the pairs of 60 and 60.1 with 51, so taking it out brings
  // them to zero. The lists are compared in order, so the pairs must come back in their old
  // places.
  ASSERT_TRUE(Sheet().ApplyPosting(false));
  ASSERT_TRUE(Sheet().ApplyPosting(true));
  EXPECT_EQ(Rows(40, kSheetFields), kAprilSheet);
  EXPECT_EQ(Rows(39, kCorrFields), kAprilPairs);
}

TEST_F(TurnSheetTest, ASheetWhoseBaseIsClosedDropsTheLink) {
  BuildLinked();
  Close();
  {
    // Opens the journal alone, so a posting can be reached while base 40 is closed. ApplyPosting
    // then has no sheet to write to, returns false and unlinks itself so that later postings don't
    // try again.
    CTableUseScope journal(30, 1);
    ASSERT_TRUE(journal.Open(false));
    ASSERT_FALSE(T(40).IsOpen());
    OnPosting("204020001");
    EXPECT_FALSE(Sheet().ApplyPosting(false));
    EXPECT_EQ(Journal().GetSheetLink(), nullptr);
  }
  Open({40});
  // The refused call took nothing out: the stored sheet still counts the 4000 of posting 1.
  EXPECT_EQ(Rows(40, kSheetFields), kAprilSheet);
}

TEST_F(TurnSheetTest, ANewHandlerOfTheSheetTakesTheOldOneOutOfTheJournal) {
  Journal().SetSheetLink(&Sheet());
  // Gives base 40 a fresh handler in place of the linked one. The journal's link is a plain
  // pointer to the old object, so it has to be cleared as part of the replacement.
  ASSERT_TRUE(app_->CreateTableHandler(&T(40)));
  EXPECT_EQ(Journal().GetSheetLink(), nullptr);
}

TEST_F(TurnSheetTest, UnderControlPostingsWithWrongAccountsGetTheirErrorsAndStayOut) {
  Close();
  WriteJournal("2024", {Posting("204020001", "50", "51", "4000.00"),
                        Posting("204030002", "60", "51", "100.00"),
                        Posting("204040003", "50", "", "100.00"),
                        Posting("204050004", "55", "51", "100.00"),
                        Posting("204060005", "60", "51", "100.00")});
  Open({40, 39, 30});
  ASSERT_TRUE(Sheet().Rebuild(false, -1, -1));
  // Under control a group such as 60 gets 820, an empty account 818 and an account outside the
  // chart 819. A posting with an error is left out entirely, its valid side included.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"204020001|0", "204030002|820", "204040003|818",
                                                "204050004|819", "204060005|820"}));
  EXPECT_TRUE(Sheet().m_errors);
  // Just the first posting counts. Debit closings are 6000 for 50, 16000 for 51 and 1000 for 60.2,
  // again 23000, because the 4000 moved between two debit accounts.
  EXPECT_EQ(Rows(40, kSheetFields)[0], "**|4|23000.00|23000.00|4000.00|4000.00|23000.00|23000.00");
  // Without control an unknown account adds to no row and a group to its own.
  Sheet().m_control = false;
  ASSERT_TRUE(Sheet().Rebuild(false, -1, -1));
  EXPECT_FALSE(Sheet().m_errors);
  // The credit of 51 now takes 4000 and three postings of 100, those against 60 twice and 55 once.
  // The posting with the empty credit adds nothing here, so 51 closes at 20000 - 4300 = 15700.
  EXPECT_EQ(Rows(40, kSheetFields)[2], "51|1|20000.00|0.00|0.00|4300.00|15700.00|0.00");
}

TEST_F(TurnSheetTest, ABuildThatCannotRunGivesFalseAndDropsTheLink) {
  Open({30});
  Journal().SetSheetLink(&Sheet());
  // The values just outside the range 1 to 12. A refused build has dropped the link, so it is set
  // again before the next round and the cases below.
  for (int month : {0, 13}) {
    EXPECT_FALSE(Sheet().Rebuild(false, month, month)) << month;
    EXPECT_EQ(Journal().GetSheetLink(), nullptr);
    Journal().SetSheetLink(&Sheet());
  }
  // A shared sheet would be appended on top of the old one.
  T(40).m_sharedWanted = true;
  ui_->ClearRecords();
  EXPECT_FALSE(Sheet().Rebuild(false, -1, -1));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(plat::AnsiToUtf8(ui_->messages[0].text),
            "База OSV должна быть открыта монопольно: оборотная ведомость не построена");
  EXPECT_EQ(Journal().GetSheetLink(), nullptr);
  T(40).m_sharedWanted = false;
  {
    CTableUseScope sheet(40, 1);
    ASSERT_TRUE(sheet.Open(false));
    // No build has succeeded in this test so far, so an empty base shows that the refusal came
    // before the first row was written.
    EXPECT_EQ(T(40).GetRecCount(), 0);
  }
  // Esc during the pass.
  for (int i = 0; i < 150; ++i) AppendPosting(Posting("20415" + std::to_string(1000 + i), "50", "51", "1.00"));
  Journal().SetSheetLink(&Sheet());
  // 27 is the code of Esc. It is queued beforehand because Rebuild doesn't return to the test
  // until the pass has ended or been broken off.
  ui_->pendingKeys.push_back(27);
  EXPECT_FALSE(Sheet().Rebuild(false, -1, -1));
  EXPECT_EQ(Journal().GetSheetLink(), nullptr);
}

TEST_F(TurnSheetTest, ClosingAMonthWritesItIntoTheMonthlyTablesAndCarriesItOn) {
  // CloseMonth needs no open bases and no earlier Rebuild: it builds April itself, stores it in
  // bases 35 and 36, writes the openings of May and moves the working period there.
  ASSERT_TRUE(Sheet().CloseMonth());
  EXPECT_EQ(g_pPeriod->m_year, 2024);
  EXPECT_EQ(g_pPeriod->m_month, 5);
  Open({35, 36});
  EXPECT_EQ(Rows(36, {"B_MONTH", "D_COUNT", "C_COUNT", "D_SUM"}),
            (std::vector<std::string>{"04|50|51|4000.00", "04|60|51|4500.00", "04|60.1|51|4500.00",
                                      "04|60|50|1200.00", "04|60.2|50|1200.00", "04|51|80|10000.00"}));
  const auto april = Month("04");
  EXPECT_EQ(april.at("ITOGO"), "23000.00|23000.00|19700.00|19700.00|28500.00|28500.00");
  EXPECT_EQ(april.at("50"), "2000.00|0.00|4000.00|1200.00|4800.00|0.00");
  EXPECT_EQ(april.at("60"), "1000.00|6000.00|5700.00|0.00|2200.00|1500.00");
  EXPECT_EQ(april.at("80"), "0.00|17000.00|0.00|10000.00|0.00|27000.00");
  // Six accounts and the total, which base 35 keeps under ITOGO where the sheet has **.
  EXPECT_EQ(april.size(), 7u);
  const std::map<std::string, std::string> may = {
      {"ITOGO", "28500.00|28500.00|0.00|0.00|0.00|0.00"}, {"50", "4800.00|0.00|0.00|0.00|0.00|0.00"},
      {"51", "21500.00|0.00|0.00|0.00|0.00|0.00"},       {"60", "2200.00|1500.00|0.00|0.00|0.00|0.00"},
      {"60.1", "0.00|1500.00|0.00|0.00|0.00|0.00"},      {"60.2", "2200.00|0.00|0.00|0.00|0.00|0.00"},
      {"80", "0.00|27000.00|0.00|0.00|0.00|0.00"}};
  // April's closings have become May's openings, for example 2200 and 1500 for group 60. Turnovers
  // and closings stay zero until May itself is closed.
  EXPECT_EQ(Month("05"), may);
  Close();

  // April again from the monthly tables.
  SetAcctSetting(AcctSetting::Rec_Main, CValue(true));
  // The close has moved the period to May, so it has to be set back before -1 can mean April
  // again.
  SetMonth(2024, 4);
  Sheet().m_source = true;
  Open({40, 39});
  ASSERT_TRUE(Sheet().Rebuild(false, -1, -1));
  EXPECT_EQ(Rows(40, kSheetFields), kAprilSheet);
  const auto pairs = Rows(39, kCorrFields);
  // Compared as multisets: the pairs read from the monthly table must be the same, duplicates
  // counted, but their order is left open.
  EXPECT_EQ(std::multiset<std::string>(pairs.begin(), pairs.end()),
            std::multiset<std::string>(kAprilPairs.begin(), kAprilPairs.end()));
}

TEST_F(TurnSheetTest, TheCloseWritesTheWorkingMonthWhateverTheSheetHeld) {
  // A sheet of March without correspondences, and a posting made while no
  // sheet was linked.
  Open({40, 39, 30});
  Sheet().m_corr = false;
  ASSERT_TRUE(Sheet().Rebuild(false, 3, 3));
  AppendPosting(Posting("204300006", "60.1", "50", "300.00"));
  Close();
  // The close can't use the sheet as it stands, which is March without pairs. It builds April
  // anew, so the unlinked 300 is counted, and the seventh row of base 36 shows that pairs are
  // gathered although m_corr was off.
  ASSERT_TRUE(Sheet().CloseMonth());
  Open({35, 36});
  EXPECT_EQ(Month("04").at("ITOGO"), "23000.00|23000.00|20000.00|20000.00|28200.00|28200.00");
  EXPECT_EQ(Month("05").at("60.1"), "0.00|1200.00|0.00|0.00|0.00|0.00");
  EXPECT_EQ(Rows(36, {"B_MONTH", "D_COUNT", "C_COUNT", "D_SUM"}).size(), 7u);
}

TEST_F(TurnSheetTest, OnlyAMonthIsClosed) {
  const auto before35 = Bytes(("C:\\WORK\\2024\\MREST.DBF"));
  const auto before36 = Bytes(("C:\\WORK\\2024\\MTURN.DBF"));
  g_pPeriod->SetPeriod(0, 2, 0, false, true);
  ui_->ClearRecords();
  // The period set above is not a single month, so the close is refused without a message.
  // Comparing bytes instead of rows would also show a changed file header or deletion mark.
  EXPECT_FALSE(Sheet().CloseMonth());
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(Bytes(("C:\\WORK\\2024\\MREST.DBF")), before35);
  EXPECT_EQ(Bytes(("C:\\WORK\\2024\\MTURN.DBF")), before36);
}

TEST_F(TurnSheetTest, ClosingDecemberAsksWhetherToCarryIntoTheNextYear) {
  Close();
  WriteMonthRest("2024", {Opening("50", 100, 0, "12"), Opening("ITOGO", 100, 100, "12"),
                          Opening("80", 0, 100, "12")});
  WriteJournal("2024", {Posting("412010001", "50", "51", "40.00")});
  SetMonth(2024, 12);
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  // No stops the carry, not the close: December is stored with 50 at 100 + 40 = 140, yet the
  // result is false and the period stays at December.
  EXPECT_FALSE(Sheet().CloseMonth());
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(plat::AnsiToUtf8(ui_->messages[0].text), "Перенести остатки на следующий год?");
  EXPECT_EQ(ui_->messages[0].defaultButton, 0);
  EXPECT_EQ(g_pPeriod->m_month, 12);
  {
    Open({35});
    EXPECT_EQ(Month("12").at("50"), "100.00|0.00|40.00|0.00|140.00|0.00");
    Close();
  }
  // Yes, and Yes to the new year's missing files.
  ui_->messageAnswers = {plat::MsgResult::Yes, plat::MsgResult::Yes, plat::MsgResult::Yes};
  // The second call closes December again from the start. Its first answer accepts the carry and
  // the other two let the new year's files be made.
  EXPECT_TRUE(Sheet().CloseMonth());
  EXPECT_EQ(g_pPeriod->m_year, 2025);
  EXPECT_EQ(g_pPeriod->m_month, 1);
  Open({35});
  EXPECT_EQ(Month("01").at("50"), "140.00|0.00|0.00|0.00|0.00|0.00");
  // 51 is overdrawn by 40: the total's debit side holds -40 of it.
  EXPECT_EQ(Month("01").at("ITOGO"), "100.00|100.00|0.00|0.00|0.00|0.00");
}

TEST_F(TurnSheetTest, ClosingAnEarlierMonthAgainCarriesItsNewClosingsIntoTheNextMonth) {
  ASSERT_TRUE(Sheet().CloseMonth());
  {
    Open({30});
    AppendPosting(Posting("205100007", "50", "51", "100.00"));
    Close();
  }
  // Closes May with its 100 between 50 and 51, so the tables hold turnovers for May that the
  // second close of April will have to replace.
  ASSERT_TRUE(Sheet().CloseMonth());
  EXPECT_EQ(g_pPeriod->m_month, 6);
  SetMonth(2024, 4);
  {
    Open({30});
    AppendPosting(Posting("204300006", "60.1", "50", "300.00"));
    Close();
  }
  ASSERT_TRUE(Sheet().CloseMonth());
  Open({35, 36});
  const auto may = Month("05");
  // April's new closing, 4800 - 300, is May's opening. May's own turnover of 100 is gone from the
  // row, so May stands as not yet closed. Account 51 isn't touched by the 300 and keeps 21500.
  EXPECT_EQ(may.at("50"), "4500.00|0.00|0.00|0.00|0.00|0.00");
  EXPECT_EQ(may.at("60"), "2200.00|1200.00|0.00|0.00|0.00|0.00");
  EXPECT_EQ(may.at("60.1"), "0.00|1200.00|0.00|0.00|0.00|0.00");
  EXPECT_EQ(may.at("ITOGO"), "28200.00|28200.00|0.00|0.00|0.00|0.00");
  EXPECT_EQ(may.at("51"), "21500.00|0.00|0.00|0.00|0.00|0.00");
  // The stored pairs of May are removed as well; otherwise base 36 would still hold 100 for a
  // month whose turnovers base 35 shows as zero.
  EXPECT_EQ(Handler<CTurnoverHandler>(36).GetTurnoverSum(5, "50", "51", false, false), 0);
}

TEST_F(TurnSheetTest, BothTheChartAndThePlanGiveTheirRows) {
  WritePlan({
      {{"UP_NODE", "####"}, {"NODE", "****"}, {"ROOT", "T"}, {"TYPE_C", "3"}, {"N_NAME", "(root)"}},
      {{"UP_NODE", "****"}, {"NODE", "0001"}, {"ROOT", "T"}, {"TYPE_C", "3"},
       {"N_NAME", std::string("Контрагенты"_w)}},
      {{"UP_NODE", "0001"}, {"NODE", "00010001"}, {"ROOT", "F"}, {"TYPE_C", "3"},
       {"N_NAME", std::string("ООО \"Бета-Снаб\""_w)}},
      {{"UP_NODE", "0001"}, {"NODE", "00010002"}, {"ROOT", "F"}, {"TYPE_C", "3"}, {"A_QUANT", "T"},
       {"N_NAME", std::string("ООО \"Альфа-Техника\""_w)}},
  });
  Close();
  WriteMonthRest("2024", {Opening("50", 2000, 0), Opening("51", 20000, 0), Opening("60.1", 0, 6000),
                          Opening("60.2", 1000, 0), Opening("80", 0, 17000),
                          Opening("00010001", 0, 4000), Opening("00010002", 0, 2000)});
  Row second = Posting("204090002", "60.1", "51", "4500.00");
  second.push_back({"LD_CODE", "00010001"});
  Row third = Posting("204100003", "50", "51", "10.00");
  third.push_back({"LC_CODE", "00010002"});
  third.push_back({"C_QUANT", "3"});
  WriteJournal("2024", {Posting("204020001", "50", "51", "4000.00"), second,
                        Posting("204160003", "60.2", "50", "1200.00"),
                        Posting("204230004", "51", "80", "10000.00"), third});
  Sheet().m_control = false;
  Open({40, 39, 30});
  // With true the chart's rows come first and the plan's follow: seven accounts, then four nodes,
  // so the plan's root is at index 7.
  ASSERT_TRUE(Sheet().Rebuild(true, -1, -1));
  const auto rows = Rows(40, {"NODE", "WDOP", "D_REST1", "C_REST1", "D_ACC", "C_ACC", "D_SALDO",
                              "C_SALDO", "D_QACC", "C_QACC", "D_QSALDO", "C_QSALDO"});
  ASSERT_EQ(rows.size(), 11u);
  // The root adds up its leaves without netting them: 4500 - 4000 leaves 500 in debit on 00010001,
  // and 2000 + 10 leaves 2010 in credit on 00010002. The quantity 3 comes from the last posting.
  EXPECT_EQ(rows[7], "****|4|0.00|6000.00|4500.00|10.00|500.00|2010.00|0.000|3.000|0.000|3.000");
  EXPECT_EQ(rows[8], "0001|4|0.00|6000.00|4500.00|10.00|500.00|2010.00|0.000|3.000|0.000|3.000");
  EXPECT_EQ(rows[9], "00010001|3|0.00|4000.00|4500.00|0.00|500.00|0.00|0.000|0.000|0.000|0.000");
  EXPECT_EQ(rows[10], "00010002|3|0.00|2000.00|0.00|10.00|0.00|2010.00|0.000|3.000|0.000|3.000");
  const auto pairs = Rows(39, kCorrFields);
  ASSERT_EQ(pairs.size(), 6u) << "each posting's pairs once";
  // 4000 and 10 between 50 and 51. Had the pairs been gathered for the chart and again for the
  // plan, this would be 8020.
  EXPECT_EQ(pairs[0], "50|**|51|**|4010.00");
  EXPECT_FALSE(Sheet().m_both);
}

TEST_F(TurnSheetTest, TheSheetsKeyIsTheKeyItsIndexHolds) {
  Open({40, 30});
  ASSERT_TRUE(Sheet().Rebuild(false, -1, -1));
  CDbTable& t = T(40);
  for (t.GoTop(); !t.IsEof(); t.Skip()) {
    std::string supplied, indexed;
    ASSERT_TRUE(Sheet().SupplyKey(&supplied));
    // Switching the handler's keys off makes GetKey work the key out from the index itself. If the
    // two differed, a seek with a supplied key would miss its row. The flag is set back before
    // Skip moves on.
    t.m_handlerKeys = false;
    t.GetKey(&indexed);
    t.m_handlerKeys = true;
    EXPECT_EQ(supplied, indexed);
  }
  CBalance balance(1, 0, 0, 0, 0);
  // With true the text is a prefix and the rows under it are added: 60.1 and 60.2 give 4500 + 1200
  // = 5700. The kind starts at 1, which differs from the 4 of group 60, so a kind taken from that
  // row would show.
  Sheet().ReadBalance(&balance, "60.", true);
  EXPECT_EQ(balance.m_kind, 1) << "60.0 is no row: the kind stays";
  EXPECT_EQ(balance.m_debitTurnover, 5700);
  EXPECT_EQ(balance.m_closeDebit, 2200);
  EXPECT_EQ(balance.m_closeCredit, 1500);
  CBalance one(1, 0, 0, 0, 0);
  // With false the single row 60 is read, its kind included.
  Sheet().ReadBalance(&one, "60", false);
  EXPECT_EQ(one.m_kind, 4);
  EXPECT_EQ(one.m_openCredit, 6000);
}

}  // namespace
}  // namespace accttest
