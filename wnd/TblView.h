#pragma once
// CTblView: the grid that shows a table window, as plain state and rules:
// the heights, the column positions, the layout, the scroll ranges, the
// cache of the visible rows' texts and the paint lock. It implements the
// window's grid port and reaches its widget through ITblViewWidget; the
// widget only paints what the view holds and forwards input.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "platform/GridView.h"
#include "platform/Rect.h"

class CTblWnd;

class CCellCombo;
class CCellEdit;
class CFrame;

// Cursor shapes over the grid.
inline constexpr int kCursorArrow = 0;
inline constexpr int kCursorSizeWE = 1;
inline constexpr int kCursorSizeNS = 2;

// How the quick-search bar closed: the key (0 for Esc or a failed search)
// with its Ctrl and Shift states.
struct QuickSearchEnd {
  int key = 0;
  bool ctrl = false;
  bool shift = false;
};

// What the view asks of the widget that shows it.
struct ITblViewWidget {
  virtual ~ITblViewWidget() = default;
  virtual plat::Rect ClientRect() = 0;
  virtual int ScrollBarExtent() = 0;
  virtual void Invalidate(const plat::Rect& rect) = 0;
  virtual void InvalidateAll() = 0;
  virtual void RepaintNow() = 0;
  // A bar's range 0..max with its page; disableNoScroll keeps a bar without
  // range shown and disabled, else such a bar hides.
  virtual void SetScrollRange(bool vertical, int max, int page, bool disableNoScroll) = 0;
  virtual void SetScrollPos(bool vertical, int pos) = 0;
  virtual void SetCursorShape(int shape) = 0;
  // Commands to the view itself (through the widget's queue or at once),
  // and posted to the frame; a key posted to the view or to its editor.
  virtual void PostViewCommand(int command) = 0;
  virtual void SendViewCommand(int command) = 0;
  virtual void PostFrameCommand(int command) = 0;
  virtual void PostKeyToView(int key) = 0;
  virtual void PostKeyToEditor(int key) = 0;
  // The value editor over rect: its model, owned by the editor, which the
  // view sets up before ShowValueEditor shows the model's text; null when
  // it cannot be made.
  virtual CCellEdit* OpenValueEditor(const plat::Rect& rect, bool multiLine, bool password) = 0;
  virtual void ShowValueEditor(bool selectAll) = 0;
  // The text the value editor holds now.
  virtual std::string ValueEditorText() = 0;
  // The code list over rect (height: the dropped list's), dropped down,
  // with selection chosen; null when it cannot be made.
  virtual CCellCombo* OpenCodeList(const plat::Rect& rect, int height,
                                   const std::vector<std::string>& texts, int selection) = 0;
  virtual int CodeListSelection() = 0;  // -1 without a choice
  // Closes both editors; they are deleted once their handlers have returned.
  virtual void CloseEditor() = 0;
  virtual void FocusView() = 0;
  virtual void FocusEditor() = 0;
  // Runs the quick-search bar modally with its bottom-right corner on
  // cell's bottom-right corner.
  virtual QuickSearchEnd RunQuickSearch(const plat::Rect& cell) = 0;
};

class CRowSlot {
 public:
  CRowSlot() = default;
  virtual ~CRowSlot() = default;
  // Scrolling moves slots with their texts: moves, never copies.
  CRowSlot(CRowSlot&&) noexcept = default;
  CRowSlot& operator=(CRowSlot&&) noexcept = default;
  CRowSlot(const CRowSlot&) = default;
  CRowSlot& operator=(const CRowSlot&) = default;
  bool m_valid = false;
  bool m_deleted = false;
  std::vector<std::string> m_texts;
};

class CRowCache {
 public:
  virtual ~CRowCache() = default;
  void SetSlotCount(int count);
  void InvalidateFrom(int slot);
  // A negative row means the window's current row.
  void InvalidateRow(int row);
  // Moves the slots that stay in view when the first row moves.
  void FollowFirstRow(int firstRow);
  // Fills the slots not valid; skipFill keeps the texts as they are.
  void Refresh(int firstRow);
  void FillFrom(int row);
  const CRowSlot* Slot(int row) const;

  bool m_refreshed = false;
  int m_columnCount = 0;
  int m_firstRow = 0;
  CTblWnd* m_pWnd = nullptr;
  std::vector<CRowSlot> m_slots;

 private:
  void FillSlot(CRowSlot& slot, int row);
};

class CTblView : public plat::IGridView {
 public:
  CTblView(CTblWnd* window, ITblViewWidget* widget, plat::IFontMetrics* metrics);
  ~CTblView() override;

  // ---- the grid port -----------------------------------------------------------
  void RaisePaintLock() override;
  void LowerPaintLock() override;
  bool IsBusy() override { return m_paintLock > 0; }
  void InvalidateRowsFrom(int row) override;
  void InvalidateRow(int row) override { m_cache.InvalidateRow(row); }
  void InvalidateCurrentRow() override { m_cache.InvalidateRow(-1); }
  void PostViewCommand(int command) override;
  void SendViewCommand(int command) override;
  int GetTopRow() override { return m_topRow; }
  void SetTopRow(int row) override { m_topRow = row < 0 ? 0 : row; }
  int GetVisibleRows() override { return m_visibleRows; }
  void GrowScrollRange() override;
  void InvalidateFooter() override;
  void NotifyResized() override;
  void EnsureVisible() override;
  void RedrawNow() override;
  void SetViewFont(const plat::LogFont& font) override;
  plat::Rect GetContentRect() override;
  bool EditWithCombo() override;
  bool EditWithEdit() override;
  void CancelEdit() override;
  bool IsEditorClosing() override { return m_cancelling; }
  void EditorCopy() override;
  void EditorPaste(std::string_view text) override;
  void OnWindowGone() override;

