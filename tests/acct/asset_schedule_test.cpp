// The fixed-asset cards over the example organisation's data: the monthly
// amortization schedules, new cards and groups, the removal of a group and
// the summary by group account.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "acct/AmortHandler.h"
#include "acct/AssetGroupTree.h"
#include "acct/AssetHandler.h"
#include "core/Evaluator.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "db/TreeSource.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "tests/acct/example_fixture.h"
#include "wnd/TblWnd.h"

namespace accttest {
namespace {

using Fields = std::map<std::string, std::string>;

// Runs the fixed-asset functions MK_ATABLE and OACCOUNT as expression text against the example
// organisation's tables and compares the rows they write with literal results. A test sets up
// cards in base 64, groups in base 63 or schedule rows in base 66, calls the function through
// True(), then reads the outcome back as one string with Schedule() or Sums(). The tables are
// global and keep a current record and order, so a Seek in a test or helper decides what the next
// field read or write touches. The five bases stay open through scope_, which some tests reset to
// reach the tables while closed.
class AssetTest : public ExampleOrgTest {
 public:
  void SetUp() override {
    ExampleOrgTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before tables that may not exist are opened.
    if (HasFatalFailure()) return;
    scope_ = std::make_unique<CTableUseScope>();
    for (int base : {63, 64, 65, 66, 67}) scope_->Add(base, 1);
    ASSERT_TRUE(scope_->Open(false));
  }
  // The reference is to the registry's own table, so every call with the same base shares one
  // current record and one order.
  static CDbTable& T(int base) { return *GetTable(base); }
  // Appends a card with the given fields; the counter is not used.
  static void AddCard(const Fields& f) {
    CDbTable& t = T(64);
    ASSERT_TRUE(t.AppendBlank());
    for (const auto& [name, text] : f) t.SetFieldTextByName(name, text);
    ASSERT_TRUE(t.Commit());
  }
  static void AddRow(const std::string& code, const std::string& year, const std::string& month, bool inc,
                     const std::string& sum) {
    CDbTable& t = T(66);
    ASSERT_TRUE(t.AppendBlank());
    t.SetFieldTextByName("CODE", code);
    t.SetFieldTextByName("YEAR", year);
    t.SetFieldTextByName("MONTH", month);
    t.SetFieldTextByName("INC", inc ? "T" : "F");
    t.SetFieldTextByName("ASUM", sum);
    ASSERT_TRUE(t.Commit());
  }
  static CValue Eval(const std::string& text) {
    CValue r;
    // A failed evaluation becomes a text value, which True() rejects by its type and a failure
    // message can show.
    if (!EvalText(text, &r)) r.SetText("<failed>");
    return r.Deref();
  }
  static bool True(const std::string& text) {
    const CValue r = Eval(text);
    return r.Type() == VT_LOGICAL && r.GetLogical();
  }
  // The card's schedule: "YYYYMM amount" a row with runs of equal amounts
  // joined ("200405 694.44x35 694.60"), and the sum of the amounts.
  static std::string Schedule(const std::string& code, double* total = nullptr) {
    CDbTable& t = T(66);
    // Order 1 brings the months of a card out in sequence; the caller's order is put back below so
    // that its later seeks still work.
    const int saved = t.SetOrder(1);
    std::vector<std::string> amounts;
    std::string first;
    double sum = 0;
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
      // The whole table is walked and filtered by code, so rows of other cards may stand anywhere
      // between.
      if (std::string(plat::Trim(t.GetFieldStringByName("CODE"))) != code) continue;
      if (first.empty()) first = t.GetFieldStringByName("YEAR") + t.GetFieldStringByName("MONTH");
      sum += t.GetFieldDoubleByName("ASUM");
      char text[32];
      // Runs are joined by the text with two decimals, not by the double, so amounts that differ
      // only past the second decimal count as equal.
      std::snprintf(text, sizeof text, "%.2f", t.GetFieldDoubleByName("ASUM"));
      amounts.push_back(text);
    }
    t.SetOrder(saved);
    if (total) *total = sum;
    std::string out = first;
    for (std::size_t i = 0; i < amounts.size();) {
      std::size_t j = i;
      while (j < amounts.size() && amounts[j] == amounts[i]) ++j;
      // A run of one is written without a count: 35 equal amounts give "694.44x35", the single
      // last one just "694.60".
      out += " " + amounts[i] + (j - i > 1 ? "x" + std::to_string(j - i) : "");
      i = j;
    }
    return out;
  }
  static std::string LastMonth(const std::string& code) {
    // No order is set here. Year and month are joined as fixed-width text, so the greatest string
    // is the latest month whatever the order of the walk.
    CDbTable& t = T(66);
    std::string last;
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false))
      if (std::string(plat::Trim(t.GetFieldStringByName("CODE"))) == code)
        last = std::max(last, t.GetFieldStringByName("YEAR") + t.GetFieldStringByName("MONTH"));
    return last;
  }
  static double Charged(const std::string& code) {
    // Leaves the card file standing on this card. T_ASUM is the sum that the last MK_ATABLE wrote
    // to the card, not one added up here.
    EXPECT_TRUE(T(64).Seek(code, false));
    return T(64).GetFieldDoubleByName("T_ASUM");
  }
};

