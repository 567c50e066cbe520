// The goods stock statement: the example organisation's March 2004 posted
// from its marked goods documents, the write-off of fixture lots first-in-
// first-out and last-in-first-out with the three valuations, and the
// recomputation when the write-off order changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "acct/AcctApp.h"
#include "acct/AcctSettings.h"
#include "acct/StockHandler.h"
#include "acct/StockView.h"
#include "app/Period.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"
#include "tests/acct/doc_fixture.h"

namespace accttest {
namespace {

// Base 69 holds the statement's goods, 68 the groups above them, 70 the lots, 71 the month prices
// and 62 the lines of goods documents. A test changes documents or lots, runs the posting or the
// rebuild through the handlers of 69 and 68, then seeks a record and compares its fields as text.
class StockTest : public DocTest {
 public:
  void SetUp() override {
    DocTest::SetUp();
    if (HasFatalFailure()) return;
    g_pPeriod->SetPeriod(3, 0, 0, false, true);
    stockScope_ = std::make_unique<CTableUseScope>();
    for (int base : {69, 68, 70, 71, 60, 61, 62}) stockScope_->Add(base, 1);
    ASSERT_TRUE(stockScope_->Open(false));
    ui_->ClearRecords();
  }
  void TearDown() override {
    // Without this the scope would hold its bases until the fixture's destructor, after
    // DocTest::TearDown has already run.
    stockScope_.reset();
    DocTest::TearDown();
  }
  static CStockHandler& Stock() { return *dynamic_cast<CStockHandler*>(GetTable(69)->m_pHandler); }
  static CStockTreeHandler& Tree() { return *dynamic_cast<CStockTreeHandler*>(GetTable(68)->m_pHandler); }
  // Comparing at two decimals hides the binary remainder of averages such as 78 / 7, which reads
  // 11.14.
  static std::string Num(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", d);
    return buf;
  }
  // The fields of the current record of base, joined by "/".
  static std::string Values(int base, const std::vector<const char*>& fields) {
    CDbTable& t = *GetTable(base);
    std::string out;
    for (const char* f : fields) out += (out.empty() ? "" : "/") + Num(t.GetFieldDoubleByName(f));
    return out;
  }
  static bool Seek(int base, const std::string& key) {
    CDbTable& t = *GetTable(base);
    // The order stays at 1 and the record found stays current, which is what Values reads next.
    // The prefix search lets X find a T_CODE padded to its width.
    t.SetOrder(1);
    return t.Seek(key, true, tbl::kSeekPrefix);
  }
  // Every lot's rest in record order.
  static std::string LotRests() {
    CDbTable& t = *GetTable(70);
    std::string out;
    for (t.GoTop(); !t.IsEof(); t.Skip()) out += (out.empty() ? "" : " ") + Num(t.GetFieldDoubleByName("T_REST"));
    return out;
  }

