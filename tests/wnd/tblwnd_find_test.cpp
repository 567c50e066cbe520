// Finding and replacing in the current column, the typed filter, fixed
// columns, the column list and placing moved rows.
#include <gtest/gtest.h>

#include "platform/Literal.h"
#include "tests/wnd/walk_fixture.h"
#include "wnd/ValueListView.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

using Seen = std::vector<std::string>;

// Runs a table window's find, replace, filter, fixed columns, column list and row renumbering on
// small bases. The window and its base are built first, because the methods under test work from
// the loaded rows, the current row and the current column. Dialogs are played by steps queued in
// the fake host before the call that opens them, and a prompt that gets no typed answer counts as
// cancelled. Results are read from the rows, the records and the messages shown.
class TblWndFindTest : public WalkTest {
 protected:
  // Base 5 (NAME, NOTE memo, QTY, DAY) with one row per entry, and a window
  // over it with those four columns.
  CTblWnd& FindWindow(const std::vector<std::array<std::string, 4>>& rows) {
    MakeTable("F.DBF",
              {{"NAME", "C", 12, 0}, {"NOTE", "M", 10, 0}, {"QTY", "N", 8, 2}, {"DAY", "D", 8, 0}},
              {});
    CDbTable& t = *GetTable(5);
    EXPECT_NE(t.Open(Path("F"), "F", true, false, 0), 0);
    // The table was made empty and is filled through the open base, because memo texts are written
    // with WriteMemo into the record just appended. An empty memo is left unwritten.
    for (const auto& r : rows) {
      EXPECT_TRUE(t.Append(false, false, nullptr, nullptr));
      t.SetFieldText(0, r[0]);
      EXPECT_TRUE(r[1].empty() || t.WriteMemo(1, r[1]));
      t.SetFieldText(2, r[2]);
      t.SetFieldText(3, r[3]);
      EXPECT_TRUE(t.Commit(true));
    }
    window_ = std::make_unique<CTblWnd>(50, 2);
    Describe(*window_, 5, {{"NAME", 'C'}, {"NOTE", 'M'}, {"QTY", 'N'}, {"DAY", 'D'}});
    for (CColumn& c : window_->m_columns) c.m_editable = true;
    window_->m_rowsAreRecords = true;
    EXPECT_TRUE(window_->Reload(nullptr, false, false));
    return *window_;
  }
  bool Shown(int message) {
    const std::string start = plat::LoadString(message).substr(0, 12);
    for (const auto& m : ui_->messages)
      if (m.text.rfind(start, 0) == 0) return true;
    return false;
  }
  // Reading a cell moves the current row, so a check of m_curRow has to come before this call.
  std::string Cell(CTblWnd& w, int row, int column) {
    w.SetCurrentRow(row);
    CValue v;
    w.GetColumnValue(v, column);
    return std::string(plat::TrimRight(v.Deref().String()));
  }
};

