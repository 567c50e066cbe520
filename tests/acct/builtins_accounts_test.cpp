// The account, journal and document-link built-ins, evaluated as formulas
// over the default data (the example organisation, March 2004).
#include <gtest/gtest.h>

#include <string>

#include "acct/AcctPlanHandler.h"
#include "acct/JournalHandler.h"
#include "app/SystemApp.h"
#include "core/DbInterface.h"
#include "core/Evaluator.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"
#include "tests/acct/journal_fixture.h"
#include "tests/acct/recording_window.h"

namespace accttest {
namespace {

using namespace plat::literals;

// Runs the account, journal and document-link built-ins as formula texts and checks their results,
// error codes, messages and the fields they write. The formulas act on shared state that a test
// sets up first: the chart's current record, the current base number, the current window and the
// journal's own record. Helpers turn a result into text, a yes or no, or an error number. Scopes
// held by the fixture keep the tables open between formulas.
constexpr int kDocBase = 37;

class AcctBuiltinsTest : public JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    g_pEvaluator->m_showErrors = false;
  }
  // The current window points at an object local to the test, which is gone by now, so the pointer
  // is cleared first. The scopes are released before the base class tears down the tables.
  void TearDown() override {
    g_pSystemApp->m_pCurWindow = nullptr;
    docScope_.reset();
    chartScope_.reset();
    JournalTest::TearDown();
  }
  static CValue Eval(std::string_view text) {
    CValue r;
    if (!EvalText(text, &r)) r = CValue("<failed>");
    return r.Deref();
  }
  static std::string Str(std::string_view text) { return std::string(Eval(text).TextView()); }
  // The result must be a logical value, so a formula that fails or gives a number counts as false.
  static bool Yes(std::string_view text) {
    const CValue v = Eval(text);
    return v.Type() == VT_LOGICAL && v.GetLogical();
  }
  static int Error(std::string_view text) {
    CValue r;
    EvalText(text, &r);
    return g_pEvaluator->m_lastError;
  }
  // Compares the first ten characters with the stored message, so values filled in further along
  // do not matter.
  int Shown(int number) {
    const std::string text = plat::LoadString(number);
    int n = 0;
    for (const auto& m : ui_->messages) n += m.text.starts_with(text.substr(0, 10)) ? 1 : 0;
    return n;
  }

  // A document base of the fixture: B_CODE, ISCONT, D_COUNT and, with prep,
  // ISPREP; one record, current in the run.
  CDbTable& DocBase(const apptest::Row& row, bool prep = false) {
    std::vector<apptest::TestField> fields = {{"B_CODE", "C", 9, 0}, {"ISCONT", "L", 1, 0},
                                     {"D_COUNT", "C", 8, 0}, {"LD_CODE", "C", 16, 0}};
    if (prep) fields.push_back({"ISPREP", "L", 1, 0});
    MakeTable("C:\\WORK\\DOCS.DBF", fields, {row});
    CDbTable& d = *GetTable(kDocBase);
    // Alias, index count and path block have to be in place before the scope opens the table,
    // since the path block says where its file is.
    d.m_alias = "DOCS";
    d.m_ownIndexCount = 0;  // the delivered base 37 has an index; this one none
    EXPECT_TRUE(EvalCompileBlock("|n| Net_Dir + 'DOCS'", d.m_pathCode));
    docScope_ = std::make_unique<CTableUseScope>(kDocBase, 0);
    EXPECT_TRUE(docScope_->Open(false));
    d.GoTop(false);
    // The link built-ins work on the base named here; a test that sets it to 0 gets false from
    // them.
    g_CurBase = kDocBase;
    return d;
  }
  // Stands the chart (held open in order 1) on an account.
  void OnAccount(const std::string& key) {
    chartScope_ = std::make_unique<CTableUseScope>(25, 1);
    ASSERT_TRUE(chartScope_->Open(false));
    ASSERT_TRUE(GetTable(25)->Seek(CAcctPlanHandler::Widen(key, 5), false, tbl::kSeekExact));
  }

  std::unique_ptr<CTableUseScope> docScope_;
  std::unique_ptr<CTableUseScope> chartScope_;
};

