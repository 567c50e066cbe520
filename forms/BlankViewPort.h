#pragma once
// IBlankViewPort: what a form window asks of the view that shows it. The
// view sets the window's port while it exists and clears it when it goes;
// a form window without a view asks nothing.
class IBlankViewPort {
 public:
  virtual ~IBlankViewPort() = default;
  // Repaints the cell marked before and the cell (row, cell), and scrolls
  // the latter into sight.
  virtual void UpdateCurrentCell(int row, int cell) = 0;
  // Erases and repaints the whole view at once.
  virtual void Repaint() = 0;
  // Sets the view up again for the form (its page, margins and fonts).
  virtual void InitialUpdate() = 0;
  // Measures the form again after its rows or cells changed.
  virtual void UpdateScrollSizes() = 0;
};
