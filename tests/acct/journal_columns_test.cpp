// The amount and quantity columns of a window that shows one account (the
// single-account filter): which column holds the account, amounts typed
// into the other side's column, quantities and postings of other bases.
#include "tests/acct/journal_fixture.h"

using namespace accttest;

namespace {

// Reads and writes the current posting through the amount and quantity columns, where column 1 is
// the debit side and column 2 the credit side. While the account filter is active and a single
// account is set, a column belongs to the posting only if its side holds that account. A typed
// amount may then swap the sides, whereas a quantity in the wrong column is refused. Reading also
// sets the system variable OnlySet, which is on for a value that may only be shown. Tests
// therefore set the filter and stand on a posting first.
class JournalColumnsTest : public JournalTest {
 public:
  void ShowAccount(const char* account) {
    // The same text on both sides lets the filter accept the account on either of them.
    J().SetFilterTexts(account, account, "", "");
    J().FilterByAccount();
    J().SetSingleAccount(account);
  }
  std::vector<bool> Sides() { return {J().IsAmountSide(0), J().IsAmountSide(1), J().IsAmountSide(2)}; }
};

}  // namespace

TEST_F(JournalColumnsTest, TheColumnOfTheSideThatHoldsTheAccountTakesTheAmount) {
  // None of the other cases has the account on both sides, and only such a posting gives column 0
  // its amount while a single account is shown.
  AddPosting({{"B_CODE", "103260097"}, {"ROOT", "T"}, {"D_COUNT", "50.1"}, {"C_COUNT", "50.2"},
              {"SUM_VALUE", "3.00"}, {"B_INC", "T"}});
  // 50 stands for its subaccounts too, so both 50.1 and 50.2 count as holding it.
  ShowAccount("50");
  struct Case {
    const char* key;
    std::vector<bool> sides;
  } cases[] = {
      {"103030004", {false, true, false}},  // 50.1/51
      {"103030005", {false, false, true}},  // 71/50.1
      {"103260097", {true, true, true}},    // 50.1/50.2
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Stand(c.key));
    EXPECT_EQ(Sides(), c.sides) << c.key;
  }
  J().SetSingleAccount("");
  ASSERT_TRUE(Stand("103030004"));
  EXPECT_EQ(Sides(), (std::vector<bool>{true, true, true}));
  J().SetSingleAccount("50");
  // The single account counts only while the filter is active. With the filter off all three
  // columns take the amount again, although "50" is still set.
  J().SetFilterActive(false);
  EXPECT_EQ(Sides(), (std::vector<bool>{true, true, true}));
}

TEST_F(JournalColumnsTest, AnAmountTypedIntoTheOtherSidesColumnSwapsTheSides) {
  ShowAccount("50");
  ASSERT_TRUE(Stand("103030004"));
  // A code and a quantity on the debit side show that the swap carries them across along with the
  // account.
  T().SetFieldTextByName("LD_CODE", "00020001");
  T().SetFieldTextByName("D_QUANT", "2.000");
  RecordingSheet& sheet = LinkSheet();
  CValue out;
  const CValue typed(100.0);
  // Account 50 is on the debit side and the amount goes into the credit column, so the sides
  // change places before 100 is stored.
  ASSERT_TRUE(J().AmountColumn(2, &out, &typed));
  EXPECT_EQ(F("D_COUNT"), "51");
  EXPECT_EQ(F("C_COUNT"), "50.1");
  EXPECT_EQ(F("LD_CODE"), "");
  EXPECT_EQ(F("LC_CODE"), "00020001");
  EXPECT_DOUBLE_EQ(N("D_QUANT"), 0);
  EXPECT_DOUBLE_EQ(N("C_QUANT"), 2);
  EXPECT_DOUBLE_EQ(N("SUM_VALUE"), 100);
  // Swap and new amount are two separate changes, each an out and an in. The swap still moves
  // 10000, and only the last call brings 100.
  EXPECT_EQ(sheet.calls, (std::vector<Seen>{{false, 10000, "50.1", "51", "00020001", "", 2, 0, true},
                                             {true, 10000, "51", "50.1", "", "00020001", 0, 2, true},
                                             {false, 10000, "51", "50.1", "", "00020001", 0, 2, true},
                                             {true, 100, "51", "50.1", "", "00020001", 0, 2, true}}));
  // Now held on the credit side: the credit column reads the amount.
  ASSERT_TRUE(J().AmountColumn(2, &out, nullptr));
  EXPECT_DOUBLE_EQ(out.GetNumber(), 100);
  ASSERT_TRUE(J().AmountColumn(1, &out, nullptr));
  EXPECT_DOUBLE_EQ(out.GetNumber(), 0);
}

