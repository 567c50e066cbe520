// Waybills of the goods-keeping side transferred into the register of
// documents from window 58 opened for a choice: the document, its lines
// and totals, the take-over of unknown goods, the replace question, the
// payments, and the refusals that write nothing.
#include <algorithm>
#include <filesystem>
#include <utility>

#include "acct/GoodsCatalogHandler.h"
#include "acct/WaybillPickView.h"
#include "app/Period.h"
#include "core/SysVars.h"
#include "platform/CodePage.h"
#include "platform/HeadlessFrameHost.h"
#include "tests/acct/index_keys.h"
#include "tests/acct/waybill_fixture.h"
#include "wnd/TblWnd.h"

namespace accttest {
namespace {

namespace fs = std::filesystem;
using dbtest::TestField;

// Drives whole transfers from window 58 into the register. MakeDay writes a day file, Pick opens
// window 58 over it for a choice, Select marks rows and Choose runs the action of Enter; the tests
// then read the document, its lines, payments, goods and the waybill's marks. The register class
// in IsTo decides which waybills are shown and which kinds are accepted. Answers to questions must
// be queued in ui_ before Choose, which asks them while it runs. The last tests cover window 86,
// which shows the lines of window 58's current waybill.
const std::vector<TestField> kDayFields = {
    {"D_TYPE", "C", 2, 0},   {"D_NUM", "C", 10, 0},  {"D_INSUM", "N", 15, 2}, {"D_SUM", "N", 15, 2},
    {"D_TSUM", "N", 15, 2},  {"D_USUM", "N", 15, 2}, {"B_CODE", "C", 9, 0},   {"D_DOC", "C", 10, 0},
    {"D_DATE", "D", 8, 0},   {"D_RSUM", "N", 15, 2}, {"D_MEMO", "C", 60, 0},  {"L_CODE", "C", 16, 0},
    {"D_SALL", "N", 15, 2},  {"D_NPSUM", "N", 15, 2}, {"D_CLOSED", "L", 1, 0}, {"YES_OPL", "L", 1, 0},
    {"D_NPP", "C", 2, 0},    {"D_OPL", "D", 8, 0},   {"D_CSUM", "N", 15, 2},  {"D_FROM", "C", 2, 0}};
// T_VOL and T_CODE are 10 and 4 wide, so the line key built from them has 14 characters and a
// waybill number must be padded before it is sought.
const std::vector<TestField> kLineFields = {
    {"T_VOL", "C", 10, 0},    {"T_CODE", "C", 4, 0},  {"T_ISV", "L", 1, 0},    {"D_TYPE", "C", 2, 0},
    {"T_PRICE", "N", 15, 2},  {"T_NDS", "N", 6, 2},   {"T_NP", "N", 6, 2},     {"IN_PRICE", "N", 15, 2},
    {"IN_NDS", "N", 6, 2},    {"IN_NP", "N", 6, 2},   {"T_QUANT", "N", 12, 3}, {"C_INPRICE", "N", 15, 2},
    {"C_PRICE", "N", 15, 2}};

// A code in transferred makes a waybill that already has a document: it fills B_CODE and sets
// D_CLOSED, which leads to the replace question or the journal refusal. The default empty text
// makes a fresh one.
apptest::Row Waybill(const char* number, const char* type, const char* date, const char* sum,
                     const char* transferred = "", const char* party = "00002") {
  return {{"D_NUM", number}, {"D_TYPE", type},      {"D_DATE", date},    {"D_DOC", number},
          {"D_SUM", sum},    {"B_CODE", transferred}, {"L_CODE", party}, {"D_MEMO", plat::Utf8ToAnsi("Склад")},
          {"D_FROM", "0*"},  {"D_CLOSED", *transferred ? "T" : "F"}};
}
// A payment is a row of its own in the day file, tied to its waybill by the same D_NUM and told
// apart by YES_OPL. D_NPP numbers it within the waybill and becomes the end of the payment's key.
apptest::Row PayRow(const char* number, const char* amount, const char* npp, const char* date) {
  return {{"D_NUM", number}, {"D_TYPE", "11"}, {"YES_OPL", "T"}, {"D_RSUM", amount},
          {"D_NPP", npp},    {"D_OPL", date},  {"D_FROM", "0*"}};
}
// Both prices include VAT at 18: in goes to the first column of the document line and out to the
// second.
apptest::Row GoodsLine(const char* number, const char* code, const char* quantity, const char* in,
                       const char* out, const char* type = "11") {
  return {{"T_VOL", number}, {"T_CODE", code},  {"T_QUANT", quantity}, {"IN_PRICE", in}, {"IN_NDS", "18"},
          {"T_PRICE", out},  {"T_NDS", "18"},   {"D_TYPE", type}};
}

class WaybillTransfer : public WaybillTest {
 public:
  void SetUp() override {
    WaybillTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app_->LoadWindowsRegister());
    // Window 58 needs a window that asks for the choice; a finished transfer marks this one for
    // reloading.
    caller_ = Place(new CTblWnd(90, 2));
    // Class 1 takes the kind 11 waybills that most tests use; the others set their own class
    // before Pick.
    SetAcctSetting(AcctSetting::IsTo, CValue("1"));
    ui_->ClearRecords();
  }
  void TearDown() override {
    // Window 86 is opened over window 58, so it is closed first.
    for (int n : {86, 58})
      if (CWndBase* w = app_ ? app_->GetWindow(n) : nullptr; w && w->m_open) w->Close();
    WaybillTest::TearDown();
  }

