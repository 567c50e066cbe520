// Loading a table window's rows: key scope, the fast path, filters, rows a
// behaviour loads, refused reloads, Esc with idle loading, shared bases.
#include "tests/wnd/tblwnd_fixture.h"

#include "db/TableRegistry.h"

using namespace wndtest;

namespace {
// Records 1 to 4 are B1, A2, A1, C1, but order 1 reads them as 3, 2, 1, 4, so index order and
// record order give different results. The amounts add up to 10.50, the starting point of the
// totals expected below; changing a row here changes those too.
const Rows kFive = {
    {"B1", "3.00", "b"}, {"A2", "2.00", "x"}, {"A1", "1.00", "a"}, {"C1", "4.50", "c"}};
}  // namespace

TEST_F(TblWndTest, KeyScopeGivesTheRowsWhoseKeyBeginsWithTheStart) {
  struct Case {
    const char* start;
    int order;
    Strings codes;
    bool scope;
  };
  // A scope needs both an index order and a non-empty start. "Z" matches nothing and still counts
  // as a scope: the reload succeeds with no rows.
  const Case cases[] = {
      {"A", 1, {"A1", "A2"}, true},
      {"", 1, {"A1", "A2", "B1", "C1"}, false},
      {"A", 0, {"B1", "A2", "A1", "C1"}, false},  // natural order: all rows, no scope
      {"Z", 1, {}, true},
  };
  CDbTable& t = MakeBase(kFive);
  CTblWnd& w = MakeWindow();
  for (const Case& c : cases) {
    t.SetOrder(c.order);
    CValue start(c.start);
    ASSERT_TRUE(w.Reload(&start, false, false)) << c.start;
    EXPECT_EQ(RowCodes(), c.codes) << c.start << " " << c.order;
    EXPECT_EQ(w.m_keyScope, c.scope) << c.start;
    EXPECT_EQ(w.m_scopeKey.Deref().TextView().empty(), !c.scope) << c.start;
  }
  // The totals follow the rows read.
  t.SetOrder(1);
  // The last case left no rows, so the total has to be built again: A1 1.00 + A2 2.00 = 3.00.
  CValue start("A");
  w.Reload(&start, false, false);
  EXPECT_DOUBLE_EQ(Total(), 3.0);
  EXPECT_EQ(w.m_columns[1].m_footer, "3.00");
}

TEST_F(TblWndTest, OneRowPerKeyShowsTheFirstRecordOfEachKey) {
  // Records 1 and 3 share the key A1. Record 1 gives the row and record 3 is skipped, while B1
  // falls outside the scope "A".
  CDbTable& t = MakeBase({{"A1", "1", "p"}, {"A2", "2", "q"}, {"A1", "3", "r"}, {"B1", "4", "s"}});
  CTblWnd& w = MakeWindow();
  t.SetOrder(1);
  w.m_oneRowPerKey = true;
  CValue start("A");
  ASSERT_TRUE(w.Reload(&start, false, false));
  EXPECT_EQ(RowCodes(), (Strings{"A1", "A2"}));
  EXPECT_EQ(w.m_rows[0].m_recNo, 1);
}

