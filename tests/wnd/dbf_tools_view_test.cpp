// Windows 6 and 10 from the default data set over a DBF file written by the
// test: the browser's columns and caption, its index and append tools and
// the show-deleted switch, and the structure's entry rules and restructure.
#include "core/Files.h"
#include "core/SysVars.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "tests/wnd/engine_fixture.h"
#include "wnd/DbfBrowseView.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

// Drives the DBF browser (window 6) and its structure list (window 10) with scripted answers and
// checks the outcome in the file itself, in the window's rows and columns and in the recorded
// dialogs and messages. Each test begins with Browse(), which opens GOODS.DBF as table 10 and sets
// browser_. File names, message results and input texts are queued before the call that asks for
// them, because dialogs come up inside that call. Column 0 of the browser has no source, so field
// i of this list shows in column i + 1.
const std::vector<TestField> kGoodsFields = {{"NAME", "C", 20, 0},
                                             {"QUANTITY", "N", 3, 0},
                                             {"PRICE", "N", 10, 2},
                                             {"DAY", "D", 8, 0},
                                             {"PAID", "L", 1, 0}};

class DbfToolsTest : public EngineWindowsTest {
 protected:
  // The base set-up comes first: it copies the data set and opens the registers that the window
  // list reads. Without the list loaded here, Open could not find windows 6 and 10 by number.
  void SetUp() override {
    EngineWindowsTest::SetUp();
    ASSERT_TRUE(app_.LoadWindowsRegister());
    MakeTable("C:\\GOODS.DBF", kGoodsFields,
              {{{"NAME", "nails"}, {"QUANTITY", "5"}},
               {{"NAME", "bolts"}, {"QUANTITY", "1"}},
               {{"NAME", "screws"}, {"QUANTITY", "3"}}});
  }
  // Window 6 browsing GOODS.DBF, chosen in the open-file dialog.
  CTblWnd* Browse() {
    // Queued before Open, since the file is asked for while the window is being prepared.
    ui_->fileAnswers.push_back("C:\\GOODS.DBF");
    CTblWnd* w = Open(6, nullptr);
    // A message during opening marks the test as failed but lets it go on.
    for (const auto& m : ui_->messages) ADD_FAILURE() << m.text;
    if (w) browser_ = dynamic_cast<CDbfBrowseView*>(w->View());
    // Null also when the window opened with a view of another class, so a non-null result
    // guarantees that browser_ is usable.
    return browser_ ? w : nullptr;
  }
  CDbTable& Goods() { return *GetTable(10); }
  // Lists every record in file order, a deleted one with a trailing "*". It puts back the index
  // order and the deleted filter but leaves the table at its end, so a test that needs a certain
  // record must move there afterwards.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    CDbTable& t = Goods();
    const int hidden = tbl::HideDeleted();
    // With the filter on, deleted records would be skipped and no "*" could appear.
    tbl::SetHideDeleted(0);
    const int order = t.SetOrder(0);
    for (t.GoTop(); !t.IsEof(); t.Skip(1))
      out.push_back(std::string(plat::Trim(t.GetFieldStringByName("NAME"))) + (t.IsDeleted() ? "*" : ""));
    t.SetOrder(order);
    tbl::SetHideDeleted(hidden);
    return out;
  }
  CDbfBrowseView* browser_ = nullptr;
};

}  // namespace

TEST_F(DbfToolsTest, AFileOfFiveFieldsGivesSixColumnsWithWidthsInCharactersAndNamesItselfInTheCaption) {
  CTblWnd* w = Browse();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->GetColumnCount(), 6);
  EXPECT_EQ(w->m_columns[0].m_sourceKind, kSourceEmpty);
  EXPECT_EQ(w->m_columns[2].m_name, "QUANTITY");
  // QUANTITY is a field of 3, but its name has 8 letters, and the wider of the two wins; NAME
  // keeps its field width of 20.
  EXPECT_EQ(w->m_columns[2].m_width, 8);  // the heading is longer than the field
  EXPECT_EQ(w->m_columns[1].m_width, 20);
  EXPECT_TRUE(w->m_columns[4].m_editable);
  EXPECT_TRUE(*browser_->CharacterWidths());
  EXPECT_EQ(w->GetRowCount(), 3);

  std::string text;
  ASSERT_TRUE(browser_->AdjustCaption(text));
  // The path comes back behind a \xFF byte. The finished caption checked below has the window's
  // heading in front of the path and no such byte.
  EXPECT_EQ(text, "\xFF" + Goods().GetPath());
  std::string caption;
  w->GetCaption(caption, 0);
  EXPECT_EQ(caption, std::string("Просмотр базы "_w) + Goods().GetPath());
  for (const auto& m : ui_->messages) ADD_FAILURE() << m.text;
}

