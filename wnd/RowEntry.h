#pragma once
// One row of a table window: the record it shows (for a window fed by its
// value array, the element index) and whether it is selected. Behaviours
// may derive rows that carry more; a copy copies both fields.
#include <cstdint>

class CRowEntry {
 public:
  CRowEntry() = default;
  explicit CRowEntry(int recNo) : m_recNo(recNo) {}
  CRowEntry(const CRowEntry&) = default;
  CRowEntry& operator=(const CRowEntry&) = default;
  virtual ~CRowEntry() = default;

  bool MatchRecNo(int recNo) const { return m_recNo == recNo; }

  int m_recNo = 0;
  std::uint8_t m_selected = 0;
};