TEST_F(TblWndTest, FastPathTakesTheRecordNumbersWithoutReadingAndAnyConditionMakesThemRead) {
  CDbTable& t = MakeBase(kFive);
  CTblWnd& w = MakeWindow();
  // Another station appends after the open: the count is taken afresh.
  AppendElsewhere("D1", "10");
  // The fast path needs natural order, deleted records shown and no filter on base or window. The
  // untouched AcceptRecord count shows that it was taken, and the total must still be right: 10.50
  // + 10 = 20.50.
  t.SetOrder(0);
  w.m_showDeleted = true;
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  EXPECT_EQ(w.GetRowCount(), 5);
  EXPECT_EQ(w.m_rows[4].m_recNo, 5);
  EXPECT_EQ(Behaviour().accepted, 0);
  EXPECT_DOUBLE_EQ(Total(), 20.5);

  // Each case breaks one condition of the fast path and then restores it, so the next case starts
  // from the fast path again. No case drops a row, since no record is deleted and all amounts are
  // above 0; the row count therefore cannot tell the two paths apart, and the AcceptRecord count
  // does.
  struct Case {
    const char* what;
    void (*change)(CTblWnd&, CDbTable&);
    void (*undo)(CTblWnd&, CDbTable&);
  };
  const Case cases[] = {
      {"index order", [](CTblWnd&, CDbTable& b) { b.SetOrder(1); },
       [](CTblWnd&, CDbTable& b) { b.SetOrder(0); }},
      {"deleted hidden", [](CTblWnd& x, CDbTable&) { x.m_showDeleted = false; },
       [](CTblWnd& x, CDbTable&) { x.m_showDeleted = true; }},
      {"base filter", [](CTblWnd&, CDbTable& b) { b.SetFilter("AMT > 0"); },
       [](CTblWnd&, CDbTable& b) { b.SetFilter(""); }},
      {"window filter", [](CTblWnd& x, CDbTable&) { x.SetFilter("AMT > 0"); },
       [](CTblWnd& x, CDbTable&) { x.SetFilter(""); }},
  };
  for (const Case& c : cases) {
    // The counter runs on over reloads, so it starts from 0 for each case.
    Behaviour().accepted = 0;
    c.change(w, t);
    ASSERT_TRUE(w.Reload(nullptr, false, false)) << c.what;
    EXPECT_EQ(Behaviour().accepted, 5) << c.what;
    EXPECT_EQ(w.GetRowCount(), 5) << c.what;
    c.undo(w, t);
  }
}

TEST_F(TblWndTest, WindowFilterKeepsItsRowsABadTextKeepsThePreviousOneAndARunFailurePassesNothing) {
  CDbTable& t = MakeBase(kFive);
  CTblWnd& w = MakeWindow();
  t.SetOrder(1);
  ASSERT_TRUE(w.SetFilter("AMT >= 2"));
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  EXPECT_EQ(RowCodes(), (Strings{"A2", "B1", "C1"}));

  // The text does not compile, so SetFilter returns false and leaves both the old text and the on
  // flag in force.
  EXPECT_FALSE(w.SetFilter("AMT >= ("));
  EXPECT_TRUE(w.m_filterOn);
  EXPECT_EQ(w.m_filterText, "AMT >= 2");
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  EXPECT_EQ(RowCodes(), (Strings{"A2", "B1", "C1"}));

  // Fails at run time: one message, then no record passes.
  ASSERT_TRUE(w.SetFilter("NOSUCHFIELD > 1"));
  // Cleared so that the count covers this reload alone: four records are tried, yet one message is
  // expected.
  ui_->ClearRecords();
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  EXPECT_EQ(w.GetRowCount(), 0);
  EXPECT_EQ(ui_->messages.size(), 1u);
  EXPECT_TRUE(w.m_filterOn);
  EXPECT_TRUE(w.SetFilter(""));
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  EXPECT_EQ(w.GetRowCount(), 4);
}

TEST_F(TblWndTest, BehaviourThatLoadsRowsGivesExactlyTheRecordsItStandsOn) {
  CDbTable& t = MakeBase(kFive);
  CTblWnd& w = MakeWindow();
  t.SetOrder(1);
  Behaviour().m_loadRows = true;
  // LoadRow stands the base on record 4 (C1), then 2 (A2). The rows keep that sequence although
  // order 1 would put A2 first, and the total is 4.50 + 2.00.
  Behaviour().load = {4, 2};
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  EXPECT_EQ(RowCodes(), (Strings{"C1", "A2"}));
  EXPECT_DOUBLE_EQ(Total(), 6.5);
}

