// The form window's slots: commands, help, reloading, refreshing through
// its view, its current cell for the text window, inserting rows, the
// moves and the cell selection.
#include <gtest/gtest.h>

#include "app/SystemApp.h"
#include "platform/TextEditor.h"
#include "wnd/TextWnd.h"
#include "tests/forms/blank_window_fixture.h"

using namespace blanktest;

namespace {

CMenuCmd Command(int id) {
  CMenuCmd c;
  c.m_id = id;
  return c;
}

// The flag starts as true, so a command that UpdateCommand leaves alone counts as enabled.
bool Enabled(CBlankWnd& wnd, int id) {
  bool enabled = true;
  wnd.UpdateCommand(enabled, Command(id));
  return enabled;
}

}  // namespace

TEST_F(BlankWindowTest, CommandsNeedAWritableFormAndTheCellCommandsACell) {
  // A row with text has two cells, the text at column 0 and the row end at column 1. Commands
  // 33054 and 33055 need a real cell, while 33020 needs only a writable form.
  GiveSpecRows(wnd, {{"A"}});
  EXPECT_TRUE(Enabled(wnd, 33054));
  EXPECT_TRUE(Enabled(wnd, 33020));
  wnd.m_curCol = 1;  // the row end
  EXPECT_FALSE(Enabled(wnd, 33054));
  EXPECT_FALSE(Enabled(wnd, 33055));
  EXPECT_TRUE(Enabled(wnd, 33020));
  wnd.m_curCol = 0;
  wnd.m_readOnly = true;
  EXPECT_FALSE(Enabled(wnd, 33020));
  EXPECT_FALSE(Enabled(wnd, 33054));
}

TEST_F(BlankWindowTest, ThePreviewHasItsOwnHelp) {
  const int own = wnd.GetHelpId();
  wnd.m_previewShown = true;
  EXPECT_EQ(wnd.GetHelpId(), 65804);
  wnd.m_previewShown = false;
  EXPECT_EQ(wnd.GetHelpId(), own);
}

TEST_F(BlankWindowTest, AReloadRunsTheCodeAgainAndEvaluatesEveryCell) {
  // The variable starts as empty text, so each code can append its letter and the order of the two
  // runs can be read from the result.
  Declare("Trace").value = CValue("");
  GiveSpecRows(wnd, {{"A"}, {"B"}});
  wnd.m_rows[1].m_cells[0].m_kind = kCellResult;
  wnd.m_rows[1].m_cells[0].m_formula = "1+1";
  wnd.m_exitCode = "Trace := Trace + 'x'";
  wnd.m_entryCode = "Trace := Trace + 'e'";
  wnd.m_pageFirstRows = {1};
  linked.levels = 1;
  RecordingViewPort view;
  wnd.m_pView = &view;
  EXPECT_TRUE(wnd.Reload(nullptr, false, true));
  // The exit code runs before the entry code, as in closing and opening again: "" becomes "x" and
  // then "xe".
  EXPECT_EQ(g_pEvaluator->FindSymbol("Trace")->value.PlainText(), "xe");
  EXPECT_EQ(wnd.m_rows[1].m_cells[0].m_result, "2");
  EXPECT_EQ(wnd.m_currentPage, 1);
  EXPECT_EQ(wnd.m_curRow, 1);  // page 1's first row
  // The linked window is only put back to its saved level 1; a reload of page 1 neither builds it
  // nor sets its row.
  EXPECT_EQ(linked.calls, (std::vector<std::string>{"restore 1"}));
  EXPECT_EQ(view.calls, (std::vector<std::string>{"cell 1 0", "repaint"}));
  // The view is local to the test and is destroyed before wnd, so the form must let go of it here.
  wnd.m_pView = nullptr;
}

TEST_F(BlankWindowTest, ARefreshReachesTheViewOnlyWhenThereIsOne) {
  GiveSpecRows(wnd, {{"A"}, {"B"}});
  wnd.Refresh(true, true);
  // Without a view the call returns with the form unmarked, although both arguments are true. The
  // same call with a view marks it as changed.
  EXPECT_FALSE(wnd.m_modified);
  RecordingViewPort view;
  wnd.m_pView = &view;
  wnd.m_curRow = 1;
  wnd.Refresh(false, false);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"cell 1 0"}));
  view.calls.clear();
  // The fifth field is the weight and the last the face name. The refresh reads this text into the
  // form's font and passes it on to the cells, the row ends included.
  wnd.m_fontText = "120;0;0;0;700;0;0;0;204;0;0;0;34;Arial";
  wnd.Refresh(true, true);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"cell 1 0", "repaint"}));
  EXPECT_TRUE(wnd.m_modified);
  EXPECT_STREQ(wnd.m_font.faceName, "Arial");
  for (const CBlankRow& row : wnd.m_rows)
    for (const CBlankCell& cell : row.m_cells) EXPECT_EQ(cell.m_font.weight, 700);
  wnd.m_pView = nullptr;
}

