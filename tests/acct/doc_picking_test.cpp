// Picking a document or an operation through a chain of windows, and the
// quantity prompt.
#include <gtest/gtest.h>

#include "acct/AcctSettings.h"
#include "acct/DocPicking.h"
#include "db/TableRegistry.h"
#include "platform/Literal.h"
#include "tests/acct/acct_fixture.h"
#include "tests/acct/pick_answer.h"
#include "wnd/Column.h"
#include "wnd/TblWnd.h"
#include "wnd/ViewHandler.h"

using namespace plat::literals;

namespace accttest {
namespace {

// Drives the picking chain without real windows: recording windows note which numbers they open
// and take their choices from a list, and window 52 supplies the final answer. The picking
// functions pass their parameters through global settings, so the tests check those as well as the
// return value.
class DocPickingTest : public AcctTest {
 protected:
  void SetUp() override {
    AcctTest::SetUp();
    auto* w52 = Add<CWndBase>(52);
    auto view = std::make_unique<AnswerView>();
    // The window owns the view after the move, so the plain pointer is taken first; it is valid
    // only while window 52 lives.
    answer_ = view.get();
    w52->m_pViewHandler = std::move(view);
  }
  void Answer(bool flag, int number, std::string_view text) { answer_->Set(flag, number, text); }
  static std::string Params() { return PickParams(); }
  // Bases 46 (the work base of the choice, without index) and 52 (the
  // operation types, order 1 on TYPE+NUM), registered, not open.
  void ChoiceBases(bool shared) {
    MakeTable("C:\\OPCH.DBF", {{"F", "C", 1, 0}}, {});
    CDbTable* choice = Register(46, "OPCH", nullptr);
    choice->m_ownIndexCount = 0;
    choice->m_shared = choice->m_sharedWanted = shared;
    // The two operations differ in D_CODE: 002 names a document kind and 003 leaves it blank,
    // which decides whether window 56 is opened.
    MakeTable("C:\\TOP.DBF",
              {{"TYPE", "C", 2, 0}, {"NUM", "C", 3, 0}, {"D_CODE", "C", 5, 0}, {"OP_NAME", "C", 30, 0}},
              {{{"TYPE", "01"}, {"NUM", "002"}, {"D_CODE", "PKO"}, {"OP_NAME", std::string("Приход"_w)}},
               {{"TYPE", "01"}, {"NUM", "003"}}});
    MakeIndex("C:\\TOP.DBF", "C:\\TOP.NTX", "TYPE+NUM");
    Register(52, "TOP", nullptr);
  }
  // The records of base 46 that are not deleted.
  long ChoiceRecords() {
    // Counts through a handle of its own. A failed open gives -1, so it cannot pass for an empty
    // base.
    CDbTable t;
    long n = 0;
    if (!t.Open("C:\\OPCH.DBF", "OPCHK", false, true, 0)) return -1;
    for (long r = 1; r <= t.GetRecCount(); ++r) {
      t.GoTo(r);
      if (!t.IsDeleted()) ++n;
    }
    t.Close();
    return n;
  }
  // The second element is the operation's number; joined to the type it gives the search key, "01"
  // and "002" as "01002".
  static CValue Row(const char* a, const char* b) {
    CValue row;
    row.MakeArray(0);
    row.ArrayAdd(CValue(a));
    row.ArrayAdd(CValue(b));
    return row;
  }

