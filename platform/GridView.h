#pragma once
// The port through which a table window reaches the grid that shows it. The
// model never sees the widget: it asks and tells through this interface, and
// the grid's view implements it. A window holds a pointer to its view, null
// while no frame shows it.
//
// The paint lock is a count kept by the view, so that busy scopes nest:
// raising it finishes a pending full paint and then stops the row cache from
// refreshing; lowering it to 0 paints what was held back. The view counts as
// busy while the count is above 0.
#include <string_view>

#include "platform/Font.h"
#include "platform/Rect.h"

namespace plat {

// Commands of the grid view.
inline constexpr int kCmdGridRelayout = 32997;   // relayout and show the rows again
inline constexpr int kCmdGridRedrawRows = 32994;  // redraw the rows (and the footer)

struct IGridView {
  virtual ~IGridView() = default;

  // The paint lock.
  virtual void RaisePaintLock() = 0;
  virtual void LowerPaintLock() = 0;
  virtual bool IsBusy() = 0;

  // The row cache: every row from row on, one row, or the current row.
  virtual void InvalidateRowsFrom(int row) = 0;
  virtual void InvalidateRow(int row) = 0;
  virtual void InvalidateCurrentRow() = 0;

  // A command of the view, delivered later (posted) or at once (sent).
  virtual void PostViewCommand(int command) = 0;
  virtual void SendViewCommand(int command) = 0;

  // The first row shown and how many rows fit.
  virtual int GetTopRow() = 0;
  virtual void SetTopRow(int row) = 0;
  virtual int GetVisibleRows() = 0;

  virtual void GrowScrollRange() = 0;   // the vertical range by one row
  virtual void InvalidateFooter() = 0;
  virtual void NotifyResized() = 0;     // the restored-size notice
  virtual void EnsureVisible() = 0;     // scrolls the current cell into sight
  virtual void RedrawNow() = 0;
  virtual void SetViewFont(const LogFont& font) = 0;
  // The size the grid's content needs, in pixels from 0,0.
  virtual Rect GetContentRect() = 0;

  // The in-place editor over the current cell: with the code list of the
  // column as a choice list, or as an edit field. True when it opened.
  virtual bool EditWithCombo() = 0;
  virtual bool EditWithEdit() = 0;
  virtual void CancelEdit() = 0;
  virtual bool IsEditorClosing() = 0;
  virtual void EditorCopy() = 0;
  virtual void EditorPaste(std::string_view text) = 0;

  // The window object goes before the view: the view forgets it.
  virtual void OnWindowGone() {}
};

}  // namespace plat
