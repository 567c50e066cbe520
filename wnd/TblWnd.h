#pragma once
// CTblWnd: the window object of the table windows (kinds 2 and 3). Its rows
// are the records of its base, or the elements of its value array; its
// columns come from the columns register, owned by value in register order.
// Heights are tenths of a millimetre until the window is scaled, then pixels.
//
// What it keeps true:
// - The rows, the summed columns and the three totals arrays are rebuilt
//   together by Reload; between reloads every row added or dropped goes
//   through the totals (UpdateTotals), so the footers always show the sums
//   of the rows present (of the selected rows while there is a selection).
// - While the key scope is active every row matches the scope key; a row
//   that stops matching (a store, another station) leaves the rows.
// - A store opens its bracket only when no store runs, and the same call
//   closes it on every path: nested stores (a column's code storing into
//   others) adjust the totals and the key order once, for the outer store.
// - Reading rows shows deleted records only through a guard that puts the
//   engine's hiding of deleted records back on every path out.
// - The view is the grid port, null while no frame shows the window; every
//   operation works without it (pages and refreshes then do nothing).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodeArray.h"
#include "core/Value.h"
#include "platform/GridView.h"
#include "platform/Rect.h"
#include "wnd/Column.h"
#include "wnd/PrintParams.h"
#include "wnd/RowEntry.h"
#include "wnd/WndBase.h"
#include "wnd/WndState.h"

class CTblWnd : public CWndBase {
 public:
  CTblWnd(int number = 0, int kind = 2) : CWndBase(number, kind) {}
  ~CTblWnd() override;

  // ---- the slots of the window object --------------------------------------
  void InvalidateCurrentRow() override;
  int LoadMoreRows(int n) override;
  void ShowWindowMenu() override;
  void OnPopupCommand(int id) override;
  bool IsCellEditable() override;
  // The description with the bands, heights and columns; the layout with
  // the changed columns; the window's blocks with every column's.
  bool LoadDescription(bool noOpen) override;
  bool SaveLayout(bool noOpen) override;
  void ResetCode() override;
  bool Prepare(int mode) override;
  bool Reload(const CValue* start, bool keepPosition, bool runInit) override;
  bool HasRows() override;
  void GetContentRect(plat::Rect& out) override;
  std::unique_ptr<CBusyScope> BeginBusy(bool withWait) override;
  void Refresh(bool redrawNow, bool applyFont) override;
  int GetPosTotal() override { return GetRowCount(); }
  bool MoveLeft() override;
  bool MoveRight() override;
  bool MoveUp() override;
  bool MoveDown() override;
  void GoFirstRow() override;
  void GoLastRow() override;
  int SetCurrentRow(int row) override;
  void GoLineStart() override;
  void GoLineEnd() override;
  void PageUp() override;
  void PageDown() override;
  bool IsRowSelected(int row) override;
  void SelectRow(int row) override;
  void UnselectRow(int row) override;
  void SelectAll() override;
  void UnselectAll() override;
  int GetRowRecNo(int row) override;
  void GetCopyText(std::string& out) override;
  void PasteText(const std::string& text) override;
  void EditValue(bool clear) override;
  void EndEdit() override;
  bool AddRows(int count, bool duplicate, bool insert, bool paste) override;
  int ForEachSelectedRow(CRowFunc function) override;
  bool DeleteCurrentRow(int* row, int* count) override;
  int GetRowCount() override { return static_cast<int>(m_rows.size()); }
  void GetRowValues(CValue& out) override;
  bool GoIn() override;
  bool GoOut() override;
  bool GetCaption(std::string& out, int flag) override;
  bool Build(bool start) override;
  int SaveLevel(int n) override;
  void RestoreLevel(int n) override;
  void ClearLevels() override;
  int GetLevelCount() override { return static_cast<int>(m_savedStates.size()); }
  bool FindValue(const std::string& text, bool forward, bool ignoreCase, int* position) override;
  bool ReplaceValue(const std::string& find, const std::string& replace, bool ignoreCase,
                    int* position) override;
  bool EditColumns() override;
  void RenumberRows() override;
  void DrawGrid(plat::ISurface& dc, const plat::Rect& area, const CPrintParams& p,
                bool skipOnly) override;
  short SetPrintScale(double factor) override;

  // ---- rows (TblWndRows.cpp) -----------------------------------------------
  // n is -1, 0 or +1: moves the base inside the key scope and the window
  // filter; false at the end, the beginning or the scope's edge.
  bool SkipRecords(int n);
  // Whether the base's current record passes the window filter.
  bool CheckFilter();
  // Compiles text as the window filter (empty: off). A text that does not
  // compile keeps the previous filter and gives false.
  bool SetFilter(const std::string& text);
  // Positions the base on the current row's record, drops it when another
  // station deleted it, and on a shared base loads up to loadMore further
  // rows; returns how many rows were loaded.
  int GoToCurrentRecord(int loadMore);
  // Appends the base's current record as a row, unless the view behaviour
  // refuses it; the current row moves one on.
  bool AppendCurrentRecord(bool reformat);
  // One step of the loading while idle; returns whether more is to load.
  bool LoadIdleRecord();
  // Whether the base's current record belongs to the window.
  bool RowFitsScope(bool checkBaseFilter);
  // Appends the rows of list that belong to the window, as one block in key
  // order with the first of them current.
  bool AppendRecords(const std::vector<CRowEntry>& list);
  // Attaches an open base.
  void SetTable(CDbTable* base);
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  // The element of the value array that the current row shows, or null.
  CValue* CurrentRowValue();
  // Attaches the view of the window's frame (null when it goes).
  void SetGridView(plat::IGridView* view) { m_pGrid = view; }
  plat::IGridView* GetGridView() const { return m_pGrid; }