TEST_F(DbfToolsTest, TheIndexToolProposesTheNextOwnNameAndOpensRebuildsOrCreatesTheChosenIndex) {
  MakeIndex("C:\\GOODS.DBF", "C:\\GOODS.NTX", "NAME");
  MakeIndex("C:\\GOODS.DBF", "C:\\GOODS_.NTX", "STR(QUANTITY,3)");
  MakeIndex("C:\\GOODS.DBF", "C:\\GOODS__.NTX", "PRICE");
  MakeIndex("C:\\GOODS.DBF", "C:\\OTHER.NTX", "DTOS(DAY)");
  ASSERT_NE(Browse(), nullptr);
  CDbTable& t = Goods();
  // Only these two are opened, as orders 1 and 2. GOODS__ and OTHER stay on disk unopened for the
  // later steps.
  ASSERT_TRUE(t.AddIndex("C:\\GOODS", true));
  ASSERT_TRUE(t.AddIndex("C:\\GOODS_", true));
  ASSERT_EQ(t.GetIndexCount(), 2);

  // Cancelled: nothing. The proposal is the next own name, offered since it exists.
  EXPECT_FALSE(browser_->EditIndex(&t));
  // No answer was queued, yet the dialog is recorded. With GOODS and GOODS_ open, the proposed
  // name gets one more underscore: GOODS__.
  ASSERT_FALSE(ui_->fileDialogs.empty());
  EXPECT_EQ(ui_->fileDialogs.back().initialFile, "C:\\GOODS__.NTX");
  EXPECT_EQ(ui_->fileDialogs.back().defaultExtension, "NTX");

  // An open index (chosen in another case), No: it only becomes the order.
  ui_->fileAnswers.push_back("c:\\goods_.ntx");
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_TRUE(browser_->EditIndex(&t));
  EXPECT_EQ(t.GetOrder(), 2);
  EXPECT_EQ(t.GetIndexCount(), 2);
  // Moved off order 2 so that the check after the rebuild shows that the rebuild itself selects
  // it.
  t.SetOrder(1);

  // Yes: the input is preset with that index's key, and the index is built anew.
  std::string preset;
  ui_->fileAnswers.push_back("C:\\GOODS_.NTX");
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  // The preset is filled in when the input window runs, so it can be read only after EditIndex
  // returns.
  AnswerInput("UPPER(NAME)", &preset);
  EXPECT_TRUE(browser_->EditIndex(&t));
  EXPECT_EQ(preset, "STR(QUANTITY,3)");
  // The rebuilt index keeps its place: still two indexes, with the new key at position 2.
  EXPECT_EQ(t.GetIndexCount(), 2);
  EXPECT_EQ(t.GetIndexKey(2), "UPPER(NAME)");
  EXPECT_EQ(t.GetOrder(), 2);

  // An existing file that is not open is added as the order.
  ui_->fileAnswers.push_back("C:\\OTHER.NTX");
  // Neither a message answer nor an input text is queued here: the key is already in the file.
  EXPECT_TRUE(browser_->EditIndex(&t));
  EXPECT_EQ(t.GetIndexCount(), 3);
  EXPECT_EQ(t.GetOrder(), 3);

  // A new file is created with the typed key, which the next one is preset with.
  ui_->fileAnswers.push_back("C:\\BYPRICE.NTX");
  AnswerInput("PRICE");
  EXPECT_TRUE(browser_->EditIndex(&t));
  EXPECT_TRUE(FileExists("C:\\BYPRICE.NTX"));
  EXPECT_EQ(t.GetIndexCount(), 4);
  EXPECT_EQ(t.GetOrder(), 4);
  EXPECT_EQ(t.GetIndexKey(4), "PRICE");
  ui_->fileAnswers.push_back("C:\\BYDAY.NTX");
  AnswerInput("", &preset);  // an empty key creates nothing
  EXPECT_FALSE(browser_->EditIndex(&t));
  EXPECT_EQ(preset, "PRICE");
  EXPECT_FALSE(FileExists("C:\\BYDAY.NTX"));
}