  // The frame that shows the view, null while none does.
  CFrame* GetParentWnd() const;
  // The view's own commands (32997, 32995, 32996, 32994, 32895); false for
  // any other.
  bool OnCommand(int command);
  void OnAcceptEdit();
  void OnCancelEdit();
  void OnRedrawRow();
  void OnQuickSearch();
  // The document changed: totals recomputed, everything repainted.
  void OnUpdate();
  // The current cell in client coordinates, less the column's band.
  plat::Rect GetCellRect() const;

  // ---- layout --------------------------------------------------------------------
  // Returns the footer height; measures with the window's font when font is null.
  int MeasureRows(int& rowHeight, const plat::LogFont* font, int* headerHeight);
  int SetViewFont(const plat::LogFont& font, bool force, bool grow);
  void OnInitialUpdate();
  void OnRelayout();
  void OnSize();
  void RecalcLayout();
  void UpdateScrollRanges(int width, int height);
  int ColumnWidth(int column) const;
  int FixedWidth();
  int RightEdge() const;
  int RightOfColumn(int column) const;
  int ColumnAt(int x) const;
  void EnsureVisible(int row, int column, bool invalidate);
  void InvalidateMoves(int previousTop, int previousFirstScrolled);
  void FreezePaint();
  void PaintIfPending();
  // The texts a paint shows, the cache refreshed unless frozen.
  void PrepareAll();
  // The row height in force, at least one pixel.
  int LineHeight() const;
  // The columns a paint shows, in display order (the fixed ones, then from
  // the first scrolled one up to the data right), with their edges.
  struct ShownColumn {
    int column;
    int left;
    int right;
  };
  std::vector<ShownColumn> ShownColumns() const;
  // Whether the whole current row shows as the cursor (no current cell).
  bool RowCursorMode() const;
  // The font text of the window made the view's font; the always-shown bar
  // shows from the start.
  void OnCreate();

  // ---- input -------------------------------------------------------------------------
  // -3 below the rows; column -1 over the marker column.
  void HitTest(int x, int y, int& row, int& column) const;
  // Drag kinds: 1 column width, 2 header height, 3 footer height, 6 row
  // height; false when no border is under the point.
  bool BorderHitTest(int x, int y, int& kind, int& edge) const;
  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnLButtonDblClk(int x, int y);
  void OnHeaderDblClk(int column);
  void OnContextMenu();
  // The widget goes: the window forgets the view, a drag ends.
  void OnDestroy();
  // Whether the paint shows the rubber line of a drag, and where.
  bool RubberLine(plat::Rect& line) const;
  void OnVScroll(int code, int pos);
  void OnHScroll(int code, int pos);
  bool OnKeyDown(int key, bool ctrl, bool shift);
  bool OnChar(char ch);
  // The focus: leaving it holds painting back; its return lets go of what
  // the leaving raised, frozen or not.
  void OnKillFocus();
  void OnSetFocus();

  // ---- fields ------------------------------------------------------------------------
  bool m_keepTopRow = false;
  bool m_cancelling = false;
  int m_paintLock = 0;
  CCellEdit* m_pEdit = nullptr;    // owned by its widget
  CCellCombo* m_pCombo = nullptr;  // owned by its widget
  plat::LogFont m_font;
  CTblWnd* m_pWnd;
  int m_avgCharWidth = 0;
  int m_rowHeight = 0;
  int m_footHeight = 0;
  int m_headHeight = 0;
  bool m_markerShown = false;
  short m_hMargin = 3;
  short m_vMargin = 2;
  plat::Rect m_client;
  plat::Rect m_data;
  int m_fixedWidth = 0;
  int m_firstScrolled = 0;
  int m_topRow = 0;
  int m_visibleRows = 1;
  bool m_firstUpdate = true;
  bool m_settingRanges = false;
  bool m_fullPaintPending = false;
  bool m_frozen = false;
  int m_vMax = 0;
  int m_hMax = 0;
  bool m_lockedByFocus = false;
  bool m_openingEditor = false;
  int m_dragKind = 0;
  int m_dragEdge = 0;
  int m_dragColumn = 0;
  int m_lastX = 0;
  int m_lastY = 0;
  CRowCache m_cache;
  std::uint32_t m_btnFace = 0;
  std::uint32_t m_btnShadow = 0;
  std::uint32_t m_btnHighlight = 0;
  std::uint32_t m_btnText = 0;
  // The column that was current when the edit began: accepted text goes there.
  int m_editColumn = 0;

 private:
  bool Editing() const { return m_pEdit || m_pCombo; }
  // One line of text with its margins: the least a row is high.
  int OneLineHeight() const;
  // Keeps x, y inside the client area, and for a column or row drag right
  // of the column's left edge or below the row's top plus one line.
  void ClampToDrag(int& x, int& y) const;
  // Opens the editor again after a store refused what it accepted.
  void ReopenEditor(const std::string& text, int choice);
  void PageLeft();
  void PageRight();
  ITblViewWidget* m_pWidget;
  plat::IFontMetrics* m_pMetrics;
};

inline constexpr int kCmdQuickSearch = 32895;

// Scroll codes of the bars.
inline constexpr int kSbLineUp = 0;
inline constexpr int kSbLineDown = 1;
inline constexpr int kSbPageUp = 2;
inline constexpr int kSbPageDown = 3;
inline constexpr int kSbThumbPosition = 4;
inline constexpr int kSbThumbTrack = 5;
inline constexpr int kSbTop = 6;
inline constexpr int kSbBottom = 7;
inline constexpr int kCmdWindowMenu = 32813;
