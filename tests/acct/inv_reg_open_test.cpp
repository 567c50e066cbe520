// Opening a document with the choice of its kind, and deleting a document
// with everything that hangs on it.
#include <gtest/gtest.h>

#include <string>

#include "acct/AcctSettings.h"
#include "acct/InvRegHandler.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "tests/acct/doc_fixture.h"

using namespace plat::literals;

namespace accttest {
namespace {

// Window 55 as a modal choice: it notes its start value and leaves the
// scripted row in Last_S, or nothing when the script is empty.
class KindWindow : public CWndBase {
 public:
  using CWndBase::CWndBase;
  // Returns true whether or not a row was chosen: the choice travels through Last_S alone, so an
  // empty script leaves that variable as it was.
  bool Open(CWndBase*, bool, const CValue* argument, bool) override {
    starts.push_back(argument ? argument->Deref().String() : "<none>");
    if (row.empty()) return true;
    CValue v;
    v.MakeArray(static_cast<int>(row.size()));
    for (std::size_t i = 0; i < row.size(); ++i) *v.ArrayItem(static_cast<int>(i)) = CValue(row[i]);
    SetSysVar(SysVar::Last_S, v);
    return true;
  }
  std::vector<std::string> row;  // the chosen row of base 52
  // One entry for each opening, so an empty list proves that the user was not asked for a kind.
  std::vector<std::string> starts;
};

// The application's active window: notes the settings the card opens with.
class CardCaller : public CRecordingWindow {
 public:
  using CRecordingWindow::CRecordingWindow;
  bool OpenChildWindow(int number, const CValue* argument, bool autoChoice) override {
    // The settings are read at the moment of opening, because New_Doc is lowered again before
    // OpenDocument returns and could not be seen from the test.
    seen = std::string(AcctSettingLogical(AcctSetting::New_Doc) ? "T" : "F") + "|" +
           AcctSettingText(AcctSetting::Cur_Type) + "|" + SysVarText(SysVar::F_HEAD);
    return CRecordingWindow::OpenChildWindow(number, argument, autoChoice);
  }
  std::string seen;
};

class OpenDocTest : public DocTest {
 public:
  void SetUp() override {
    DocTest::SetUp();
    if (HasFatalFailure()) return;
    kinds_ = Place(new KindWindow(55, 2));
    card_ = Place(new CardCaller(1));
    // The card opens as a child of the active window, so this one has to be active for its
    // openings to be recorded.
    app_->m_pActiveWindow = card_;
  }
  void TearDown() override {
    // The pointer is cleared before the parent takes the windows down. The application may be
    // absent if SetUp failed early.
    if (app_) app_->m_pActiveWindow = nullptr;
    DocTest::TearDown();
  }
  // A new document of class type, blank but for its number and date.
  static void NewDocument(const char* type) {
    // The new document takes its class from this setting, so it is set before the append.
    SetAcctSetting(AcctSetting::IsTo, CValue(type));
    ASSERT_TRUE(Doc().Append(false, true, nullptr, nullptr));
    ASSERT_TRUE(Doc().Commit(true));
  }