TEST_F(BlankWindowTest, TheTextWindowReadsAndWritesTheCurrentCell) {
  GiveSpecRows(wnd, {{"old"}});
  std::string text;
  EXPECT_TRUE(wnd.GetCurrentCellText(text));
  EXPECT_EQ(text, "old");
  wnd.m_rows[0].m_cells[0].m_textChanged = 0;
  EXPECT_TRUE(wnd.SetCurrentCellText("new"));
  EXPECT_EQ(wnd.m_rows[0].m_cells[0].m_text, "new");
  EXPECT_EQ(wnd.m_rows[0].m_cells[0].m_textChanged, 1);
  EXPECT_TRUE(wnd.m_modified);
  wnd.m_curCol = 1;
  // A row end holds no text, so writing to it is refused, as it is for a read-only form and for a
  // form without rows.
  EXPECT_FALSE(wnd.SetCurrentCellText("end"));
  wnd.m_curCol = 0;
  wnd.m_readOnly = true;
  EXPECT_FALSE(wnd.SetCurrentCellText("ro"));
  wnd.m_rows.clear();
  wnd.m_readOnly = false;
  EXPECT_FALSE(wnd.SetCurrentCellText("none"));
  EXPECT_FALSE(wnd.GetCurrentCellText(text));
}

TEST_F(BlankWindowTest, RowsAreInsertedBeforeTheCurrentOneOrAppended) {
  GiveSpecRows(wnd, {{"A"}, {"B"}});
  wnd.m_rows[1].m_height = 900;
  wnd.m_curRow = 1;
  wnd.m_modified = false;
  // The first argument asks for a copied row and the second for a place before the current one.
  // The copy of "B" takes index 1, the original moves to 2, and record 0 marks the copy as not yet
  // stored.
  ASSERT_TRUE(wnd.InsertRows(true, true, false, 0));
  ASSERT_EQ(wnd.m_rows.size(), 3u);
  EXPECT_EQ(wnd.m_rows[1].m_cells[0].m_text, "B");
  EXPECT_EQ(wnd.m_rows[1].m_height, 900);
  EXPECT_EQ(wnd.m_rows[1].m_record, 0);
  EXPECT_EQ(wnd.m_curRow, 1);
  EXPECT_TRUE(wnd.m_modified);
  ASSERT_TRUE(wnd.InsertRows(false, false, false, 0));
  // The plain row goes to the end, at index 3, and becomes current; it holds only its row end.
  EXPECT_EQ(wnd.m_curRow, 3);
  EXPECT_EQ(wnd.m_rows[3].m_cells.size(), 1u);

  // The application's copied row at its paste index.
  CSystemApp app;
  app.m_copiedRows.resize(2);
  app.m_copiedRows[1].m_height = 777;
  app.m_pasteIndex = 1;
  ASSERT_TRUE(wnd.InsertRows(true, false, true, 0));
  EXPECT_EQ(wnd.m_rows.back().m_height, 777);
  // A copied row does not belong to this form yet, so its owner has to be set when it is pasted.
  EXPECT_EQ(wnd.m_rows.back().m_pOwner, &wnd);

  // The key limit.
  wnd.m_rows.resize(kMaxFormRows);
  // At the limit the insertion is refused with a message and the rows stay as they are.
  EXPECT_FALSE(wnd.InsertRows(false, false, false, 0));
  EXPECT_EQ(wnd.m_rows.size(), static_cast<std::size_t>(kMaxFormRows));
  ASSERT_EQ(ui_->messages.size(), 1u);
}