  // ---- totals (TblWndTotals.cpp) -------------------------------------------
  // Modes: 0 reset the selection totals, 1 add the current row, 2 take the
  // remembered values off, 3 remember the current row's values, 4 add the
  // difference since 3, 5 only the footers. False without sums.
  bool UpdateTotals(int mode, bool reformat = false, bool selectionOnly = false);
  // The value of a column (negative: the current one) in the current row;
  // empty out of range or without rows.
  void GetColumnValue(CValue& out, int column);
  // A column's sum (of the selection when there is one), 0 when the column
  // is not summed; returns the column index used.
  int GetColumnTotal(CValue& out, int column, bool visibleOrdinal);
  void GetColumnTotalText(std::string& out, int column, bool visibleOrdinal);

  // ---- navigation and cells (TblWndNav.cpp) ---------------------------------
  int ColumnToVisible(int column) const;
  int VisibleToColumn(int ordinal) const;
  int FindColumn(std::string_view name) const;
  void CalcFrameRect(plat::Rect& rect);

  // ---- editing (TblWndEdit.cpp) --------------------------------------------
  bool SetColumnValue(int column, const CValue& value, bool clearing, bool validate);
  bool SetColumnText(int column, const std::string& text, bool clearing, bool validate);

  // ---- rows added and deleted (TblWndAdd.cpp) -------------------------------
  bool AddRow(bool duplicate, bool insert, bool paste);
  // Removes the block at the current row (at least one row), taking its
  // values off the totals.
  void DropCurrentRows();
  // Moves the block at the current row to its place in key order.
  bool ReorderCurrentRows();
  bool RecallRow(int* row);
  bool IsRowDeleted(int row);

  // ---- selection and copy (TblWndSelect.cpp) --------------------------------
  int CopySelectedRows(std::string& out);

  // ---- quick search (TblWndSearch.cpp) --------------------------------------
  // Extends the typed-search text by ch (or its other letter case) and
  // makes current the next loaded row whose record's key begins with the
  // scope key and that text. False without a match (the row stays) and once
  // the text is as long as the key.
  bool TypeSearch(char ch);

  // ---- tree levels (TblWndLevels.cpp) ----------------------------------------
  // A tree window goes into the current node (its children become the
  // rows) and back out to the parent level, which comes back with its row,
  // column and top row. Each level entered is one entry of the level path:
  // [parent's scope key, parent's row, column, node caption, top row, keep top].
  bool EnterChildLevel();
  bool LeaveChildLevel();
  // "1.2.3": the parent rows of the path levels from fromDepth on, then row
  // (the current row when negative), each counted from 1.
  void GetRowNumberText(std::string& out, int row, int fromDepth);
  // The level stack of a walk: the rows, sums, scope key, path and row.
  void PushLevel();
  void PopLevel();

  // ---- print walks (TblWndWalk.cpp) ----------------------------------------
  // Build(true) starts a walk over the rows (the selected rows only, when
  // there is a selection), down the tree levels when Is_Tree asks, through
  // the inner window's rows of each row when Print_Nxt asks, and through
  // the additional window's rows; Build(false) steps. Both are true while
  // the walk stands on a row. In_Nxt and In_Dop mirror where it stands.
  // The steps return true when the master window is to advance.
  bool WalkStepAdditional();
  bool WalkStepInner();
  bool NextTreeRow();
  // A simple walk over the selected rows, or over all rows.
  void FirstIterRow();
  bool NextIterRow();
  // The walk's position; a saved state never changes the walk.
  void SaveState(CWndState& out);
  void RestoreState(const CWndState& in);
  // The cell of the window the walk stands in; "" at its end.
  void GetCellText(std::string& out, int column, bool step, bool visibleOrdinal);
  // Returns the column index used.
  int GetCellValue(CValue& out, int column, bool visibleOrdinal);

  // ---- search, filter, columns, order (TblWndFind.cpp, TblWndFilter.cpp,
  // TblWndOrder.cpp) ---------------------------------------------------------
  // Sets the base's filter to text; null asks the user (the last text of
  // the run offered), "" removes it. In a view-only window the filter runs
  // in the built-ins' restricted mode.
  void AskFilter(const char* text);
  // Fixes the columns up to the count-th shown one after column 0; a
  // negative count asks the user.
  void AskFixedColumns(int count);