  // A fixture day file with its lines and indexes.
  void MakeDay(const std::string& mmdd, const std::vector<apptest::Row>& waybills,
               const std::vector<apptest::Row>& lines, const std::string& folder = "2004") {
    // The two files share the day as their stem and differ by D and L. They have to exist before
    // Pick, which lists the folder.
    const std::string base = "C:\\GOODS\\" + folder + "\\" + mmdd;
    MakeTable(base + "D.DBF", kDayFields, waybills);
    MakeIndex(base + "D.DBF", base + "D.NTX", "D_NUM");
    MakeTable(base + "L.DBF", kLineFields, lines);
    MakeIndex(base + "L.DBF", base + "L.NTX", "T_VOL+T_CODE");
  }
  // Window 58 over the day file mmdd, opened for a choice by the caller.
  CTblWnd& Pick(const std::string& mmdd) {
    EXPECT_TRUE(Waybills().ListDayFiles(false));
    while (Waybills().GetCurrentName().find(mmdd) == std::string::npos && Waybills().Step(true)) {
    }
    CWndBase* w = app_->GetWindow(58);
    EXPECT_NE(w, nullptr);
    EXPECT_TRUE(OpenWindow(w, caller_, false, true, nullptr, false));
    return *dynamic_cast<CTblWnd*>(w);
  }
  CWaybillPickView& PickView() { return *dynamic_cast<CWaybillPickView*>(app_->GetWindow(58)->View()); }
  // Selects the rows of the waybill numbers.
  static void Select(CTblWnd& w, std::initializer_list<std::string> numbers) {
    // Making a row current moves table 53 to its record, which is what the comparison reads.
    // Trimmed numbers are compared whole, so 1 does not select 112.
    for (int row = 0; row < w.GetRowCount(); ++row) {
      w.SetCurrentRow(row);
      for (const std::string& n : numbers)
        if (Trimmed(Day(), "D_NUM") == n) w.SelectRow(row);
    }
  }
  // Transfers the selection (the current row without one) as Enter does.
  int Choose(CTblWnd& w) { return w.View()->GetChoiceAction(); }
  // Messages are kept in the ANSI code page while the expected texts here are UTF-8, so they are
  // converted before comparing.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& m : ui_->messages) out.push_back(plat::AnsiToUtf8(m.text));
    return out;
  }
  // The waybill's transfer marks in the open day file.
  static std::string Marks(const std::string& number) {
    // A missing waybill gets a text of its own, so that it cannot pass for one without marks,
    // which reads F|.
    if (!OnWaybill(number)) return "<none>";
    return Trimmed(Day(), "D_CLOSED") + "|" + Trimmed(Day(), "B_CODE");
  }
  // During a transfer the handlers of tables 53 and 54 can point at objects of that transfer. They
  // must be null afterwards however it ended, so this is called after successes, refusals and a
  // cancel alike.
  static void ExpectLinksCleared() {
    EXPECT_EQ(Waybills().m_pRequester, nullptr);
    EXPECT_EQ(Goods().m_pFiles, nullptr);
  }
  // Takes the delivered document out of the journal, as a fixture.
  static void OutOfJournal(const std::string& code) {
    ASSERT_TRUE(StandOn(code));
    // ISCONT marks a document as entered in the journal. Cleared, it lets a transfer ask about
    // replacing the document; set, the waybill is refused with a message.
    Doc().SetFieldTextByName("ISCONT", "F");
    ASSERT_TRUE(Doc().Commit(true));
  }
  static std::string CatalogRow(const std::string& code) {
    CDbTable& c = Catalog();
    c.SetOrder(1);
    // The code is padded to six characters and sought exactly, so G0001 cannot land on G00010.
    if (!c.Seek(plat::PadRight(code, 6), true, tbl::kSeekExact)) return "<none>";
    std::string out;
    for (const char* f : {"NODE", "T_NAME", "T_EI", "T_PRICE", "NDS", "STRP", "NGTD", "IN_PRICE"})
      out += plat::AnsiToUtf8(Trimmed(c, f)) + "|";
    return out + DateText(c.GetFieldValue(c.FieldIndex("IN_DATE")));
  }

  CTblWnd* caller_ = nullptr;
  plat::ScopedHeadlessFrameHost host_;
};

