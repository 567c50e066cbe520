#pragma once
// The saved positions of a table window's tree levels and print walks.
// CLevelState is one level of the window (its rows, sums, scope key, path
// and row); CWndState a whole walk's position (its levels and the rows of
// the inner and additional windows it stands in). Both are plain values:
// copying copies every field, so a saved state never shares with the
// window it came from.
#include <cstdint>
#include <vector>

#include "core/Value.h"
#include "wnd/RowEntry.h"

class CLevelState {
 public:
  CLevelState() = default;
  CLevelState(const CLevelState&) = default;
  CLevelState& operator=(const CLevelState&) = default;
  CLevelState(CLevelState&&) = default;
  CLevelState& operator=(CLevelState&&) = default;
  virtual ~CLevelState() = default;

  CValue m_scopeKey;
  std::vector<CRowEntry> m_rows;
  std::vector<short> m_sumColumns;
  std::vector<double> m_totals;
  std::vector<double> m_selTotals;
  std::vector<double> m_remembered;
  std::vector<CValue> m_levelPath;
  int m_curRow = -1;
  int m_selCount = 0;
  // Whether the rows were read inside a key scope (a blank key is one).
  bool m_keyScope = false;
};

class CWndState {
 public:
  CWndState() = default;
  CWndState(const CWndState&) = default;
  CWndState& operator=(const CWndState&) = default;
  CWndState(CWndState&&) = default;
  CWndState& operator=(CWndState&&) = default;
  virtual ~CWndState() = default;

  std::vector<CLevelState> m_levels;
  int m_curRow = -1;
  int m_iterIndex = -1;
  int m_selCount = 0;
  int m_innerRow = -1;
  int m_addRow = -1;
  std::uint8_t m_insideAdd = 0;
  std::uint8_t m_insideInner = 0;
};