TEST_F(TblWndTest, RefusedReloadKeepsItsRowsAndLoadingMoreStillWorks) {
  CDbTable& t = MakeBase(kFive);
  CTblWnd& w = MakeWindow();
  t.SetOrder(1);
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  // With a fifth record waiting, a reload that went ahead in spite of the refusal would show 5
  // rows instead of 4.
  AppendElsewhere("D1", "1");
  // In each pass exactly one of the two questions refuses: first CanReload, then BeforeReload.
  // Either way the view must be left unlocked.
  for (bool beforeReload : {false, true}) {
    Behaviour().canReload = beforeReload;
    Behaviour().beforeReload = !beforeReload;
    EXPECT_FALSE(w.Reload(nullptr, false, false));
    EXPECT_EQ(w.GetRowCount(), 4);
    EXPECT_TRUE(w.m_rowsLoaded);
    EXPECT_EQ(view_.lockCount, 0);
  }
  w.SetCurrentRow(3);
  // Five rows are asked for and one is there, so 1 is returned. BeforeReload still answers false
  // here, which does not hold up loading more.
  EXPECT_EQ(w.LoadMoreRows(5), 1);
  EXPECT_EQ(RowCodes().back(), "D1");
}

TEST_F(TblWndTest, PrepareForAnAutomaticChoiceKeepsItOnlyForExactlyOneRow) {
  CDbTable& t = MakeBase(kFive);
  t.SetOrder(1);
  CTblWnd& w = MakeWindow();
  // "C" matches C1 alone, so the automatic choice stands; "A" matches A1 and A2, so Prepare takes
  // it back.
  for (auto [start, keep] : {std::pair{"C", true}, std::pair{"A", false}}) {
    w.m_forChoice = w.m_autoChoice = true;
    w.m_startKey = CValue(start);
    ASSERT_TRUE(w.Prepare(0));
    EXPECT_EQ(w.m_autoChoice, keep) << start;
  }
}

TEST_F(TblWndTest, NoColumnsGiveOneEmptyColumnAndAllHiddenShowTheFirst) {
  MakeBase(kFive);
  CTblWnd& w = MakeWindow();
  // The real columns are set aside for the second half, where hiding all of them must bring the
  // first one back.
  std::vector<CColumn> kept = std::move(w.m_columns);
  w.m_columns.clear();
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  ASSERT_EQ(w.GetColumnCount(), 1);
  EXPECT_EQ(w.m_columns[0].m_type, 'X');
  EXPECT_EQ(w.m_columns[0].m_width, 2);
  EXPECT_TRUE(w.m_columns[0].m_fixed);

  w.m_columns = std::move(kept);
  for (CColumn& c : w.m_columns) c.m_included = false;
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  EXPECT_TRUE(w.m_columns[0].m_included);
  EXPECT_EQ(w.m_visibleColumns, 1);
  EXPECT_EQ(w.m_curCol, 0);
}

TEST_F(TblWndTest, ArrayStartRestoresRowColumnAndTopRow) {
  CDbTable& t = MakeBase(kFive);
  t.SetOrder(1);
  CTblWnd& w = MakeWindow();
  // Builds the array form of a start: element 0 is the key, 1 the row, 2 the column, 4 the top
  // row. A negative keep leaves out element 5 altogether, giving five elements instead of six.
  auto start = [](int row, int col, int top, int keep) {
    CValue a;
    a.MakeArray(keep < 0 ? 5 : 6);
    *a.ArrayItem(0) = CValue("");
    *a.ArrayItem(1) = CValue(row);
    *a.ArrayItem(2) = CValue(col);
    *a.ArrayItem(4) = CValue(top);
    if (keep >= 0) *a.ArrayItem(5) = CValue(keep != 0);
    return a;
  };
  CValue s = start(2, 2, 1, 1);
  view_.ClearRecords();
  ASSERT_TRUE(w.Reload(&s, false, false));
  EXPECT_EQ(w.m_curRow, 2);
  EXPECT_EQ(w.m_curCol, 2);
  EXPECT_TRUE(view_.Called("top 1"));
  view_.ClearRecords();
  // Four rows are loaded, so row 9 becomes 3.
  s = start(9, 1, 1, 0);  // element 5 false: the top row is not kept; the row is clamped
  ASSERT_TRUE(w.Reload(&s, false, false));
  EXPECT_EQ(w.m_curRow, 3);
  EXPECT_FALSE(view_.Called("top 1"));

  // A restored column that is now hidden: to the right, else to the left.
  w.m_columns[1].m_included = false;
  s = start(0, 1, 0, -1);
  ASSERT_TRUE(w.Reload(&s, false, false));
  EXPECT_EQ(w.m_curCol, 2);
  w.m_columns[2].m_included = false;
  w.m_columns[1].m_included = true;
  // Column 2 is hidden and has nothing to its right, so the search turns left and finds column 1.
  s = start(0, 2, 0, -1);
  ASSERT_TRUE(w.Reload(&s, false, false));
  EXPECT_EQ(w.m_curCol, 1);
}

