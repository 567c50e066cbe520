#pragma once
// IBlankRowWriter: where the row renderer hands a form's rows in RTF output.
// Calls come only while a printing surface draws and drawing is not
// suppressed: one BeginBlankRow, an AddBlankCell for each cell but the row
// end, then EndRow.
#include <string_view>

class CBlankCell;
class CBlankRow;

class IBlankRowWriter {
 public:
  virtual ~IBlankRowWriter() = default;
  // height: the printed height of the row in device units.
  virtual void BeginBlankRow(const CBlankRow& row, int height) = 0;
  // right: the running right edge in twips from the row's left, 0 for the
  // row's first cell; the writer moves it past the cell. textOffset: the
  // text's top below the row's top in device units, negative for none.
  virtual void AddBlankCell(std::string_view text, const CBlankCell& cell, int& right,
                            int textOffset) = 0;
  virtual void EndRow() = 0;
};