TEST_F(WaybillTransfer, AWaybillBecomesADocumentWithItsLinesTotalsAndNewGoods) {
  CTblWnd& w = Pick("0331");
  ASSERT_EQ(w.GetRowCount(), 1);
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  // Choose gives 15 once the transfer has run, even if waybills were skipped or refused; 0 stands
  // for a transfer that could not start.
  EXPECT_EQ(Choose(w), 15);
  ASSERT_FALSE(ui_->messages.empty());
  EXPECT_EQ(plat::AnsiToUtf8(ui_->messages[0].text), "Вносить оплату в Расчеты?");
  EXPECT_EQ(ui_->messages.size(), 1u);

  // The counter stood at 5, so the new document takes 000006 and the counter moves to 6.
  ASSERT_TRUE(StandOn("000006"));
  EXPECT_EQ(Counter("SFD       2004  "), 6);
  // The totals follow from the two lines checked below: 3776 + 3540 = 7316 with VAT 576 + 540 =
  // 1116, leaving 6200. D_SUM9 is 5664 + 5310 - 7316 = 3658.
  const struct {
    const char* field;
    const char* value;
  } fields[] = {{"TYPE", "1"},       {"D_TYPE", "11"},    {"D_DOC", "40"},   {"B_CODE", "103310000"},
                {"D_REP", "F"},      {"L_CODE", "00002"}, {"D_VID", "С/ф"}, {"D_MEMO", "Поступление товаров"},
                {"D_SUM1", "6200.00"}, {"D_SUM2", "1116.00"}, {"D_SUM", "7316.00"}, {"D_SUM9", "3658.00"},
                {"D_SALL", "7316.00"}};
  for (const auto& f : fields) EXPECT_EQ(plat::AnsiToUtf8(F(f.field)), f.value) << f.field;
  // Read raw, since D_GOODS keeps the number padded to ten characters, the form in which the day
  // file is searched.
  EXPECT_EQ(Doc().GetFieldRawByName("D_GOODS"), plat::PadRight("40", 10));
  EXPECT_EQ(DateText(Doc().GetFieldValue(Doc().FieldIndex("D_DATE"))), "31.03.2004");
  EXPECT_EQ(Marks("40"), "T|000006");
  EXPECT_TRUE(SysVarLogical(SysVar::Last_S));
  EXPECT_TRUE(caller_->m_reloadPending);
  ExpectLinksCleared();

  // The goods the catalogue did not know came from the goods base into
  // the new goods group; the receipt set both goods' incoming prices.
  CDbTable& g = *GetTable(60);
  CTableUseScope groups(60, 1);
  ASSERT_TRUE(groups.Open(false));
  ASSERT_TRUE(g.Seek("G0000", true, tbl::kSeekExact));
  EXPECT_EQ(plat::AnsiToUtf8(Trimmed(g, "N_NAME")) + "|" + Trimmed(g, "UP_NODE") + "|" + Trimmed(g, "N_PP") +
                "|" + Trimmed(g, "NDS") + "|" + Trimmed(g, "NP"),
            "Новые Товары|*****|99999|20.00|5.00");
  CTableUseScope catalog(61, 1);
  ASSERT_TRUE(catalog.Open(false));
  // G0004 was unknown and lands in group G0000, while the known G0002 below stays in B0003. Both
  // take the waybill's incoming price and date.
  EXPECT_EQ(CatalogRow("G0004"), "G0000|Фен|шт|1062.00|18.00|Китай|-|708.00|31.03.2004");
  EXPECT_EQ(CatalogRow("G0002"), "B0003|Утюг|шт|1416.00|18.00|Китай|-|944.00|31.03.2004");
  CTableUseScope lines(62, 1);
  ASSERT_TRUE(lines.Open(false));
  EXPECT_EQ(LineRows("000006"),
            "8|000006|G0002|4.000|11|F|944.00|3776.00|18.00|576.00|0.00|1416.00|5664.00|18.00|864.00|0.00\n"
            "9|000006|G0004|5.000|11|F|708.00|3540.00|18.00|540.00|0.00|1062.00|5310.00|18.00|810.00|0.00\n");
}