// The argument is the part after the dot of the account the chart stands on. From 60.2, '1' means
// 60.1, which exists and is refused; '2' is the account's own number and passes; 7 is free. A
// missing or logical argument is error 524.
TEST_F(AcctBuiltinsTest, AccountNumberCheckRefusesANumberTakenByAnotherAccount) {
  OnAccount("60.2");
  EXPECT_FALSE(Yes("CTRLCOUNT('1')"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(plat::AnsiToUtf8(ui_->messages[0].text), "Счет 60.1 уже есть в Плане Счетов!");
  EXPECT_TRUE(Yes("CTRLCOUNT('2')"));
  EXPECT_TRUE(Yes("CTRLCOUNT(7)"));
  EXPECT_EQ(Error("CTRLCOUNT()"), 524);
  EXPECT_EQ(Error("CTRLCOUNT(.T.)"), 524);
}

// A call with a text returns the old filter text and stores the new one, so D_FLT('60') gives an
// empty text and the next D_FLT() gives 60. Storing does not switch the filter on.
TEST_F(AcctBuiltinsTest, FilterTextsAreGivenAndReplacedWithoutFiltering) {
  EXPECT_EQ(Str("D_FLT('60')"), "");
  EXPECT_EQ(Str("D_FLT()"), "60");
  EXPECT_EQ(Str("C_FLT()"), "");
  EXPECT_EQ(Str("D_AFLT('0001')"), "");
  EXPECT_EQ(Str("C_AFLT(5)"), "");  // a number replaces nothing
  EXPECT_EQ(Str("C_AFLT()"), "");
  EXPECT_EQ(J().FilterTexts(), (std::array<std::string, 4>{"60", "", "0001", ""}));
  EXPECT_FALSE(J().IsFilterActive());
  EXPECT_EQ(J().FilterExpression(), "");
}

TEST_F(AcctBuiltinsTest, NamesOfAPostingsSides) {
  ASSERT_TRUE(Stand("103050007"));
  EXPECT_EQ(Str("L_NAME()"), "ООО \"Бета-Снаб\""_w);
  EXPECT_EQ(Str("R_NAME()"), "Расчетные счета"_w);
  EXPECT_EQ(Str("R_NAME(30)"), "Расчетные счета"_w);
  EXPECT_EQ(Str("L_NAME(25)"), "");  // the chart is no journal
  EXPECT_EQ(Str("L_NAME(999)"), "");
  // With the analytic code emptied, the debit side's name falls back from the object to its
  // account.
  T().SetFieldTextByName("LD_CODE", "");
  EXPECT_EQ(Str("L_NAME()"), "Расчеты с поставщиками и подрядчиками"_w);
}

// The message appears when the document is linked and a non-empty text is passed. The count
// therefore stays at 1 after the call with an empty text.
TEST_F(AcctBuiltinsTest, DocumentLinkOfTheCurrentBase) {
  DocBase({{"B_CODE", "204050012"}, {"ISCONT", "T"}});
  EXPECT_TRUE(Yes("IS_CONT()"));
  EXPECT_EQ(Shown(829), 0);
  EXPECT_TRUE(Yes("IS_CONT('x')"));
  EXPECT_EQ(Shown(829), 1);
  EXPECT_TRUE(Yes("IS_CONT('')"));
  EXPECT_EQ(Shown(829), 1);
  EXPECT_FALSE(Yes("DEL_NAL()"));  // no ISPREP
  g_CurBase = 0;
  EXPECT_FALSE(Yes("IS_CONT('x')"));
}

// The key is built from quarter, month, day and a four-digit code. Moving 204050012 to 7 November
// changes the date part to 41107 and keeps 0012. The text date that follows must leave the key as
// it is.
TEST_F(AcctBuiltinsTest, UnlinkedDocumentIsReKeyedInItsBuffer) {
  CDbTable& d = DocBase({{"B_CODE", "204050012"}, {"ISCONT", "F"}}, true);
  CValue f;
  f.SetDate(2004, 11, 7);
  g_pEvaluator->SetVar("f", &f);
  EXPECT_EQ(Error("TALM_CODE(f)"), 0);
  EXPECT_EQ(d.GetFieldRawByName("B_CODE"), "411070012");
  EXPECT_EQ(Error("TALM_CODE('07.11.2004')"), 0);  // no date: nothing
  EXPECT_EQ(d.GetFieldRawByName("B_CODE"), "411070012");
  EXPECT_TRUE(Yes("DEL_NAL()"));  // no link to clear
}

TEST_F(AcctBuiltinsTest, LinkOperationOfABasesHandler) {
  EXPECT_FALSE(Yes("SET_CONT(30, .T.)"));  // the journal answers mode 3 only
  DocBase({{"B_CODE", "204050012"}});
  EXPECT_TRUE(Yes("SET_CONT(37, .T., 2)"));  // no handler of its own
  // Makes sure that base 99 does not exist, as the error expected next depends on it.
  ASSERT_EQ(GetTable(99), nullptr);
  EXPECT_EQ(Error("SET_CONT(99, .T.)"), 524);
  EXPECT_EQ(Error("SET_CONT(30)"), 524);
  EXPECT_EQ(Error("SET_CONT('30', .T.)"), 524);
}

TEST_F(AcctBuiltinsTest, OperationDocumentChoiceWithoutItsWindowGivesNothing) {
  EXPECT_EQ(Eval("GET_TOP('01', 2)").GetNumber(), 0);
  EXPECT_EQ(Error("GET_TOP('01')"), 524);
}

// An account found in the chart is written at once; any other opens the chart's window and the
// answer given there is written. The openings add up over the whole test, so the cancelled choice
// is the second and the plan's window the third. An empty answer means cancelled and leaves the
// field unchanged.
TEST_F(AcctBuiltinsTest, AccountIsChosenForTheWindowAndWrittenIntoItsBase) {
  CDbTable& d = DocBase({{"B_CODE", "1"}});
  CRecordingWindow w(41);
  w.m_pTable = &d;
  EXPECT_FALSE(Yes("SET_COUNT('51', 'D_COUNT')"));  // no window
  EXPECT_EQ(d.GetFieldRawByName("D_COUNT"), "        ");
  g_pSystemApp->m_pCurWindow = &w;

  EXPECT_TRUE(Yes("SET_COUNT('51', 'D_COUNT')"));
  EXPECT_EQ(d.GetFieldRawByName("D_COUNT"), "51      ");
  EXPECT_TRUE(w.openings.empty());

  w.answers = {"50.1"};
  EXPECT_TRUE(Yes("SET_COUNT('33', 'D_COUNT')"));  // not in the chart: chosen
  ASSERT_EQ(w.openings.size(), 1u);
  EXPECT_EQ(w.openings[0].window, 25);
  EXPECT_EQ(w.openings[0].start, "**");
  EXPECT_EQ(d.GetFieldRawByName("D_COUNT"), "50.1    ");

  w.answers = {""};
  EXPECT_FALSE(Yes("SET_COUNT('33', 'D_COUNT')"));  // cancelled
  EXPECT_EQ(d.GetFieldRawByName("D_COUNT"), "50.1    ");

  // With a field for the object: chosen in the plan's window.
  w.answers = {"00010001"};
  EXPECT_TRUE(Yes("SET_COUNT('60.1', 'D_COUNT', 'LD_CODE')"));
  ASSERT_EQ(w.openings.size(), 3u);
  EXPECT_EQ(w.openings[2].window, 26);
  EXPECT_EQ(d.GetFieldRawByName("D_COUNT"), "60.1    ");
  EXPECT_EQ(d.GetFieldRawByName("LD_CODE"), "00010001        ");
  // An account without a section leaves the object's field alone.
  EXPECT_TRUE(Yes("SET_COUNT('51', 'D_COUNT', 'LD_CODE')"));
  EXPECT_EQ(d.GetFieldRawByName("LD_CODE"), "00010001        ");

  EXPECT_EQ(Error("SET_COUNT('60')"), 524);
  EXPECT_EQ(Error("SET_COUNT(.F., 'D_COUNT')"), 524);
}

}  // namespace
}  // namespace accttest
