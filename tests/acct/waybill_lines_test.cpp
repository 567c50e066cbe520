// The goods lines of a waybill computed for display, grouped into the lines
// of a register document and summed into the document's totals.
#include "core/SysVars.h"
#include "tests/acct/waybill_fixture.h"

namespace accttest {
namespace {

// Checks the handler of table 62 from two sides: TransferLines, which writes a waybill's day lines
// under a register document's code, and SetDocSums, also reached as SETSUMDOC(), which folds
// stored lines into the document's D_SUM fields. SetUp opens the transfer bases for the whole
// test, while tables 53 and 54 belong to dayScope_ and are reopened when a test changes day. The
// usual path is to open a day, stand on the document, transfer, and then compare LineRows() and
// DocSums() as text. Tests that need special lines add them to a copied day or append them
// straight to table 62.
class WaybillLines : public WaybillTest {
 public:
  void SetUp() override {
    WaybillTest::SetUp();
    // A fatal assertion returns from the function it stands in and no further, so a failed base
    // SetUp has to be caught here before its tables are used.
    if (HasFatalFailure()) return;
    OpenTransferBases();
  }
  // Writes the lines of the waybill number of the day mmdd under the
  // register's document code.
  void Transfer(const std::string& mmdd, const std::string& number, const std::string& code,
                const std::string& kind, bool firstVat, bool secondVat) {
    // Tables 53 and 54 are released before OpenDay lists the files again and steps through them,
    // so the current file name does not change under an open day.
    dayScope_.reset();
    OpenDay(mmdd);
    // One test transfers several waybills through this helper, so the goods files are opened just
    // when files_ is not yet set.
    if (!files_) OpenGoodsFiles();
    ASSERT_TRUE(StandOn(code)) << code;
    // The number is padded to the ten characters of T_VOL, the first part of the day lines' key.
    ASSERT_TRUE(Lines().TransferLines(kind, code, plat::PadRight(number, 10), firstVat, secondVat));
  }
  // A day of fixture lines (the day file 0320, a copy of 0331) open.
  void OpenFixtureDay() {
    // The copy still holds the lines of waybill 40, so the tests give their own lines the numbers
    // 90 to 92.
    CopyDay("0331", "2004", "0320");
    OpenDay("0320");
    OpenGoodsFiles();
  }
  // Builds one line of a day file as field texts. IN_PRICE is fixed at 0, so the expected amounts
  // rest on T_PRICE, or on a C_PRICE the test adds itself.
  static apptest::Row DayLine(const char* number, const char* code, const char* quantity, const char* price,
                              const char* vat, bool noTax = false, const char* type = "22") {
    return {{"T_VOL", number}, {"T_CODE", code},  {"T_QUANT", quantity}, {"T_PRICE", price},
            {"T_NDS", vat},    {"T_ISV", noTax ? "T" : "F"}, {"D_TYPE", type}, {"IN_PRICE", "0"}};
  }
};

// The flags tell TransferLines which of a line's two price columns carry VAT. Kind 11 has it in
// both; kind 22 has it in the second alone, so the first column of 000002 shows 80 x 500.00 =
// 40000.00 with rate and VAT 0.00.
struct Delivered {
  const char* day;
  const char* number;
  const char* code;
  const char* kind;
  bool firstVat, secondVat;
};
constexpr Delivered kDelivered[] = {
    {"0304", "112", "000001", "11", true, true},
    {"0312", "1", "000002", "22", false, true},
    {"0319", "2", "000004", "22", false, true},
    {"0325", "37", "000005", "11", true, true},
};

TEST_F(WaybillLines, TheDeliveredWaybillsWrittenAgainGiveTheDeliveredLinesAndTotals) {
  // Lines and totals are read before the first transfer, because the transfers write over the very
  // records they are compared with.
  const std::string lines = LineRows();
  std::vector<std::string> sums;
  for (const Delivered& d : kDelivered) {
    ASSERT_TRUE(StandOn(d.code));
    sums.push_back(DocSums());
  }
  for (const Delivered& d : kDelivered) Transfer(d.day, d.number, d.code, d.kind, d.firstVat, d.secondVat);
  // The same records with the same values: the goods still on a waybill
  // keep their lines.
  EXPECT_EQ(LineRows(), lines);
  // The totals are compared after the last transfer, so a later waybill that disturbed an earlier
  // document would show here too.
  for (std::size_t i = 0; i < std::size(kDelivered); ++i) {
    ASSERT_TRUE(StandOn(kDelivered[i].code));
    EXPECT_EQ(DocSums(), sums[i]) << kDelivered[i].code;
  }
  EXPECT_TRUE(ui_->messages.empty());

  // Each line's VAT is its amount x 18 / 118; a sale's first column is the
  // cost without VAT.
  EXPECT_EQ(LineRows("000001"),
            "1|000001|G0001|100.000|11|F|590.00|59000.00|18.00|9000.00|0.00|944.00|94400.00|18.00|14400.00|0.00\n"
            "2|000001|G0002|50.000|11|F|944.00|47200.00|18.00|7200.00|0.00|1416.00|70800.00|18.00|10800.00|0.00\n");
  EXPECT_EQ(LineRows("000002"),
            "3|000002|G0001|80.000|22|F|500.00|40000.00|0.00|0.00|0.00|944.00|75520.00|18.00|11520.00|0.00\n"
            "4|000002|G0002|30.000|22|F|800.00|24000.00|0.00|0.00|0.00|1416.00|42480.00|18.00|6480.00|0.00\n");
  // Kind 11 totals the first column and kind 22 the second. For 000001, 59000 + 47200 = 106200
  // splits into 90000 and VAT 16200. D_SUM9 is the second column's total less the first's: 165200
  // - 106200 = 59000, and for 000002 118000 - 64000 = 54000.
  const struct {
    const char* code;
    const char* sums;
  } totals[] = {
      {"000001", "D_SUM=106200.00 D_SUM1=90000.00 D_SUM2=16200.00 D_SUM3=0.00 D_SUM4=0.00 D_SUM5=0.00 "
                 "D_SUM6=0.00 D_SUM7=0.00 D_SUM8=0.00 D_SUM9=59000.00 D_SUM10=0.00 D_SALL=106200.00 "},
      {"000002", "D_SUM=118000.00 D_SUM1=100000.00 D_SUM2=18000.00 D_SUM3=0.00 D_SUM4=0.00 D_SUM5=0.00 "
                 "D_SUM6=0.00 D_SUM7=0.00 D_SUM8=0.00 D_SUM9=54000.00 D_SUM10=0.00 D_SALL=118000.00 "},
      {"000004", "D_SUM=35400.00 D_SUM1=30000.00 D_SUM2=5400.00 D_SUM3=0.00 D_SUM4=0.00 D_SUM5=0.00 "
                 "D_SUM6=0.00 D_SUM7=0.00 D_SUM8=0.00 D_SUM9=15900.00 D_SUM10=0.00 D_SALL=35400.00 "},
      {"000005", "D_SUM=29500.00 D_SUM1=25000.00 D_SUM2=4500.00 D_SUM3=0.00 D_SUM4=0.00 D_SUM5=0.00 "
                 "D_SUM6=0.00 D_SUM7=0.00 D_SUM8=0.00 D_SUM9=5900.00 D_SUM10=0.00 D_SALL=29500.00 "},
  };
  for (const auto& t : totals) {
    ASSERT_TRUE(StandOn(t.code));
    EXPECT_EQ(DocSums(), t.sums) << t.code;
  }
}

TEST_F(WaybillLines, AtTheDefaultUpperRateEighteenPercentCountsAsAnotherRate) {
  // The stored lines keep their rate of 18.00, which now equals neither MAX_NDS nor MIN_NDS. The
  // whole 106200.00, VAT included, therefore moves to D_SUM5, while D_SUM, D_SUM9 and D_SALL stay
  // as they were.
  SetSysVar(SysVar::MAX_NDS, CValue(20));
  ASSERT_TRUE(StandOn("000001"));
  Lines().SetDocSums("000001", "11");
  EXPECT_EQ(DocSums(), "D_SUM=106200.00 D_SUM1=0.00 D_SUM2=0.00 D_SUM3=0.00 D_SUM4=0.00 D_SUM5=106200.00 "
                       "D_SUM6=0.00 D_SUM7=0.00 D_SUM8=0.00 D_SUM9=59000.00 D_SUM10=0.00 D_SALL=106200.00 ");
}

TEST_F(WaybillLines, ServicesAndNoTaxGoodsCountApartAndReturnsComeOutNegative) {
  // Both rates are set here so that the 20 and 10 of the lines below fall into D_SUM1 to D_SUM4
  // whatever the organisation's own rates are.
  SetSysVar(SysVar::MAX_NDS, CValue(20));
  SetSysVar(SysVar::MIN_NDS, CValue(10));
  // The second column as the sale's; the first has the same rates and VAT
  // on the cost.
  const struct {
    const char* code;
    const char* sum;
    const char* vat;
    const char* rate;
    const char* first;
    bool noTax;
  } lines[] = {
      {"G00001", "1200", "200", "20", "1000", false}, {"G00002", "1100", "100", "10", "900", false},
      {"GU0001", "600", "100", "0", "600", false},    {"GT0001", "50", "0", "0", "50", true},
      {"GT0002", "30", "0", "0", "30", false},
  };
  for (const auto& l : lines) {
    ASSERT_TRUE(Line().AppendBlank());
    // The first element names its type; the braced pairs after it convert to the pair of strings
    // deduced from it.
    for (auto [f, v] : {std::pair{"T_VOL", "000009"}, {"T_CODE", l.code}, {"T_SUM2", l.sum}, {"T_SNDS2", l.vat},
                        {"T_NDS2", l.rate}, {"T_SUM", l.first}, {"T_SNDS", l.vat}, {"T_NDS", l.rate},
                        {"T_QUANT", "1"}})
      Line().SetFieldTextByName(f, v);
    Line().SetFieldTextByName("T_ISV", l.noTax ? "T" : "F");
    ASSERT_TRUE(Line().Commit(true));
  }
  // D_SUM is 1200 + 1100 + 30 = 2330, the 30 being GT0002 in D_SUM5. GU0001 gives 500 to D_SUM7
  // and its VAT of 100 to D_SUM10, and the no-tax GT0001 gives 50 to D_SUM8. D_SALL is 2330 + 600
  // = 2930, without that 50.
  const char* positive = "D_SUM=2330.00 D_SUM1=1000.00 D_SUM2=200.00 D_SUM3=1000.00 D_SUM4=100.00 D_SUM5=30.00 "
                         "D_SUM6=0.00 D_SUM7=500.00 D_SUM8=50.00 D_SUM9=400.00 D_SUM10=100.00 D_SALL=";
  const char* negative = "D_SUM=-2330.00 D_SUM1=-1000.00 D_SUM2=-200.00 D_SUM3=-1000.00 D_SUM4=-100.00 "
                         "D_SUM5=-30.00 D_SUM6=0.00 D_SUM7=-500.00 D_SUM8=-50.00 D_SUM9=-400.00 D_SUM10=-100.00 D_SALL=";
  const struct {
    const char* type;
    const char* kind;
    std::string sums;
  } cases[] = {
      {"2", "22", std::string(positive) + "2930.00 "},
      {"2", "12", std::string(negative) + "-2930.00 "},
      {"0", "22", std::string(positive) + "7.00 "},  // left as it was
  };
  AddDocument({{"YEAR", "2004"}, {"CODE", "000009"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(StandOn("000009"));
    // D_SALL starts at 7.00, a value no summing gives, so the case of TYPE 0 can show that the
    // field was left alone.
    for (auto [f, v] : {std::pair{"TYPE", c.type}, {"D_TYPE", c.kind}, {"D_SALL", "7.00"}}) Doc().SetFieldTextByName(f, v);
    ASSERT_TRUE(Doc().Commit(true));
    // The builtin runs twice for a case, so totals added to the stored ones instead of computed
    // afresh would come out doubled.
    ASSERT_TRUE(EvalText("SETSUMDOC()", nullptr));
    EXPECT_EQ(Eval("SETSUMDOC()"), "T");
    EXPECT_EQ(DocSums(), c.sums);
  }
  // A return to the supplier reads the first column and negates it.
  Lines().SetDocSums("000009", "21");
  EXPECT_EQ(F("D_SUM1"), "-800.00");  // 1000 less its VAT
  EXPECT_EQ(F("D_SUM2"), "-200.00");
  EXPECT_EQ(F("D_SUM9"), "-400.00");
}

TEST_F(WaybillLines, TheTotalsBuiltinNeedsTheLinesOpen) {
  // Dropping the scope closes table 62, without which the builtin must answer F.
  transferScope_.reset();
  ASSERT_TRUE(StandOn("000002"));
  // Summing the lines of 000002 would give a D_SUM9 of 54000.00, so the 1 stored here reveals an
  // unwanted write.
  Doc().SetFieldTextByName("D_SUM9", "1");
  ASSERT_TRUE(Doc().Commit(true));
  const std::string before = DocSums();
  EXPECT_EQ(Eval("SETSUMDOC()"), "F");
  EXPECT_EQ(DocSums(), before);
}

TEST_F(WaybillLines, LinesGroupByPriceAndRatesEachAndNotByTheirSum) {
  OpenFixtureDay();
  AddDayLine(DayLine("90", "0001", "2", "100", "18"));
  AddDayLine(DayLine("90", "0001", "3", "100", "18"));
  // This line and the next both have price and rate adding up to 110 (110 + 0 and 90 + 20), so a
  // grouping by the sum would wrongly join them.
  AddDayLine(DayLine("90", "0002", "1", "110", "0"));
  AddDayLine(DayLine("90", "0002", "1", "90", "20"));
  // The no-tax mark does not split a group: this line and the next join into quantity 2, and the
  // joined line is no-tax with rate 0.00 although both carry 18.
  AddDayLine(DayLine("90", "0003", "1", "944", "18", true));
  AddDayLine(DayLine("90", "0003", "1", "944", "18"));
  AddDocument({{"YEAR", "2004"}, {"TYPE", "2"}, {"CODE", "000009"}, {"D_TYPE", "22"}});
  ASSERT_TRUE(StandOn("000009"));
  ASSERT_TRUE(Lines().TransferLines("22", "000009", plat::PadRight("90", 10), false, true));
  // code | quantity | price2 | sum2 | rate2 | VAT2 | no tax
  std::string rows;
  for (Line().GoTop(); !Line().IsEof(); Line().Skip()) {
    // Table 62 also holds the delivered documents' lines, which are passed over here.
    if (Trimmed(Line(), "T_VOL") != "000009") continue;
    rows += Trimmed(Line(), "T_CODE") + "|" + Trimmed(Line(), "T_QUANT") + "|" + Trimmed(Line(), "T_PRICE2") + "|" +
              Trimmed(Line(), "T_SUM2") + "|" + Trimmed(Line(), "T_NDS2") + "|" + Trimmed(Line(), "T_SNDS2") + "|" +
              Trimmed(Line(), "T_ISV") + "\n";
  }
  EXPECT_EQ(rows,
            "G0001|5.000|100.00|500.00|18.00|76.27|F\n"
            "G0002|1.000|110.00|110.00|0.00|0.00|F\n"
            "G0002|1.000|90.00|90.00|20.00|15.00|F\n"
            "G0003|2.000|944.00|1888.00|0.00|0.00|T\n");
}

TEST_F(WaybillLines, AnOperationThirtyLineCostsItsQuantityAtTheCostPrice) {
  OpenFixtureDay();
  apptest::Row line = DayLine("91", "0001", "4", "50", "0", false, "30");
  // C_PRICE becomes the first column's amount, 40.00, and its price is that amount over the
  // quantity, 40 / 4 = 10.00. The second column is 4 x 50 = 200.00.
  line.push_back({"C_PRICE", "40"});
  AddDayLine(line);
  AddDocument({{"YEAR", "2004"}, {"TYPE", "0"}, {"CODE", "000009"}, {"D_TYPE", "30"}});
  ASSERT_TRUE(StandOn("000009"));
  ASSERT_TRUE(Lines().TransferLines("30", "000009", plat::PadRight("91", 10), false, false));
  EXPECT_EQ(LineRows("000009"), "8|000009|G0001|4.000|30|F|10.00|40.00|0.00|0.00|0.00|50.00|200.00|0.00|0.00|0.00\n");
}

TEST_F(WaybillLines, AGoodsLineIsComputedAtTheIncomingOrTheSalePrice) {
  OpenFixtureDay();
  AddDayLine(DayLine("90", "0001", "2", "944", "18", true));
  AddDayLine({{"T_VOL", "90"}, {"T_CODE", "0002"}, {"T_QUANT", "3"}, {"T_PRICE", "100"}, {"D_TYPE", "2C"}});
  dayScope_.reset();
  OpenDay("0304");
  const std::string kettle = plat::PadRight("112", 10) + "0001";
  struct Case {
    const char* day;
    std::string key;
    bool incoming;
    const char* expected;  // quantity price amount rate VAT net unit
  };
  // The incoming flag chooses between 590 and 944 for the same line: 100 x 590 = 59000 holds 59000
  // x 18 / 118 = 9000 of VAT, which leaves 50000 net and 500 a unit. A key that is not found gives
  // zeros throughout.
  const Case cases[] = {
      {"0304", kettle, true, "100 590 59000 18 9000 50000 500"},
      {"0304", kettle, false, "100 944 94400 18 14400 80000 800"},
      {"0320", plat::PadRight("90", 10) + "0001", false, "2 944 0 0 0 0 944"},  // no tax
      {"0320", plat::PadRight("90", 10) + "0002", false, "3 100 0 0 0 0 0"},    // no amount
      {"0304", plat::PadRight("999", 10) + "0001", false, "0 0 0 0 0 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    dayScope_.reset();
    OpenDay(c.day);
    CGoodsHandler& g = Goods();
    g.CalcGoods(c.key, c.incoming, false, true);
    char buf[160];
    // With %g whole amounts print without decimals, up to six significant digits; an amount of a
    // million or more would turn into exponent form.
    std::snprintf(buf, sizeof buf, "%g %g %g %g %g %g %g", g.m_quantity, g.m_price, g.m_amount, g.m_vatRate,
                  g.m_split.m_vat, g.m_split.m_net, g.m_split.m_unitPrice);
    EXPECT_EQ(buf, std::string(c.expected));
  }
  // One of a key's two records alone.
  dayScope_.reset();
  OpenDay("0320");
  AddDayLine(DayLine("92", "0001", "5", "10", "0"));
  AddDayLine(DayLine("92", "0001", "7", "10", "0"));
  ASSERT_TRUE(DayLines().Seek(plat::PadRight("92", 10) + "0001", true));
  // The seek lands on the line of quantity 5 and the skip on its twin of 7. With the third
  // argument true CalcGoods counts the current record, 7; with false it sums the key's records, 5
  // + 7 = 12.
  DayLines().Skip();
  EXPECT_EQ(Goods().CalcGoods(Goods().LineKey(), false, true, true), 7);
  EXPECT_EQ(Goods().CalcGoods(Goods().LineKey(), false, false, true), 12);
}

}  // namespace
}  // namespace accttest
