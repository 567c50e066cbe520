// The primary documents behind the sides of a posting: created on the
// question, numbered by the counters of the working year, opened on their
// card, typed as a text when the side has no kind, and the built-in DO_DOC.
#include <gtest/gtest.h>

#include "acct/AcctSettings.h"
#include "acct/JournalView.h"
#include "acct/PrimDocHandler.h"
#include "core/Evaluator.h"
#include "tests/acct/journal_window_fixture.h"

using namespace accttest;

namespace {

// Runs the opening of documents from a posting, with message answers and modal steps queued before
// each call that will use them. Afterwards the posting is sought again and the document bases are
// read back, so what is compared is what was stored.
class DocOpenTest : public JournalWindowTest {
 protected:
  CPrimDocHandler& Kinds() { return *dynamic_cast<CPrimDocHandler*>(GetTable(31)->m_pHandler); }

  // The key is the nine characters of the posting's key followed by the six of the document's
  // code: posting 103030004 with document 000001 gives 103030004000001.
  struct Document {
    std::string code, number, key;
    bool operator==(const Document&) const = default;
    friend void PrintTo(const Document& d, std::ostream* os) {
      *os << d.code << " #" << d.number << " " << d.key;
    }
  };
  // Order 0 lists the records as they lie in the file, so an expected list follows the order of
  // creation. A base that does not open gives an empty list.
  std::vector<Document> DocumentsOf(int base) {
    std::vector<Document> out;
    CTableUseScope s(base, 0);
    if (!s.Open(false)) return out;
    CDbTable& d = *GetTable(base);
    for (d.GoTop(false); !d.IsEof(); d.Skip(1, false))
      out.push_back({std::string(plat::Trim(d.GetFieldStringByName("CODE"))),
                     std::string(plat::Trim(d.GetFieldStringByName("DOC_NUM"))),
                     std::string(plat::TrimRight(d.GetFieldStringByName("B_CODE")))});
    return out;
  }
  // The input window's next showing: its heading, type and length are
  // noted, and text answers it (nullopt: Esc).
  void AnswerInput(std::optional<std::string> text) {
    // The step runs when the modal window is shown, after this method has returned, so text is
    // captured by value. The step must be queued before the call that opens the window.
    host_->modalSteps.push_back([this, text] {
      auto* input = dynamic_cast<CTblWnd*>(app_->GetWindow(19));
      ASSERT_NE(input, nullptr);
      ASSERT_GE(input->m_columns.size(), 2u);
      inputHeading_ = plat::AnsiToUtf8(input->m_columns[1].m_heading);
      inputType_ = input->m_columns[1].m_type;
      inputLength_ = input->m_columns[1].m_length;
      if (!text) {
        input->Close();
        return;
      }
      // The row is made current and put into editing before the text is set, so that EndEdit
      // finishes an edit and the window counts as answered; closing it without this leaves it
      // unanswered.
      input->SetCurrentRow(0);
      input->m_editing = true;
      ASSERT_TRUE(input->SetColumnText(1, plat::Utf8ToAnsi(*text), false, true));
      input->EndEdit();
    });
  }
  std::string inputHeading_;
  char inputType_ = 0;
  int inputLength_ = 0;
};

// Codes and numbers count separately. The second document lies in the same base and takes the next
// code, 000002, but it is the first of its kind, so its number is again 1. The posting's side
// decides which code and flag fields are filled: D_DCODE and D_ISDOC for the debit, C_DCODE and
// C_ISDOC for the credit.
TEST_F(DocOpenTest, ASideWithoutADocumentGetsANewOneNumberedByItsCountersAndOpensItsCard) {
  struct Case {
    const char* key;
    bool debit;
    const char* question;
    Document document;
    const char* type;
  };
  const Case cases[] = {
      {"103030004", true, "Создать новый документ 'Приходный кассовый ордер'?",
       {"000001", "1", "103030004000001"}, "05"},
      {"103030005", false, "Создать новый документ 'Расходный кассовый ордер'?",
       {"000002", "1", "103030005000002"}, "06"},
  };
  std::vector<Document> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ui_->ClearRecords();
    ASSERT_TRUE(Stand(c.key));
    // Queued ahead, because the question is asked inside OpenPrimaryDoc; with an empty queue the
    // answer would be No.
    ui_->messageAnswers.push_back(plat::MsgResult::Yes);
    EXPECT_TRUE(J().OpenPrimaryDoc(c.debit));
    EXPECT_EQ(Texts(), std::vector<std::string>{c.question});
    expected.push_back(c.document);
    EXPECT_EQ(DocumentsOf(37), expected);
    ASSERT_TRUE(Stand(c.key));
    EXPECT_EQ(F(c.debit ? "D_DCODE" : "C_DCODE"), c.document.code);
    EXPECT_TRUE(L(c.debit ? "D_ISDOC" : "C_ISDOC"));
    EXPECT_EQ(F("P_DOC"), "1");
    CWndBase* card = app_->GetWindow(kDocCardWindow);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->m_open);
    EXPECT_EQ(AcctSettingText(AcctSetting::Cur_Type), c.type);
    // New_Doc must be off again although a document has just been made, or later code would take
    // the next one for new.
    EXPECT_FALSE(AcctSettingLogical(AcctSetting::New_Doc));
    card->Close();
  }
  // Opened again, the document is found and nothing is asked.
  ui_->ClearRecords();
  ASSERT_TRUE(Stand("103030004"));
  EXPECT_TRUE(J().OpenPrimaryDoc(true));
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(DocumentsOf(37).size(), 2u);
}

