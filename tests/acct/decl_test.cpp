// The declarations: every declaration calculated at once, the document sums
// added to their lines, and the results carried into the next month.
#include <gtest/gtest.h>

#include <string>

#include "acct/DeclHandler.h"
#include "acct/MonthRestHandler.h"
#include "app/Period.h"
#include "forms/RepFormTree.h"
#include "tests/acct/doc_fixture.h"

namespace accttest {
namespace {

// Keeps the declaration tree, its results, the list, the references and the month balances open
// while a test evaluates the declarations and adds sums or carries results. Outcomes are read back
// from the results base as text and from base 35 as numbers.
class DeclTest : public DocTest {
 public:
  void SetUp() override {
    DocTest::SetUp();
    if (HasFatalFailure()) return;
    decl_ = std::make_unique<CTableUseScope>();
    // The tree is opened in order 2. Tests that switch it to order 1 to find a node put 2 back
    // before they evaluate.
    for (auto [base, order] : {std::pair{42, 2}, {43, 1}, {44, 1}, {45, 1}, {35, 1}}) decl_->Add(base, order);
    ASSERT_TRUE(decl_->Open(false));
  }
  void TearDown() override {
    // The bases are released before the document fixture takes down what they stand on.
    decl_.reset();
    DocTest::TearDown();
  }

  static CDeclHandler& Decl() { return *dynamic_cast<CDeclHandler*>(GetTable(42)->m_pHandler); }
  static CDbTable& Results() { return *GetTable(43); }
  // A node's five results as "REZ|REZ2|...", "<none>" without a row.
  static std::string Result(const std::string& node) {
    if (!Decl().SeekResult(node)) return "<none>";
    std::string out;
    // Fields 1 to 5 are the results; the row found by SeekResult must still be current while they
    // are read.
    for (int n = 1; n <= 5; ++n) out += (n > 1 ? "|" : "") + Results().GetFieldString(n);
    return out;
  }
  // The first value (D_REST1) of a key's row of month in base 35, -1 without one.
  static double Balance(const std::string& key, int month) {
    CDbTable& t = *GetTable(35);
    t.SetOrder(1);
    // The key is the name filled up to 16 characters followed by the month, so the two blanks
    // inside "R001  REZ" count. An exact seek keeps a neighbouring key from passing as the one
    // wanted.
    if (!t.Seek(plat::PadRight(key, 16) + MonthText(month), false, tbl::kSeekExact)) return -1;
    return t.GetFieldDoubleByName("D_REST1");
  }

