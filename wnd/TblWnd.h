#pragma once
// CTblWnd: the window object of the table windows (kinds 2 and 3). Its rows
// are the records of its base, or the elements of its value array; its
// columns come from the columns register, owned by value in register order.
// Heights are tenths of a millimetre until the window is scaled, then pixels.
#include <cstdint>
#include <vector>

#include "core/Value.h"
#include "wnd/Column.h"
#include "wnd/RowEntry.h"
#include "wnd/WndBase.h"

class CTblWnd : public CWndBase {
 public:
  CTblWnd(int number = 0, int kind = 2) : CWndBase(number, kind) {}

  // The description with the bands, heights and columns; the layout with
  // the changed columns; the window's blocks with every column's.
  bool LoadDescription(bool noOpen) override;
  bool SaveLayout(bool noOpen) override;
  void ResetCode() override;

  // The element of the value array that the current row shows, or null.
  CValue* CurrentRowValue();

  // Element i is the row with record number i, itself an array of column
  // values.
  CValue m_values;
  std::vector<CRowEntry> m_rows;
  std::vector<CColumn> m_columns;
  std::int16_t m_headHeight = 0;  // W_HEADH
  std::int16_t m_footHeight = 0;  // W_FOOTH
  std::int16_t m_rowHeight = 0;   // W_ROWH
  // The column whose value or text is being computed or stored.
  std::int16_t m_colInWork = 0;
  bool m_footShown = false;  // W_ISFOOT
  bool m_headShown = false;  // W_ISHEAD
  // Column 1 takes its width, decimals and type from the current record of
  // a field-format base.
  bool m_typedColumn1 = false;
};
