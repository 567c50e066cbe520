// Opening and closing a form window over the window it prints: the entry
// and exit code, the print options kept and given back, the link, the fit
// to the printer, the question at closing and the save under the counter's
// next code.
#include <gtest/gtest.h>

#include "app/DocNumHandler.h"
#include "app/SystemApp.h"
#include "core/DbInterface.h"
#include "platform/HeadlessFrameHost.h"
#include "tests/forms/blank_window_fixture.h"
#include "wnd/TblWnd.h"

using namespace blanktest;

namespace {

int Int(SysVar v) { return SysVarValue(v)->Deref().GetInt(); }

class BlankOpenTest : public BlankWindowTest {
 protected:
  // The base SetUp links the form straight to linked, so that link is cleared here: Prepare has to
  // find the window itself by going from the form through caller to linked. Row 4, column 2 and
  // Copy_Print 2 are the state that closing must give back.
  void SetUp() override {
    BlankWindowTest::SetUp();
    caller.m_pCaller = &linked;
    wnd.m_pCaller = &caller;
    wnd.m_pLinked = nullptr;
    linked.m_curRow = 4;
    linked.m_curCol = 2;
    SetSysVar(SysVar::Copy_Print, CValue(2));
    SetSysVarLogical(SysVar::FixBlanks, false);
  }
  // Caller is destroyed before wnd and linked, which belong to the base fixture, so the pointers
  // between the windows are cut while all three still exist.
  void TearDown() override {
    wnd.m_pCaller = nullptr;
    caller.m_pCaller = nullptr;
    BlankWindowTest::TearDown();
  }
  // One form "000001" with its entry and exit code and rows of one cell.
  void OneForm(const std::string& entry, const std::string& exit = "", int rows = 1,
               const std::string& code = "000001") {
    // The tables are closed before their files are made again, which lets one test call this for
    // several forms in turn.
    Heads().Close();
    Items().Close();
    std::vector<std::string> head = Head{code}.Fields();
    head[1] = entry;
    head[2] = exit;
    std::vector<std::vector<std::string>> items;
    for (int i = 0; i < rows; ++i) {
      // Each row takes two items, one under its own key and one with "000" appended for the row
      // end. With rows 0 the form has a header and no items.
      items.push_back(Item(code, BlankKey(i)));
      items.push_back(Item(code, BlankKey(i) + "000", "0"));
    }
    MakeIndex(MakeTable("BLANKS.DBF", HeadFields(), {head}), "BLANKS.NTX", "CODE");
    MakeIndex(MakeTable("BLROWS.DBF", ItemFields(), items), "BLROWS.NTX", "CODE+N_PP");
    OpenHeads();
    OpenItems();
    // The header is chosen last, because Prepare loads the form whose header is current and the
    // tables have just been opened again.
    OnHeader(code);
  }
  // Prepare is called directly, without opening a frame, so the open flag is set here from its
  // result; a refused form stays marked as not open.
  bool Open() {
    const bool ok = wnd.Prepare(0);
    wnd.m_open = ok;
    return ok;
  }
  // The caller is set again after closing, so that the next Open in the same test can find the
  // window to print.
  void Close() {
    wnd.Close();
    wnd.m_pCaller = &caller;
  }
  plat::ScopedHeadlessFrameHost host;
  CWndBase caller{17, 2};
};

}  // namespace