  AnswerView* answer_ = nullptr;
};

TEST_F(DocPickingTest, TheDocumentBaseOfAPickingWindowIsCrossed) {
  EXPECT_EQ(RegisterBaseOfWindow(49), 51);
  EXPECT_EQ(RegisterBaseOfWindow(50), 47);
  EXPECT_EQ(RegisterBaseOfWindow(51), 0);
}

// Window 30 exists but is closed, and 99 was not added at all. Both must return before any setting
// or the caller's value is touched.
TEST_F(DocPickingTest, AClosedWindowPicksNothingAndSetsNothing) {
  Add(30, false);
  SetAcctSetting(AcctSetting::T_NUM, CValue(5));
  const std::string before = Params();
  CValue value("old");
  EXPECT_EQ(OpenWindowWithParams(CValue("K"), 30, 7, &value, nullptr), 0);
  EXPECT_EQ(OpenWindowWithParams(CValue("K"), 99, 7, &value, nullptr), 0);
  EXPECT_EQ(Params(), before);
  EXPECT_EQ(value.PlainText(), "old");
}

// The window's list of choices is empty, so the opening of 51 counts as cancelled.
TEST_F(DocPickingTest, ACancelledChoicePicksNothing) {
  auto* w = Add(30);
  Answer(true, 17, "Счет 17");
  EXPECT_EQ(OpenWindowWithParams(CValue("K"), 30, 7, nullptr, nullptr), 0);
  EXPECT_EQ(w->opened, std::vector<int>{51});
  EXPECT_TRUE(answer_->flag);  // nobody read it
}

// The value works both ways: its date goes out with the parameters, and the answer's text comes
// back in its place. Reading the answer clears its flag and number, so one answer cannot serve two
// picks.
TEST_F(DocPickingTest, AChoiceGivesTheAnswersNumberAndText) {
  auto* w = Add(30);
  w->chooses = {true};
  Answer(true, 17, "Счет 17"_w);
  CValue value(Date(2004, 3, 5));
  const std::string doc = "DOC";
  EXPECT_EQ(OpenWindowWithParams(CValue("K1"), 30, 7, &value, &doc), 17);
  EXPECT_EQ(value.PlainText(), std::string("Счет 17"_w));
  EXPECT_FALSE(answer_->flag);
  EXPECT_EQ(answer_->number, 0);
  EXPECT_EQ(Params(), "30|7|05.03.2004|DOC");
  EXPECT_EQ(w->arguments, std::vector<std::string>{"K1"});
  // An answer without its flag gives 0.
  Answer(false, 17, "x");
  EXPECT_EQ(OpenWindowWithParams(CValue("K1"), 30, 7, &value, &doc), 0);
}

// The choice is cancelled at window 55 both times, yet the base has its one live record after two
// calls, so an earlier record must not pile up.
TEST_F(DocPickingTest, TheChoiceBaseKeepsOneRecordEvenShared) {
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared);
    ChoiceBases(shared);
    auto* w = Add(30);
    EXPECT_EQ(ChooseOperationDocument(CValue("01"), 30, 0, nullptr), 0);
    EXPECT_EQ(ChooseOperationDocument(CValue("01"), 30, 0, nullptr), 0);
    EXPECT_EQ(ChoiceRecords(), 1);
    EXPECT_EQ(w->opened, (std::vector<int>{55, 55}));
  }
}

// The chain is 55 for the operation, 56 for the new document and 51 for the choice of one.
// Cancelling 56 does not end it: with made false, 51 still opens and the answer 4 is returned.
TEST_F(DocPickingTest, ANewDocumentIsMadeWhileTheOperationNamesOne) {
  ChoiceBases(false);
  for (bool made : {true, false}) {
    SCOPED_TRACE(made);
    auto* w = Add(30);
    w->chosen = Row("x", "002");
    w->chooses = {true, made, true};
    std::vector<bool> newDocWhileOpen;
    // New_Doc is on only while 56 is open and off again on return, so it has to be read at that
    // moment.
    w->onOpen = [&](int n) {
      if (n == 56) newDocWhileOpen.push_back(AcctSettingLogical(AcctSetting::New_Doc));
    };
    Answer(true, 4, "Док 4");
    EXPECT_EQ(ChooseOperationDocument(CValue("01"), 30, 9, nullptr), 4);
    EXPECT_EQ(w->opened, (std::vector<int>{55, 56, 51}));
    EXPECT_EQ(w->arguments[2], "01002");
    EXPECT_EQ(newDocWhileOpen, std::vector<bool>{true});
    EXPECT_FALSE(AcctSettingLogical(AcctSetting::New_Doc));
    EXPECT_EQ(AcctSettingText(AcctSetting::Cur_Type), "PKO");
    EXPECT_EQ(SysVarText(SysVar::F_HEAD).substr(0, 6), std::string("Приход"_w));
    EXPECT_EQ(AcctSettingText(AcctSetting::T_DOC), "01");
    EXPECT_EQ(AcctSettingInt(AcctSetting::T_NBase), 9);
  }
}