TEST_F(TblWndTest, EscStopsTheReadAfterAHundredRowsAndIdleStepsLoadTheRest) {
  Rows rows;
  // Codes 1000 to 1129 fill the four characters of CODE, so key order is also the order of
  // writing.
  for (int i = 0; i < 130; ++i) rows.push_back({std::to_string(1000 + i), "1", ""});
  CDbTable& t = MakeBase(rows);
  t.SetOrder(1);
  CTblWnd& w = MakeWindow();
  w.m_footShown = true;
  // The key is queued before the reload, which still returns true with the first 100 rows and
  // leaves the other 30 to idle steps.
  ui_->pendingKeys.push_back(plat::kVkEscape);
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  EXPECT_EQ(w.GetRowCount(), 100);
  EXPECT_TRUE(w.m_idleLoading);
  // Idle steps move the base to read new records; afterwards both the current row and the base's
  // record must be back at row 5.
  w.SetCurrentRow(5);
  view_.ClearRecords();
  int steps = 0;
  while (w.LoadIdleRecord() && steps < 1000) ++steps;
  EXPECT_EQ(w.GetRowCount(), 130);
  EXPECT_FALSE(w.m_idleLoading);
  EXPECT_EQ(w.m_curRow, 5);
  EXPECT_EQ(t.GetRecNo(), w.m_rows[5].m_recNo);
  // One grow call for each row added while idle: 130 - 100 = 30.
  EXPECT_EQ(std::count(view_.calls.begin(), view_.calls.end(), "grow"), 30);
  EXPECT_DOUBLE_EQ(Total(), 130.0);
}

TEST_F(TblWndTest, LastRowOfASharedBaseLoadsWhatAnotherStationAppended) {
  CDbTable& t = MakeBase(kFive);
  t.SetOrder(1);
  CTblWnd& w = MakeWindow();
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  w.GoLastRow();
  // On the last row MoveDown first looks for new records. When it finds one it returns true but
  // stays on row 3, and a second call makes the move.
  EXPECT_FALSE(w.MoveDown());  // nothing more: false, the row kept
  EXPECT_EQ(w.m_curRow, 3);

  AppendElsewhere("D1", "5");
  EXPECT_TRUE(w.MoveDown());  // loaded, not moved
  EXPECT_EQ(w.m_curRow, 3);
  EXPECT_EQ(w.GetRowCount(), 5);
  EXPECT_TRUE(w.MoveDown());
  EXPECT_EQ(w.m_curRow, 4);
  EXPECT_DOUBLE_EQ(Total(), 15.5);

  // PageDown with rows ending above the last visible row asks for the rest
  // and lands on the last row loaded.
  view_.visibleRows = 10;
  // Five rows from top row 0 end above the tenth visible line, so PageDown loads D2 and D3 and
  // lands on index 6 of 7 rows.
  view_.topRow = 0;
  AppendElsewhere("D2", "1");
  AppendElsewhere("D3", "1");
  w.SetCurrentRow(0);
  w.PageDown();
  EXPECT_EQ(w.GetRowCount(), 7);
  EXPECT_EQ(w.m_curRow, 6);
}