// The first three rows come already filled with the number, the date and the sum. The fourth shows
// that the card writes through: text typed in its value cell is found in D_NAME of the document's
// record.
TEST_F(DocOpenTest, TheCardListsTheItemsOfItsKindOverTheDocument) {
  ASSERT_TRUE(Stand("103030004"));
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  ASSERT_TRUE(J().OpenPrimaryDoc(true));
  auto* card = dynamic_cast<CTblWnd*>(app_->GetWindow(kDocCardWindow));
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(card->GetRowCount(), 6);
  EXPECT_EQ(Cell(*card, 0, "Значение"), "1");
  EXPECT_EQ(Cell(*card, 1, "Значение"), "03.03.04");
  EXPECT_EQ(Cell(*card, 2, "Значение"), "10000.00");
  EXPECT_EQ(Cell(*card, 3, "Реквизит"), "Принято от");
  ASSERT_TRUE(Type(*card, 3, "Значение", "Банк, чек 1"));
  CTableUseScope s(37, 1);
  ASSERT_TRUE(s.Open(false));
  ASSERT_TRUE(GetTable(37)->Seek("103030004000001", false));
  EXPECT_EQ(plat::AnsiToUtf8(plat::Trim(GetTable(37)->GetFieldStringByName("D_NAME"))), "Банк, чек 1");
}

TEST_F(DocOpenTest, ARefusedQuestionOrAnUnknownKindChangesNothing) {
  ASSERT_TRUE(Stand("103030004"));
  // Kept to compare with the record sought afresh after the refusal, which shows that nothing was
  // written to the posting.
  const std::string before = T().GetBuffer();
  EXPECT_FALSE(J().OpenPrimaryDoc(true));  // No, the empty queue's answer
  EXPECT_EQ(Texts(), std::vector<std::string>{"Создать новый документ 'Приходный кассовый ордер'?"});
  EXPECT_TRUE(DocumentsOf(37).empty());
  ASSERT_TRUE(Stand("103030004"));
  EXPECT_EQ(T().GetBuffer(), before);

  ui_->ClearRecords();
  // No kind has this code, so the call ends with a message instead of a question, the card stays
  // closed and New_Doc stays off.
  EXPECT_FALSE(Kinds().OpenDocument(&J(), "99D", "103030004", true, nullptr));
  EXPECT_EQ(Texts(), std::vector<std::string>{"Не определен Первичный Документ с кодом '99D'!"});
  EXPECT_FALSE(app_->GetWindow(kDocCardWindow)->m_open);
  EXPECT_FALSE(AcctSettingLogical(AcctSetting::New_Doc));
}

