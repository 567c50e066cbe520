// Adding, duplicating, pasting, deleting and recalling rows of a table window.
#include "tests/wnd/tblwnd_fixture.h"

#include "core/Messages.h"

using namespace wndtest;

namespace {
// Adds and removes rows in two kinds of table window and checks the row list, the current row and
// the running total. Loaded() opens records whose key begins with the given start, so "A" shows
// two of these three; ValueWindow() shows the elements of an array instead. Failed steps must
// leave rows, current row and total as they were.
const Rows kThree = {{"A1", "1", "a"}, {"A3", "3", "c"}, {"B1", "5", "b"}};
}  // namespace

class TblWndAddTest : public TblWndTest {
 protected:
  CTblWnd& Loaded(const char* start = "A") {
    CDbTable& t = MakeBase(kThree);
    // The key order must be set before Reload, which uses the start value to pick the rows.
    t.SetOrder(1);
    CTblWnd& w = MakeWindow();
    CValue s(start);
    EXPECT_TRUE(w.Reload(&s, false, false));
    return w;
  }
  // A window over its value array: column 0 empty, 1 and 2 elements.
  CTblWnd& ValueWindow(const std::vector<double>& amounts) {
    MakeWindow();
    CTblWnd& w = *window_;
    // Cuts the window off from the table MakeWindow gave it; from here its rows stand for array
    // elements.
    w.m_pTable = nullptr;
    w.m_rowsAreRecords = false;
    w.m_columns.clear();
    AddColumn("", 'X', 2, 0);
    AddColumn("1", 'N', 8, 2).m_summed = true;
    AddColumn("2", 'C', 4, 0);
    w.m_values.MakeArray(0);
    for (double a : amounts) {
      CValue row;
      row.MakeArray(2);
      *row.ArrayItem(0) = CValue(a);
      *row.ArrayItem(1) = CValue("r");
      w.m_values.ArrayAdd(row);
    }
    EXPECT_TRUE(w.Reload(nullptr, false, false));
    return w;
  }
  std::vector<double> Amounts() {
    std::vector<double> out;
    for (int r = 0; r < window_->GetRowCount(); ++r) {
      // Reading moves the current row to the last one, so a test sets the row again before its
      // next step.
      window_->SetCurrentRow(r);
      CValue v;
      window_->GetColumnValue(v, 1);
      out.push_back(v.GetNumber());
    }
    return out;
  }
};