TEST_F(TblWndFindTest, FindLooksInTheCurrentColumnByItsType) {
  CTblWnd& w = FindWindow({{"xx AB", "memo AB", "15", "20240201"},
                           {"ab", "ab", "5", ""},
                           {"", "", "0", "20240301"}});
  struct Case {
    const char* what;
    int column, from, position;
    const char* text;
    bool ignoreCase, found;
    // On a hit the position is where the text starts, counted from 0: "AB" stands at 3 in "xx AB"
    // and at 5 in "memo AB". After a miss, a search from position 0 has run on to the last row, 2,
    // while a start at -1 or at 4 leaves the row at 0.
    int row, positionAfter;
  } cases[] = {
      {"case kept in a text", 0, 0, 0, "ab", false, true, 1, 0},
      {"case ignored in a text", 0, 0, 0, "ab", true, true, 0, 3},
      {"case kept in a memo", 1, 0, 0, "ab", false, true, 1, 0},
      {"case ignored in a memo", 1, 0, 0, "ab", true, true, 0, 5},
      {"a number as a whole value", 2, 0, 0, "5", false, true, 1, 0},
      {"a number the cell does not hold", 2, 0, 0, "7", false, false, 2, 0},
      {"-1 tests the current cell only", 2, 0, -1, "5", false, false, 0, 0},
      {"a later position tests the current cell only", 0, 0, 4, "AB", false, false, 0, -1},
      {"a date that does not read never finds the blank date", 3, 0, 0, "31.02.24", false, false, 2, 0},
      {"an empty text finds only an empty cell", 0, 0, 0, "", false, true, 2, 0},
      {"backwards", 0, 2, 0, "ab", true, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.SetCurrentRow(c.from);
    w.m_curCol = c.column;
    int position = c.position;
    // The direction hangs on the case's name: only the one called "backwards" searches upwards, so
    // renaming it turns the search round.
    EXPECT_EQ(w.FindValue(c.text, std::string(c.what) != "backwards", c.ignoreCase, &position),
              c.found);
    EXPECT_EQ(w.m_curRow, c.row);
    EXPECT_EQ(position, c.positionAfter);
    EXPECT_EQ(w.m_lastFound.Type() != VT_EMPTY, c.found);
  }
}

TEST_F(TblWndFindTest, ReplaceGoesOnPastEachReplacementAndStopsAtAFailedStore) {
  CTblWnd& w = FindWindow({{"banana", "", "1", ""}, {"abcabc", "", "2", ""}, {"", "", "3", ""}});
  struct Case {
    const char* what;
    int row;
    const char* find;
    const char* replace;
    bool result;
    const char* cell;
    // The search goes on behind the text just put in, so banana with a by aa becomes baanaanaa and
    // the new letters are not replaced again. On success the cursor moves to the next row, or
    // stays on the last one. The fourth case needs the "xx" that the second one left in row 1.
    int rowAfter;
  } cases[] = {
      {"a by aa ends", 0, "a", "aa", true, "baanaanaa", 1},
      {"every occurrence", 1, "abc", "x", true, "xx", 2},
      {"an empty find text fills only an empty cell", 2, "", "new", true, "new", 2},
      {"an empty find text inserts nothing", 1, "", "-", false, "xx", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.SetCurrentRow(c.row);
    w.m_curCol = 0;
    int position = 0;
    EXPECT_EQ(w.ReplaceValue(c.find, c.replace, false, &position), c.result);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(w.m_curRow, c.rowAfter);
    EXPECT_EQ(Cell(w, c.row, 0), c.cell);
  }
  // A column that refuses the store: false, and the cell keeps its value.
  w.m_columns[0].m_pValidCode = CompileColumnBlock("|w, v| .F.");
  w.SetCurrentRow(0);
  int position = 0;
  EXPECT_FALSE(w.ReplaceValue("aa", "b", false, &position));
  EXPECT_EQ(w.m_curRow, 0);
  EXPECT_EQ(Cell(w, 0, 0), "baanaanaa");
}

class TblWndFilterTest : public WalkTest {
 protected:
  void SetUp() override {
    WalkTest::SetUp();
    MakeBase({{"A", "1", "a"}, {"B", "2", "b"}, {"C", "3", "c"}});
    CTblWnd& w = MakeWindow();
    ASSERT_TRUE(w.Reload(nullptr, false, false));
  }
  bool Shown(int message) {
    const std::string start = plat::LoadString(message).substr(0, 12);
    for (const auto& m : ui_->messages)
      if (m.text.rfind(start, 0) == 0) return true;
    return false;
  }
  // Window 19 as the input window: the user types answer, or cancels when
  // it is null; seen receives the text offered.
  void Answer(const char* answer, std::string* seen) {
    // The input window is set up at the first answer and reused after that. Its column 1, 255
    // characters long and editable, holds the text.
    if (!input_) {
      input_ = &ListWindow(19, 1, {{"NAME", 'C'}});
      input_->m_pTable = nullptr;
      input_->m_columns.resize(2);
      input_->m_columns[1].Fill(input_, "", "1", 'C', 255, 0, "", "", "", "", "", -1);
      input_->m_columns[1].m_editable = true;
    }
    // The step runs later, inside AskFilter, so it takes the pointers by value, and the string
    // behind seen has to live until then. It reads the offered text before typing, as the store
    // would overwrite it.
    host_->modalSteps.push_back([this, answer, seen] {
      CValue offered;
      input_->GetColumnValue(offered, 1);
      if (seen) *seen = std::string(plat::TrimRight(offered.Deref().String()));
      if (!answer) return;  // Esc
      input_->m_editing = true;
      ASSERT_TRUE(input_->SetColumnText(1, answer, false, true));
      input_->EndEdit();
    });
  }
  CTblWnd* input_ = nullptr;
};

TEST_F(TblWndFilterTest, AFilterShowsItsRowsAndEmptyOrNotLogicalShowsAll) {
  CTblWnd& w = *window_;
  w.AskFilter("AMT > 1");
  EXPECT_EQ(RowCodes(), (Strings{"B", "C"}));
  EXPECT_TRUE(w.m_pTable->m_filterOn);
  w.AskFilter("");
  EXPECT_EQ(RowCodes(), (Strings{"A", "B", "C"}));
  EXPECT_FALSE(w.m_pTable->m_filterOn);
  // AMT alone gives a number, not a logical value; it is refused with message 540 and the filter
  // stays off.
  w.AskFilter("AMT");
  EXPECT_TRUE(Shown(540));
  EXPECT_FALSE(w.m_pTable->m_filterOn);
  EXPECT_EQ(RowCodes(), (Strings{"A", "B", "C"}));
}

TEST_F(TblWndFilterTest, ThePromptOffersTheLastFilterTextAgain) {
  CTblWnd& w = *window_;
  std::string offered = "?";
  Answer("AMT >= 3", &offered);
  w.AskFilter(nullptr);
  EXPECT_EQ(RowCodes(), (Strings{"C"}));
  Answer(nullptr, &offered);  // cancelled: nothing changes
  w.AskFilter(nullptr);
  EXPECT_EQ(offered, "AMT >= 3");
  EXPECT_EQ(RowCodes(), (Strings{"C"}));
  Answer("AMT", &offered);  // not logical: all rows, the text kept for mending
  w.AskFilter(nullptr);
  EXPECT_EQ(RowCodes(), (Strings{"A", "B", "C"}));
  Answer(nullptr, &offered);
  w.AskFilter(nullptr);
  EXPECT_EQ(offered, "AMT");
}

TEST_F(TblWndFilterTest, AViewOnlyWindowsFilterOnlyReads) {
  CTblWnd& w = *window_;
  w.m_access = 2;
  // (The built-ins that change bases are refused the same way: see the
  // built-ins' tests.)
  for (const char* filter : {"(T->NAME := 'zz') = 'zz'", "T->AMT := 9"}) {
    SCOPED_TRACE(filter);
    ui_->ClearRecords();
    w.AskFilter(filter);
    EXPECT_TRUE(Shown(560));
    EXPECT_EQ(w.m_pTable->GetRecCount(), 3);
    EXPECT_EQ(RowCodes(), (Strings{"A", "B", "C"}));
    CDbTable& t = *w.m_pTable;
    for (long r = 1; r <= 3; ++r) {
      t.GoTo(r);
      EXPECT_NE(plat::TrimRight(t.GetFieldString(2)), "zz");
    }
  }
  w.AskFilter("AMT > 2");
  EXPECT_EQ(RowCodes(), (Strings{"C"}));
}

TEST_F(TblWndFindTest, FixedColumnsCountTheShownColumnsAfterTheFirst) {
  MakeBase({{"A", "1", "a"}});
  CTblWnd& w = MakeWindow();
  AddColumn("NAME", 'C', 10, 0);
  AddColumn("CODE", 'C', 4, 0);
  struct Case {
    const char* what;
    int hidden, count;
    // The count leaves out the first column, so 2 fixes columns 0 to 2. A hidden column 1 is fixed
    // as well but not counted, and the range goes on to column 3. A count of 9 ends at the last
    // column.
    std::vector<bool> fixed;
  } cases[] = {
      {"three shown columns", -1, 2, {true, true, true, false, false}},
      {"a hidden column among them", 1, 2, {true, true, true, true, false}},
      {"beyond the last", -1, 9, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t k = 0; k < w.m_columns.size(); ++k) {
      w.m_columns[k].m_hidden = static_cast<int>(k) == c.hidden;
      w.m_columns[k].m_changed = false;
    }
    ASSERT_TRUE(w.Reload(nullptr, false, false));
    w.AskFixedColumns(c.count);
    std::vector<bool> fixed;
    for (const CColumn& col : w.m_columns) {
      fixed.push_back(col.m_fixed);
      EXPECT_TRUE(col.m_changed);
    }
    EXPECT_EQ(fixed, c.fixed);
    EXPECT_TRUE(w.m_layoutChanged);
  }
  // A cancelled prompt changes nothing.
  w.m_layoutChanged = false;
  // Here -1 asks for the count, and with no step queued the prompt ends without an answer.
  w.AskFixedColumns(-1);
  EXPECT_FALSE(w.m_layoutChanged);
}

TEST_F(TblWndFindTest, EditColumnsRunsTheColumnListModallyAndReloadsOnlyAfterAChange) {
  MakeBase({{"A", "1", "a"}});
  CTblWnd& w = MakeWindow();
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  app_.m_windows.resize(21, nullptr);
  auto* list = new CWndBase(20, 4);
  list->m_loaded = true;
  list->m_pViewHandler = std::make_unique<CViewHandler>();
  app_.m_windows[20] = list;
  for (bool change : {false, true}) {
    SCOPED_TRACE(change);
    w.m_layoutChanged = false;
    struct {
      int key = 0;
      CWndBase* caller = nullptr;
      bool modal = false;
    } seen;
    // The step runs inside EditColumns, while change and seen are still alive, so taking them by
    // reference is enough. It notes the list's start key, which must be the calling window's
    // number, 50, and Close ends the modal run.
    host_->modalSteps.push_back([&] {
      seen = {list->m_startKey.GetInt(), list->m_pCaller, list->m_modalRun};
      list->m_modified = change;
      list->Close();
    });
    w.m_rows.clear();  // a reload brings the row back
    EXPECT_EQ(w.EditColumns(), change);
    EXPECT_EQ(seen.key, 50);
    EXPECT_EQ(seen.caller, &w);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(w.m_layoutChanged, change);
    // One row again tells that the window was reloaded; 0 tells that the emptied rows were left
    // alone.
    EXPECT_EQ(w.GetRowCount(), change ? 1 : 0);
  }
  // The column list never edits its own columns.
  CTblWnd self(20, 2);
  EXPECT_FALSE(self.EditColumns());
}

class RenumberTest : public WalkTest {
 protected:
  // Base 5 (KEY, N_PP, NAME) ordered by KEY + N_PP, rows r0..r7 under K1.
  CTblWnd& OrderedWindow(const char* start) {
    Rows rows;
    // The numbers 000 to 007 have leading zeros because the index sorts KEY+N_PP as text.
    for (int i = 0; i < 8; ++i)
      rows.push_back({"K1", plat::FormatZeroPadded(static_cast<std::uint32_t>(i), 3, '0'),
                      "r" + std::to_string(i)});
    const std::string dbf = MakeTable("O.DBF", {{"KEY", "C", 2, 0}, {"N_PP", "C", 3, 0}, {"NAME", "C", 6, 0}}, rows);
    MakeIndex(dbf, "O.NTX", "KEY+N_PP");
    CDbTable& t = *GetTable(5);
    EXPECT_NE(t.Open(Path("O"), "O", true, false, 1), 0);
    t.SetOrder(1);
    window_ = std::make_unique<CTblWnd>(50, 2);
    Describe(*window_, 5, {{"NAME", 'C'}, {"KEY", 'C'}, {"N_PP", 'C'}});
    window_->m_rowsAreRecords = true;
    window_->m_startKey = CValue(start);
    EXPECT_TRUE(window_->Reload(&window_->m_startKey, false, false));
    return *window_;
  }
  // Moves rows before row place.
  void Move(CTblWnd& w, const std::vector<int>& rows, int place) {
    w.m_moveList.clear();
    // Record numbers are collected before RenumberRows, since a row index can mean another record
    // once the order changes. SetCurrentRow comes after the selection because the current row is
    // the place the rows go to.
    for (int r : rows) {
      w.SelectRow(r);
      w.m_moveList.push_back(w.GetRowRecNo(r));
    }
    w.SetCurrentRow(place);
    w.RenumberRows();
  }
  // NAME, KEY, N_PP of each row, as "r5 K1 002".
  Seen Rows_(CTblWnd& w) {
    Seen out;
    CDbTable& t = *w.m_pTable;
    for (const CRowEntry& r : w.m_rows) {
      t.GoTo(r.m_recNo);
      out.push_back(std::string(plat::TrimRight(t.GetFieldString(2))) + " " + t.GetFieldString(0) +
                    " " + t.GetFieldString(1));
    }
    return out;
  }
};

TEST_F(RenumberTest, MovedRowsTakeTheirPlaceAndEveryRowANumber) {
  CTblWnd& w = OrderedWindow("K1");
  // Rows 5 and 6 go before row 2: r5 and r6 take 002 and 003, r2 to r4 get 004 to 006, and r7
  // keeps 007.
  Move(w, {5, 6}, 2);
  EXPECT_EQ(Rows_(w), (Seen{"r0 K1 000", "r1 K1 001", "r5 K1 002", "r6 K1 003", "r2 K1 004",
                            "r3 K1 005", "r4 K1 006", "r7 K1 007"}));
  EXPECT_TRUE(w.m_modified);
}

TEST_F(RenumberTest, WithoutAKeyScopeTheKeyFieldIsLeftAlone) {
  for (int keyField : {-1, 2}) {  // field 0, or the key field set by SetNpp
    SCOPED_TRACE(keyField);
    CTblWnd& w = OrderedWindow("");
    w.m_keyField = static_cast<std::int16_t>(keyField);
    Move(w, {6}, 0);
    // K1 must stay in KEY although the window's start key is empty; writing that key into the
    // records would blank the field.
    EXPECT_EQ(Rows_(w), (Seen{"r6 K1 000", "r0 K1 001", "r1 K1 002", "r2 K1 003", "r3 K1 004",
                              "r4 K1 005", "r5 K1 006", "r7 K1 007"}));
    // The window points at base 5, so it goes first and the base is closed after it, ready for the
    // next round.
    window_.reset();
    GetTable(5)->Close();
  }
}

TEST_F(RenumberTest, InATreeTheParentAndItsAncestorsStayWhereTheyAre) {
  CTblWnd& w = TreeWindow();
  CDbTable& t = *w.m_pTable;
  // Taken now, because after GoIn the rows are those of the level below.
  const int parent = w.GetRowRecNo(0);  // 01
  ASSERT_TRUE(w.GoIn());
  w.SetCurrentRow(1);
  ASSERT_TRUE(w.GoIn());  // in 0102: B1, B2, B3
  const int b3 = w.GetRowRecNo(2);
  const int grand = parent;
  // B3 and the ancestor 01 are moved to the front of the level.
  w.m_moveList = {b3, grand};
  // Only B3 is selected: the ancestor 01 is not a row of this level and stands just in the move
  // list.
  w.SelectRow(2);
  w.SetCurrentRow(0);
  w.RenumberRows();
  EXPECT_EQ(RowsOf(w), (Seen{"B3", "B1", "B2"}));
  // Moving 01 under 0102 would make it its own descendant, so its parent field stays empty and its
  // number 000.
  t.GoTo(grand);
  EXPECT_EQ(plat::TrimRight(t.GetFieldString(0)), "");
  EXPECT_EQ(t.GetFieldString(4), "000");
  t.GoTo(b3);
  EXPECT_EQ(plat::TrimRight(t.GetFieldString(0)), "0102");
  EXPECT_EQ(t.GetFieldString(4), "000");
}

}  // namespace