// The typed text goes into P_DOC of the posting itself, through a character prompt of 20 places.
// Leaving the prompt writes nothing and gives false.
TEST_F(DocOpenTest, ASideWithoutAKindTypesItsDocumentAsText) {
  struct Case {
    std::optional<std::string> typed;
    bool result;
    const char* written;
  };
  const Case cases[] = {{"Счет 15", true, "Счет 15"}, {std::nullopt, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    ASSERT_TRUE(Stand("103310018"));
    // P_DOC is emptied for each case, because the first one leaves its text there and the second
    // expects an empty field.
    T().SetFieldTextByName("P_DOC", "");
    ASSERT_TRUE(T().Commit(true));
    AnswerInput(c.typed);
    EXPECT_EQ(J().DoDocument(true), c.result);
    EXPECT_EQ(inputHeading_, "Первичный документ");
    EXPECT_EQ(inputType_, 'C');
    EXPECT_EQ(inputLength_, 20);
    ASSERT_TRUE(Stand("103310018"));
    EXPECT_EQ(plat::AnsiToUtf8(F("P_DOC")), c.written);
    // Without the input flag nothing is asked.
    host_->modalSteps.clear();
    EXPECT_FALSE(J().DoDocument(false));
  }
}

TEST_F(DocOpenTest, TheBuiltInOpensOrTypesTheDocumentOfTheCurrentPosting) {
  ASSERT_TRUE(Stand("103310018"));
  AnswerInput(std::string("Счет 15"));
  CValue result;
  // The TALM alias makes the journal's table current for the call, so DO_DOC works on the posting
  // Stand has just found. The .T. asks for input, as DoDocument(true) does.
  ASSERT_TRUE(EvalText("TALM->(DO_DOC(.T.))", &result)) ;
  EXPECT_TRUE(result.Deref().GetLogical());
  ASSERT_TRUE(Stand("103310018"));
  EXPECT_EQ(plat::AnsiToUtf8(F("P_DOC")), "Счет 15");
}

// No answer is queued for the question about removal, so it counts as No, and both the document
// and account 50.1 must remain. Deleting the posting then removes its document as well.
TEST_F(DocOpenTest, ClearingTheAccountAsksBeforeTheDocumentGoesAndDeletingThePostingTakesIt) {
  ASSERT_TRUE(Stand("103030004"));
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  ASSERT_TRUE(J().OpenPrimaryDoc(true));
  app_->GetWindow(kDocCardWindow)->Close();
  CTblWnd* journal = Open(CJournalView::kWindow);
  ASSERT_NE(journal, nullptr);
  const int row = RowOf(*journal, "103030004");
  ASSERT_GE(row, 0);
  ui_->ClearRecords();
  Put(*journal, row, "Дебет", CValue(""), true);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Удалить Приходный кассовый ордер № 1?"});
  EXPECT_EQ(DocumentsOf(37).size(), 1u);
  ASSERT_TRUE(Stand("103030004"));
  EXPECT_EQ(F("D_COUNT"), "50.1");

  ui_->ClearRecords();
  // The row is looked up again, since the refused edit may have moved the rows, and Delete acts on
  // the current record.
  journal->SetCurrentRow(RowOf(*journal, "103030004"));
  ASSERT_TRUE(T().Delete());
  EXPECT_TRUE(DocumentsOf(37).empty());
}

}  // namespace