TEST_F(WaybillTransfer, ATransferredWaybillAsksWhetherToReplaceItsDocument) {
  OutOfJournal("000001");
  ASSERT_TRUE(StandOn("000001"));
  const std::string memo = F("D_MEMO");
  const std::string lines = LineRows();
  // The answers that keep the document come first, so both can be compared with the original memo;
  // the replacing answer changes it.
  const struct {
    int answer;  // 0: the box closed
    bool replaced;
  } cases[] = {{3, false}, {0, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    CTblWnd& w = Pick("0304");
    ui_->ClearRecords();
    // The payment question comes before the transfer and needs its own answer, apart from the
    // choice about replacing.
    ui_->messageAnswers.push_back(plat::MsgResult::No);
    ui_->choiceAnswers.push_back(c.answer);
    EXPECT_EQ(Choose(w), 15);
    ASSERT_EQ(ui_->choices.size(), 1u);
    EXPECT_EQ(plat::AnsiToUtf8(ui_->choices[0].question), "Журнал уже содержит накладную 112 от 04.03.04");
    EXPECT_EQ(ui_->choices[0].defaultIndex, 1);
    std::vector<std::string> captions;
    for (const auto& s : ui_->choices[0].captions) captions.push_back(plat::AnsiToUtf8(s));
    EXPECT_EQ(captions, (std::vector<std::string>{"Заменить", "Заменить Все", "Пропустить", "Отменить"}));
    ASSERT_TRUE(StandOn("000001"));
    EXPECT_EQ(plat::AnsiToUtf8(F("D_MEMO")), c.replaced ? "Поступление товаров" : plat::AnsiToUtf8(memo));
    // Replaced, the goods keep their line records and values.
    EXPECT_EQ(LineRows(), lines);
    // A replaced document keeps its code, so the counter does not move.
    EXPECT_EQ(Counter("SFD       2004  "), 5);
    // The next case opens window 58 again through Pick, so it is closed here.
    w.Close();
  }
  ExpectLinksCleared();
}

TEST_F(WaybillTransfer, ReplaceAllIsAskedOnceAndCancelStopsTheSelection) {
  for (const char* code : {"000001", "000002", "000004"}) OutOfJournal(code);
  // The first three rows carry codes of existing documents and so raise the question; 40 has none
  // and would make a new document.
  MakeDay("0320",
          {Waybill("112", "11", "20040304", "106200.00", "000001"), Waybill("1", "11", "20040312", "118000.00", "000002"),
           Waybill("2", "11", "20040319", "35400.00", "000004"), Waybill("40", "11", "20040331", "7316.00")},
          {GoodsLine("112", "0001", "1", "590", "944"), GoodsLine("1", "0001", "1", "590", "944"),
           GoodsLine("2", "0001", "1", "590", "944"), GoodsLine("40", "0001", "1", "590", "944")});
  {
    CTblWnd& w = Pick("0320");
    Select(w, {"112", "1", "2"});
    // Answer 2 is Replace All: one question serves the three selected waybills.
    ui_->choiceAnswers.push_back(2);
    EXPECT_EQ(Choose(w), 15);
    EXPECT_EQ(ui_->choices.size(), 1u);
    // Each document rewritten from its fixture waybill: one kettle at the
    // incoming price.
    for (const char* code : {"000001", "000002", "000004"}) {
      ASSERT_TRUE(StandOn(code));
      EXPECT_EQ(F("D_SUM"), "590.00") << code;
    }
    w.Close();
  }
  ui_->ClearRecords();
  CTblWnd& w = Pick("0320");
  Select(w, {"112", "1", "40"});
  // The first question is answered with a plain replace, so a second one follows, and 4 cancels
  // there. Waybill 40 is not reached: it stays unmarked and no 000006 appears.
  ui_->choiceAnswers = {1, 4};
  EXPECT_EQ(Choose(w), 15);
  EXPECT_EQ(ui_->choices.size(), 2u);
  EXPECT_EQ(Marks("40"), "F|");
  EXPECT_FALSE(StandOn("000006"));
  ExpectLinksCleared();
}

TEST_F(WaybillTransfer, AWaybillWhoseDocumentIsInTheJournalIsSkippedAndTheNextGoesOn) {
  // The document of 112 is left in the journal here, so it is refused with a message and without a
  // choice. The transfer goes on to 40, whose 5 x 708 gives 3540.00.
  MakeDay("0320", {Waybill("112", "11", "20040304", "106200.00", "000001"), Waybill("40", "11", "20040331", "7316.00")},
          {GoodsLine("112", "0001", "1", "590", "944"), GoodsLine("40", "0004", "5", "708", "1062")});
  CTblWnd& w = Pick("0320");
  Select(w, {"112", "40"});
  ASSERT_TRUE(StandOn("000001"));
  const std::string sums = DocSums();
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_EQ(Choose(w), 15);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Вносить оплату в Расчеты?",
                                               "Документ 112 от 04.03.04 внесен в Журнал Проводок!"}));
  ASSERT_TRUE(StandOn("000001"));
  EXPECT_EQ(DocSums(), sums);
  ASSERT_TRUE(StandOn("000006"));
  EXPECT_EQ(F("D_SUM"), "3540.00");
}

TEST_F(WaybillTransfer, PaymentRowsBecomeTheDocumentsPaymentsAndAFailedOneStopsTheSelection) {
  MakeDay("0320",
          {Waybill("50", "11", "20040320", "1180.00"), PayRow("50", "300.00", "01", "20040320"),
           Waybill("51", "11", "20040320", "500.00"), PayRow("51", "100.00", "01", "20040320"),
           Waybill("52", "11", "20040320", "1180.00")},
          {GoodsLine("50", "0001", "1", "1180", "1416"), GoodsLine("51", "0001", "0", "590", "944"),
           GoodsLine("52", "0001", "1", "1180", "1416")});
  CTblWnd& w = Pick("0320");
  Select(w, {"50"});
  // Yes is needed for the payment rows to be transferred at all; the document itself does not
  // depend on it.
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  EXPECT_EQ(Choose(w), 15);
  // A payment is found by year, document code and its number within the document, here 2004 +
  // 000006 + 01.
  const std::string key = "2004000006";
  Pay().SetOrder(2);
  ASSERT_TRUE(Pay().Seek(key + "01", true, tbl::kSeekExact));
  EXPECT_EQ(PF("D_RSUM"), "300.00");
  EXPECT_EQ(PF("B_CODE"), "103200000");
  EXPECT_TRUE(Pay().GetLogicalByName("FROMG"));
  // Both rows of the waybill carry the document's code.
  Day().SetOrder(1);
  int rows = 0;
  // The seek finds the first row of number 50 and the walk ends where the number changes, so the
  // waybill and its payment row are both counted.
  for (Day().Seek(plat::PadRight("50", 10), true); !Day().IsEof() && Trimmed(Day(), "D_NUM") == "50"; Day().Skip()) {
    EXPECT_EQ(Trimmed(Day(), "B_CODE"), "000006");
    ++rows;
  }
  EXPECT_EQ(rows, 2);

  // Again, with the payment row changed: the payment is replaced.
  ASSERT_TRUE(Day().Seek(plat::PadRight("50", 10), true));
  // The payment row has the same key as its waybill and was written after it, so one skip reaches
  // it.
  Day().Skip();
  Day().SetFieldTextByName("D_RSUM", "400.00");
  ASSERT_TRUE(Day().Commit(true));
  w.Close();
  CTblWnd& again = Pick("0320");
  Select(again, {"50"});
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  ui_->choiceAnswers.push_back(1);
  EXPECT_EQ(Choose(again), 15);
  ASSERT_TRUE(Pay().Seek(key + "01", true, tbl::kSeekExact));
  EXPECT_EQ(PF("D_RSUM"), "400.00");
  ASSERT_TRUE(StandOn("000006"));
  // 400.00 and not 700.00: the payment under the same key was replaced, not added to the earlier
  // 300.00.
  EXPECT_EQ(F("D_RALL"), "400.00");
  again.Close();

  // A document of total 0 takes no payment: the selection stops there.
  CTblWnd& third = Pick("0320");
  // Waybill 51 has a goods line of quantity 0 and so a total of 0. Its document 000007 is written
  // and marked before the payment fails, and 52 is then left untouched.
  Select(third, {"51", "52"});
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  EXPECT_EQ(Choose(third), 15);
  EXPECT_EQ(Marks("51"), "T|000007");
  EXPECT_EQ(Marks("52"), "F|");
  ExpectLinksCleared();
}