TEST_F(AssetTest, SchedulesFollowTheMethodOfTheCard) {
  struct Case {
    Fields card;
    const char* schedule;
  };
  // The last row takes what rounding leaves: 25000 over 36 months is 35 x 694.44 = 24305.40, then
  // 694.60. With T_AVAR 2 and 10 months each row is 20% of what remains (200, 160, 128), until the
  // last 167.77 is split into 83.89 and 83.88. T_KOEFF 1.3 raises 83.33 to 108.33, so the cost is
  // used up in 10 rows instead of 12. For a price of 10 the eleventh row takes the whole remaining
  // 1.70. Rows start in the month after T_DATEKS: 20040115 gives 200402.
  const Case cases[] = {
      {{{"T_CODE", "O00001"}}, "200405 694.44x35 694.60"},
      {{{"T_CODE", "O00002"}, {"T_PRICE", "1000"}, {"T_MEC", "12"}, {"T_AVAR", "1"}, {"T_DATEKS", "20040115"}},
       "200402 83.33x11 83.37"},
      {{{"T_CODE", "O00003"}, {"T_PRICE", "1000"}, {"T_MEC", "10"}, {"T_AVAR", "2"}, {"T_DATEKS", "20040115"}},
       "200402 200.00 160.00 128.00 102.40 81.92 65.54 52.43 41.94 83.89 83.88"},
      {{{"T_CODE", "O00004"}, {"T_PRICE", "1000"}, {"T_MEC", "12"}, {"T_AVAR", "1"}, {"T_DATEKS", "20040115"},
        {"T_KOEFF", "1.3"}},
       "200402 108.33x9 25.03"},
      {{{"T_CODE", "O00005"}, {"T_PRICE", "10"}, {"T_MEC", "12"}, {"T_AVAR", "1"}, {"T_DATEKS", "20040115"}},
       "200402 0.83x10 1.70"},
  };
  for (const Case& c : cases) {
    const std::string code = c.card.at("T_CODE");
    // A case with nothing but a code uses the card that the example data already holds; adding it
    // again would make a duplicate.
    if (c.card.size() > 1) AddCard(c.card);
    ASSERT_TRUE(True("MK_ATABLE('" + code + "')")) << code;
    double total = 0;
    EXPECT_EQ(Schedule(code, &total), c.schedule) << code;
    // Whatever the method, the rows must add up to the price; a card that is not found gives 0 and
    // fails the comparison.
    const double price = T(64).Seek(code, false) ? T(64).GetFieldDoubleByName("T_PRICE") : 0;
    EXPECT_NEAR(total, price, 0.001) << code;
  }
  EXPECT_EQ(LastMonth("O00001"), "200704");
  EXPECT_EQ(LastMonth("O00002"), "200501");
  EXPECT_EQ(LastMonth("O00003"), "200411");
}

