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

class DeclTest : public DocTest {
 public:
  void SetUp() override {
    DocTest::SetUp();
    if (HasFatalFailure()) return;
    decl_ = std::make_unique<CTableUseScope>();
    for (auto [base, order] : {std::pair{42, 2}, {43, 1}, {44, 1}, {45, 1}, {35, 1}}) decl_->Add(base, order);
    ASSERT_TRUE(decl_->Open(false));
  }
  void TearDown() override {
    decl_.reset();
    DocTest::TearDown();
  }

  static CDeclHandler& Decl() { return *dynamic_cast<CDeclHandler*>(GetTable(42)->m_pHandler); }
  static CDbTable& Results() { return *GetTable(43); }
  // A node's five results as "REZ|REZ2|...", "<none>" without a row.
  static std::string Result(const std::string& node) {
    if (!Decl().SeekResult(node)) return "<none>";
    std::string out;
    for (int n = 1; n <= 5; ++n) out += (n > 1 ? "|" : "") + Results().GetFieldString(n);
    return out;
  }
  // The first value (D_REST1) of a key's row of month in base 35, -1 without one.
  static double Balance(const std::string& key, int month) {
    CDbTable& t = *GetTable(35);
    t.SetOrder(1);
    if (!t.Seek(plat::PadRight(key, 16) + MonthText(month), false, tbl::kSeekExact)) return -1;
    return t.GetFieldDoubleByName("D_REST1");
  }

 protected:
  std::unique_ptr<CTableUseScope> decl_;
};

TEST_F(DeclTest, TheExampleDeclarationOfMarchComesToTheCreditBalanceOf68_2) {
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
  for (int month = 4; month <= 12; ++month) EXPECT_LE(Balance("R001  REZ", month), 0) << month;
  EXPECT_EQ(g_pPeriod->m_month, 4);
  EXPECT_EQ(Balance("R001  IN_", 4), 5400);
  CValue rez;
  ASSERT_TRUE(EvalText("REGREZ(1, 3, 3)", &rez));
  EXPECT_EQ(rez.Deref().GetNumber(), 5400);
  ASSERT_TRUE(Decl().Evaluate());
  EXPECT_EQ(Result("R0010002"), "0.00|0.00|0.00|0.00|0.00");
  EXPECT_EQ(Result("R0010003"), "5400.00|0.00|0.00|0.00|0.00");
  EXPECT_EQ(Result("R0010004"), "5400.00|0.00|0.00|0.00|0.00");
}

TEST_F(DeclTest, NoCarryWithoutAWorkingMonth) {
  ASSERT_TRUE(Decl().Evaluate());
  g_pPeriod->SetPeriod(0, 1, 2004, true, false);
  EXPECT_FALSE(Decl().CarryToNextPeriod(true));
  EXPECT_EQ(Balance("R001  REZ", 3), -1);
}

TEST_F(DeclTest, ThePaymentsOfTheSalesReachTheirLine) {
  ASSERT_TRUE(Decl().Evaluate());
  // Line 010 again from the payments of March alone.
  ASSERT_TRUE(Decl().SeekResult("R00100010001"));
  for (int n = 1; n <= 5; ++n) Results().SetFieldDouble(n, 0);
  ASSERT_TRUE(Results().Commit(true));
  Decl().AddDocumentSums(0, true, nullptr, nullptr);
  EXPECT_EQ(Result("R00100010001"), "116949.15|21050.85|0.00|0.00|0.00");
}

}  // namespace
}  // namespace accttest