TEST_F(BlankWindowTest, MovesPutTheRowOnItsFirstCell) {
  GiveSpecRows(wnd, {{"A"}, {"B"}, {"C"}});
  // Row 1 now has three cells: the new one at 0, "B" at 1 and the row end at 2. Its remembered
  // cell 2 must not be used when a move enters the row.
  wnd.m_rows[1].m_cells.insert(wnd.m_rows[1].m_cells.begin(), CBlankCell());
  wnd.m_rows[1].m_curCell = 2;
  EXPECT_FALSE(wnd.MoveUp());
  EXPECT_TRUE(wnd.MoveDown());
  EXPECT_EQ(wnd.m_curRow, 1);
  EXPECT_EQ(wnd.m_curCol, 0);
  EXPECT_EQ(wnd.SetCurrentRow(2), 1);
  EXPECT_EQ(wnd.m_curRow, 2);
  // The result is the row that was current before the call. Row 5 does not exist, so the call
  // returns 2 and changes nothing.
  EXPECT_EQ(wnd.SetCurrentRow(5), 2);
  EXPECT_EQ(wnd.m_curRow, 2);
  EXPECT_FALSE(wnd.MoveDown());
  wnd.GoFirstRow();
  EXPECT_EQ(wnd.m_curRow, 0);

  // The line end is the row end of the current row, and back.
  wnd.SetCurrentRow(1);
  wnd.GoLineEnd();
  EXPECT_EQ(wnd.m_curCol, 2);
  EXPECT_EQ(wnd.m_rows[1].m_curCell, 2);
  EXPECT_TRUE(wnd.m_rows[1].m_cells[2].IsRowEnd());
  wnd.GoLineStart();
  EXPECT_EQ(wnd.m_curCol, 0);
  wnd.GoFirstRow();

  // In the cell selection only the cell moved to is selected.
  wnd.m_rows[1].m_curCell = 2;
  wnd.StartCellSelection();
  EXPECT_EQ(wnd.m_selectedCells, 1);
  wnd.MoveDown();
  EXPECT_EQ(wnd.m_selectedCells, 2);
  EXPECT_EQ(wnd.m_rows[1].m_cells[1].m_selected, 0);
  EXPECT_EQ(wnd.m_rows[1].m_cells[0].m_selected, 1);
}

TEST_F(BlankWindowTest, TheSelectionGivesTheCurrentRowOrCellWhenNoneIsSelected) {
  GiveSpecRows(wnd, {{"A"}, {"B"}});
  wnd.m_curRow = 1;
  // A count left over from before is set to 0 once no row turns out to be flagged; the current row
  // is then given without being counted as selected.
  wnd.m_selCount = 3;
  std::vector<CBlankRow*> rows;
  EXPECT_EQ(wnd.GetSelectedRows(rows), 1);
  EXPECT_EQ(rows[0], &wnd.m_rows[1]);
  EXPECT_EQ(wnd.m_selCount, 0);
  std::vector<CBlankCell*> cells;
  EXPECT_EQ(wnd.GetSelectedCells(cells), 1);
  EXPECT_EQ(cells[0], &wnd.m_rows[1].m_cells[0]);

  // A flagged row takes the place of the current one: row 0 is given although row 1 is current.
  wnd.m_rows[0].m_selected = 1;
  EXPECT_EQ(wnd.GetSelectedRows(rows), 1);
  EXPECT_EQ(rows[0], &wnd.m_rows[0]);
  wnd.StartCellSelection();
  wnd.m_curRow = 0;
  wnd.SelectCurrentCell();
  EXPECT_EQ(wnd.GetSelectedCells(cells), 2);
  // The cells come in the order of the rows, not in the order of selection: row 1 was selected
  // first, yet the cell of row 0 leads.
  EXPECT_EQ(cells[0], &wnd.m_rows[0].m_cells[0]);
  wnd.ClearCellSelection();
  EXPECT_EQ(wnd.m_selectedCells, 0);
  EXPECT_EQ(wnd.GetSelectedCells(cells), 1);
}

TEST_F(BlankWindowTest, TextTypedInTheTextWindowGoesIntoTheFormsCell) {
  GiveSpecRows(wnd, {{"old"}});
  wnd.m_rows[0].m_cells[0].m_textChanged = 0;
  CTextWnd text(7, 1);
  text.m_pCaller = &wnd;
  // Preparing the text window fetches the text from its caller, so the caller must be set first.
  ASSERT_TRUE(text.Prepare(0));
  EXPECT_EQ(text.m_text.PlainText(), "old");
  plat::HeadlessTextEditor editor;
  text.SetEditor(&editor);
  text.InitEditor();
  editor.SetText("typed");
  editor.SetModified(true);
  // Writing back asks before it changes the form, so the answer is queued beforehand.
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  EXPECT_TRUE(text.WriteBack(true));
  EXPECT_EQ(wnd.m_rows[0].m_cells[0].m_text, "typed");
  EXPECT_EQ(wnd.m_rows[0].m_cells[0].m_textChanged, 1);
  EXPECT_TRUE(wnd.m_modified);
  // The editor was declared after the text window and is destroyed before it, so it is detached
  // first.
  text.SetEditor(nullptr);
  text.m_pCaller = nullptr;
}