TEST_F(BlankOpenTest, AFalseEntryCodeRefusesTheWindowAndKeepsThePrintOptions) {
  // The parts of the code run in order and the last one is the answer: Copy_Print is already 5
  // when .F. refuses the window, so the 2 read below was put back.
  OneForm("Copy_Print := 5, .F.");
  EXPECT_FALSE(Open());
  EXPECT_EQ(Int(SysVar::Copy_Print), 2);
  EXPECT_EQ(SysVarValue(SysVar::PFrame)->Deref().WndPtr(), nullptr);
  {
    // A forms export opens the form whatever its entry code says.
    CSystemApp app;
    // The application object lives only in this block, so the entry codes tried after it run
    // without this print state.
    app.m_printRunState = 32800;
    EXPECT_TRUE(Open());
    Close();
  }
  // A code that fails, or yields no logical, lets the form open.
  for (const char* entry : {"1/", "5"}) {
    SCOPED_TRACE(entry);
    OneForm(entry);
    EXPECT_TRUE(Open());
    Close();
  }
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(BlankOpenTest, TheEntryCodeSetsThePlaceTheRepeatRoomAndTheTablesSecondWindow) {
  // The table window takes the place of linked as the window to print, since only a table has a
  // second window number to receive DopTbl. It is marked open by hand because it is not prepared
  // here.
  CTblWnd table(30, 2);
  table.m_open = true;
  caller.m_pCaller = &table;
  OneForm("OnPlace := .T., BSize := 5, DopTbl := 22, .T.");
  ASSERT_TRUE(Open());
  EXPECT_TRUE(wnd.m_onPlace);
  // The three variables only carry values out of the entry code: each is moved into a window and
  // then reset. BSize is scaled by 100 on the way, so 5 becomes a repeat height of 500.
  EXPECT_FALSE(SysVarLogical(SysVar::OnPlace));
  EXPECT_EQ(wnd.m_repeatHeight, 500);
  EXPECT_EQ(Int(SysVar::BSize), 0);
  EXPECT_EQ(table.m_addWndNumber, 22);
  EXPECT_EQ(Int(SysVar::DopTbl), 0);
  Close();
  table.m_open = false;
}

TEST_F(BlankOpenTest, PageVariablesAreKeptFromTheEntryCode) {
  Declare("_V0");
  OneForm("Save_Vars := .T., _V0 := 7, .T.");
  ASSERT_TRUE(Open());
  EXPECT_TRUE(wnd.m_keepPageVars);
  ASSERT_EQ(wnd.m_pageVars.ArrayCount(), 1);
  // The outer array holds one entry per kept page and the inner one that page's variables, so item
  // 0 of item 0 is _V0 with the 7 from the entry code.
  EXPECT_EQ(wnd.m_pageVars.ArrayItem(0)->ArrayItem(0)->GetInt(), 7);
  Close();
  SetSysVarLogical(SysVar::Save_Vars, false);
}

TEST_F(BlankOpenTest, AnOpenedFormIsLinkedFittedAndUnchanged) {
  // At 254 dots per inch a dot is 0.1 mm, while the form counts in 0.01 mm, so a sheet 2970 dots
  // wide gives 29700. The right border is 2970 - 50 - 2870 = 50 dots, or 500, and the bottom one
  // 2100 - 50 - 2000 = 50 dots, also 500.
  printer->fixed = plat::PageGeometry{254, 254, 2970, 2100, 50, 50, 2870, 2000};
  OneForm("", "", 0);
  Heads().GoTo(1);
  caller.m_readOnly = true;
  ASSERT_TRUE(Open());
  EXPECT_EQ(wnd.LinkedWindow(), &linked);
  EXPECT_EQ(SysVarValue(SysVar::PFrame)->Deref().WndPtr(), &linked);
  EXPECT_EQ(wnd.m_linkedRow, 4);
  EXPECT_EQ(wnd.m_linkedCol, 2);
  EXPECT_FALSE(wnd.m_modified);
  // A form without stored items still gets one row holding just its row end, so there is a current
  // cell to stand on. Adding it does not count as a change.
  ASSERT_EQ(wnd.m_rows.size(), 1u);
  EXPECT_EQ(wnd.m_rows[0].m_cells.size(), 1u);
  EXPECT_TRUE(wnd.m_readOnly);
  // The stored A4 portrait page asks the printer for it; the printer's
  // landscape sheet then gives the paper size.
  EXPECT_EQ(printer->Orientation(), plat::kPortrait);
  EXPECT_EQ(printer->Paper(), plat::kPaperA4);
  EXPECT_EQ(wnd.m_paperWidth, 29700);
  EXPECT_EQ(wnd.m_printerBorders, (CBlankMargins{500, 500, 500, 500}));
  Close();
}

TEST_F(BlankOpenTest, ClosingGivesTheLinkedWindowAndThePrintOptionsBack) {
  OneForm("", "Stop := .T.");
  // Stop is cleared first, so the true value found after closing can only come from the exit code.
  SetSysVarLogical(SysVar::Stop, false);
  ASSERT_TRUE(Open());
  SetSysVar(SysVar::Copy_Print, CValue(7));
  linked.m_curRow = 9;
  Close();
  // The saved level is restored before the row is set back from 9 to 4, and the levels are dropped
  // last. The column is not set through a recorded call, so it is checked in the field.
  EXPECT_EQ(linked.calls, (std::vector<std::string>{"restore 1", "row 4", "clear"}));
  EXPECT_EQ(linked.m_curCol, 2);
  EXPECT_TRUE(SysVarLogical(SysVar::Stop));
  EXPECT_EQ(Int(SysVar::Copy_Print), 2);
  EXPECT_EQ(SysVarValue(SysVar::PFrame)->Deref().WndPtr(), nullptr);
  EXPECT_EQ(wnd.LinkedWindow(), nullptr);
}

TEST_F(BlankOpenTest, OnlyAChangedWritableFormIsOfferedForSaving) {
  struct Case {
    const char* name;
    bool change;
    bool readOnly;
    plat::MsgResult answer;
    bool asked;
    bool saved;
  };
  const Case cases[] = {
      {"unchanged", false, false, plat::MsgResult::Yes, false, false},
      {"read-only", true, true, plat::MsgResult::Yes, false, false},
      {"changed, No", true, false, plat::MsgResult::No, true, false},
      {"changed, Yes", true, false, plat::MsgResult::Yes, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneForm("");
    ui_->ClearRecords();
    // Cases that ask nothing leave their answer in the queue. Without this the Yes left by
    // "read-only" would answer the question of "changed, No".
    ui_->messageAnswers.clear();
    caller.m_readOnly = c.readOnly;
    ASSERT_TRUE(Open());
    if (c.change) {
      wnd.m_rows[0].m_cells[0].m_text = "new";
      wnd.m_rows[0].m_cells[0].m_textChanged = 1;
      wnd.m_modified = true;
    }
    ui_->messageAnswers.push_back(c.answer);
    Close();
    ASSERT_EQ(ui_->messages.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_NE(ui_->messages[0].text.find("Бланк был изменен и не записан"_w), std::string::npos);
      EXPECT_EQ(ui_->messages[0].defaultButton, 0);
    }
    // The rows are dropped and loaded again from the base, so "new" is found only if it was really
    // stored and not just left in memory.
    wnd.m_rows.clear();
    OnHeader("000001");
    ASSERT_TRUE(HeadHandler().LoadBlank(wnd));
    EXPECT_EQ(wnd.m_rows[0].m_cells[0].m_text == "new", c.saved);
  }
}

TEST_F(BlankOpenTest, AFailedSaveKeepsTheFormChangedAndTheUsersWindowOpen) {
  OneForm("");
  ASSERT_TRUE(Open());
  wnd.m_modified = true;
  wnd.m_headerRecord = 99;  // no such header: the save is refused
  EXPECT_FALSE(wnd.Save(true));
  EXPECT_TRUE(wnd.m_modified);
  // Answering Yes is not enough to close: the save fails again, so the frame is told to stay and
  // the form keeps its changes.
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  EXPECT_FALSE(wnd.QueryFrameClose());
  EXPECT_TRUE(wnd.m_open);
  EXPECT_TRUE(wnd.m_prepared);
  EXPECT_TRUE(wnd.m_modified);
  // The change mark is taken off so that the closing below asks nothing.
  wnd.m_modified = false;
  Close();
}

TEST_F(BlankOpenTest, FixedFormsAreSavedUnderTheCountersNextCode) {
  // Tables are numbered from 0, so a count of 18 is needed before table 17 can be fetched.
  SetTableCount(18);
  CDbTable* counters = GetTable(17);
  ASSERT_NE(counters, nullptr);
  counters->m_pHandler = new CDocNumHandler(counters);
  MakeIndex(MakeTable("DOCNUM.DBF", {{"D_CODE", "C", 3, 0}, {"D_DATE", "C", 6, 0}, {"D_LAST", "N", 10, 0},
                                     {"D_REST", "L", 1, 0}}, {}),
            "DOCNUM.NTX", "D_CODE+D_DATE");
  ASSERT_NE(counters->Open(Path("DOCNUM"), "DOCNUM", true, false, 1), 0);
  SetSysVarLogical(SysVar::FixBlanks, true);
  std::vector<std::vector<std::string>> heads;
  for (const char* code : {"000001", "000002", "*00003", "000004"}) heads.push_back(Head{code}.Fields());
  MakeIndex(MakeTable("BLANKS.DBF", HeadFields(), heads), "BLANKS.NTX", "CODE");
  MakeIndex(MakeTable("BLROWS.DBF", ItemFields(), {Item("000001", "000"), Item("000001", "000000", "0")}),
            "BLROWS.NTX", "CODE+N_PP");
  OpenHeads();
  OpenItems();
  // Opens the form with the given code, saves it as changed and returns the code it ended up with.
  // The mark is cleared before closing so that no question is asked.
  const auto saveAs = [&](const std::string& code) {
    OnHeader(code);
    EXPECT_TRUE(Open());
    wnd.m_modified = true;
    EXPECT_TRUE(wnd.Save(true));
    const std::string saved = wnd.m_code;
    wnd.m_modified = false;
    Close();
    return saved;
  };
  EXPECT_EQ(saveAs("000001"), "*00001");
  // The items move along with the header: none stay under the old code, and both the cell and its
  // row end are found under the new one.
  EXPECT_TRUE(Keys("000001").empty());
  EXPECT_EQ(Keys("*00001").size(), 2u);
  EXPECT_EQ(saveAs("000002"), "*00002");
  // A form that already carries the mark keeps its code when it is saved again.
  EXPECT_EQ(saveAs("*00001"), "*00001");
  EXPECT_EQ(saveAs("000004"), "*00004");  // "*00003" is taken

  // Without the counters' base: the mark replaces the first character when that is free.
  counters->Close();
  SetSysVarLogical(SysVar::FixBlanks, true);
  heads = {Head{"000005"}.Fields(), Head{"000006"}.Fields(), Head{"*00006"}.Fields()};
  Heads().Close();
  MakeIndex(MakeTable("BLANKS.DBF", HeadFields(), heads), "BLANKS.NTX", "CODE");
  OpenHeads();
  EXPECT_EQ(saveAs("000005"), "*00005");
  // Replacing the first character would give "*00006", which another header already has, so the
  // form keeps its own code.
  EXPECT_EQ(saveAs("000006"), "000006");
  SetSysVarLogical(SysVar::FixBlanks, false);
}

TEST_F(BlankOpenTest, TheFormsScopeKeepsTheHeaderAndGivesTheCurrentBaseBack) {
  Heads().Close();
  Items().Close();
  MakeIndex(MakeTable("BLANKS.DBF", HeadFields(), {Head{"B"}.Fields(), Head{"A"}.Fields()}), "BLANKS.NTX",
            "CODE");
  MakeIndex(MakeTable("BLROWS.DBF", ItemFields(), {}), "BLROWS.NTX", "CODE+N_PP");
  OpenHeads();
  OpenItems();
  // The forms list stands on "B", the first record, in its natural order.
  Heads().SetOrder(0);
  Heads().GoTo(1);
  // The current base is set to one that is neither the headers (15) nor the rows (16), so that
  // giving it back can be told from leaving it alone.
  g_CurBase = 4;
  wnd.m_scope.Add(15, 1);
  wnd.m_scope.Add(16, 1);
  wnd.m_scope.m_entries[0].m_presetFile = Path("BLANKS");
  wnd.m_scope.m_entries[1].m_presetFile = Path("BLROWS");
  ASSERT_TRUE(wnd.m_scope.Open(false));
  // By CODE the first header is "A", so staying on record 1 shows that opening the scope did not
  // move to the start of the index.
  EXPECT_EQ(Heads().GetRecNo(), 1);
  ASSERT_TRUE(Open());
  EXPECT_EQ(wnd.m_code, "B");
  linked.m_pTable = GetTable(16);
  // Printing makes the linked window's table, 16, the current base; closing the form brings back
  // 4.
  wnd.BeginPrinting(false);
  EXPECT_EQ(g_CurBase, 16);
  Close();
  EXPECT_EQ(g_CurBase, 4);
  linked.m_pTable = nullptr;
}

TEST_F(BlankOpenTest, APreparedFormIsOfferedForSavingBeforeItIsLoadedAgain) {
  OneForm("");
  ASSERT_TRUE(Open());
  wnd.m_modified = true;
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  // The question comes before the load because loading replaces the rows in memory. The answer has
  // to be queued first, as it is taken during this call.
  wnd.Reopen();
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("Бланк"_w), std::string::npos);
  wnd.m_modified = false;
  Close();
}