namespace {

// Each import gets a new code while its own number stays: 000077 with number 12 becomes 000001,
// still 12. The nine-character key is extended by the new code, "103200030" to "103200030000001".
// The codes run on across both bases, so the payment order gets 000003.
TEST_F(DocOpenTest, ImportedDocumentsAreCodedAnewAndLinkedToTheSideOfTheirPosting) {
  // Two imported cash orders and a payment order, each keyed by its posting.
  AddPosting({{"B_CODE", "103200030"}, {"ROOT", "T"}, {"SUM_VALUE", "500"}, {"D_COUNT", "50.1"},
              {"C_COUNT", "62.1"}, {"U_CODE", "07"}});
  // B_CODE is 15 characters wide here, although the imported keys fill only nine, to leave room
  // for the six of the code.
  MakeTable("C:\\WORK\\2004\\KASSA.DBF",
            {{"CODE", "C", 6, 0}, {"DOC_NUM", "N", 6, 0}, {"B_CODE", "C", 15, 0}, {"D_NAME", "C", 60, 0},
             {"D_OSN", "C", 100, 0}, {"D_PRIL", "C", 60, 0}},
            {{{"CODE", "000077"}, {"DOC_NUM", "12"}, {"B_CODE", "103200030"}},
             {{"CODE", "000078"}, {"DOC_NUM", "13"}, {"B_CODE", "103030005"}}});
  MakeIndex("C:\\WORK\\2004\\KASSA.DBF", "C:\\WORK\\2004\\KASSA.NTX", "B_CODE");
  MakeTable("C:\\WORK\\2004\\PLAT.DBF",
            {{"CODE", "C", 6, 0}, {"DOC_NUM", "N", 6, 0}, {"B_CODE", "C", 15, 0}, {"D_NAME", "C", 60, 0},
             {"D_NAZN", "C", 160, 0}},
            {{{"CODE", "000079"}, {"DOC_NUM", "4"}, {"B_CODE", "103050007"}}});
  MakeIndex("C:\\WORK\\2004\\PLAT.DBF", "C:\\WORK\\2004\\PLAT.NTX", "B_CODE");

  ASSERT_TRUE(J().LinkImportedDocuments());
  EXPECT_EQ(DocumentsOf(37), (std::vector<Document>{{"000001", "12", "103200030000001"},
                                                    {"000002", "13", "103030005000002"}}));
  EXPECT_EQ(DocumentsOf(33), (std::vector<Document>{{"000003", "4", "103050007000003"}}));
  struct Side {
    const char* key;
    const char* dcode;
    const char* ccode;
    const char* text;
  };
  // 50.1 on the debit: the debit side; 50.1 on the credit and 51 on the
  // credit: the credit side.
  for (const Side& s : {Side{"103200030", "000001", "", "ПКО №12"}, Side{"103030005", "", "000002", "РКО №13"},
                        Side{"103050007", "", "000003", "ПП №4"}}) {
    SCOPED_TRACE(s.key);
    ASSERT_TRUE(Stand(s.key));
    EXPECT_EQ(F("D_DCODE"), s.dcode);
    EXPECT_EQ(F("C_DCODE"), s.ccode);
    EXPECT_EQ(L("D_ISDOC"), *s.dcode != 0);
    EXPECT_EQ(L("C_ISDOC"), *s.ccode != 0);
    EXPECT_EQ(plat::AnsiToUtf8(F("P_DOC")), s.text);
  }
  {
    CTableUseScope c(17, 1);
    ASSERT_TRUE(c.Open(false));
    // The counter's name is padded to ten places before the year. Three documents were coded, so
    // the last number given is 3.
    ASSERT_TRUE(GetTable(17)->Seek("DOC       2004", false));
    EXPECT_EQ(GetTable(17)->GetFieldIntByName("D_LAST"), 3);
  }
  T().SetOrder(1);
  // The check covers the whole journal, including the added posting, which started with "07".
  for (T().GoTop(false); !T().IsEof(); T().Skip(1, false)) EXPECT_EQ(F("U_CODE"), "00");
}

}  // namespace

namespace {

// Opening needs both the document's record and the posting's. Each round holds one of them from
// another handle and expects a refusal without a card.
TEST_F(DocOpenTest, ADocumentOrPostingHeldElsewhereDoesNotOpenAndNothingStaysLocked) {
  ASSERT_TRUE(Stand("103030004"));
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  ASSERT_TRUE(J().OpenPrimaryDoc(true));
  app_->GetWindow(kDocCardWindow)->Close();
  ASSERT_TRUE(Stand("103030004"));
  const long posting = T().GetRecNo();
  // Whether a file's record can be locked from another handle, as another
  // station would.
  auto lockable = [](const char* file, long record) {
    CDbTable t;
    if (!t.Open(file, "PROBE", true, false, 0)) return false;
    t.GoTo(record, false);
    // Success is only noted; the probe's own lock is released at once, or it would disturb the
    // next round.
    const bool locked = t.Lock(true);
    if (locked) t.Unlock(true);
    t.Close();
    return locked;
  };
  // The document base stays open meanwhile, as a card open on it keeps it.
  CTableUseScope documents(37, 1);
  ASSERT_TRUE(documents.Open(false));
  struct Case {
    const char* held;  // the file another station holds
    long record;
  };
  for (const Case& c : {Case{"C:\\WORK\\2004\\KASSA", 1}, Case{"C:\\WORK\\2004\\TALM", posting}}) {
    SCOPED_TRACE(c.held);
    CDbTable other;
    ASSERT_NE(other.Open(c.held, "OTHER", true, false, 0), 0);
    other.GoTo(c.record, false);
    ASSERT_TRUE(other.Lock(true));
    ASSERT_TRUE(Stand("103030004"));
    ui_->ClearRecords();
    EXPECT_FALSE(J().OpenPrimaryDoc(true));
    EXPECT_FALSE(app_->GetWindow(kDocCardWindow)->m_open);
    EXPECT_FALSE(AcctSettingLogical(AcctSetting::New_Doc));
    // The other handle must let go before the probes, or they would meet its lock instead of one
    // left by OpenPrimaryDoc.
    other.Unlock(true);
    other.Close();
    // Both files are probed in both rounds: a refusal at one record must also give back a lock
    // already taken on the other.
    EXPECT_TRUE(lockable("C:\\WORK\\2004\\KASSA", 1));
    EXPECT_TRUE(lockable("C:\\WORK\\2004\\TALM", posting));
  }
}

}  // namespace
