// The keys the journal gives: link keys of a posting, the index keys it
// supplies for base 30, and the delivered month as the month's postings.
#include <set>

#include "tableengine/Engine.h"
#include "platform/CodePage.h"
#include "tests/acct/journal_fixture.h"

using namespace accttest;

// Checks the texts and counts that can be read off the journal without changing its stored
// postings. The handler builds keys from the posting the journal currently stands on, so a test
// first positions the table or chooses an order and then asks for the key. The later tests walk
// the month as delivered and ask the handler whose posting it stands on.
TEST_F(JournalTest, TheLinkKeyIsBaseOrderAndTheRawKeyWithTheRawNumber) {
  CValue mode(3), result, none;
  ASSERT_TRUE(Stand("103040006"));
  ASSERT_TRUE(J().GetLinkKey(&mode, &result, &none));
  // Base 30, order 1, the nine-character key and the two-character NPP; a blank number stays as
  // two blanks, so the text is 14 characters long in both cases.
  EXPECT_EQ(result.String(), "301103040006  ");
  ASSERT_TRUE(Stand("103040006", "01"));
  ASSERT_TRUE(J().GetLinkKey(&mode, &result, &none));
  EXPECT_EQ(result.String(), "30110304000601");
  for (int other : {1, 2}) {
    CValue m(other);
    EXPECT_FALSE(J().GetLinkKey(&m, &result, &none)) << other;
  }
}

TEST_F(JournalTest, SuppliedKeysAreTheRawFieldsOfEachOrder) {
  ASSERT_TRUE(Stand("103040006", "01"));
  std::string key;
  T().SetOrder(1);
  ASSERT_TRUE(J().SupplyKey(&key));
  EXPECT_EQ(key, "103040006");
  // Order 2 puts the user code in front: "00" and "103040006" give "00103040006". With order 0
  // there is no key to supply.
  T().SetOrder(2);
  ASSERT_TRUE(J().SupplyKey(&key));
  EXPECT_EQ(key, "00103040006");
  T().SetOrder(0);
  EXPECT_FALSE(J().SupplyKey(&key));
}

TEST_F(JournalTest, SuppliedKeysEqualTheDeliveredIndexKeysInBothOrders) {
  for (int order : {1, 2}) {
    SCOPED_TRACE(order);
    T().SetOrder(order);
    int n = 0;
    for (T().GoTop(false); !T().IsEof(); T().Skip(1, false), ++n) {
      std::string supplied;
      ASSERT_TRUE(J().SupplyKey(&supplied));
      // CurrentKey takes no table argument, so the journal has to be the selected one first. Its
      // key comes in the OEM code page and is converted before comparing.
      ASSERT_TRUE(T().Select());
      EXPECT_EQ(supplied, plat::OemToAnsi(tbl::CurrentKey())) << T().GetRecNo();
    }
    EXPECT_EQ(n, 49);
  }
}

TEST_F(JournalTest, TheDeliveredMonthHasItsOperationsAndPostingsAsTheCounterSays) {
  int postings = 0, firsts = 0;
  double total = 0;
  std::string lastKey;
  // The operations of the register's posted documents.
  std::set<std::string> documents;
  {
    CTableUseScope s(51, 1);
    ASSERT_TRUE(s.Open(false));
    CDbTable& r = *GetTable(51);
    for (r.GoTop(false); !r.IsEof(); r.Skip(1, false))
      if (r.GetLogicalByName("ISCONT")) documents.insert(std::string(plat::TrimRight(r.GetFieldStringByName("B_CODE"))));
  }
  ASSERT_EQ(documents, (std::set<std::string>{"103040006", "103120010", "103160012", "103190015", "103250017"}));
  T().SetOrder(1);
  for (T().GoTop(false); !T().IsEof(); T().Skip(1, false)) {
    ++postings;
    // In order 1 a blank NPP sorts ahead of "01", so a posting without a number must open a new
    // key and a numbered one must continue the key before it.
    const bool first = F("NPP").empty();
    EXPECT_EQ(L("ROOT"), first) << F("B_CODE");
    if (first) {
      ++firsts;
      EXPECT_NE(F("B_CODE"), lastKey);
    } else {
      EXPECT_EQ(F("B_CODE"), lastKey);
    }
    lastKey = F("B_CODE");
    EXPECT_EQ(F("U_CODE"), "00");
    // The operations the register's documents link are that base's.
    EXPECT_DOUBLE_EQ(N("N_OBJ"), documents.contains(F("B_CODE")) ? 51 : 0) << F("B_CODE");
    EXPECT_DOUBLE_EQ(N("ERR"), 0);
    EXPECT_TRUE(L("B_INC"));
    total += N("SUM_VALUE");
  }
  EXPECT_EQ(postings, 49);
  EXPECT_EQ(firsts, 26);
  // The last four digits of the key are the operation's number: 0026 agrees with the 26 first
  // postings and with the counter.
  EXPECT_EQ(lastKey, "103310026");
  EXPECT_NEAR(total, 1188074.08, 0.001);
  EXPECT_EQ(LastNumber(), 26);
  // The second journal of 2004 is delivered empty.
  CTableUseScope second(50, 1);
  ASSERT_TRUE(second.Open(false));
  EXPECT_EQ(GetTable(50)->GetRecCount(), 0);
}

TEST_F(JournalTest, APostingOfAnotherBaseNamesThatBaseOrItsNumber) {
  ASSERT_TRUE(Stand("103030004"));
  EXPECT_TRUE(J().IsOwnPosting(true));
  // N_OBJ is changed on the current posting without a commit; the argument of IsOwnPosting decides
  // whether a refusal is also shown as a message.
  T().SetFieldTextByName("N_OBJ", "50");
  EXPECT_FALSE(J().IsOwnPosting(false));
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_FALSE(J().IsOwnPosting(true));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text,
            plat::LoadTemplate(809, {"Второй журнал проводок"_w}));
  // Base 50 was named by its title; for 77 the message falls back to the number itself.
  T().SetFieldTextByName("N_OBJ", "77");
  EXPECT_FALSE(J().IsOwnPosting(true));
  EXPECT_EQ(ui_->messages.back().text, plat::LoadTemplate(809, {"77"}));
}