  KindWindow* kinds_ = nullptr;
  CardCaller* card_ = nullptr;
};

TEST_F(OpenDocTest, ANewDocumentGetsItsKindItsPaperNumberAndItsCard) {
  NewDocument("2");
  // The row as window 55 would leave it: class, kind, the text that reaches Cur_Type, the counter
  // of paper numbers, the name and the paper's name.
  kinds_->row = {"2", "22 ", "02", "SFV", std::string("Реализация товаров"_w), std::string("С/ф"_w)};
  ASSERT_TRUE(Docs().OpenDocument(false));
  EXPECT_EQ(kinds_->starts, std::vector<std::string>{"2"});
  EXPECT_EQ(F("D_TYPE"), "22");
  EXPECT_EQ(F("D_MEMO"), std::string("Реализация товаров"_w));
  EXPECT_EQ(F("D_VID"), std::string("С/ф"_w));
  EXPECT_EQ(F("D_DOC"), "3");
  // D_DOC and the counter agree on 3, so the number was drawn from the SFV counter of 2004 and
  // stored there.
  EXPECT_EQ(Counter("SFV       2004  "), 3);
  EXPECT_EQ(Dmy(Doc().GetFieldValue(Doc().FieldIndex("D_DATE"))), "15.03.2004");
  ASSERT_EQ(card_->openings.size(), 1u);
  EXPECT_EQ(card_->openings[0].window, 56);
  EXPECT_EQ(card_->seen, "T|02|" + std::string(std::string("Реализация товаров"_w)));
  // On while the card opened, as the T above shows, and off again afterwards, so the next document
  // opened is not taken for a new one.
  EXPECT_FALSE(AcctSettingLogical(AcctSetting::New_Doc));
}

TEST_F(OpenDocTest, AStatementKindMovesTheDocumentToTheFirstOfItsMonth) {
  NewDocument("0");
  kinds_->row = {"0", "10 ", "", "", std::string("Ведомость остатков"_w), std::string("Ведомость"_w)};
  ASSERT_TRUE(Docs().OpenDocument(false));
  // 103150000 would be the day of entry, 15 March; the kind moves the key to 1 March.
  EXPECT_EQ(F("B_CODE"), "103010000");
}

TEST_F(OpenDocTest, AnUnknownKindIsRefusedWithItsCode) {
  NewDocument("2");
  kinds_->row = {"2", "99 ", "", "", "", ""};
  EXPECT_FALSE(Docs().OpenDocument(false));
  ASSERT_FALSE(ui_->messages.empty());
  // The padding of "99 " is trimmed before the code is put into the text.
  EXPECT_EQ(ui_->messages.back().text, std::string("Не определен Первичный Документ с кодом '99'!"_w));
  EXPECT_TRUE(card_->openings.empty());
}

TEST_F(OpenDocTest, NoKindChosenOpensNothing) {
  NewDocument("2");
  // Nothing was left in Last_S, which counts as a refusal: the document keeps its blank kind and
  // no card opens.
  EXPECT_FALSE(Docs().OpenDocument(false));
  EXPECT_EQ(F("D_TYPE"), "");
  EXPECT_TRUE(card_->openings.empty());
}

TEST_F(OpenDocTest, AKindThatPaysAtOnceAddsThePaymentOfTheWholeSum) {
  {
    CDbTable& k = *GetTable(52);
    // The key of base 52 is the class followed by the kind padded to three characters: "2" and "22
    // ".
    ASSERT_TRUE(k.Seek("222 ", false));
    k.SetFieldTextByName("AUTO_OPL", "T");
    ASSERT_TRUE(k.Commit(true));
  }
  NewDocument("2");
  Doc().SetFieldTextByName("D_SALL", "1000");
  Doc().SetFieldTextByName("D_SUM", "1000");
  ASSERT_TRUE(Doc().Commit(true));
  kinds_->row = {"2", "22 ", "02", "SFV", std::string("Реализация товаров"_w), std::string("С/ф"_w)};
  ASSERT_TRUE(Docs().OpenDocument(false));
  // The payments are summed by year and code together; this is document 000006, the one after the
  // five delivered.
  EXPECT_DOUBLE_EQ(Pays().SumPayments("2004000006"), 1000);
  EXPECT_DOUBLE_EQ(N("D_RALL"), 1000);
  EXPECT_EQ(PF("B_CODE"), "103150000");
}

TEST_F(OpenDocTest, OpenDocFindsTheDocumentByItsNumberAndStoresItsClass) {
  kinds_->row = {};
  // This document already exists, so the card opens with New_Doc off. The search also stores its
  // class, which the test reads from IsTo.
  EXPECT_EQ(Eval("OPEN_DOC('000004')"), "T");
  EXPECT_EQ(AcctSettingText(AcctSetting::IsTo), "2");
  ASSERT_EQ(card_->openings.size(), 1u);
  EXPECT_EQ(card_->seen, "F|02|" + std::string(std::string("Реализация товаров"_w)));
  EXPECT_EQ(Eval("OPEN_DOC('999999')"), "F");
  // A number instead of text is refused like an unknown document.
  EXPECT_EQ(Eval("OPEN_DOC(4)"), "F");
}

// --- Deleting with waybills and goods lines ------------------------------

class DeleteDocTest : public DocTest {
 public:
  void SetUp() override {
    DocTest::SetUp();
    if (HasFatalFailure()) return;
    // Both W17 rows belong to the document below through its D_GOODS, and W18 is a stranger that
    // has to keep its mark. The lines follow the same plan: two of 000009 and one of 000010.
    Fixture(53, "WAYB", {{"D_NUM", "C", 10, 0}, {"D_NPP", "C", 2, 0}, {"B_CODE", "C", 9, 0}},
            {{{"D_NUM", "W17"}, {"D_NPP", "01"}, {"B_CODE", "103100000"}},
             {{"D_NUM", "W17"}, {"D_NPP", "02"}, {"B_CODE", "103100000"}},
             {{"D_NUM", "W18"}, {"B_CODE", "103110000"}}},
            "D_NUM");
    Fixture(62, "LINES", {{"CODE", "C", 6, 0}, {"D_TYPE", "C", 3, 0}, {"NAME", "C", 10, 0}},
            {{{"CODE", "000009"}, {"NAME", "a"}}, {{"CODE", "000009"}, {"NAME", "b"}}, {{"CODE", "000010"}}},
            "CODE");
    ThousandDocument(1000, 833.33, 166.67);
    Doc().SetFieldTextByName("D_GOODS", "W17");
    ASSERT_TRUE(Doc().Commit(true));
    // Three payments cover the 1000 in full: 300 + 300 + 400. Several are needed to see one go
    // while the others stay.
    for (double part : {300.0, 300.0, 400.0}) ASSERT_TRUE(Pays().AddPayment(CValue(), "", &part));
    ASSERT_TRUE(StandOn("000009"));
  }
  void TearDown() override {
    DocTest::TearDown();
  }
  void Fixture(int n, const std::string& file, const std::vector<apptest::TestField>& fields,
               const std::vector<apptest::Row>& rows, const std::string& key) {
    MakeTable("C:\\" + file + ".DBF", fields, rows);
    MakeIndex("C:\\" + file + ".DBF", "C:\\" + file + ".NTX", key);
    // Not in the delivered register yet: a slot of its own.
    auto& tables = GetTableArray();
    // The array is grown before a reference to the slot is taken, because growing may move the
    // slots. The tables themselves are held by pointer and stay where they are.
    if (tables.size() <= static_cast<std::size_t>(n)) tables.resize(static_cast<std::size_t>(n) + 1);
    auto& slot = tables[static_cast<std::size_t>(n)];
    if (!slot) slot = std::make_unique<CDbTable>();
    CDbTable* t = slot.get();
    t->m_tableNumber = n;
    t->m_alias = file;
    t->m_ownIndexCount = 1;
    ASSERT_TRUE(EvalCompile("|n| 'C:\\" + file + "'", t->m_pathCode));
    ASSERT_NE(t->Open("C:\\" + file, file, false, false, 1), 0);
  }
  // The waybills' marks as the file holds them.
  std::string Marks() {
    std::string out;
    // Read from the file and not through the open table, so a change that was not written does not
    // pass.
    for (const std::string& m : AppTest::Column("C:\\WAYB.DBF", "B_CODE")) out += m + ";";
    return out;
  }
  static std::string Column(int n, const char* field) {
    CDbTable& t = *GetTable(n);
    std::string out;
    // Order 0 gives the records as they lie in the file, whatever the index; the caller's order is
    // put back at the end.
    const int order = t.SetOrder(0);
    for (t.GoTop(); !t.IsEof(); t.Skip())
      if (!t.IsDeleted()) out += std::string(plat::Trim(t.GetFieldStringByName(field))) + ";";
    t.SetOrder(order);
    return out;
  }
};

TEST_F(DeleteDocTest, ADeletedDocumentTakesItsPaymentsWaybillMarksAndLines) {
  // Both bases are left in an order that does not suit a search by document, so the deletion has
  // to choose its own.
  GetTable(62)->SetOrder(0);
  Pay().SetOrder(3);
  ASSERT_TRUE(Doc().Delete());
  EXPECT_DOUBLE_EQ(Pays().SumPayments("2004000009"), 0);
  // The waybills are released and not deleted: both rows of W17 remain with an empty mark.
  EXPECT_EQ(Marks(), ";;103110000;");
  EXPECT_EQ(Column(62, "CODE"), "000010;");
  EXPECT_FALSE(StandOn("000009"));
}

TEST_F(DeleteDocTest, APaymentFromAWaybillReleasesOnlyItsOwnRows) {
  // The key is the year, the document's code and the payment's number: 2004, 000009, 01.
  ASSERT_TRUE(Pay().Seek("200400000901", false, tbl::kSeekExact));
  Pay().SetFieldTextByName("FROMG", "T");
  ASSERT_TRUE(Pay().Commit(true));
  ASSERT_TRUE(Pay().Delete());
  // Only the row with D_NPP 01 is released, matching the number of the payment; row 02 of the same
  // waybill keeps its mark.
  EXPECT_EQ(Marks(), ";103100000;103110000;");
  EXPECT_DOUBLE_EQ(N("D_RALL"), 700);
}

TEST_F(DeleteDocTest, ACarriedDocumentLeavesTheLinesOfThisYearsDocumentOfItsCode) {
  // In 2005 the carried "2004" "000009" and a new "2005" "000009" share a code.
  Doc().SetFieldTextByName("YEAR", "2003");
  ASSERT_TRUE(Doc().Commit(true));
  AddDocument({{"YEAR", "2004"}, {"TYPE", "1"}, {"CODE", "000009"}, {"B_CODE", "103120000"}});
  // Two documents now share the code, so the year has to be given to stand on the older one.
  ASSERT_TRUE(StandOn("000009", "2003"));
  EXPECT_FALSE(Docs().HasGoodsLines());
  ASSERT_TRUE(Doc().Delete());
  // The lines carry a code but no year; they are left to the document of 2004 when the one of 2003
  // goes.
  EXPECT_EQ(Column(62, "CODE"), "000009;000009;000010;");
}


TEST_F(DeleteDocTest, ADocumentInTheJournalTakesItsOwnPostingsWithIt) {
  Doc().SetFieldTextByName("ISCONT", "T");
  Doc().SetFieldTextByName("B_CODE", "103100040");
  ASSERT_TRUE(Doc().Commit(true));
  CTableUseScope journal(30, 1);
  ASSERT_TRUE(journal.Open(false));
  CDbTable& j = *GetTable(30);
  // Two postings under the same key, one without a number and one numbered 01, so removing only
  // the first would show.
  for (const char* npp : {"", "01"}) {
    ASSERT_TRUE(j.AppendBlank());
    j.SetFieldTextByName("B_CODE", "103100040");
    j.SetFieldTextByName("N_OBJ", "51");
    j.SetFieldTextByName("TYPE", "1");
    j.SetFieldTextByName("NPP", npp);
    j.SetFieldTextByName("SUM_VALUE", "0");
    ASSERT_TRUE(j.Commit(true));
  }
  ASSERT_TRUE(StandOn("000009"));
  ASSERT_TRUE(Doc().Delete());
  EXPECT_FALSE(j.Seek("103100040", false));
  EXPECT_TRUE(j.Seek("103120010", false));  // the delivered postings stay
}

TEST_F(DeleteDocTest, OpeningADocumentWithLinesAsksAndGivesTheLinesTheNewKind) {
  auto* kinds = Place(new KindWindow(55, 2));
  auto* card = Place(new CardCaller(1));
  app_->m_pActiveWindow = card;
  Doc().SetFieldTextByName("D_TYPE", "11");
  ASSERT_TRUE(Doc().Commit(true));
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_FALSE(Docs().OpenDocument(true));
  // The No comes before the choice of kind, so window 55 is not opened at all.
  EXPECT_TRUE(kinds->starts.empty());
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  kinds->row = {"1", "21 ", "01", "", std::string("Возврат товаров поставщику"_w), std::string("С/ф"_w)};
  EXPECT_TRUE(Docs().OpenDocument(true));
  EXPECT_EQ(kinds->starts.size(), 1u);
  EXPECT_EQ(F("D_TYPE"), "21");
  // The two lines of 000009 follow the new kind; the line of 000010 keeps its blank one, seen as
  // the lone semicolon at the end.
  EXPECT_EQ(Column(62, "D_TYPE"), "21;21;;");
  app_->m_pActiveWindow = nullptr;
}


TEST_F(DeleteDocTest, APaymentThatRefusesStopsTheDeletion) {
  // Its register entry cannot be removed: the register refuses deletions.
  ASSERT_TRUE(Pay().Seek("200400000901", false, tbl::kSeekExact));
  Pay().SetFieldTextByName("ISPREP", "T");
  ASSERT_TRUE(Pay().Commit(true));
  CTableUseScope entries(57, 3);
  ASSERT_TRUE(entries.Open(false));
  CDbTable& reg = *GetTable(57);
  ASSERT_TRUE(reg.AppendBlank());
  reg.SetFieldTextByName("B_CODE", "103100009");
  // The entry is tied to the payment by 472 followed by the payment's own key, 200400000901.
  reg.SetFieldTextByName("N_KEY", "472200400000901");
  ASSERT_TRUE(reg.Commit(true));
  // With this check no record of the register can be deleted, so the payment fails on its entry
  // and the failure has to travel up to the document.
  ASSERT_TRUE(EvalCompile(".F.", reg.m_deleteCheck));
  ASSERT_TRUE(StandOn("000009"));
  EXPECT_FALSE(Doc().Delete());
  reg.m_deleteCheck.RemoveAll();
  EXPECT_TRUE(StandOn("000009"));
  EXPECT_DOUBLE_EQ(Pays().SumPayments("2004000009"), 700);  // the first went before
  // The marks and the lines are whole, so they are dealt with after the payments and are not
  // reached once one refuses. What went before is not brought back: 1000 - 300 = 700.
  EXPECT_EQ(Column(53, "B_CODE"), "103100000;103100000;103110000;");
  EXPECT_EQ(Column(62, "CODE"), "000009;000009;000010;");
}

}  // namespace
}  // namespace accttest