TEST_F(AssetTest, ChargedMonthsStayAndARetirementDropsTheMonthsAfterIt) {
  // May charged with 700, June with 0: June does not use up a month of life.
  CDbTable& rows = T(66);
  // The key of a schedule row is the card code followed by year and month, here O00001 and 200405.
  // INC set to T marks the month as charged, and the rebuild must then leave its amount alone.
  ASSERT_TRUE(rows.Seek("O00001200405", false));
  rows.SetFieldTextByName("INC", "T");
  rows.SetFieldTextByName("ASUM", "700");
  rows.Commit();
  ASSERT_TRUE(rows.Seek("O00001200406", false));
  rows.SetFieldTextByName("INC", "T");
  rows.SetFieldTextByName("ASUM", "0");
  rows.Commit();
  ASSERT_TRUE(True("MK_ATABLE('O00001')"));
  // After the 700 there is 24300 left to spread: 34 x 694.44 = 23610.96, then 689.04. The month
  // charged with 0 keeps its row but not a share of the life, so there are 37 rows and the end
  // moves from 200704 to 200705.
  EXPECT_EQ(Schedule("O00001"), "200405 700.00 0.00 694.44x34 689.04");
  EXPECT_EQ(LastMonth("O00001"), "200705");
  EXPECT_DOUBLE_EQ(Charged("O00001"), 700);

  ASSERT_TRUE(T(64).Seek("O00001", false));
  T(64).SetFieldTextByName("T_DATEOUT", "20060620");
  T(64).Commit();
  ASSERT_TRUE(True("MK_ATABLE('O00001')"));
  EXPECT_EQ(LastMonth("O00001"), "200606");
  // The retirement month itself is still in the schedule: two charged rows and 24 more, from
  // 200407 to 200606. Nothing is added to make up the full price.
  EXPECT_EQ(Schedule("O00001"), "200405 700.00 0.00 694.44x24");
  EXPECT_DOUBLE_EQ(Charged("O00001"), 700);
}