TEST_F(WaybillTransfer, AWaybillWhoseDocumentCannotBeMadeIsNamedAndTheNextGoesOn) {
  MakeDay("0320", {Waybill("70", "11", "20040320", "1180.00"), Waybill("71", "11", "20040320", "1180.00")},
          {GoodsLine("70", "0001", "1", "1180", "1416"), GoodsLine("71", "0001", "1", "1180", "1416")});
  CTblWnd& w = Pick("0320");
  Select(w, {"70", "71"});
  // Without its counter the register numbers no document.
  CDbTable& counters = *GetTable(17);
  // A plain handler stands in for the counter table's own, so numbering a document fails while the
  // table itself stays usable. The original is kept for putting back.
  CTblHandler* counter = std::exchange(counters.m_pHandler, new CTblHandler(&counters));
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_EQ(Choose(w), 15);
  // The real handler goes back before the checks, and the temporary one is freed here because this
  // test made it.
  delete std::exchange(counters.m_pHandler, counter);
  const std::vector<std::string> texts = Texts();
  // The messages are counted over the whole list, because the payment question stands in it too. A
  // count of 1 shows each waybill named once.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Накладная 70 от 20.03.04 не перенесена: документ не создан"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Накладная 71 от 20.03.04 не перенесена: документ не создан"), 1);
  EXPECT_EQ(Marks("70"), "F|");
  EXPECT_EQ(Marks("71"), "F|");
  ExpectLinksCleared();
}

TEST_F(WaybillTransfer, TheStatementClassAsksNoPaymentAndTransfersNone) {
  // Under class 0 the payment question is not asked, so no answer is queued, and the payment row
  // below must leave no payment behind.
  SetAcctSetting(AcctSetting::IsTo, CValue("0"));
  MakeDay("0320", {Waybill("60", "00", "20040320", "1180.00"), PayRow("60", "300.00", "01", "20040320")},
          {GoodsLine("60", "0001", "1", "1180", "1416", "00")});
  CTblWnd& w = Pick("0320");
  Select(w, {"60"});
  EXPECT_EQ(Choose(w), 15);
  EXPECT_TRUE(ui_->messages.empty());
  ASSERT_TRUE(StandOn("000006"));
  // The waybill's kind 00 is written into the register as 10.
  EXPECT_EQ(F("D_TYPE"), "10");
  EXPECT_FALSE(Pay().Seek("2004000006", true));
}

TEST_F(WaybillTransfer, AKindTheRegisterDoesNotKnowWritesNothing) {
  // Waybill 40 is of kind 11, which class 2 does not accept. The refusal comes before a number is
  // taken, so the counter still reads 5.
  SetAcctSetting(AcctSetting::IsTo, CValue("2"));
  CTblWnd& w = Pick("0331");
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_EQ(Choose(w), 15);
  EXPECT_EQ(Texts().back(), "Не определен Первичный Документ с кодом '11'!");
  EXPECT_EQ(Counter("SFD       2004  "), 5);
  EXPECT_EQ(Marks("40"), "F|");
  ExpectLinksCleared();
}

TEST_F(WaybillTransfer, WithoutTheGoodsBaseTheTransferSaysSoAndDoesNothing) {
  fs::remove(GoodsDisk("TBASE.DBF"));
  CTblWnd& w = Pick("0331");
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  // 0 and not 15: the transfer stops before its first waybill because a base it needs cannot be
  // opened.
  EXPECT_EQ(Choose(w), 0);
  ASSERT_FALSE(ui_->messages.empty());
  EXPECT_NE(Texts().back().find("C:\\GOODS\\TBASE.DBF"), std::string::npos) << Texts().back();
  EXPECT_EQ(Marks("40"), "F|");
  EXPECT_EQ(Counter("SFD       2004  "), 5);
  // Bases opened before the failure must not be left open.
  EXPECT_FALSE(GetTable(61)->IsOpen());
  ExpectLinksCleared();
}