TEST_F(DbfToolsTest, AppendingFromAFileKeepsDeletedMarksAndTakesOnlyWhatTheConditionAdmits) {
  MakeTable("C:\\MORE.DBF", kGoodsFields,
            {{{"NAME", "hooks"}, {"QUANTITY", "7"}},
             {{"NAME", "pins"}, {"QUANTITY", "1"}},
             {{"NAME", "rings"}, {"QUANTITY", "9"}}});
  {
    CDbTable more;
    ASSERT_NE(more.Open("C:\\MORE", "MORE", false, false, 0), 0);
    // The last record is "rings", with quantity 9. It meets the condition used below, so its
    // deleted mark has to travel with it.
    more.GoBottom();
    ASSERT_TRUE(more.Delete());
    more.Close();
  }
  CTblWnd* w = Browse();
  ASSERT_NE(w, nullptr);
  // The tool asks for the file first and for the condition second. "QUANTITY > 1" admits hooks (7)
  // and rings (9) and leaves out pins (1).
  ui_->fileAnswers.push_back("C:\\MORE.DBF");
  AnswerInput("QUANTITY > 1");
  w->DoCommand(33005);
  EXPECT_EQ(Names(), (std::vector<std::string>{"nails", "bolts", "screws", "hooks", "rings*"}));
  EXPECT_EQ(w->GetRowCount(), 5);  // reloaded, deleted records shown

  // A missing file: message 541 and nothing appended.
  ui_->messages.clear();
  ui_->fileAnswers.push_back("C:\\NONE.DBF");
  EXPECT_FALSE(browser_->AppendFromFile(&Goods()));
  ASSERT_EQ(ui_->messages.size(), 1u);
  // Only the first four bytes are compared, as a prefix, so the rest of the message text is not
  // checked.
  EXPECT_EQ(ui_->messages[0].text.rfind(plat::LoadString(541).substr(0, 4), 0), 0u);
  EXPECT_EQ(Names().size(), 5u);
}

TEST_F(DbfToolsTest, TheShowDeletedCommandSwitchesDeletedRecordsOffAndOn) {
  CTblWnd* w = Browse();
  ASSERT_NE(w, nullptr);
  Goods().GoTop();
  ASSERT_TRUE(Goods().Delete());
  // The record was deleted through the table, not the window, so the window has to be told to read
  // its rows again.
  w->Reload(nullptr, false, false);
  EXPECT_EQ(w->GetRowCount(), 3);
  w->DoCommand(33006);
  EXPECT_FALSE(browser_->m_showDeleted);
  EXPECT_FALSE(w->m_showDeleted);
  // The variable follows the same sense as the two flags: true shows deleted records, false hides
  // them. With one of three records deleted, the rows go from 3 to 2 and back.
  EXPECT_FALSE(SysVarLogical(SysVar::SetDel));
  EXPECT_EQ(w->GetRowCount(), 2);
  w->DoCommand(33006);
  EXPECT_TRUE(SysVarLogical(SysVar::SetDel));
  EXPECT_EQ(w->GetRowCount(), 3);
}

TEST_F(DbfToolsTest, TheStructureFollowsTheTypeAndRefusesWhatTheEngineCouldNotCreate) {
  CTblWnd* browse = Browse();
  ASSERT_NE(browse, nullptr);
  CTblWnd* s = Open(10, browse);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->GetRowCount(), 5);
  // Reads the current row, so the row must be set before each use.
  auto cell = [&](int column) {
    CValue v;
    s->GetColumnValue(v, column);
    return std::string(plat::Trim(v.Deref().PlainText()));
  };
  s->SetCurrentRow(0);  // NAME C 20
  EXPECT_EQ(cell(1), "NAME");
  EXPECT_EQ(cell(3), "20");

  // A date has 8 and 0; its length and decimals take no editor.
  ASSERT_TRUE(s->SetColumnText(2, "d", false, true));
  EXPECT_EQ(cell(2), "D");
  EXPECT_EQ(cell(3), "8");
  EXPECT_EQ(cell(4), "0");
  // Cleared first, so that a true value afterwards can come only from reading the length cell.
  SetSysVarLogical(SysVar::OnlySet, false);
  cell(3);
  EXPECT_TRUE(SysVarLogical(SysVar::OnlySet));
  // Clearing the type gives a character field again.
  ASSERT_TRUE(s->SetColumnText(2, "", true, true));
  EXPECT_EQ(cell(2), "C");
  // The date type had put 8 here; the cases below expect to start from C 20.
  ASSERT_TRUE(s->SetColumnText(3, "20", false, true));

  struct Case {
    int row, column;
    std::string text;
    int message;  // 0: taken
    // What the cell shows afterwards: the old value when the entry was refused.
    std::string shown;
  };
  // The cases share one structure and run in order. Names: a leading digit, 13 characters and a
  // name already taken in another case are refused, and "title" is stored in capitals. PRICE
  // starts as N 10,2: 9 decimals do not fit a length of 10 but 8 do, and the decimals are back at
  // 0 before the length goes down to 1.
  const Case cases[] = {
      {0, 1, "1ST", 1952, "NAME"},        {0, 1, "TOO_LONG_NAME", 1952, "NAME"},
      {0, 1, "price", 1953, "NAME"},      {0, 1, "title", 0, "TITLE"},
      {0, 3, "256", 1954, "20"},          {0, 3, "0", 1954, "20"},
      {0, 3, "255", 0, "255"},            {0, 4, "1", 1955, "0"},
      {2, 3, "20", 1956, "10"},           {2, 4, "9", 1957, "2"},
      {2, 4, "8", 0, "8"},                {2, 4, "0", 0, "0"},
      {2, 3, "1", 0, "1"},                {0, 2, "X", 1958, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui_->messages.clear();
    s->SetCurrentRow(c.row);
    // The return value is left alone; the message and the cell below decide the case.
    s->SetColumnText(c.column, c.text, false, true);
    if (c.message) {
      ASSERT_EQ(ui_->messages.size(), 1u);
      EXPECT_EQ(ui_->messages[0].text, plat::LoadString(c.message));
    } else {
      EXPECT_TRUE(ui_->messages.empty());
    }
    EXPECT_EQ(cell(c.column), c.shown);
  }
}

