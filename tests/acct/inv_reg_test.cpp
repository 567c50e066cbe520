// The register of documents with VAT over the example organisation's March
// 2004: its delivered documents and payments, new documents, the journal
// link, the payments' shares and rounding, the VAT ledger and the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "acct/AcctSettings.h"
#include "acct/DocPicking.h"
#include "acct/DocSumHandler.h"
#include "acct/FirmHandler.h"
#include "acct/InvRegHandler.h"
#include "acct/PaymentHandler.h"
#include "core/Evaluator.h"
#include "db/TableRegistry.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "tests/acct/doc_fixture.h"
#include "tests/acct/index_keys.h"

using namespace plat::literals;

namespace accttest {
namespace {

TEST_F(DocTest, TheDeliveredDocumentsAddUpAndArePaidAsTheirPaymentsSay) {
  struct Case {
    const char* code;
    double total, paid;
  };
  // The paid sums cover the three states of a document: paid in full, paid in part (000004, 20000
  // of 35400) and without any payment (000005).
  const Case cases[] = {{"000001", 106200, 106200}, {"000002", 118000, 118000}, {"000003", 11800, 11800},
                        {"000004", 35400, 20000},   {"000005", 29500, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(StandOn(c.code)) << c.code;
    double columns = 0;
    // D_SUM is the sum of D_SUM1 to D_SUM5. The whole amount D_SALL adds D_SUM6, D_SUM7 and
    // D_SUM10 to it; D_SUM8 and D_SUM9 have no part in this equation.
    for (int i = 1; i <= 5; ++i) columns += N(("D_SUM" + std::to_string(i)).c_str());
    EXPECT_DOUBLE_EQ(N("D_SUM"), columns) << c.code;
    EXPECT_DOUBLE_EQ(N("D_SALL"), N("D_SUM") + N("D_SUM6") + N("D_SUM7") + N("D_SUM10")) << c.code;
    EXPECT_DOUBLE_EQ(N("D_SALL"), c.total) << c.code;
    EXPECT_DOUBLE_EQ(N("D_RALL"), c.paid) << c.code;
    // The paid sum is kept twice, as D_RALL on the document and as the sum over its payment rows,
    // found by year and code joined, such as 2004000004. Both must agree.
    EXPECT_DOUBLE_EQ(Pays().SumPayments(std::string("2004") + c.code), c.paid) << c.code;
  }
}

TEST_F(DocTest, TheSuppliedKeysAreTheKeysOfTheDeliveredIndexes) {
  for (int order : {1, 2, 3}) {
    ExpectHandlerKeysMatchTheIndex(Doc(), Docs(), order, 5);
    ExpectHandlerKeysMatchTheIndex(Pay(), Pays(), order, 4);
  }
  CTableUseScope firms(CFirmHandler::kBase, 1);
  ASSERT_TRUE(firms.Open(false));
  CDbTable& f = *GetTable(CFirmHandler::kBase);
  for (int order : {1, 2, 3, 4}) ExpectHandlerKeysMatchTheIndex(f, *f.m_pHandler, order, 6);
}

TEST_F(DocTest, ABlankDocumentGetsTheNextNumberAndTheDateKeyOfToday) {
  // The class of a new document comes from this setting, so it has to be set before the append.
  SetAcctSetting(AcctSetting::IsTo, CValue("2"));
  ASSERT_TRUE(Doc().Append(false, true, nullptr, nullptr));
  ASSERT_TRUE(Doc().Commit(true));
  EXPECT_EQ(F("TYPE"), "2");
  EXPECT_EQ(F("CODE"), "000006");
  EXPECT_EQ(F("YEAR"), "2004");
  // The date key holds the month in digits 2 and 3 and the day in digits 4 and 5: 1-03-15-0000 for
  // 15 March. The last four digits stay 0000 until the document is tied to an operation in the
  // journal.
  EXPECT_EQ(F("B_CODE"), "103150000");
  EXPECT_EQ(Dmy(Doc().GetFieldValue(Doc().FieldIndex("D_DATE"))), "15.03.2004");
  for (const char* f : {"ISCONT", "ISGREP", "ISNREP", "ISVED"}) EXPECT_FALSE(L(f)) << f;
  // The counter stores the last number issued, not the next one: 6 once 000006 has been given out.
  EXPECT_EQ(Counter("SFD       2004  "), 6);
}

TEST_F(DocTest, ANumberInUsePassesToTheNext) {
  // This row occupies the number that follows the delivered 000005, so the append has to step over
  // it instead of making a second 000006.
  AddDocument({{"YEAR", "2004"}, {"TYPE", "1"}, {"CODE", "000006"}, {"B_CODE", "103150000"}});
  ASSERT_TRUE(Doc().Append(false, true, nullptr, nullptr));
  EXPECT_EQ(F("CODE"), "000007");
}

TEST_F(DocTest, ACopyTakesTheDateOfItsKeyWithinThePeriod) {
  ASSERT_TRUE(StandOn("000001"));
  // The first argument asks for a copy of the current row, hence the StandOn before it. The date
  // of 000001, 4 March, is kept, but the number is drawn anew.
  ASSERT_TRUE(Doc().Append(true, true, nullptr, nullptr));
  EXPECT_EQ(F("B_CODE"), "103040000");
  EXPECT_EQ(F("CODE"), "000006");
  // Outside the period, and today not in it either: the period's first day.
  g_pPeriod->SetPeriod(6, 0, 0, false, true);
  // The append left the table on the copy, so the source has to be found again before it is copied
  // a second time.
  ASSERT_TRUE(StandOn("000001"));
  ASSERT_TRUE(Doc().Append(true, true, nullptr, nullptr));
  EXPECT_EQ(F("B_CODE"), "206010000");
  EXPECT_EQ(F("CODE"), "000007");
}

TEST_F(DocTest, AGivenNumberMakesAStatementRow) {
  // The given number is split into the year 2004 and the code R03000. Such a row bypasses the
  // numbering, gets class 0 and is dated the first day of March rather than today.
  CValue number("2004R03000");
  ASSERT_TRUE(Doc().Append(false, true, &number, nullptr));
  EXPECT_EQ(F("TYPE"), "0");
  EXPECT_EQ(F("CODE"), "R03000");
  EXPECT_EQ(F("B_CODE"), "103010000");
  EXPECT_EQ(F("D_TYPE"), "10");
  EXPECT_EQ(F("D_MEMO"), "Ведомость остатков"_w);
  EXPECT_EQ(F("D_VID"), "Ведомость"_w);
  EXPECT_TRUE(L("ISVED"));
}

TEST_F(DocTest, AClassThatIsNoTextGivesNoClass) {
  // A logical value stands where a text is expected. The class is left empty, yet the document
  // still gets its number.
  SetAcctSetting(AcctSetting::IsTo, CValue(false));
  ASSERT_TRUE(Doc().Append(false, true, nullptr, nullptr));
  EXPECT_EQ(F("TYPE"), "");
  EXPECT_EQ(F("CODE"), "000006");
}

TEST_F(DocTest, ADocumentWithoutANumberIsRefused) {
  CTableUseScope counters(17, 1);
  ASSERT_TRUE(counters.Open(false));
  CDbTable& c = *GetTable(17);
  ASSERT_TRUE(c.Seek("SFD", false));
  // Past the end of the range no number is left.
  ASSERT_TRUE(c.SetFieldDouble(c.FieldIndex("D_LAST"), 999999));
  ASSERT_TRUE(c.Commit(true));
  EXPECT_FALSE(Doc().Append(false, true, nullptr, nullptr));
  long live = 0;
  // Rows marked deleted are left out of the count, so what matters is that the refused append
  // leaves no live row behind the five delivered ones.
  for (Doc().GoTop(); !Doc().IsEof(); Doc().Skip()) live += Doc().IsDeleted() ? 0 : 1;
  EXPECT_EQ(live, 5);
}

TEST_F(DocTest, TheDocumentTextsReadTheKindNumberAndDate) {
  ASSERT_TRUE(StandOn("000004"));
  struct Case {
    const char* formula;
    std::string_view text;
  };
  // The three arguments switch the kind, the number and the date on or off. Arguments that are not
  // logical, such as 1, 2, 3, act as if none were given. The date part brings its own leading
  // blank, so the parts join without further separators.
  const Case cases[] = {
      {"GET_SDOC()", "С/ф № 2 от 19.03.04"_w},
      {"GET_SDOC(.T., .F., .F.)", "С/ф"_w},
      {"GET_SDOC(.F., .T., .F.)", "№ 2"_w},
      {"GET_SDOC(.F., .F., .T.)", " от 19.03.04"_w},
      {"GET_SDOC(1, 2, 3)", "С/ф № 2 от 19.03.04"_w},
      {"GET_SCUST()", "00005 ЗАО \"Гамма\""_w},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula), c.text) << c.formula;
  // With no number the sign № goes too, and a counterparty code that is not found gives an empty
  // text instead of the bare code.
  Doc().SetFieldTextByName("D_DOC", "");
  EXPECT_EQ(Eval("GET_SDOC()"), "С/ф от 19.03.04"_w);
  Doc().SetFieldTextByName("L_CODE", "99999");
  EXPECT_EQ(Eval("GET_SCUST()"), "");
}

TEST_F(DocTest, TheLinkKeysNameTheBaseTheOrderAndTheRecord) {
  ASSERT_TRUE(StandOn("000004"));
  CValue mode(3), key;
  ASSERT_TRUE(Docs().GetLinkKey(&mode, &key, nullptr));
  // The key reads 51, 1, 2004000004: base, order, then year and code. For the payment it is 47, 2,
  // 2004000004 and two blanks, because the blank payment number keeps its full width.
  EXPECT_EQ(key.Deref().String(), "5112004000004");
  ASSERT_TRUE(Pay().Seek("2004000004", false));
  ASSERT_TRUE(Pays().GetLinkKey(&mode, &key, nullptr));
  EXPECT_EQ(key.Deref().String(), "4722004000004  ");
}

// --- Payments ---------------------------------------------------------

TEST_F(DocTest, APaymentWithoutAmountPaysTheWholeDocument) {
  ThousandDocument(1000, 833.33, 166.67);
  // A null amount means all that is still unpaid. D_RSUM records that open sum as it stood before
  // this payment, here the whole 1000.
  ASSERT_TRUE(Pays().AddPayment(CValue(), "", nullptr));
  EXPECT_DOUBLE_EQ(PN("D_RSUM"), 1000);
  EXPECT_EQ(PF("N_PP"), "");
  EXPECT_EQ(PF("D_MEMO"), "");
  EXPECT_DOUBLE_EQ(PN("D_SUM"), 1000);
  EXPECT_DOUBLE_EQ(PN("D_SUM1"), 833.33);
  EXPECT_DOUBLE_EQ(PN("D_SUM2"), 166.67);
  EXPECT_DOUBLE_EQ(N("D_RALL"), 1000);
  // The first payment carries a blank number and leaves the document's counter at 1; the following
  // ones are numbered 01 and 02.
  EXPECT_EQ(Doc().GetFieldIntByName("P_COD"), 1);
}

TEST_F(DocTest, ThePaymentThatCompletesADocumentTakesTheRounding) {
  ThousandDocument(1000, 833.33, 166.67);
  for (double amount : {333.33, 333.33, 333.34}) ASSERT_TRUE(Pays().AddPayment(CValue(), "", &amount));
  struct Row {
    const char* npp;
    double sum, sum1, sum2;
  };
  // A part payment is split in the document's proportion: 333.33 * 833.33 / 1000 = 277.77, which
  // leaves 55.56. The last payment takes what the earlier ones left, 833.33 - 2 * 277.77 = 277.79
  // and 166.67 - 2 * 55.56 = 55.55, so the shares add up to the document to the kopeck.
  const Row rows[] = {{"", 333.33, 277.77, 55.56}, {"01", 333.33, 277.77, 55.56}, {"02", 333.34, 277.79, 55.55}};
  for (const Row& r : rows) {
    // An exact seek compares the whole key, so the blank number must be written out as two spaces.
    ASSERT_TRUE(Pay().Seek(std::string("2004000009") + (std::string(r.npp).empty() ? "  " : r.npp), false,
                           tbl::kSeekExact))
        << r.npp;
    EXPECT_DOUBLE_EQ(PN("D_SUM"), r.sum) << r.npp;
    EXPECT_DOUBLE_EQ(PN("D_SUM1"), r.sum1) << r.npp;
    EXPECT_DOUBLE_EQ(PN("D_SUM2"), r.sum2) << r.npp;
    EXPECT_EQ(PF("D_MEMO"), "Частичная оплата"_w) << r.npp;
  }
}

TEST_F(DocTest, TheRestOfADocumentIsPaidOnTheLaterOfItsDateAndTheDefaultDate) {
  ASSERT_TRUE(StandOn("000004"));
  ASSERT_TRUE(Pays().AddPayment(CValue(), "", nullptr));
  // 35400 - 20000 = 15400 is still open. It splits as 15400 * 30000 / 35400 = 13050.85 and the
  // remaining 2349.15.
  EXPECT_DOUBLE_EQ(PN("D_RSUM"), 15400);
  EXPECT_EQ(PF("N_PP"), "01");
  // The document is dated 19 March and the default date is not later, so the document's date wins.
  // For 000005, of 25 March, the default date of the 28th is the later one.
  EXPECT_EQ(PF("B_CODE"), "103190000");
  EXPECT_DOUBLE_EQ(PN("D_SUM1"), 13050.85);
  EXPECT_DOUBLE_EQ(PN("D_SUM2"), 2349.15);
  EXPECT_EQ(PF("D_MEMO"), "Частичная оплата"_w);
  EXPECT_DOUBLE_EQ(N("D_RALL"), 35400);
  EXPECT_EQ(Doc().GetFieldIntByName("P_COD"), 2);

  ASSERT_TRUE(StandOn("000005"));
  Pays().m_defaultDate.SetDate(2004, 3, 28);
  ASSERT_TRUE(Pays().AddPayment(CValue(), "", nullptr));
  EXPECT_EQ(PF("B_CODE"), "103280000");
}

TEST_F(DocTest, AGivenPaymentNumberSetsTheCounter) {
  ThousandDocument(1000, 833.33, 166.67);
  const double part = 100;
  ASSERT_TRUE(Pays().AddPayment(CValue(), "07", &part));
  // A number given by the caller is stored in the counter as its value, 07 as 7.
  EXPECT_EQ(Doc().GetFieldIntByName("P_COD"), 7);
  ASSERT_TRUE(Pays().AddPayment(CValue(), "", &part));
  EXPECT_EQ(PF("N_PP"), "07");
}

TEST_F(DocTest, ANegativeDocumentGetsNegativeShares) {
  ThousandDocument(-1000, -833.33, -166.67);
  const double part = -400;
  ASSERT_TRUE(Pays().AddPayment(CValue(), "", &part));
  // The split keeps the sign: -400 * 833.33 / 1000 rounds to -333.33, and -66.67 remains.
  EXPECT_DOUBLE_EQ(PN("D_SUM1"), -333.33);
  EXPECT_DOUBLE_EQ(PN("D_SUM2"), -66.67);
}

TEST_F(DocTest, NothingIsPaidOnADocumentOfNoTotal) {
  // Without a total there is no proportion to split by, so both adding a payment and changing its
  // sum return false.
  ThousandDocument(0, 0, 0);
  EXPECT_FALSE(Pays().AddPayment(CValue(), "", nullptr));
  EXPECT_FALSE(Pays().SetPaymentSum(10, true));
  ThousandDocument(1000, 833.33, 166.67, "000010");
  // An explicit zero is not the same as a null amount: it is refused rather than read as the whole
  // rest, and no payment row remains.
  const double zero = 0;
  EXPECT_FALSE(Pays().AddPayment(CValue(), "", &zero));
  EXPECT_EQ(Pays().SumPayments("2004000010"), 0);
}

TEST_F(DocTest, ReplacingAPaymentsAmountTakesTheOldOneOff) {
  ThousandDocument(1000, 833.33, 166.67);
  for (double amount : {333.33, 333.33, 333.34}) ASSERT_TRUE(Pays().AddPayment(CValue(), "", &amount));
  ASSERT_TRUE(Pay().Seek("2004000009  ", false, tbl::kSeekExact));
  // The paid sum moves by the difference, 1000 - 333.33 + 500 = 1166.67, and may exceed the
  // document's total.
  ASSERT_TRUE(Pays().SetPaymentSum(500, true));
  // The sum comes from several additions and a subtraction of doubles, so it is compared with a
  // tolerance.
  EXPECT_NEAR(N("D_RALL"), 1166.67, 1e-9);
  // Each share is rounded on its own: half of 833.33 is 416.665, giving 416.67, and half of 166.67
  // is 83.335, giving 83.34.
  EXPECT_DOUBLE_EQ(PN("D_SUM1"), 416.67);
  EXPECT_DOUBLE_EQ(PN("D_SUM2"), 83.34);
}

TEST_F(DocTest, DeletingAPaymentTakesItOffThePaidSum) {
  ThousandDocument(1000, 833.33, 166.67);
  ASSERT_TRUE(Pays().AddPayment(CValue(), "", nullptr));
  ASSERT_TRUE(Pay().Delete());
  EXPECT_DOUBLE_EQ(N("D_RALL"), 0);
  // A paid sum that would change its sign stops at 0.
  const double part = 400;
  ASSERT_TRUE(Pays().AddPayment(CValue(), "", &part));
  // The paid sum is set below the payment of 400 on purpose: 100 - 400 would be -300, and the
  // deletion must leave 0 instead.
  Doc().SetFieldDouble(Doc().FieldIndex("D_RALL"), 100);
  ASSERT_TRUE(Doc().Commit(true));
  ASSERT_TRUE(Pay().Delete());
  EXPECT_DOUBLE_EQ(N("D_RALL"), 0);
}

// --- The journal link -------------------------------------------------

TEST_F(DocTest, PuttingADocumentIntoTheJournalTakesTheOperationsKey) {
  SetAcctSetting(AcctSetting::IsTo, CValue("2"));
  ASSERT_TRUE(Doc().Append(false, true, nullptr, nullptr));
  Doc().SetFieldTextByName("D_TYPE", "22");
  ASSERT_TRUE(Doc().Commit(true));
  CRecordingWindow& journal = JournalWindow(30);
  // The window's answer and the operation's result are queued before the call, since SET_CONT uses
  // them while it runs.
  journal.answers.push_back("ok");
  Answer(true, 3, "103150027");
  EXPECT_EQ(Eval("SET_CONT(51, .T.)"), "T");
  ASSERT_EQ(journal.openings.size(), 1u);
  EXPECT_EQ(journal.openings[0].window, 51);
  // The journal starts from the class 2 followed by the kind 22, padded with a blank.
  EXPECT_EQ(journal.openings[0].start, "222 ");
  EXPECT_EQ(Params(), "30|51|15.03.2004|2");
  // The document takes over the operation's key, so its last four digits change from 0000 to 0027.
  EXPECT_EQ(F("B_CODE"), "103150027");
  EXPECT_TRUE(L("ISCONT"));
}

TEST_F(DocTest, AnOperationWithoutPostingsLeavesTheDocumentOut) {
  SetAcctSetting(AcctSetting::IsTo, CValue("2"));
  ASSERT_TRUE(Doc().Append(false, true, nullptr, nullptr));
  Doc().SetFieldTextByName("D_TYPE", "22");
  ASSERT_TRUE(Doc().Commit(true));
  CRecordingWindow& other = JournalWindow(54);
  other.answers.push_back("ok");
  // The same answer as for a successful link, but with 0 postings. The returned key must then be
  // ignored, although the window was closed with ok.
  Answer(true, 0, "103150027");
  Eval("SET_CONT(51, .T., 54)");
  EXPECT_EQ(other.openings.size(), 1u);
  // The third argument of SET_CONT chooses another journal window for this call only; the
  // handler's own setting is 30 again afterwards.
  EXPECT_EQ(Docs().m_journalWindow, 30);
  EXPECT_FALSE(L("ISCONT"));
  EXPECT_EQ(F("B_CODE"), "103150000");
}

TEST_F(DocTest, TakingADocumentOutOfTheJournalResetsItsKey) {
  ASSERT_TRUE(StandOn("000002"));
  // The removal asks first. No leaves the link as it was; Yes clears the operation's digits of the
  // key and keeps the day, 12 March.
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  Eval("SET_CONT(51, .F.)");
  EXPECT_TRUE(L("ISCONT"));
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  Eval("SET_CONT(51, .F.)");
  EXPECT_EQ(F("B_CODE"), "103120000");
  EXPECT_FALSE(L("ISCONT"));
}

TEST_F(DocTest, TheJournalFindsADocumentByItsKindAndKey) {
  // In mode 1 the two values are input, the class and the operation's key. The lookup also unlinks
  // the document it finds: 103120010 becomes 103120000 and ISCONT is cleared. A key that no
  // document has gives false.
  CValue mode(1), type("2"), key("103120010");
  EXPECT_TRUE(Docs().GetLinkKey(&mode, &type, &key));
  ASSERT_TRUE(StandOn("000002"));
  EXPECT_EQ(F("B_CODE"), "103120000");
  EXPECT_FALSE(L("ISCONT"));
  CValue missing("103120099");
  EXPECT_FALSE(Docs().GetLinkKey(&mode, &type, &missing));
}

TEST_F(DocTest, APaymentOutOfTheJournalKeepsItsDate) {
  CValue mode(1), type("2"), key("103150011");
  EXPECT_TRUE(Pays().GetLinkKey(&mode, &type, &key));
  ASSERT_TRUE(Pay().Seek("2004000002", false));
  EXPECT_EQ(PF("B_CODE"), "103150000");
}


TEST_F(DocTest, TheJournalOfTheNewYearFindsADocumentCarriedFromTheYearBefore) {
  // The period moves to 2005 while the row keeps YEAR 2004, so a lookup limited to the period's
  // own year would miss it.
  g_pPeriod->SetPeriod(0, 0, 2005, false, true);
  AddDocument({{"YEAR", "2004"}, {"TYPE", "2"}, {"CODE", "000004"}, {"B_CODE", "103190031"}, {"ISCONT", "T"}});
  CValue mode(1), type("2"), key("103190031");
  EXPECT_TRUE(Docs().GetLinkKey(&mode, &type, &key));
  EXPECT_EQ(F("B_CODE"), "103190000");
  EXPECT_FALSE(L("ISCONT"));
}

// --- Deleting ---------------------------------------------------------

TEST_F(DocTest, DeletingADocumentTakesItsPaymentsWithIt) {
  ASSERT_TRUE(StandOn("000004"));
  ASSERT_TRUE(Doc().Delete());
  EXPECT_DOUBLE_EQ(Pays().SumPayments("2004000004"), 0);
  // This seek gives only the year and code, so it would match a payment of any number. The
  // payments of 000001 must survive.
  EXPECT_FALSE(Pay().Seek("2004000004", false));
  EXPECT_TRUE(Pay().Seek("2004000001", false));
}

// --- The VAT ledger ---------------------------------------------------

TEST_F(DocTest, TheLedgerOfMarchHoldsTheDocumentsOfTheMonth) {
  // With this setting on, a purchase is split into net and VAT: 90000 + 16200 = 106200 for
  // document 000001. Side 1 holds purchases and side 2 sales, mixed in order of date.
  SetAcctSetting(AcctSetting::TOV_INP, CValue(true));
  ASSERT_TRUE(Ledger().Rebuild());
  EXPECT_EQ(LedgerRows(),
            "1|04.03.2004|000001|112|90000.00|16200.00|106200.00|0.00|"
            "00001 ООО \"Бета-Снаб\"\n"
            "2|12.03.2004|000002|1|118000.00|0.00|118000.00|0.00|"
            "00004 ООО \"Вектор-Торг\"\n"
            "1|16.03.2004|000003|45|10000.00|1800.00|11800.00|0.00|"
            "00003 ООО \"Городская недвижимость\"\n"
            "2|19.03.2004|000004|2|35400.00|0.00|35400.00|0.00|"
            "00005 ЗАО \"Гамма\"\n"
            "1|25.03.2004|000005|37|25000.00|4500.00|29500.00|0.00|"
            "00002 ООО \"Альфа-Техника\"\n"_w);
  // A second rebuild leaves the same rows.
  const std::string first = LedgerRows();
  ASSERT_TRUE(Ledger().Rebuild());
  EXPECT_EQ(LedgerRows(), first);
}

TEST_F(DocTest, ASharedLedgerIsEmptiedBeforeItsRowsAreWritten) {
  CDbTable& book = *GetTable(55);
  // The ledger is closed first so that the wish for shared use takes effect when it is opened
  // again.
  book.Close();
  book.m_sharedWanted = true;
  CTableUseScope shared(55, 1);
  ASSERT_TRUE(shared.Open(false, false, true));
  ASSERT_TRUE(Ledger().Rebuild());
  const std::string first = LedgerRows();
  ASSERT_TRUE(Ledger().Rebuild());
  EXPECT_EQ(LedgerRows(), first);
  // Comparing the two rebuilds alone would also pass for two empty ledgers, so the five rows are
  // counted as well.
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 5);
}

TEST_F(DocTest, WithoutInputVatThePurchasesShowTheirWholeAmount) {
  SetAcctSetting(AcctSetting::TOV_INP, CValue(false));
  ASSERT_TRUE(Ledger().Rebuild());
  const std::string rows = LedgerRows();
  // The 16200 of VAT is moved into the net column, and the whole amount stays 106200.
  EXPECT_NE(rows.find("1|04.03.2004|000001|112|106200.00|0.00|106200.00"), std::string::npos) << rows;
}

TEST_F(DocTest, TheLedgerSidesAndAmountsFollowTheClassAndKind) {
  SetAcctSetting(AcctSetting::TOV_INP, CValue(true));
  Doc().SetFilter("");
  for (Doc().GoTop(); !Doc().IsEof(); Doc().Skip()) {
    // The delivered documents are taken out of the ledger, so each rebuild below shows just the
    // document under test. The filter is cleared first so that it hides none of them from the
    // loop.
    Doc().SetFieldTextByName("ISGREP", "F");
    ASSERT_TRUE(Doc().Commit(true));
  }
  struct Case {
    apptest::Row doc;
    std::string row;
  };
  // Sales add D_SUM6: 1000 + 50 = 1050. The negative purchase of kind 21 changes to side 2 with
  // its signs turned: 1000, 180, 1180. For kind 30 only D_SUM9 counts, so -40 shows as VAT of 40
  // and the 200 is left out. In the last two cases D_SUM9 of 500 joins the VAT, 180 + 500 = 680,
  // only when D_GOODS is blank.
  const Case cases[] = {
      {{{"TYPE", "2"}, {"D_TYPE", "22"}, {"D_SUM", "1000"}, {"D_SUM6", "50"}}, "2|1050.00|0.00|1050.00"},
      {{{"TYPE", "1"}, {"D_TYPE", "21"}, {"D_SUM", "-1180"}, {"D_SUM2", "-180"}}, "2|1000.00|180.00|1180.00"},
      {{{"TYPE", "0"}, {"D_TYPE", "30"}, {"D_SUM", "200"}, {"D_SUM9", "-40"}}, "2|0.00|40.00|40.00"},
      {{{"TYPE", "1"}, {"D_TYPE", "11"}, {"D_GOODS", "112"}, {"D_SUM", "1180"}, {"D_SUM2", "180"}, {"D_SUM9", "500"}},
       "1|1000.00|180.00|1180.00"},
      {{{"TYPE", "1"}, {"D_TYPE", "11"}, {"D_SUM", "1180"}, {"D_SUM2", "180"}, {"D_SUM9", "500"}},
       "1|1000.00|680.00|1680.00"},
  };
  for (const Case& c : cases) {
    apptest::Row doc = c.doc;
    doc.push_back({"YEAR", "2004"});
    doc.push_back({"CODE", "000099"});
    doc.push_back({"B_CODE", "103200000"});
    doc.push_back({"ISGREP", "T"});
    AddDocument(doc);
    ASSERT_TRUE(Ledger().Rebuild());
    EXPECT_EQ(LedgerSums(), c.row + "\n");
    // The next case uses the same number 000099, and the ledger must hold one row at a time.
    ASSERT_TRUE(Doc().Delete());
  }
  // Not in the ledger, not of the month, nothing to show.
  AddDocument({{"YEAR", "2004"}, {"TYPE", "1"}, {"CODE", "000098"}, {"B_CODE", "103200000"}, {"D_SUM", "10"}});
  // 204010000 is the key of 1 April, outside the month of the ledger.
  AddDocument({{"YEAR", "2004"}, {"TYPE", "1"}, {"CODE", "000097"}, {"B_CODE", "204010000"},
               {"ISGREP", "T"}, {"D_SUM", "10"}});
  // The amounts 10 and -10 cancel out, so this document is left out although it is marked for the
  // ledger and dated in March.
  AddDocument({{"YEAR", "2004"}, {"TYPE", "1"}, {"CODE", "000096"}, {"B_CODE", "103200000"},
               {"ISGREP", "T"}, {"D_SUM", "10"}, {"D_SUM8", "-10"}});
  ASSERT_TRUE(Ledger().Rebuild());
  EXPECT_EQ(LedgerSums(), "");
}

}  // namespace
}  // namespace accttest