 protected:
  std::unique_ptr<CTableUseScope> stockScope_;
};

TEST_F(StockTest, TheStockOfMarchComesFromTheMarkedGoodsDocuments) {
  ASSERT_TRUE(Stock().PostRange(-1, -1));
  EXPECT_TRUE(ui_->messages.empty());
  struct Case {
    const char* code;
    const char* quantities;  // T_PRICE, T_TO, T_SELL, T_REST, T_SPRICE
    // Quantities at the receipt price, for G0001: 100 x 500 = 50000, 95 x 500 = 47500 and 5 x 500
    // = 2500.
    const char* valuesI;     // ITO, ISELL, IREST
    // The same quantities at T_PRICE: 100 x 944 = 94400, 95 x 944 = 89680 and 5 x 944 = 4720.
    const char* valuesU;     // UTO, USELL, UREST
  } cases[] = {
      {"G0001", "944.00/100.00/95.00/5.00/500.00", "50000.00/47500.00/2500.00", "94400.00/89680.00/4720.00"},
      {"G0002", "1416.00/50.00/45.00/5.00/800.00", "40000.00/36000.00/4000.00", "70800.00/63720.00/7080.00"},
      {"G0003", "3540.00/10.00/0.00/10.00/2500.00", "25000.00/0.00/25000.00", "35400.00/0.00/35400.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_TRUE(Seek(69, c.code));
    EXPECT_EQ(Values(69, {"T_PRICE", "T_TO", "T_SELL", "T_REST", "T_SPRICE"}), c.quantities);
    EXPECT_EQ(Values(69, {"ITO", "ISELL", "IREST"}), c.valuesI);
    EXPECT_EQ(Values(69, {"STO", "SSELL", "SREST"}), c.valuesI);  // one receipt, no opening
    EXPECT_EQ(Values(69, {"UTO", "USELL", "UREST"}), c.valuesU);
    EXPECT_EQ(Values(69, {"T_REST1", "T_TO1", "T_OUT", "T_OUT1", "T_DEF", "IREST1", "SREST1", "UREST1"}),
              "0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00");
  }
  EXPECT_EQ(LotRests(), "5.00 5.00 10.00");
  // Both groups stand above all three goods and so show one total: 50000 + 40000 + 25000 = 115000
  // for ITO.
  for (const char* group : {"B0001", "*****"}) {
    SCOPED_TRACE(group);
    ASSERT_TRUE(Seek(68, group));
    EXPECT_EQ(Values(68, {"ITO", "ISELL", "IREST", "UTO", "USELL", "UREST", "SDEF"}),
              "115000.00/83500.00/31500.00/200600.00/153400.00/47200.00/0.00");
  }
  ASSERT_TRUE(Seek(68, "B0004"));
  EXPECT_EQ(Values(68, {"ITO", "IREST"}), "25000.00/25000.00");
}

TEST_F(StockTest, AnUnmarkedCopyOfAGoodsDocumentChangesNothing) {
  ASSERT_TRUE(StandOn("000001"));
  apptest::Row copy;
  // The values are read while document 000001 is current, before the copy is added. Year, code and
  // mark are given apart, the mark being the one meant to differ.
  for (const char* f : {"TYPE", "B_CODE", "D_TYPE", "D_DATE", "D_SUM", "D_SUM1", "D_SUM2"})
    copy.push_back({f, Doc().GetFieldStringByName(f)});
  copy.push_back({"YEAR", "2004"});
  copy.push_back({"CODE", "000001"});  // its lines are the delivered document's
  copy.push_back({"ISVED", "F"});
  AddDocument(copy);
  ASSERT_TRUE(Stock().PostRange(-1, -1));
  ASSERT_TRUE(Seek(69, "G0001"));
  // Counting the copy would take the shared lines twice and move these figures.
  EXPECT_EQ(Values(69, {"T_TO", "T_REST"}), "100.00/5.00");
}

TEST_F(StockTest, ALineOfACodeKnownNowhereIsPassedOverAndNamed) {
  CDbTable& lines = *GetTable(62);
  ASSERT_TRUE(lines.AppendBlank());
  // The line hangs on a document that is posted, so the posting does reach it; the unknown code
  // costs one message but does not make the run fail.
  lines.SetFieldTextByName("T_VOL", "000001");
  lines.SetFieldTextByName("T_CODE", "ZZZZZ");
  lines.SetFieldTextByName("D_TYPE", "11");
  lines.SetFieldTextByName("T_QUANT", "3");
  lines.SetFieldTextByName("T_SUM", "30");
  ASSERT_TRUE(lines.Commit(true));
  ASSERT_TRUE(Stock().PostRange(-1, -1));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(2521, {"ZZZZZ"}));
  ASSERT_TRUE(Seek(69, "G0001"));
  EXPECT_EQ(Values(69, {"T_TO", "T_REST"}), "100.00/5.00");
}

// Goods X at 15 with lots "10" 3 for 30 (first) and "11" 4 for 48, and the
// issues of a case, settled as the tree's rebuild settles it.
class StockLotsTest : public StockTest {
 public:
  // The type is the operation the lot came by: 10 an opening, 11 a receipt, 12 a receipt kept out
  // of the average price, 13 a lot that adds to the rest only.
  struct Lot {
    const char* type;
    double quantity;
    double sum;
  };
  // Sets up the statement by hand instead of posting documents: the goods gets its price, group,
  // issues and sales, and the rebuild works out openings, receipts, rests and values from the
  // lots. A failed assertion only returns to the caller, which has to check HasFatalFailure.
  void Settle(bool fifo, double out, double sell, double monthPrice, const std::vector<Lot>& extra = {}) {
    for (int base : {69, 68, 70}) ASSERT_TRUE(GetTable(base)->Zap());
    // The month prices are shared: X's row is kept and its March set.
    CDbTable& prices = *GetTable(71);
    // Base 71 is not emptied with the others. The price is written on each call, zero included, so
    // the 12 of one case does not carry over into the next.
    if (!Seek(71, "X")) {
      ASSERT_TRUE(prices.AppendBlank());
      prices.SetFieldTextByName("T_CODE", "X");
    }
    prices.SetFieldDouble(3, monthPrice);
    ASSERT_TRUE(prices.Commit(true));
    CDbTable& s = *GetTable(69);
    ASSERT_TRUE(s.AppendBlank());
    s.SetFieldTextByName("T_CODE", "X");
    s.SetFieldTextByName("NODE", "B0002");
    s.SetFieldDouble(s.FieldIndex("T_PRICE"), 15);
    s.SetFieldDouble(s.FieldIndex("T_OUT"), out);
    s.SetFieldDouble(s.FieldIndex("T_SELL"), sell);
    ASSERT_TRUE(s.Commit(true));
    Tree().AddNode("B0002");
    std::vector<Lot> lots = {{"10", 3, 30}, {"11", 4, 48}};
    lots.insert(lots.end(), extra.begin(), extra.end());
    CDbTable& l = *GetTable(70);
    for (const Lot& lot : lots) {
      ASSERT_TRUE(l.AppendBlank());
      l.SetFieldTextByName("T_CODE", "X");
      l.SetFieldTextByName("D_TYPE", lot.type);
      l.SetFieldDouble(l.FieldIndex("T_QUANT"), lot.quantity);
      l.SetFieldDouble(l.FieldIndex("T_SUM"), lot.sum);
      ASSERT_TRUE(l.Commit(true));
    }
    // The rebuild takes the write-off order from this setting, which outlasts a case and is
    // therefore set on each call.
    SetAcctSetting(AcctSetting::IS_FIFO, CValue(fifo));
    Tree().Rebuild();
    ASSERT_TRUE(Seek(69, "X"));
  }
};

TEST_F(StockLotsTest, IssuesAreWrittenOffTheLotsInTheSettingsOrderAndValuedThreeWays) {
  struct Case {
    const char* name;
    bool fifo;
    double out, sell, monthPrice;
    // A lot of quantity 0 and sum 50 has no unit price; its sum must reach neither ITO nor the
    // average.
    std::vector<Lot> extra;
    // An issue of 5 first-in-first-out empties the lot of 3 and takes 2 of the 4, leaving 0 and 2;
    // last-in-first-out takes the 4 and then 1, leaving 2 and 0.
    const char* rests;
    // Issuing 10 out of 7 gives T_DEF 7 - 10 = -3, while the rest stops at 0. Lot 13 enters the
    // rest alone: 3 + 4 - 5 + 1 = 3.
    const char* quantities;  // T_REST1, T_TO, T_TO1, T_REST, T_DEF
    // Valued lot by lot: first-in-first-out the 5 cost 3 x 10 + 2 x 12 = 54, last-in-first-out 4 x
    // 12 + 10 = 58. Issues and sales share one cost by quantity, so 54 splits 3 to 2 into 32.40
    // and 21.60. The outgo equals what came in less what rests, so lot 13 for 9 gives 30 + 48 - 33
    // = 45.
    const char* valuesI;     // IREST1, ITO, ITO1, IOUT, ISELL, IREST
    // Valued at one average, (30 + 48) / 7 = 11.142857, which is not rounded before multiplying: 5
    // make 55.71, not 55.70. Receipt 12 is valued at that average without changing it, 2 x
    // 11.142857 = 22.29. A month price other than zero takes the average's place: 5 x 12 = 60.
    const char* valuesS;     // SREST1, STO, STO1, T_SPRICE, SOUT, SREST
    // Valued at the catalogue price: 5 x 15 = 75. When 10 are issued, only the 7 there were count,
    // 7 x 15 = 105.
    const char* valuesU;     // UREST1, UTO, UTO1, UOUT, USELL, UREST
  } cases[] = {
      {"fifo", true, 5, 0, 0, {}, "0.00 2.00", "3.00/4.00/0.00/2.00/0.00",
       "30.00/48.00/0.00/54.00/0.00/24.00", "30.00/48.00/0.00/11.14/55.71/22.29",
       "45.00/60.00/0.00/75.00/0.00/30.00"},
      {"lifo", false, 5, 0, 0, {}, "2.00 0.00", "3.00/4.00/0.00/2.00/0.00",
       "30.00/48.00/0.00/58.00/0.00/20.00", "30.00/48.00/0.00/11.14/55.71/22.29",
       "45.00/60.00/0.00/75.00/0.00/30.00"},
      {"issues and sales", true, 3, 2, 0, {}, "0.00 2.00", "3.00/4.00/0.00/2.00/0.00",
       "30.00/48.00/0.00/32.40/21.60/24.00", "30.00/48.00/0.00/11.14/33.43/22.29",
       "45.00/60.00/0.00/45.00/30.00/30.00"},
      {"more than every lot", true, 10, 0, 0, {}, "0.00 0.00", "3.00/4.00/0.00/0.00/-3.00",
       "30.00/48.00/0.00/78.00/0.00/0.00", "30.00/48.00/0.00/11.14/78.00/0.00",
       "45.00/60.00/0.00/105.00/0.00/0.00"},
      {"month price", true, 5, 0, 12, {}, "0.00 2.00", "3.00/4.00/0.00/2.00/0.00",
       "30.00/48.00/0.00/54.00/0.00/24.00", "36.00/48.00/0.00/12.00/60.00/24.00",
       "45.00/60.00/0.00/75.00/0.00/30.00"},
      {"receipt 12 outside the average", true, 5, 0, 0, {{"12", 2, 20}}, "0.00 2.00 2.00",
       "3.00/4.00/2.00/4.00/0.00", "30.00/48.00/20.00/54.00/0.00/44.00",
       "30.00/48.00/22.29/11.14/55.71/44.57", "45.00/60.00/30.00/75.00/0.00/60.00"},
      {"lot 13 only rests", true, 5, 0, 0, {{"13", 1, 9}}, "0.00 2.00 1.00", "3.00/4.00/0.00/3.00/0.00",
       "30.00/48.00/0.00/45.00/0.00/33.00", "30.00/48.00/0.00/11.14/44.57/33.43",
       "45.00/60.00/0.00/60.00/0.00/45.00"},
      {"lot of nothing", true, 5, 0, 0, {{"11", 0, 50}}, "0.00 2.00 0.00", "3.00/4.00/0.00/2.00/0.00",
       "30.00/48.00/0.00/54.00/0.00/24.00", "30.00/48.00/0.00/11.14/55.71/22.29",
       "45.00/60.00/0.00/75.00/0.00/30.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settle(c.fifo, c.out, c.sell, c.monthPrice, c.extra);
    if (HasFatalFailure()) return;
    EXPECT_EQ(LotRests(), c.rests);
    ASSERT_TRUE(Seek(69, "X"));
    EXPECT_EQ(Values(69, {"T_REST1", "T_TO", "T_TO1", "T_REST", "T_DEF"}), c.quantities);
    EXPECT_EQ(Values(69, {"IREST1", "ITO", "ITO1", "IOUT", "ISELL", "IREST"}), c.valuesI);
    EXPECT_EQ(Values(69, {"SREST1", "STO", "STO1", "T_SPRICE", "SOUT", "SREST"}), c.valuesS);
    EXPECT_EQ(Values(69, {"UREST1", "UTO", "UTO1", "UOUT", "USELL", "UREST"}), c.valuesU);
  }
}

TEST_F(StockLotsTest, TheDeficitIsValuedAtTheCataloguePriceUpTheTree) {
  Settle(true, 10, 0, 0);
  for (const char* group : {"B0002", "B0001", "*****"}) {
    SCOPED_TRACE(group);
    ASSERT_TRUE(Seek(68, group));
    // The missing 3 are valued at 15, giving -45, and stay out of IOUT, which carries only the 78
    // of the lots there were.
    EXPECT_EQ(Values(68, {"SDEF", "IOUT"}), "-45.00/78.00");
  }
}

TEST_F(StockLotsTest, AGoodsKeptBesideSubgroupsIsSettledIntoItsGroupAndAbove) {
  Settle(true, 5, 0, 0);
  if (HasFatalFailure()) return;
  // X moved into "B0001", the group of "B0002" to "B0004".
  CDbTable& s = *GetTable(69);
  s.SetFieldTextByName("NODE", "B0001");
  ASSERT_TRUE(s.Commit(true));
  Tree().AddNode("B0001");
  // The second rebuild must start from whole lots and empty totals: B0001 shows 54 and not 108,
  // and B0002, which X has left, falls back to 0.
  Tree().Rebuild();
  struct Case {
    const char* group;
    const char* values;  // IOUT, IREST
  } cases[] = {{"B0001", "54.00/24.00"}, {"*****", "54.00/24.00"}, {"B0002", "0.00/0.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    ASSERT_TRUE(Seek(68, c.group));
    EXPECT_EQ(Values(68, {"IOUT", "IREST"}), c.values);
  }
}

TEST_F(StockTest, TheRecomputationRunsOnceAfterTheWriteOffOrderChangesAndOnlyInTheStockWindow) {
  ASSERT_TRUE(Stock().PostRange(-1, -1));
  auto* w84 = Place(new CWndBase(84, 2));
  auto view = std::make_unique<CStockView>();
  view->m_pOwner = w84;
  w84->m_pViewHandler = std::move(view);
  auto* w49 = Place(new CWndBase(49, 2));
  SetAcctSetting(AcctSetting::IS_FIFO, CValue(false));
  struct Case {
    CWndBase* window;
    bool reload;
  } cases[] = {{w49, false}, {w84, true}, {w84, false}};
  // The cases depend on their order: window 49 has to leave the change waiting, window 84 then
  // takes it up, and the second command there finds nothing left to recompute.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window->m_number);
    c.window->m_reloadPending = false;
    EXPECT_TRUE(app_->OnWindowCommand(c.window, 33177));
    EXPECT_EQ(c.window->m_reloadPending, c.reload);
  }
  EXPECT_FALSE(Stock().FifoUsed());
}

// A fixture goods document of G0001 (2 for 1 000, marked) under the
// operation and date key.
void AddGoodsDocument(const std::string& code, const std::string& operation, const std::string& dateKey) {
  // Document and line are joined by the code, CODE here and T_VOL below, and both carry the
  // operation.
  DocTest::AddDocument({{"YEAR", "2004"}, {"TYPE", "1"}, {"CODE", code}, {"B_CODE", dateKey},
                        {"D_TYPE", operation}, {"ISVED", "T"}});
  CDbTable& lines = *GetTable(62);
  ASSERT_TRUE(lines.AppendBlank());
  lines.SetFieldTextByName("T_VOL", code);
  lines.SetFieldTextByName("T_CODE", "G0001");
  lines.SetFieldTextByName("D_TYPE", operation);
  lines.SetFieldTextByName("T_QUANT", "2");
  lines.SetFieldTextByName("T_SUM", "1000");
  ASSERT_TRUE(lines.Commit(true));
}

TEST_F(StockTest, ARangeCountsTheOpeningOfItsFirstMonthOnlyAndNoOtherKinds) {
  struct Case {
    const char* name;
    const char* operation;
    const char* dateKey;
    // These come on top of the example's 100 in and 95 out. January's opening of 2 gives a rest of
    // 2 + 100 - 95 = 7; February's is passed over because the range starts in January, and the
    // rest stays 5.
    const char* quantities;  // T_REST1, T_TO, T_TO1, T_REST of G0001
  } cases[] = {
      {"opening of January", "10", "101150000", "2.00/100.00/0.00/7.00"},
      {"opening of February", "10", "102150000", "0.00/100.00/0.00/5.00"},
      {"kind 3", "31", "101150000", "0.00/100.00/0.00/5.00"},
      {"receipt 12 of February", "12", "102150000", "0.00/100.00/2.00/7.00"},
  };
  int n = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string code = "0000" + std::to_string(n++);
    AddGoodsDocument(code, c.operation, c.dateKey);
    ASSERT_TRUE(Stock().PostRange(1, 3));
    ASSERT_TRUE(Seek(69, "G0001"));
    EXPECT_EQ(Values(69, {"T_REST1", "T_TO", "T_TO1", "T_REST"}), c.quantities);
    // The fixture unmarked for the next case.
    ASSERT_TRUE(StandOn(code));
    Doc().SetFieldTextByName("ISVED", "F");
    ASSERT_TRUE(Doc().Commit(true));
  }
}

TEST_F(StockTest, AStatementThatCannotBeEmptiedIsNotBuilt) {
  CDbTable& s = *GetTable(69);
  ASSERT_TRUE(Stock().PostRange(-1, -1));
  ui_->ClearRecords();
  // Marking the table as shared makes emptying it fail. The flag is taken back before the checks
  // so that it does not reach the seek or the tear-down.
  s.m_shared = true;
  EXPECT_FALSE(Stock().PostRange(-1, -1));
  s.m_shared = false;
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(2520, {"STOCK"}));
  EXPECT_TRUE(Seek(69, "G0003"));  // nothing appended onto the statement
  EXPECT_EQ(s.GetRecCount(), 3);
}

// The opening document's lines: code|quantity|price|sum|price 2|sum 2|taxes,
// with their record numbers.
std::string OpeningLines(std::vector<long>* records = nullptr) {
  CDbTable& t = *GetTable(62);
  std::string out;
  for (t.GoTop(); !t.IsEof(); t.Skip()) {
    if (t.IsDeleted() || std::string(plat::Trim(t.GetFieldRawByName("T_VOL"))) != "R04000") continue;
    if (records) records->push_back(t.GetRecNo());
    // Absolute values keep a tax of 5 and one of -5 from cancelling to 0.
    double taxes = 0;
    for (const char* f : {"T_NDS", "T_SNDS", "T_NP", "T_SNP", "T_NDS2", "T_SNDS2", "T_NP2", "T_SNP2"})
      taxes += std::abs(t.GetFieldDoubleByName(f));
    out += std::string(plat::Trim(t.GetFieldRawByName("T_CODE"))) + "|" + std::string(plat::Trim(t.GetFieldRawByName("D_TYPE"))) + "|";
    for (const char* f : {"T_QUANT", "T_PRICE", "T_SUM", "T_PRICE2", "T_SUM2"})
      out += StockTest::Num(t.GetFieldDoubleByName(f)) + "|";
    out += StockTest::Num(taxes) + "\n";
  }
  return out;
}

TEST_F(StockTest, TheCarryOverOpensTheNextMonthWithTheRemainingLots) {
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  ASSERT_TRUE(Stock().CarryToNextMonth());
  EXPECT_EQ(g_pPeriod->m_month, 4);
  ASSERT_TRUE(StandOn("R04000"));
  EXPECT_EQ(F("TYPE") + "|" + F("D_TYPE") + "|" + F("B_CODE") + "|" + Dmy(Doc().GetFieldValue(Doc().FieldIndex("D_DATE"))),
            "0|10|204010000|01.04.2004");
  EXPECT_TRUE(L("ISVED"));
  EXPECT_EQ(plat::AnsiToUtf8(F("D_MEMO")) + "|" + plat::AnsiToUtf8(F("D_VID")), "Ведомость остатков|Ведомость");
  // D_SUM5 and D_SUM take the cost of the rests, 2500 + 4000 + 25000 = 31500. D_SUM9 is the
  // difference to their value at catalogue prices, 47200 - 31500 = 15700.
  EXPECT_EQ(Values(51, {"D_SUM5", "D_SUM", "D_SUM1", "D_SUM2", "D_SUM3", "D_SUM4", "D_SUM9"}),
            "31500.00/31500.00/0.00/0.00/0.00/0.00/15700.00");
  std::vector<long> first;
  const std::string lines = OpeningLines(&first);
  EXPECT_EQ(lines,
            "G0001|10|5.00|500.00|2500.00|944.00|4720.00|0.00\n"
            "G0002|10|5.00|800.00|4000.00|1416.00|7080.00|0.00\n"
            "G0003|10|10.00|2500.00|25000.00|3540.00|35400.00|0.00\n");
  // The price each goods had in March's T_SPRICE becomes its month price for April.
  for (auto [code, price] : {std::pair{"G0001", "500.00"}, {"G0002", "800.00"}, {"G0003", "2500.00"}}) {
    ASSERT_TRUE(Seek(71, code)) << code;
    EXPECT_EQ(Values(71, {"M04"}), price) << code;
  }
  // April's statement opens with them, valued at the month prices.
  ASSERT_TRUE(Stock().PostRange(-1, -1));
  ASSERT_TRUE(Seek(69, "G0003"));
  EXPECT_EQ(Values(69, {"T_REST1", "IREST1", "SREST1"}), "10.00/25000.00/25000.00");

  // Again from March: 843 answered No changes nothing, Yes rewrites the
  // same lines.
  struct Case {
    plat::MsgResult again;
    bool carried;
    int month;
  } cases[] = {{plat::MsgResult::No, false, 3}, {plat::MsgResult::Yes, true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    g_pPeriod->SetPeriod(3, 0, 0, false, true);
    ui_->ClearRecords();
    // The first answer goes to the question put before any carry-over, the second to 843, which
    // comes up now that R04000 exists.
    ui_->messageAnswers = {plat::MsgResult::Yes, c.again};
    EXPECT_EQ(Stock().CarryToNextMonth(), c.carried);
    EXPECT_EQ(g_pPeriod->m_month, c.month);
    ASSERT_EQ(ui_->messages.size(), 2u);
    EXPECT_EQ(ui_->messages[1].text, plat::LoadString(843));
    std::vector<long> records;
    EXPECT_EQ(OpeningLines(&records), lines);
    // Equal record numbers show that the lines are written over in place and not added anew.
    EXPECT_EQ(records, first);
  }
}

TEST_F(StockTest, TheCarryOverNeedsOneMonthAndAYes) {
  struct Case {
    int month, quarter;
    std::vector<plat::MsgResult> answers;
    // A quarter is refused before anything is asked; a single month is asked about once, and the
    // No ends it.
    std::size_t asked;
  } cases[] = {{0, 1, {}, 0}, {3, 0, {plat::MsgResult::No}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quarter);
    g_pPeriod->SetPeriod(c.month, c.quarter, 0, false, true);
    const int month = g_pPeriod->m_month;
    ui_->ClearRecords();
    ui_->messageAnswers.assign(c.answers.begin(), c.answers.end());
    EXPECT_FALSE(Stock().CarryToNextMonth());
    EXPECT_EQ(ui_->messages.size(), c.asked);
    EXPECT_EQ(g_pPeriod->m_month, month);
    EXPECT_FALSE(StandOn("R04000"));
  }
}

}  // namespace
}  // namespace accttest