TEST_F(WaybillTransfer, GoodsKnownNowhereAreLeftOutAndNamedOnce) {
  // The code 0099 stands on two lines but is named once in the message. The document is still made
  // from the line that is known, 1 x 1180.
  MakeDay("0320", {Waybill("70", "11", "20040320", "2360.00")},
          {GoodsLine("70", "0001", "1", "1180", "1416"), GoodsLine("70", "0099", "1", "590", "944"),
           GoodsLine("70", "0099", "2", "590", "944")});
  CTblWnd& w = Pick("0320");
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_EQ(Choose(w), 15);
  EXPECT_EQ(Texts().back(),
            "Накладная 70: товары 0099 не найдены ни в каталоге, ни в базе товаров склада и не перенесены");
  ASSERT_TRUE(StandOn("000006"));
  EXPECT_EQ(F("D_SUM"), "1180.00");
}

TEST_F(WaybillTransfer, AnEarlierReceiptLeavesTheIncomingPriceAndTheCatalogueIsSoughtExactly) {
  // Dated 01.03.2004, before the catalogue's incoming date of 04.03.2004, so the price there stays
  // 590.00 and does not become 1180.00.
  MakeDay("0320", {Waybill("80", "11", "20040301", "1180.00")}, {GoodsLine("80", "0001", "1", "1180", "1416")});
  // In order 2 the code is still found; "G00010" does not stand for "G0001".
  CTableUseScope catalog(61, 2);
  ASSERT_TRUE(catalog.Open(false));
  ASSERT_TRUE(Catalog().AppendBlank());
  Catalog().SetFieldTextByName("T_CODE", "G00010");
  Catalog().SetFieldTextByName("NODE", "B0002");
  ASSERT_TRUE(Catalog().Commit(true));
  // Counted after the extra goods was added: an unchanged number shows that G0001 was found and
  // not appended a second time.
  const long records = Catalog().GetRecCount();
  CTblWnd& w = Pick("0320");
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_EQ(Choose(w), 15);
  EXPECT_EQ(Catalog().GetRecCount(), records);
  EXPECT_EQ(CatalogRow("G0001"), "B0002|Чайник электрический|шт|944.00|18.00|Китай|-|590.00|04.03.2004");
  EXPECT_EQ(CatalogRow("G00010"), "B0002||||||||");
}