TEST_F(JournalColumnsTest, AZeroTypedIntoTheOtherColumnNeverSwaps) {
  ShowAccount("50");
  ASSERT_TRUE(Stand("103030004"));
  CValue out;
  const CValue zero(0.0);
  // The call succeeds, but the zero is not stored either: sides and amount both stay.
  ASSERT_TRUE(J().AmountColumn(2, &out, &zero));
  EXPECT_EQ(F("D_COUNT"), "50.1");
  EXPECT_DOUBLE_EQ(N("SUM_VALUE"), 10000);
}

TEST_F(JournalColumnsTest, APostingOfAnotherBaseIsOnlyShownInTheColumns) {
  SetTableCount(52);
  GetTable(51)->m_title = std::string("Реестр документов"_w);
  ASSERT_TRUE(Stand("103030004"));
  T().SetFieldTextByName("N_OBJ", "51");
  CValue out;
  // Cleared first, so that the true below can only come from reading the column.
  SetSysVarLogical(SysVar::OnlySet, false);
  ASSERT_TRUE(J().AmountColumn(1, &out, nullptr));
  EXPECT_TRUE(SysVarLogical(SysVar::OnlySet));
  EXPECT_DOUBLE_EQ(out.GetNumber(), 10000);
  const CValue typed(5.0);
  EXPECT_FALSE(J().AmountColumn(1, &out, &typed));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(809, {"Реестр документов"_w}));
  EXPECT_DOUBLE_EQ(N("SUM_VALUE"), 10000);
  EXPECT_FALSE(J().QuantityColumn(1, &out, &typed, false));
  EXPECT_DOUBLE_EQ(N("D_QUANT"), 0);

  T().SetFieldTextByName("N_OBJ", "0");
  ASSERT_TRUE(J().AmountColumn(1, &out, nullptr));
  // Reading a posting of the journal itself turns the flag off again, so it does not linger from
  // the posting shown before.
  EXPECT_FALSE(SysVarLogical(SysVar::OnlySet));
}

TEST_F(JournalColumnsTest, AnExcludedPostingReadsZeroWhenAValueIsStored) {
  ASSERT_TRUE(Stand("103030004"));
  T().SetFieldTextByName("B_INC", "F");
  RecordingSheet& sheet = LinkSheet();
  CValue out;
  const CValue typed(20.0);
  ASSERT_TRUE(J().AmountColumn(1, &out, &typed));
  // After a store an excluded posting shows 0, although 20 has gone into the field. A plain read
  // afterwards gives the 20.
  EXPECT_DOUBLE_EQ(out.GetNumber(), 0);
  EXPECT_DOUBLE_EQ(N("SUM_VALUE"), 20);
  // The sheet is told about excluded postings as well, so the change still makes an out and an in.
  EXPECT_EQ(sheet.calls.size(), 2u);
  ASSERT_TRUE(J().AmountColumn(1, &out, nullptr));
  EXPECT_DOUBLE_EQ(out.GetNumber(), 20);
}

TEST_F(JournalColumnsTest, AQuantityGoesOnlyIntoTheColumnThatHoldsTheAccount) {
  ShowAccount("41");
  MakeOwn("103120010");
  ASSERT_TRUE(Stand("103120010", "02"));  // 90.2 / 41.1, credit quantity 80
  RecordingSheet& sheet = LinkSheet();
  CValue out;
  const CValue seventy(70.0);
  // The account 41 is on the credit side. An amount typed into the debit column would swap the
  // sides, but a quantity is refused with a message and reaches neither field nor sheet.
  EXPECT_FALSE(J().QuantityColumn(1, &out, &seventy, false));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(824));
  EXPECT_DOUBLE_EQ(N("D_QUANT"), 0);
  EXPECT_TRUE(sheet.calls.empty());

  ASSERT_TRUE(J().QuantityColumn(2, &out, &seventy, false));
  EXPECT_DOUBLE_EQ(N("C_QUANT"), 70);
  EXPECT_EQ(sheet.calls, (std::vector<Seen>{{false, 40000, "90.2", "41.1", "", "00030001", 0, 80, true},
                                             {true, 40000, "90.2", "41.1", "", "00030001", 0, 70, true}}));

  SetSysVarLogical(SysVar::OnlySet, false);
  ASSERT_TRUE(J().QuantityColumn(1, &out, nullptr, false));
  EXPECT_TRUE(SysVarLogical(SysVar::OnlySet));
  ASSERT_TRUE(J().QuantityColumn(2, &out, nullptr, false));
  EXPECT_FALSE(SysVarLogical(SysVar::OnlySet));
  EXPECT_DOUBLE_EQ(out.GetNumber(), 70);
  T().SetFieldTextByName("B_INC", "F");
  // The last argument makes an excluded posting read as 0. With false the stored 70 is shown.
  ASSERT_TRUE(J().QuantityColumn(2, &out, nullptr, true));
  EXPECT_DOUBLE_EQ(out.GetNumber(), 0);
  ASSERT_TRUE(J().QuantityColumn(2, &out, nullptr, false));
  EXPECT_DOUBLE_EQ(out.GetNumber(), 70);
}