TEST_F(TblWndAddTest, InsertedRowsFollowOneAnotherFromTheCurrentRowAndTheFirstIsCurrent) {
  CTblWnd& w = ValueWindow({1, 2});
  w.SetCurrentRow(1);
  // Inserting at row 1 pushes the 2 down to row 4. Without the insert flag, as in the next call,
  // the row goes to the end.
  ASSERT_TRUE(w.AddRows(3, false, true, false));
  EXPECT_EQ(Amounts(), (std::vector<double>{1, 0, 0, 0, 2}));
  w.SetCurrentRow(0);
  ASSERT_TRUE(w.AddRows(1, false, false, false));
  EXPECT_EQ(w.m_curRow, 5);
  // Delete from the middle: the following rows keep naming their elements.
  w.SetCurrentRow(4);  // 2
  ASSERT_TRUE(w.DeleteCurrentRow(nullptr, nullptr));
  EXPECT_EQ(Amounts(), (std::vector<double>{1, 0, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(Total(), 1.0);
  // Five rows are left and the last names element 4: the numbers after the deleted element have
  // closed up.
  EXPECT_EQ(w.m_rows.back().m_recNo, 4);
}

TEST_F(TblWndAddTest, DuplicateCopiesTheCurrentRecordAndPasteFillsFromTheBuffer) {
  CTblWnd& w = Loaded();
  w.SetCurrentRow(1);  // A3
  ASSERT_TRUE(w.AddRows(1, true, false, false));
  EXPECT_EQ(RowCodes(), (Strings{"A1", "A3", "A3"}));
  // The copy of A3 brings its amount along: 1 + 3 + 3 = 7.
  EXPECT_DOUBLE_EQ(Total(), 7.0);

  w.SelectRow(0);
  std::string text;
  // Must come before the paste, which takes the row collected here; the text itself is not handed
  // on.
  w.GetCopyText(text);
  ASSERT_TRUE(w.AddRows(1, false, false, true));
  EXPECT_EQ(RowCodes(), (Strings{"A1", "A1", "A3", "A3"}));
  EXPECT_DOUBLE_EQ(Total(), 8.0);
}

TEST_F(TblWndAddTest, RefusedOrOutOfScopeNewRecordsAreUndone) {
  CTblWnd& w = Loaded();
  const long before = w.m_pTable->GetRecCount();
  struct Case {
    const char* what;
    const char* addCode;
  };
  const Case cases[] = {
      {"W_BADD false", ".F."},
      {"W_BADD fails", "NOSUCHFIELD > 1"},
      {"W_BADD does not compile", "(("},
      {"out of the key scope", ".T."},  // the new record's blank key is not "A"
  };
  for (const Case& c : cases) {
    EvalCompile(c.addCode, w.m_addCode);
    w.SetCurrentRow(0);
    EXPECT_FALSE(w.AddRows(1, false, false, false)) << c.what;
    EXPECT_EQ(RowCodes(), (Strings{"A1", "A3"})) << c.what;
    // The failed add also puts the current row back.
    EXPECT_EQ(w.m_curRow, 0) << c.what;
    EXPECT_DOUBLE_EQ(Total(), 4.0) << c.what;
  }
  // The undone records are deleted.
  CDbTable& t = *w.m_pTable;
  // What lies past the old count was left by the four attempts and has to carry the deletion mark.
  for (long r = before + 1; r <= t.GetRecCount(); ++r) {
    t.GoTo(r);
    EXPECT_TRUE(t.IsDeleted()) << r;
  }
}

TEST_F(TblWndAddTest, ReadOnlyAndFilteredBasesAddNothing) {
  CTblWnd& w = Loaded();
  w.m_readOnly = true;
  EXPECT_FALSE(w.AddRows(1, false, false, false));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(500));
  // Turning the warning off silences the message, not the refusal.
  Behaviour().warn = false;
  EXPECT_FALSE(w.AddRows(1, false, false, false));
  EXPECT_EQ(ui_->messages.size(), 1u);
  w.m_readOnly = false;

  ASSERT_TRUE(w.m_pTable->SetFilter("AMT > 0"));
  ui_->ClearRecords();
  EXPECT_FALSE(w.AddRows(1, false, false, false));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(783));
  w.SetCurrentRow(0);
  EXPECT_TRUE(w.AddRows(1, true, false, false));  // duplicating is allowed
  EXPECT_EQ(w.GetRowCount(), 3);
}

TEST_F(TblWndAddTest, DeleteWithAndWithoutTheRecord) {
  CTblWnd& w = Loaded();
  CDbTable& t = *w.m_pTable;
  struct Case {
    bool del, shown;
    int rows;
    bool recordDeleted;
  };
  // In turn: record deleted and row gone, row gone but record kept, record deleted and row still
  // shown with its mark.
  for (const Case& c : {Case{true, false, 1, true}, Case{false, false, 1, false},
                        Case{true, true, 2, true}}) {
    CValue s("A");
    // The pass before may have left record 1 deleted, so the records are recalled before the
    // reload.
    for (long r = 1; r <= 3; ++r) {
      t.GoTo(r);
      t.Recall();
    }
    w.m_showDeleted = c.shown;
    w.m_deleteRecords = c.del;
    ASSERT_TRUE(w.Reload(&s, false, false));
    w.SetCurrentRow(0);
    EXPECT_TRUE(w.DeleteCurrentRow(nullptr, nullptr));
    EXPECT_EQ(w.GetRowCount(), c.rows) << c.del << c.shown;
    t.GoTo(1);
    EXPECT_EQ(t.IsDeleted(), c.recordDeleted) << c.del << c.shown;
    EXPECT_EQ(w.IsRowDeleted(0), c.shown) << c.del << c.shown;
    if (c.shown) {
      EXPECT_TRUE(w.RecallRow(nullptr));
      EXPECT_FALSE(w.IsRowDeleted(0));
    }
  }
}

TEST_F(TblWndAddTest, DeleteCheckThatRefusesOrFailsDeletesNothing) {
  CTblWnd& w = Loaded();
  for (const char* check : {"T->AMT > 100", "NOSUCHFIELD > 1", "(("}) {
    EvalCompile(check, w.m_delCode);
    // Cleared for each check, because even a refused delete must set it again.
    w.m_modified = false;
    w.SetCurrentRow(0);
    EXPECT_FALSE(w.DeleteCurrentRow(nullptr, nullptr)) << check;
    EXPECT_EQ(w.GetRowCount(), 2) << check;
    EXPECT_TRUE(w.m_modified) << check;
    w.m_pTable->GoTo(1);
    EXPECT_FALSE(w.m_pTable->IsDeleted()) << check;
  }
  // A1 has amount 1 and passes this check, so 3 of the total of 4 remain.
  EvalCompile("T->AMT < 2", w.m_delCode);
  w.SetCurrentRow(0);
  EXPECT_TRUE(w.DeleteCurrentRow(nullptr, nullptr));
  EXPECT_DOUBLE_EQ(Total(), 3.0);
}

TEST_F(TblWndAddTest, RowLoopDeletesEverySelectedRow) {
  CTblWnd& w = Loaded("");
  w.SelectRow(0);
  w.SelectRow(2);
  // Row and count of the loop are handed through so that the delete can adjust them: once row 0 is
  // gone, the selected row 2 has become row 1.
  const int done = w.ForEachSelectedRow([](CWndBase* window, int* row, int* count) {
    return window->DeleteCurrentRow(row, count);
  });
  EXPECT_EQ(done, 2);
  EXPECT_EQ(RowCodes(), (Strings{"A3"}));
  EXPECT_EQ(w.m_selCount, 0);
  EXPECT_DOUBLE_EQ(Total(), 3.0);
}

TEST_F(TblWndAddTest, QuittingStopsAddingAtOnce) {
  CTblWnd& w = ValueWindow({1});
  g_AppQuitting = true;
  EXPECT_FALSE(w.AddRows(3, false, false, false));
  g_AppQuitting = false;
  // The first of the three rows was added before the flag was seen, so 1 + 1 = 2 remain although
  // the call reports false.
  EXPECT_EQ(w.GetRowCount(), 2);
}