 protected:
  std::unique_ptr<CTableUseScope> decl_;
};

TEST_F(DeclTest, TheExampleDeclarationOfMarchComesToTheCreditBalanceOf68_2) {
  // The figures follow from each other: 23400 is 18% of 130000, and 23400 - 18000 = 5400, which
  // passes through the line R0010004 into the declaration itself.
  ASSERT_TRUE(Decl().Evaluate());
  struct Case {
    const char* node;
    const char* result;
  };
  for (const Case& c : {Case{"R00100010001", "130000.00|23400.00|0.00|0.00|0.00"},
                        Case{"R00100010002", "0.00|18000.00|0.00|0.00|0.00"},
                        Case{"R0010002", "5400.00|0.00|0.00|0.00|0.00"},
                        Case{"R0010003", "0.00|0.00|0.00|0.00|0.00"},
                        Case{"R0010004", "5400.00|0.00|0.00|0.00|0.00"},
                        Case{"R001", "5400.00|0.00|0.00|0.00|0.00"}})
    EXPECT_EQ(Result(c.node), c.result) << c.node;
  auto* tree = dynamic_cast<CRepFormTree*>(GetTable(42)->m_pTreeSource);
  EXPECT_EQ(tree->m_mode, 0);
  EXPECT_EQ(plat::TrimRight(AcctSettingText(AcctSetting::CUR_DOC)), "R001");
}

TEST_F(DeclTest, TheCarryStoresTheResultAndOpensTheNextMonthWithIt) {
  ASSERT_TRUE(Decl().Evaluate());
  ASSERT_TRUE(Decl().CarryToNextPeriod(true));
  EXPECT_EQ(Balance("R001  REZ", 3), 5400);
  // Accepts both a missing row, which gives -1, and a row with 0: the result must not show up in a
  // later month.
  for (int month = 4; month <= 12; ++month) EXPECT_LE(Balance("R001  REZ", month), 0) << month;
  EXPECT_EQ(g_pPeriod->m_month, 4);
  EXPECT_EQ(Balance("R001  IN_", 4), 5400);
  CValue rez;
  ASSERT_TRUE(EvalText("REGREZ(1, 3, 3)", &rez));
  EXPECT_EQ(rez.Deref().GetNumber(), 5400);
  // Evaluated again in April, which has no movements: the 5400 moves from R0010002 to the opening
  // line R0010003, and the total stays 5400.
  ASSERT_TRUE(Decl().Evaluate());
  EXPECT_EQ(Result("R0010002"), "0.00|0.00|0.00|0.00|0.00");
  EXPECT_EQ(Result("R0010003"), "5400.00|0.00|0.00|0.00|0.00");
  EXPECT_EQ(Result("R0010004"), "5400.00|0.00|0.00|0.00|0.00");
}

TEST_F(DeclTest, NoCarryWithoutAWorkingMonth) {
  ASSERT_TRUE(Decl().Evaluate());
  // A quarter has no single month to carry from; the call returns false and March gets no REZ row.
  g_pPeriod->SetPeriod(0, 1, 2004, true, false);
  EXPECT_FALSE(Decl().CarryToNextPeriod(true));
  EXPECT_EQ(Balance("R001  REZ", 3), -1);
}

TEST_F(DeclTest, ThePaymentsOfTheSalesReachTheirLine) {
  ASSERT_TRUE(Decl().Evaluate());
  // Line 010 again from the payments of March alone.
  ASSERT_TRUE(Decl().SeekResult("R00100010001"));
  // AddDocumentSums adds to what the line holds, so the evaluated figures have to go first.
  for (int n = 1; n <= 5; ++n) Results().SetFieldDouble(n, 0);
  ASSERT_TRUE(Results().Commit(true));
  // With true the sums come from the payments, not the documents: 116949.15 + 21050.85 =
  // 138000.00, the money received from the customers in March.
  Decl().AddDocumentSums(0, true, nullptr, nullptr);
  EXPECT_EQ(Result("R00100010001"), "116949.15|21050.85|0.00|0.00|0.00");
}

// A line "L" of the declaration under the section, its result zeroed, and
// documents written raw into the register.
class DeclSumsTest : public DeclTest {
 public:
  // Empties a line so that the next AddDocumentSums starts from 0. A failed assertion here ends
  // only this helper, not the calling test.
  static void Line(const std::string& node) {
    ASSERT_TRUE(Decl().SeekResult(node));
    for (int n = 1; n <= 5; ++n) Results().SetFieldDouble(n, 0);
    ASSERT_TRUE(Results().Commit(true));
  }
  static void Document(const std::string& type, const std::string& code, const std::string& bcode,
                       const std::string& line, const std::string& year = "2004") {
    // The amounts differ from column to column, so a total tells which columns were added into it.
    AddDocument({{"YEAR", year}, {"TYPE", type}, {"CODE", code}, {"B_CODE", bcode}, {"N_CODE", line},
                 {"D_SALL", "0"}, {"D_SUM1", "1"}, {"D_SUM2", "2"}, {"D_SUM3", "3"}, {"D_SUM4", "4"},
                 {"D_SUM7", "70"}, {"D_SUM10", "100"}});
  }
};

TEST_F(DeclSumsTest, TheDocumentsOfTheTwoVatClassesAddTheirColumnsToTheirLine) {
  ASSERT_TRUE(Decl().Evaluate());
  Line("R00100010001");
  // The delivered sales lose their line: only the fixtures count.
  for (const char* code : {"000002", "000004"}) {
    // These two March sales would otherwise add their own amounts to the same line.
    ASSERT_TRUE(StandOn(code));
    Doc().SetFieldTextByName("N_CODE", "");
    ASSERT_TRUE(Doc().Commit(true));
  }
  Document("2", "000011", "103100000", "R00100010001");
  Document("1", "000012", "103110000", "R00100010001");
  Document("4", "000013", "103110000", "R00100010001");   // no VAT class
  Document("2", "000014", "103110000", "");               // no line
  Document("2", "000015", "103110000", "R0019999");       // no such line
  Document("2", "000016", "104010000", "R00100010001");   // April
  Decl().AddDocumentSums(0, false, nullptr, nullptr);
  // Two documents count, each giving 1 + 70 and 2 + 100 to the first two results, then 3 and 4:
  // 142, 204, 6 and 8. The other four drop out.
  EXPECT_EQ(Result("R00100010001"), "142.00|204.00|6.00|8.00|0.00");
}

TEST_F(DeclSumsTest, PaymentsCountFromTheFirstToTheLastDayOfTheRangeAndOldYearsOnesByTheMode) {
  ASSERT_TRUE(Decl().Evaluate());
  Line("R00100010001");
  // The document belongs to 2003 while its payments fall in March of the working year, which is
  // what the mode decides about.
  Document("2", "000011", "103100000", "R00100010001", "2003");
  CTableUseScope pays(47, 2);
  ASSERT_TRUE(pays.Open(false));
  auto pay = [&](const std::string& npp, const std::string& bcode) {
    ASSERT_TRUE(Pay().AppendBlank());
    for (const auto& [name, text] : std::vector<std::pair<const char*, std::string>>{
             {"YEAR", "2003"}, {"TYPE", "2"}, {"CODE", "000011"}, {"N_PP", npp}, {"B_CODE", bcode},
             {"D_SUM1", "1"}, {"D_SUM7", "10"}})
      Pay().SetFieldTextByName(name, text);
    ASSERT_TRUE(Pay().Commit(true));
  };
  pay("**", "0");          // carried from last year: never
  pay("01", "103200000");  // the last day of the range
  pay("02", "103210000");  // the day after
  // The delivered payments of the sales are left out of the range.
  CValue from, to;
  // First and last day are the same, which shows that both ends of the range are included.
  from.SetDate(2004, 3, 20);
  to.SetDate(2004, 3, 20);
  struct Case {
    int mode;
    const char* result;
  };
  // Only payment 01 counts, with 1 + 10 = 11. Mode 1 also puts that old year's amount into the
  // fifth result.
  for (const Case& c : {Case{0, "11.00|0.00|0.00|0.00|0.00"}, Case{1, "11.00|0.00|0.00|0.00|11.00"}}) {
    // Emptied for each case, or the second would add to the first one's 11.
    Line("R00100010001");
    Decl().AddDocumentSums(c.mode, true, &from, &to);
    EXPECT_EQ(Result("R00100010001"), c.result) << c.mode;
  }
}

TEST_F(DeclTest, TwoDeclarationsShareALineThatIsCalculatedOnce) {
  CDbTable& list = *GetTable(44);
  ASSERT_TRUE(list.AppendBlank());
  list.SetFieldTextByName("N_NAME", "Вторая");
  list.SetFieldTextByName("CODE", "R002");
  ASSERT_TRUE(list.Commit(true));
  CDbTable& tree = *GetTable(42);
  auto node = [&](const char* up, const char* key, const char* pp, const char* scode, const char* fml) {
    ASSERT_TRUE(tree.AppendBlank());
    tree.SetFieldTextByName("UP_NODE", up);
    tree.SetFieldTextByName("NODE", key);
    tree.SetFieldTextByName("N_PP", pp);
    tree.SetFieldTextByName("DCODE", "R002");
    tree.SetFieldTextByName("SCODE", scode);
    tree.SetFieldTextByName("FML", fml);
    ASSERT_TRUE(tree.Commit(true));
  };
  node("****", "R002", "01", "", "");
  // Its result counts the evaluations of a shared line of R001's.
  ASSERT_TRUE(EvalText("PUBLICS('NCALLS')", nullptr));
  ASSERT_TRUE(EvalText("NCALLS := 0", nullptr));
  tree.SetOrder(1);
  // The formula is changed while R0010003 is still a single row; afterwards a second row with the
  // same NODE is hung under R002.
  ASSERT_TRUE(tree.Seek("R0010003", true));
  tree.SetFieldTextByName("FML", "LIST(NCALLS := NCALLS + 1, REGREST())");
  ASSERT_TRUE(tree.Commit(true));
  node("R002", "R0010003", "02", "", "");
  // The REZ line gives R002 its own result of 7, apart from the 5400 of R001, so a mix-up of the
  // two declarations would show.
  node("R002", "R0020009", "09", "REZ", "7");
  tree.SetOrder(2);
  ASSERT_TRUE(Decl().Evaluate());
  CValue calls;
  ASSERT_TRUE(EvalText("NCALLS", &calls));
  // The line stands in both trees but was evaluated once; a second evaluation would leave 2 here.
  EXPECT_EQ(calls.Deref().GetNumber(), 1);
  EXPECT_EQ(Result("R001"), "5400.00|0.00|0.00|0.00|0.00");
  EXPECT_EQ(Result("R002"), "7.00|0.00|0.00|0.00|0.00");
}

TEST_F(DeclTest, WithoutCtrlTalmNothingIsRecordedAndTheReferencesStay) {
  CDbTable& refs = *GetTable(45);
  ASSERT_TRUE(refs.AppendBlank());
  refs.SetFieldTextByName("NODE", "KEPT");
  ASSERT_TRUE(refs.Commit(true));
  CDbTable& tree = *GetTable(42);
  tree.SetOrder(1);
  ASSERT_TRUE(tree.Seek("R0010003", true));
  tree.SetFieldTextByName("FML2", "DACC('99.9')");
  ASSERT_TRUE(tree.Commit(true));
  tree.SetOrder(2);
  struct Case {
    bool ctrl, problemsOnly;
    const char* refs;  // the NODE of every row of base 45
  };
  // The cases build on each other: the first must find KEPT untouched, the second empties the
  // references without recording any, and the third records the line whose formula names 99.9.
  for (const Case& c : {Case{false, false, "KEPT;"}, Case{true, true, ""}, Case{true, false, "R0010003;"}}) {
    SetAcctSetting(AcctSetting::Ctrl_Talm, CValue(c.ctrl));
    SetAcctSetting(AcctSetting::NO_RCNTS, CValue(c.problemsOnly));
    ASSERT_TRUE(Decl().Evaluate());
    std::string rows;
    for (refs.GoTop(); !refs.IsEof(); refs.Skip())
      if (!refs.IsDeleted()) rows += std::string(plat::Trim(refs.GetFieldStringByName("NODE"))) + ";";
    EXPECT_EQ(rows, c.refs) << c.ctrl << c.problemsOnly;
    EXPECT_EQ(Result("R0010003"), "0.00|0.00|0.00|0.00|0.00");
  }
}

TEST_F(DeclTest, AResultsBaseOpenSharedIsNamedAndNothingIsWritten) {
  // The fixture's own use of base 43 has to end first, so that the base can be opened again as
  // shared.
  decl_.reset();
  CDbTable& results = *GetTable(43);
  results.m_sharedWanted = true;
  const bool was = results.m_shared;
  CTableUseScope scope;
  // Base 43 is left out here and opened in a scope of its own below.
  for (auto [base, order] : {std::pair{42, 2}, {44, 1}, {45, 1}}) scope.Add(base, order);
  ASSERT_TRUE(scope.Open(false));
  CTableUseScope shared(43, 1);
  results.m_shared = true;  // as a data set that made it shared opens it
  ASSERT_TRUE(shared.Open(false));
  results.m_shared = true;
  EXPECT_FALSE(Decl().Evaluate());
  ASSERT_FALSE(ui_->messages.empty());
  EXPECT_NE(ui_->messages.back().text.find("RSUM"), std::string::npos);
  // The line has no result row at all, so Evaluate gave up before it wrote anything.
  EXPECT_EQ(Result("R0010002"), "<none>");
  // The table object keeps the flag, so its earlier value is put back after the checks.
  results.m_shared = was;
}

}  // namespace
}  // namespace accttest