TEST_F(AssetTest, ACardWithoutWhatItsScheduleNeedsGetsNoRows) {
  struct Case {
    Fields fields;
    int message;  // 0: none
  };
  // Each case spoils one field of an otherwise good card. The second retires the card on the very
  // day of its T_DATEKS. T_AVAR 0 gives message 841, while the value 3 is refused without any
  // message.
  const Case cases[] = {
      {{{"T_DATEKS", ""}}, 837},
      {{{"T_DATEOUT", "20040405"}}, 839},
      {{{"T_MEC", "0"}}, 840},
      {{{"T_AVAR", "0"}}, 841},
      {{{"T_AVAR", "3"}}, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string code = "O0009" + std::to_string(++n);
    Fields card = {{"T_CODE", code}, {"T_PRICE", "1000"}, {"T_MEC", "12"}, {"T_AVAR", "1"},
                   {"T_DATEKS", "20040405"}};
    // Assigning by key replaces the good value set above; an insert would leave it in place.
    for (const auto& [name, text] : c.fields) card[name] = text;
    AddCard(card);
    // Messages pile up in the shared ui_, so they are cleared before each call for the count below
    // to hold.
    ui_->messages.clear();
    EXPECT_FALSE(True("MK_ATABLE('" + code + "')")) << c.message;
    EXPECT_EQ(Schedule(code), "") << c.message;
    if (c.message) {
      ASSERT_EQ(ui_->messages.size(), 1u) << c.message;
      EXPECT_EQ(ui_->messages[0].text, Msg(c.message));
    } else {
      EXPECT_TRUE(ui_->messages.empty());
    }
  }
  // An unknown card: false without a message.
  ui_->messages.clear();
  EXPECT_FALSE(True("MK_ATABLE('X99999')"));
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(AssetTest, EscEndsTheBuildWithTheChargedSumWritten) {
  AddCard({{"T_CODE", "O00007"}, {"T_PRICE", "1200"}, {"T_MEC", "12"}, {"T_AVAR", "1"}, {"T_DATEKS", "20040115"}});
  // Two empty key reads and then Esc: the build stops after its third row, 1200 / 12 = 100.00
  // each. The call still returns true and the rows already written stay.
  ui_->pendingKeys = {0, 0, plat::kVkEscape};
  ASSERT_TRUE(True("MK_ATABLE('O00007')"));
  EXPECT_EQ(Schedule("O00007"), "200402 100.00x3");
  // No row is marked as charged, so the sum written to the card is 0 even though three rows exist.
  EXPECT_DOUBLE_EQ(Charged("O00007"), 0);
}

TEST_F(AssetTest, ANewCardTakesTheCounterOfItsGroupsLetter) {
  struct Case {
    const char* group;
    const char* code;
  };
  CDbTable& groups = T(63);
  // The example data has no group N001, so it is added for the seek in the loop to find.
  ASSERT_TRUE(groups.AppendBlank());
  groups.SetFieldTextByName("UP_NODE", "N***");
  groups.SetFieldTextByName("NODE", "N001");
  ASSERT_TRUE(groups.Commit());
  // The first letter of the group picks the counter. O00001 is already taken in the data, so the O
  // group continues with O00002, while the other two start at 1.
  for (const Case& c : {Case{"O001", "O00002"}, Case{"N001", "N00001"}, Case{"0000", "000001"}}) {
    // The new card takes its group from the current record of the groups table, so this seek must
    // come before the append.
    ASSERT_TRUE(groups.Seek(c.group, false, tbl::kSeekExact)) << c.group;
    CDbTable& cards = T(64);
    ASSERT_TRUE(cards.Append(false, true, nullptr, nullptr)) << c.group;
    EXPECT_EQ(cards.GetFieldStringByName("T_CODE"), c.code);
    EXPECT_EQ(cards.GetFieldStringByName("I_CODE"), std::string(c.code).substr(1));
    EXPECT_EQ(cards.GetFieldStringByName("NODE"), c.group);
    EXPECT_EQ(cards.GetFieldDoubleByName("T_QUANT"), 1);
    EXPECT_EQ(cards.GetFieldRaw(cards.FieldIndex("T_DATEK")), "20040315");
    EXPECT_EQ(cards.GetFieldRaw(cards.FieldIndex("T_DATEIN")), "20040315");
  }
  // A given code is taken as it is, and nothing else is set.
  CValue code("X00001");
  // Unlike the appends in the loop, this one leaves I_CODE empty and T_QUANT at 0.
  ASSERT_TRUE(T(64).Append(false, true, &code, nullptr));
  EXPECT_EQ(T(64).GetFieldStringByName("T_CODE"), "X00001");
  EXPECT_EQ(T(64).GetFieldStringByName("I_CODE"), "");
  EXPECT_EQ(T(64).GetFieldDoubleByName("T_QUANT"), 0);
  // Without the groups open the card goes to the top group.
  scope_.reset();
  CTableUseScope cards(64, 1);
  ASSERT_TRUE(cards.Open(false));
  ASSERT_FALSE(T(63).IsOpen());
  ASSERT_TRUE(T(64).Append(false, true, nullptr, nullptr));
  EXPECT_EQ(T(64).GetFieldStringByName("NODE"), "0000");
  // The counter goes on from the 000001 given out in the loop; the card X00001 does not affect it.
  EXPECT_EQ(T(64).GetFieldStringByName("T_CODE"), "000002");
}

TEST_F(AssetTest, ANewGroupTakesItsKeyFromItsParentsLetter) {
  CDbTable& groups = T(63);
  CTreeSource* tree = groups.m_pTreeSource;
  ASSERT_NE(dynamic_cast<CAssetGroupTree*>(tree), nullptr);
  struct Case {
    const char* parent;
    const char* key;
  };
  // Under "O***" the number 001 is taken by O001, so the next is O002; under "0000" the first is
  // 0001.
  for (const Case& c : {Case{"O***", "O002"}, Case{"0000", "0001"}}) {
    // The key is written into the current record, so the blank one has to be appended first and
    // committed after NewChildKey.
    ASSERT_TRUE(groups.AppendBlank());
    ASSERT_TRUE(tree->NewChildKey(c.parent, 2, false, -1)) << c.parent;
    groups.Commit();
    EXPECT_EQ(groups.GetFieldStringByName("NODE"), c.key) << c.parent;
    EXPECT_EQ(groups.GetFieldStringByName("ROOT"), "F") << c.parent;
  }
}

TEST_F(AssetTest, RemovingAGroupMovesOnlyItsOwnCardsToTheTopGroup) {
  // This card has the O letter but already lies in the top group; it shows that cards are picked
  // by their NODE and not by their code.
  AddCard({{"NODE", "0000"}, {"T_CODE", "O00012"}});
  CDbTable& cards = T(64);
  // An order is chosen on purpose, so that the check after the removal can show that moving the
  // cards puts it back.
  ASSERT_EQ(cards.SetOrder(1), 1);
  CDbTable& groups = T(63);
  CTreeSource* tree = groups.m_pTreeSource;
  for (const char* kept : {"0000", "O***"}) {
    ASSERT_TRUE(groups.Seek(kept, false, tbl::kSeekExact));
    // The top group and the letter group are refused in both modes of the call, and the record
    // stays.
    EXPECT_FALSE(tree->DeleteNodeRecord(true)) << kept;
    EXPECT_FALSE(tree->DeleteNodeRecord(false)) << kept;  // the groups window deletes the record next
  }
  ASSERT_TRUE(groups.Seek("O001", false, tbl::kSeekExact));
  ASSERT_TRUE(tree->DeleteNodeRecord(true));
  EXPECT_FALSE(groups.Seek("O001", false, tbl::kSeekExact));
  EXPECT_EQ(cards.GetOrder(), 1);
  ASSERT_TRUE(cards.Seek("O00001", false));
  EXPECT_EQ(cards.GetFieldStringByName("NODE"), "0000");
  ASSERT_TRUE(cards.Seek("O00012", false));
  EXPECT_EQ(cards.GetFieldStringByName("NODE"), "0000");
}

TEST_F(AssetTest, TheGroupsWindowRemovesAGroupThroughItsTreeAndKeepsTheFixedOnes) {
  // Windows need a frame host to open; this one stands in for the screen until the end of the
  // test.
  plat::ScopedHeadlessFrameHost host;
  ASSERT_TRUE(app_->LoadWindowsRegister());
  ASSERT_TRUE(app_->OpenWindow(76, nullptr, false));
  auto* groups = dynamic_cast<CTblWnd*>(app_->GetWindow(76));
  ASSERT_NE(groups, nullptr);
  ASSERT_TRUE(groups->m_tree);
  ASSERT_EQ(groups->GetRowCount(), 3);
  groups->SetCurrentRow(0);  // "0000"
  EXPECT_FALSE(groups->DeleteCurrentRow(nullptr, nullptr));
  // The refusal must reach the table too: the group's record is still current and not marked
  // deleted.
  EXPECT_FALSE(T(63).IsDeleted());
  groups->SetCurrentRow(1);  // into "O***"
  // O001 is a child of "O***" and is not among the three top rows, so the window has to step into
  // that node before it can be deleted.
  ASSERT_TRUE(groups->GoIn());
  ASSERT_EQ(groups->GetRowCount(), 1);
  EXPECT_TRUE(groups->DeleteCurrentRow(nullptr, nullptr));  // "O001"
  groups->Close();
  // The order is set again because the seeks below go by key, and the window has worked on the
  // same global tables.
  T(63).SetOrder(1);
  EXPECT_FALSE(T(63).Seek("O001", false, tbl::kSeekExact));
  T(64).SetOrder(1);
  ASSERT_TRUE(T(64).Seek("O00001", false));
  EXPECT_EQ(T(64).GetFieldStringByName("NODE"), "0000");
}

// The summary rows: "group/card cost costN charged chargedN;".
std::string Sums() {
  CDbTable& t = *GetTable(67);
  std::string out;
  for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
    // Rows marked as deleted may remain in the file after the summary is emptied, so they must not
    // count as results.
    if (t.IsDeleted()) continue;
    char line[160];
    // A group's own total row has an empty card code and shows as "01/"; the card rows follow as
    // "01/O00001".
    std::snprintf(line, sizeof line, "%s/%s %.2f %.2f %.2f %.2f;", std::string(plat::Trim(t.GetFieldStringByName("T_AGROUP"))).c_str(),
                  std::string(plat::Trim(t.GetFieldStringByName("T_CODE"))).c_str(), t.GetFieldDoubleByName("S_PRICE"),
                  t.GetFieldDoubleByName("S_PRICEN"), t.GetFieldDoubleByName("S_AMORT"),
                  t.GetFieldDoubleByName("S_AMORTN"));
    out += line;
  }
  return out;
}

TEST_F(AssetTest, TheSummaryTotalsCostAndChargedAmortizationByGroupAccount) {
  CDbTable& rows = T(66);
  // Only charged months enter the summary. Two months of 694.44 make the 1388.88 expected for May
  // and June.
  for (const char* key : {"O00001200405", "O00001200406"}) {
    ASSERT_TRUE(rows.Seek(key, false));
    rows.SetFieldTextByName("INC", "T");
    rows.Commit();
  }
  struct Case {
    const char* call;
    const char* sums;
  };
  // The arguments are the first and last month. With one argument only that month counts, 694.44,
  // and a date as the second argument stands for its month, so 10.06.2004 gives the same sums as
  // 6. Group 04 has no cards yet but keeps its row of zeros.
  const Case before[] = {
      {"OACCOUNT(5, 6)", "01/ 25000.00 0.00 1388.88 0.00;01/O00001 25000.00 0.00 1388.88 0.00;04/ 0.00 0.00 0.00 0.00;"},
      {"OACCOUNT(5)", "01/ 25000.00 0.00 694.44 0.00;01/O00001 25000.00 0.00 694.44 0.00;04/ 0.00 0.00 0.00 0.00;"},
      {"OACCOUNT(5, CTOD('10.06.2004'))",
       "01/ 25000.00 0.00 1388.88 0.00;01/O00001 25000.00 0.00 1388.88 0.00;04/ 0.00 0.00 0.00 0.00;"},
  };
  for (const Case& c : before) {
    ASSERT_TRUE(True(c.call)) << c.call;
    EXPECT_EQ(Sums(), c.sums) << c.call;
  }
  // An intangible asset adds to both columns; a card without an account
  // group and a group without a row of its own count nowhere.
  AddCard({{"NODE", "N001"}, {"T_CODE", "N00001"}, {"T_PRICE", "12000"}, {"T_AGROUP", "04"}});
  AddCard({{"NODE", "0000"}, {"T_CODE", "000001"}, {"T_PRICE", "500"}});
  // Account 08 has no total row, so the card gets a row of its own but no "08/" line appears. The
  // card above, without T_AGROUP, does not show up at all.
  AddCard({{"NODE", "0000"}, {"T_CODE", "000002"}, {"T_PRICE", "700"}, {"T_AGROUP", "08"}});
  AddRow("N00001", "2004", "05", true, "500");
  AddRow("000001", "2004", "05", true, "50");
  AddRow("000002", "2004", "05", true, "70");
  ASSERT_TRUE(True("OACCOUNT(5, 6)"));
  const std::string all =
      "01/ 25000.00 0.00 1388.88 0.00;01/O00001 25000.00 0.00 1388.88 0.00;"
      "04/ 12000.00 12000.00 500.00 500.00;04/N00001 12000.00 12000.00 500.00 500.00;"
      "08/000002 700.00 0.00 70.00 0.00;";
  EXPECT_EQ(Sums(), all);
  ASSERT_TRUE(True("OACCOUNT(5, 6)"));
  EXPECT_EQ(Sums(), all);  // emptied first, not added to
}

TEST_F(AssetTest, TheSummaryIntoASharedWorkBaseIsTheSameOnASecondRun) {
  // A data set that made the work base shared: it cannot be emptied at once.
  scope_.reset();
  CDbTable& sums = T(67);
  // The table object outlives the test, so its flags are saved here and put back at the end, or
  // later tests would open the base as shared.
  const bool wanted = sums.m_sharedWanted, shared = sums.m_shared;
  // The flags are set while the base is closed, so that the scope below opens it as shared.
  sums.m_sharedWanted = sums.m_shared = true;
  {
    CTableUseScope scope;
    for (int base : {63, 64, 65, 66, 67}) scope.Add(base, 1);
    ASSERT_TRUE(scope.Open(false));
    ASSERT_TRUE(T(66).Seek("O00001200405", false));
    T(66).SetFieldTextByName("INC", "T");
    T(66).Commit();
    // Only May is charged, so June adds nothing. If the second run kept the rows of the first, the
    // sums would double or rows would repeat.
    const std::string once = "01/ 25000.00 0.00 694.44 0.00;01/O00001 25000.00 0.00 694.44 0.00;04/ 0.00 0.00 0.00 0.00;";
    for (int run = 0; run < 2; ++run) {
      ASSERT_TRUE(True("OACCOUNT(5, 6)")) << run;
      EXPECT_EQ(Sums(), once) << run;
    }
  }
  sums.m_sharedWanted = wanted;
  sums.m_shared = shared;
}

}  // namespace
}  // namespace accttest
