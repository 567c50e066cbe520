#pragma once
// The shown texts of a table window's cells in the screen tests, and the
// screenshot of the main frame into the build folder.
#include <QCoreApplication>
#include <QString>
#include <string>

#include "gui/MFrame.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace guitest {

inline std::string Shown(CTblWnd& w, int row, int column) {
  w.SetCurrentRow(row);
  std::string text;
  w.m_columns[static_cast<std::size_t>(column)].GetDisplayText(&text);
  return plat::AnsiToUtf8(plat::Trim(text));
}

// The row whose column shows text, -1 for none; the current row kept.
inline int RowShowing(CTblWnd& w, int column, const std::string& text) {
  const int current = w.m_curRow;
  int found = -1;
  for (int row = 0; row < w.GetRowCount() && found < 0; ++row)
    if (Shown(w, row, column) == text) found = row;
  w.SetCurrentRow(current);
  return found;
}

// Every row's text of a column, joined by ";"; the current row kept.
inline std::string ColumnText(CTblWnd& w, int column) {
  const int current = w.m_curRow;
  std::string out;
  for (int row = 0; row < w.GetRowCount(); ++row) out += Shown(w, row, column) + ";";
  w.SetCurrentRow(current);
  return out;
}

inline bool Save(gui::CMFrame& frame, const char* name) {
  QCoreApplication::processEvents();
  return frame.grab().toImage().save(QStringLiteral(TESK_BUILD_DIR "/") + QString::fromLatin1(name));
}

}  // namespace guitest
