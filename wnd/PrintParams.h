#pragma once
// What a form passes to a table window that prints its grid: the scale of
// the printed lengths, whether the grid goes into RTF table rows (and the
// writer that makes them), and the height of the form's font (as a
// plat::LogFont height: negative in screen units, positive in tenths of a
// point).
#include <string_view>

#include "platform/Rect.h"

// The three calls of one RTF grid row, in this order: BeginGridRow, one
// AddGridCell per cell, EndRow. Lengths are device units.
class IGridRowWriter {
 public:
  virtual ~IGridRowWriter() = default;
  virtual void BeginGridRow(const plat::Rect& line) = 0;
  // right: the cell's right edge measured from the line's left edge.
  virtual void AddGridCell(int right, int drawFlags, bool framed, std::string_view text,
                           int fontHeight) = 0;
  virtual void EndRow() = 0;
};

struct CPrintParams {
  double scale = 1.0;
  bool rtf = false;
  IGridRowWriter* pRtf = nullptr;  // not owned; used only with rtf
  int fontHeight = 0;
};