TEST_F(TblWndTest, RecordDeletedElsewhereIsDroppedWithExactlyItsValues) {
  CDbTable& t = MakeBase(kFive);
  t.SetOrder(1);
  CTblWnd& w = MakeWindow();
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  {
    CDbTable other;
    ASSERT_NE(other.Open(Path("T"), "T2", true, false, 1), 0);
    // Record 1 is row 2 in key order. Making that row current is what finds the record gone; its
    // 3.00 leaves the total, 10.50 - 3.00 = 7.50.
    other.GoTo(1);  // B1, 3.00
    ASSERT_TRUE(other.Delete());
    other.Close();
  }
  // The second opening changed the selected base, so this one is selected again before the window
  // uses it.
  t.Select();
  w.SetCurrentRow(2);
  EXPECT_EQ(RowCodes(), (Strings{"A1", "A2", "C1"}));
  EXPECT_DOUBLE_EQ(Total(), 7.5);
  EXPECT_TRUE(view_.Called("post 32997"));
}

TEST_F(TblWndTest, AppendRecordsAddsTheRowsInScopeAsOneBlockInKeyOrder) {
  CDbTable& t = MakeBase({{"A1", "1", ""}, {"A4", "2", ""}, {"A2", "3", ""}, {"B1", "4", ""},
                          {"A3", "5", ""}});
  t.SetOrder(1);
  CTblWnd& w = MakeWindow();
  w.m_pTable->Select();
  // Only A1 and A4 first: A2 and A3 come in later as a block.
  ASSERT_TRUE(w.SetFilter("CODE = 'A1' .OR. CODE = 'A4'"));
  CValue start("A");
  ASSERT_TRUE(w.Reload(&start, false, false));
  // Clearing the filter does not reload: the rows stay A1 and A4, but A2 and A3 can now pass.
  ASSERT_TRUE(w.SetFilter(""));
  EXPECT_EQ(RowCodes(), (Strings{"A1", "A4"}));
  w.m_keepPosition = false;
  // Record 4 is B1, outside the scope "A", and is left out while the call still succeeds. Records
  // 3 and 5 go between A1 and A4, the current row becomes the first of them, and the total is 1 +
  // 3 + 5 + 2 = 11.
  ASSERT_TRUE(w.AppendRecords({CRowEntry(3), CRowEntry(4), CRowEntry(5)}));
  EXPECT_EQ(RowCodes(), (Strings{"A1", "A2", "A3", "A4"}));
  EXPECT_EQ(w.m_curRow, 1);
  EXPECT_DOUBLE_EQ(Total(), 11.0);
  EXPECT_TRUE(w.m_keepPosition);
  EXPECT_TRUE(w.m_modified);
}

TEST_F(TblWndTest, BusyScopesNestAndBeginBusyTellsTheStatusBar) {
  MakeBase(kFive);
  CTblWnd& w = MakeWindow();
  {
    // Both scopes lock the view, but the one begun with true alone accounts for the wait and the
    // status text. The view is painted once the locks are gone.
    auto outer = w.BeginBusy(true);
    auto inner = w.BeginBusy(false);
    EXPECT_EQ(view_.lockCount, 2);
    EXPECT_EQ(host_->waitDepth, 1);
    EXPECT_EQ(host_->statusText, plat::LoadString(786));
  }
  EXPECT_EQ(view_.lockCount, 0);
  EXPECT_EQ(host_->waitDepth, 0);
  EXPECT_EQ(view_.calls.back(), "paint");
  // A view that goes while a scope lives is not unlocked afterwards.
  auto scope = w.BeginBusy(false);
  // The lock count staying at 1 shows that the ended scope did not touch the detached view.
  w.SetGridView(nullptr);
  scope.reset();
  EXPECT_EQ(view_.lockCount, 1);
}