TEST_F(DocPickingTest, AnOperationWithoutADocumentKindGoesStraightToTheDocuments) {
  ChoiceBases(false);
  auto* w = Add(30);
  w->chosen = Row("x", "003");
  w->chooses = {true, true};
  Answer(true, 5, "");
  EXPECT_EQ(ChooseOperationDocument(CValue("01"), 30, 0, nullptr), 5);
  EXPECT_EQ(w->opened, (std::vector<int>{55, 51}));
}

// "01009" is not in the index, and a plain text has no second element to give a number. All three
// choices are accepted, so only the missing operation can stop the chain after 55.
TEST_F(DocPickingTest, AnOperationKeyNotFoundOrAChoiceWithoutItPicksNothing) {
  ChoiceBases(false);
  for (const CValue& chosen : {Row("x", "009"), CValue("only")}) {
    auto* w = Add(30);
    w->chosen = chosen;
    w->chooses = {true, true, true};
    Answer(true, 4, "");
    EXPECT_EQ(ChooseOperationDocument(CValue("01"), 30, 0, nullptr), 0);
    EXPECT_EQ(w->opened, std::vector<int>{55});
  }
}

class AskQuantityTest : public AcctTest {
 protected:
  void SetUp() override {
    AcctTest::SetUp();
    input_ = Add<CTblWnd>(19, false, 2);
    input_->m_columns.resize(2);
    // The column starts as text of length 10, so the type, length and decimals seen later must
    // have been set by AskQuantity.
    Value().Fill(input_, "", "1", 'C', 10, 0, "", "", "", "", "", -1);
    Value().m_editable = true;
  }
  CColumn& Value() { return input_->m_columns[1]; }
  CTblWnd* input_ = nullptr;
};

TEST_F(AskQuantityTest, ThePromptNamesTheGoodsAndCancelKeepsTheQuantity) {
  std::string heading;
  char type = 0;
  int length = 0, decimals = 0;
  // The step only looks and ends without an edit, which counts as cancelling. It runs inside
  // AskQuantity, while the captured locals still exist.
  host_->modalSteps.push_back([&] {
    heading = Value().m_heading;
    type = Value().m_type;
    length = Value().m_length;
    decimals = Value().m_decimals;
  });
  double quantity = 2.5;
  EXPECT_FALSE(AskQuantity(&quantity, "Гвозди"_w));
  EXPECT_DOUBLE_EQ(quantity, 2.5);
  EXPECT_EQ(heading, std::string("Введите Количество для Гвозди"_w));
  EXPECT_EQ(type, 'N');
  EXPECT_EQ(length, 11);
  EXPECT_EQ(decimals, 3);
}

// The new quantity needs all three decimals of the prompt, so rounding to fewer places would show.
TEST_F(AskQuantityTest, AnAcceptedQuantityIsTaken) {
  host_->modalSteps.push_back([&] {
    input_->m_editing = true;
    ASSERT_TRUE(input_->SetColumnText(1, "3.125", false, true));
    input_->EndEdit();
  });
  double quantity = 2.5;
  EXPECT_TRUE(AskQuantity(&quantity, "Гвозди"_w));
  EXPECT_DOUBLE_EQ(quantity, 3.125);
}

}  // namespace
}  // namespace accttest