TEST_F(DbfToolsTest, ClosingTheStructureRestructuresTheFileOnlyWhenTheUserAgrees) {
  CTblWnd* browse = Browse();
  ASSERT_NE(browse, nullptr);
  CTblWnd* s = Open(10, browse);
  ASSERT_NE(s, nullptr);
  s->SetCurrentRow(0);
  ASSERT_TRUE(s->SetColumnText(1, "TITLE", false, true));
  // The question comes up inside Close, so its answer has to be waiting.
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  s->Close();
  EXPECT_GE(Goods().FieldIndex("NAME"), 0);

  // The refused edit was dropped with the window, so the new name is typed again.
  s = Open(10, browse);
  ASSERT_NE(s, nullptr);
  s->SetCurrentRow(0);
  ASSERT_TRUE(s->SetColumnText(1, "TITLE", false, true));
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  s->Close();
  // A negative index means that the file has no such field. The record count below shows that the
  // rows survived the restructure.
  EXPECT_LT(Goods().FieldIndex("NAME"), 0);
  EXPECT_GE(Goods().FieldIndex("TITLE"), 0);
  EXPECT_EQ(Goods().GetRecCount(), 3);
  // The browser's columns follow the file.
  ASSERT_EQ(browse->GetColumnCount(), 6);
  EXPECT_EQ(browse->m_columns[1].m_name, "TITLE");

  // A structure left as it is asks nothing.
  s = Open(10, browse);
  ASSERT_NE(s, nullptr);
  // Cleared so that only a question from this Close could fill the list.
  ui_->messages.clear();
  s->Close();
  EXPECT_TRUE(ui_->messages.empty());

  // A field added and left without a name never reaches the file.
  s = Open(10, browse);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->AddRows(1, false, false, false));
  EXPECT_EQ(s->GetRowCount(), 6);
  s->Close();
  // The list was empty after the previous Close, so this message belongs to the unnamed sixth row.
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(1952));
  EXPECT_EQ(Goods().GetFieldCount(), 5);
}

TEST_F(DbfToolsTest, PreparedAgainTheBrowserAsksForAFileStartingAtTheOneBrowsedLast) {
  CTblWnd* w = Browse();
  ASSERT_NE(w, nullptr);
  // Two fields and one record, unlike GOODS with five and three, so columns or rows left over from
  // the first file would show in the counts.
  MakeTable("C:\\OTHER.DBF", {{"CODE", "C", 4, 0}, {"SUM", "N", 12, 2}}, {{{"CODE", "A1"}}});
  ui_->fileAnswers.push_back("C:\\OTHER.DBF");
  ASSERT_TRUE(w->Prepare(1));
  ASSERT_FALSE(ui_->fileDialogs.empty());
  // Compared in capitals because the case of the remembered path is not fixed.
  EXPECT_EQ(plat::UpperAnsi(ui_->fileDialogs.back().initialFile), "C:\\GOODS.DBF");
  EXPECT_EQ(w->GetColumnCount(), 3);
  EXPECT_EQ(w->m_columns[2].m_name, "SUM");
  EXPECT_EQ(w->GetRowCount(), 1);
  // Cancelled, the preparation is refused.
  ui_->fileAnswers.push_back("");
  EXPECT_FALSE(w->Prepare(1));
}