TEST_F(WaybillTransfer, WindowFiftyEightFiltersByTheRegistersClass) {
  std::vector<apptest::Row> rows;
  for (const char* t : {"5", "15", "31", "22", "23", "00", "30", "20", "10"}) {
    apptest::Row r = Waybill(t, t, "20040320", "1.00");
    // Relies on Waybill putting D_NUM first in the row. Numbers made from the kind let the shown
    // list tell which kinds passed the filter.
    r.front().second = std::string("N") + t;
    rows.push_back(r);
  }
  // The same kind as N10 with a dot in the number: class 0 hides it while showing N10, so the
  // number takes part in the filter.
  apptest::Row dotted = Waybill("N10.1", "10", "20040320", "1.00");
  rows.push_back(dotted);
  apptest::Row other = Waybill("N11", "11", "20040320", "1.00");
  other.push_back({"D_FROM", "1*"});
  // Removes the first D_FROM, the 0* that Waybill wrote, and leaves the 1* added above. With it
  // N11 is missing under class 1, where rows of kind 11 with 0* are shown in the other tests.
  other.erase(std::find_if(other.begin(), other.end(), [](const auto& p) { return p.first == "D_FROM"; }));
  rows.push_back(other);
  MakeDay("0320", rows, {});
  // The numbers are expected in index order, which is text order: N15 comes before N5. An empty or
  // non-text class filters nothing out.
  const struct {
    CValue type;
    const char* shown;
  } cases[] = {
      {CValue("1"), "N00 N10 N10.1 N20 N22 N23 N30 "},
      {CValue("2"), "N00 N10 N10.1 N11 N15 N20 N22 N30 N31 "},
      {CValue("0"), "N00 N10 N11 N20 N30 "},
      {CValue(""), "N00 N10 N10.1 N11 N15 N20 N22 N23 N30 N31 N5 "},
      {CValue(false), "N00 N10 N10.1 N11 N15 N20 N22 N23 N30 N31 N5 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    SetAcctSetting(AcctSetting::IsTo, c.type);
    CTblWnd& w = Pick("0320");
    std::string shown;
    for (int row = 0; row < w.GetRowCount(); ++row) {
      w.SetCurrentRow(row);
      shown += Trimmed(Day(), "D_NUM") + " ";
    }
    EXPECT_EQ(shown, c.shown);
    w.Close();
  }
}

TEST_F(WaybillTransfer, TheStepKeysMoveFromDayFileToDayFileAndNeverThePeriod) {
  CTblWnd& w = Pick("0304");
  CWaybillPickView& v = PickView();
  const int month = g_pPeriod->m_month;
  // Action 38 steps back and 39 forward. At either end of the list the action is still taken,
  // which the 0 tells, but nothing is reopened.
  EXPECT_EQ(v.FilterAction(38), 0);
  EXPECT_FALSE(w.m_reopenPending);
  EXPECT_EQ(v.FilterAction(39), 0);
  EXPECT_EQ(Waybills().Index(), 1);
  EXPECT_TRUE(w.m_reopenPending && w.m_reloadPending);
  // The flags are cleared by hand because the pending reopening is not carried out here, and a
  // later check must see new requests alone.
  w.m_reopenPending = w.m_reloadPending = false;
  for (int i = 0; i < 3; ++i) v.FilterAction(39);
  EXPECT_EQ(v.FilterAction(39), 0);
  EXPECT_EQ(Waybills().Index(), 4);
  // An action this view does not handle itself comes back unchanged.
  EXPECT_EQ(v.FilterAction(5), 5);
  w.m_reopenPending = w.m_reloadPending = false;
  // The temporary folder exists but is empty, so action 40 switches to a list without files and
  // asks for no reopening.
  fs::create_directories(GoodsDisk("2004.TMP"));
  EXPECT_EQ(v.FilterAction(40), 0);
  EXPECT_FALSE(w.m_reopenPending);
  EXPECT_EQ(Waybills().Count(), 0);
  EXPECT_EQ(Eval("CLK_DNAME()"), "");
  EXPECT_EQ(g_pPeriod->m_month, month);
}

TEST_F(WaybillTransfer, TheDeliveredWaybillsAreInTheJournalAndReplacedChangeNoLine) {
  // The handlers' keys are the delivered indexes' keys.
  {
    CTableUseScope bases;
    bases.Add(61, 1);
    bases.Add(62, 1);
    ASSERT_TRUE(bases.Open(false));
    auto& catalog = *dynamic_cast<CGoodsCatalogHandler*>(Catalog().m_pHandler);
    // Compares the keys the handler builds with those stored in the delivered index, for order 1
    // here and order 2 below.
    ExpectHandlerKeysMatchTheIndex(Catalog(), catalog, 1, 3);
    ExpectHandlerKeysMatchTheIndex(Catalog(), catalog, 2, 3);
  }
  const struct {
    const char* day;
    const char* number;
    const char* code;
    const char* text;
  } delivered[] = {{"0304", "112", "000001", "Документ 112 от 04.03.04 внесен в Журнал Проводок!"},
                   {"0312", "1", "000002", "Документ 1 от 12.03.04 внесен в Журнал Проводок!"},
                   {"0319", "2", "000004", "Документ 2 от 19.03.04 внесен в Журнал Проводок!"},
                   {"0325", "37", "000005", "Документ 37 от 25.03.04 внесен в Журнал Проводок!"}};
  const std::string lines = LineRows();
  std::vector<std::string> sums;
  for (const auto& d : delivered) {
    ASSERT_TRUE(StandOn(d.code));
    sums.push_back(DocSums() + Doc().GetFieldRawByName("D_GOODS"));
  }
  // The pass over the journal documents has to come first, since OutOfJournal changes them for
  // good. The same lines and totals are expected after the refusals and after the replacements.
  for (bool inJournal : {true, false}) {
    for (const auto& d : delivered) {
      SCOPED_TRACE(d.number);
      // Issued invoices are transferred from the register's issued class.
      SetAcctSetting(AcctSetting::IsTo, CValue(std::string(d.number) == "1" || std::string(d.number) == "2" ? "2" : "1"));
      if (!inJournal) OutOfJournal(d.code);
      CTblWnd& w = Pick(d.day);
      ui_->ClearRecords();
      ui_->messageAnswers.push_back(plat::MsgResult::No);
      // Used in the second pass; documents still in the journal are refused without a question.
      ui_->choiceAnswers.push_back(1);
      EXPECT_EQ(Choose(w), 15);
      if (inJournal) {
        EXPECT_EQ(Texts().back(), d.text);
      }
      w.Close();
    }
    EXPECT_EQ(LineRows(), lines);
    for (std::size_t i = 0; i < std::size(delivered); ++i) {
      ASSERT_TRUE(StandOn(delivered[i].code));
      EXPECT_EQ(DocSums() + Doc().GetFieldRawByName("D_GOODS"), sums[i]);
    }
  }
  ASSERT_TRUE(StandOn("000002"));
  EXPECT_EQ(plat::AnsiToUtf8(F("D_MEMO")), "Реализация товаров");
}

TEST_F(WaybillTransfer, TheWaybillFormShowsTheNumberTheCounterpartyAndTheAmountsThatAreNotZero) {
  OpenDay("0304");
  ASSERT_TRUE(OnWaybill("112"));
  CTableUseScope rows(16, 1);
  ASSERT_TRUE(rows.Open(false));
  CDbTable& t = *GetTable(16);
  // The rows whose condition holds, their cells' texts (formulas evaluated
  // over the current waybill) joined.
  std::string printed;
  bool rowShown = false;
  for (bool found = t.Seek("5801", true); found && !t.IsEof() && Trimmed(t, "CODE") == "5801"; t.Skip()) {
    const std::string npp = Trimmed(t, "N_PP");
    const std::string formula = Trimmed(t, "FORMULA");
    // A three-character N_PP is a row of the form and its formula the condition for showing it;
    // longer ones are cells of that row. An empty condition shows the row.
    if (npp.size() == 3) {
      rowShown = formula.empty() || Eval(formula) == "T";
      if (rowShown) printed += "\n";
      continue;
    }
    if (!rowShown) continue;
    std::string text;
    if (formula.empty()) {
      t.ReadMemo(t.FieldIndex("TEXT"), &text);
    } else {
      text = Eval(formula);
      // An empty text can mean that the formula gave a number or another non-text value, so it is
      // evaluated again and written out as plain text.
      if (text.empty()) {
        CValue v;
        ASSERT_TRUE(EvalText(formula, &v)) << formula;
        text = v.Deref().PlainText();
      }
    }
    printed += plat::AnsiToUtf8(text) + "|";
  }
  EXPECT_EQ(printed,
            "\nНАКЛАДНАЯ № 112 от 04.03.04|"
            "\nКонтрагент:|ООО \"Бета-Снаб\"|"
            "\nСумма:|106200.00|"
            "\nИтого:|106200.00|"
            "\nОтпустил ____________________|Получил ____________________|");
}

// Window 86 over the current waybill of window 58: the values of display
// numbers 1 to 9 in each row.
class WaybillLineWindow : public WaybillTransfer {
 public:
  CTblWnd* Goods86(CTblWnd& w58, const std::string& number) {
    // Window 86 reads the waybill that is current in window 58, so the row has to be set before it
    // is opened.
    for (int row = 0; row < w58.GetRowCount(); ++row) {
      w58.SetCurrentRow(row);
      if (Trimmed(Day(), "D_NUM") == number) break;
    }
    CWndBase* w = app_->GetWindow(86);
    // A null result means that window 86 refused to open, which one of the tests expects.
    if (!w || !OpenWindow(w, &w58, false, false, nullptr, false)) return nullptr;
    return dynamic_cast<CTblWnd*>(w);
  }
  static std::string Row(CTblWnd& w, int row) {
    w.SetCurrentRow(row);
    std::string out;
    // The display numbers are asked one by one from the view, so the test sees the values as the
    // window would show them.
    for (int n = 1; n <= 9; ++n) {
      CValue v;
      w.View()->GetDisplayValue(n, &v);
      out += (v.Deref().IsText() ? plat::AnsiToUtf8(v.Deref().String()) : v.Deref().PlainText()) + "|";
    }
    return out;
  }
};

TEST_F(WaybillLineWindow, EachGoodsShowsItsNameUnitAndAmountsAtTheWaybillsPrice) {
  // The kind decides the price: waybill 112 shows the incoming 590, and waybill 1 the sale price,
  // 80 x 944 = 75520 with 11520 of VAT.
  const struct {
    const char* day;
    const char* number;
    int rows;
    const char* kettle;
  } cases[] = {
      {"0304", "112", 2, "Чайник электрический|шт|100.00|590.00|59000.00|18.00|9000.00|0.00|0.00|"},
      {"0312", "1", 2, "Чайник электрический|шт|80.00|944.00|75520.00|18.00|11520.00|0.00|0.00|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    CTblWnd& w58 = Pick(c.day);
    CTblWnd* w = Goods86(w58, c.number);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetRowCount(), c.rows);
    EXPECT_TRUE(w->m_oneRowPerKey);
    EXPECT_EQ(Row(*w, 0), c.kettle);
    w->Close();
    w58.Close();
  }
}

TEST_F(WaybillLineWindow, AReturnShowsEveryLineAndAnUnknownGoodsHasNoName) {
  // Kind 21 turns off one row per goods, so the two lines of 0001 stay apart at 2 x 590 and 3 x
  // 590. Goods 0099 has no name or unit to show, but its amounts are still computed: 100 x 18 /
  // 118 = 15.25.
  MakeDay("0320", {Waybill("90", "21", "20040320", "1.00")},
          {GoodsLine("90", "0001", "2", "590", "944", "21"), GoodsLine("90", "0001", "3", "590", "944", "21"),
           GoodsLine("90", "0099", "1", "100", "100", "21")});
  CTblWnd& w58 = Pick("0320");
  CTblWnd* w = Goods86(w58, "90");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->GetRowCount(), 3);
  EXPECT_FALSE(w->m_oneRowPerKey);
  EXPECT_EQ(Row(*w, 0), "Чайник электрический|шт|2.00|590.00|1180.00|18.00|180.00|0.00|0.00|");
  EXPECT_EQ(Row(*w, 1), "Чайник электрический|шт|3.00|590.00|1770.00|18.00|270.00|0.00|0.00|");
  EXPECT_EQ(Row(*w, 2), "||1.00|100.00|100.00|18.00|15.25|0.00|0.00|");
  // A value given to a column is answered, never stored.
  w->SetCurrentRow(0);
  CValue out, in(7.0);
  // The value 7 is offered to the quantity column; the answer stays 2, and so does the field in
  // the day file.
  w->View()->OnColumn(3, &out, &in, false);
  EXPECT_EQ(out.Deref().GetNumber(), 2);
  EXPECT_EQ(DayLines().GetFieldDoubleByName("T_QUANT"), 2);
}

TEST_F(WaybillLineWindow, WithoutTheGoodsBaseTheWindowDoesNotOpen) {
  // Window 58 opens without this file, but window 86 needs it and must stay closed.
  fs::remove(GoodsDisk("TBASE.DBF"));
  CTblWnd& w58 = Pick("0304");
  EXPECT_EQ(Goods86(w58, "112"), nullptr);
  EXPECT_FALSE(app_->GetWindow(86)->m_open);
}

}  // namespace
}  // namespace accttest