  // ---- export and printing (TblWndExport.cpp, TblWndPrint.cpp) ---------------
  // Writes the walk's rows into a new DBF file the user names.
  bool ExportDbf();
  // The width of the shown columns (column 0 only with a display block).
  int GetTableWidth();
  // Draws one line of the grid: kind 0 a row of the walk, 1 the header,
  // 2 the footer.
  void DrawGridLine(plat::ISurface& dc, int kind, const plat::Rect& line, const CPrintParams& p);

  // ---- data ----------------------------------------------------------------
  std::vector<CValue> m_levelPath;
  std::vector<CLevelState> m_levels;
  std::vector<CWndState> m_savedStates;
  std::vector<int> m_selectedRows;  // of the walk, in row order
  int m_tableWidth = 0;
  std::int16_t m_printRowHeight = 0;
  std::int16_t m_printHeadHeight = 0;
  std::int16_t m_printFootHeight = 0;
  bool m_treeWalk = false;
  bool m_printInner = false;
  bool m_addActive = false;
  // Element i is the row with record number i, itself an array of column
  // values.
  CValue m_values;
  CValue m_scopeKey;  // the start key in force; empty without a key scope
  CCodeArray m_filterCode;
  plat::IGridView* m_pGrid = nullptr;  // not owned
  std::vector<CRowEntry> m_rows;
  std::vector<CColumn> m_columns;
  std::vector<short> m_sumColumns;  // indexes of the summed columns
  std::vector<double> m_totals;
  std::vector<double> m_selTotals;
  std::vector<double> m_remembered;
  // The windows a walk stands in (set by the tree levels and print walks).
  CTblWnd* m_pInnerWnd = nullptr;
  CTblWnd* m_pAddWnd = nullptr;
  std::string m_filterText;
  std::string m_typedSearch;  // what the quick search has typed so far
  bool m_letterSearch = false;        // typing in the grid starts the quick search
  bool m_quickSearchRunning = false;
  std::int16_t m_headHeight = 0;  // W_HEADH
  std::int16_t m_footHeight = 0;  // W_FOOTH
  std::int16_t m_rowHeight = 0;   // W_ROWH
  std::int16_t m_firstEnterable = 0;
  std::int16_t m_blockCount = 0;  // rows that move or go together; 0 means one
  // The column whose value or text is being computed or stored.
  std::int16_t m_colInWork = 0;
  std::int16_t m_orderField = -1;  // -1: the field N_PP
  std::int16_t m_keyField = -1;
  std::int16_t m_fixedColumns = 0;
  std::int16_t m_visibleColumns = 0;
  std::int16_t m_iterIndex = -1;
  // Rows that an operation on one row changed and that stay visible (the
  // journal's move of an operation), for the view behaviour to read.
  int m_changedRows = 0;
  std::uint8_t m_addWndNumber = 0;
  bool m_recordCheckRunning = false;
  // Set by a view behaviour during a store to skip what follows the store.
  bool m_storeNoFollowUp = false;
  bool m_totalsRunning = false;
  bool m_baseFiltered = false;  // the base's own filter is on
  bool m_idleLoading = false;
  bool m_filterOn = false;
  bool m_footShown = false;  // W_ISFOOT
  bool m_headShown = false;  // W_ISHEAD
  bool m_showDeleted = false;
  bool m_cursorShown = false;
  // Column 1 takes its width, decimals and type from the current record of
  // a field-format base.
  bool m_typedColumn1 = false;
  bool m_tree = false;
  bool m_appendRows = true;     // App: a new record gets a row
  bool m_deleteRecords = true;  // DEL: deleting a row deletes its record
  bool m_oneRowPerKey = false;
  bool m_rowsLoaded = false;
  bool m_hasSums = false;
  bool m_storeRunning = false;
  bool m_keyScope = false;
  bool m_rowsAreRecords = false;
  bool m_insideInner = false;  // a walk stands in the inner window
  bool m_insideAdd = false;    // a walk stands in the additional window

 private:
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  bool ValidRow(int row) const { return row >= 0 && row < RowCount(); }
  CRowEntry& Row(int row) { return m_rows[static_cast<std::size_t>(row)]; }
  bool ColumnShown(int column) const;
  // The window whose totals the footers of a walk show.
  CTblWnd* TotalsSource();
  // Reads the rows of the base from where the load stands (Reload).
  void ReadRecords();
  // Stands on the first record of the window; false when there is none.
  bool SeekFirstRecord();
  void PositionAfterReload(const CValue& start, bool keepPosition, int row, int column, int top);
  // Removes the row entry at row, shifting the element numbers of the rows
  // below for a window fed by its value array.
  void RemoveRowEntry(int row);
  void UndoNewRow(bool appended, bool rowAdded, long record, int element, int oldRow);
  bool RunWindowBlock(CCodeArray& code, CValue* a2);
  // The walk's parts.
  bool StartWalk();
  void AdvanceWalk();
  void TakeLevel(const CLevelState& level);
  CLevelState CurrentLevel() const;
  void CloseWalkWindow(CTblWnd*& window, bool& inside);
  // Whether node is the key of this level or of a level above.
  bool LeadsBack(std::string_view node) const;
  bool m_adding = false;
};
