#pragma once
// CNAccountHandler: the handler of base 56, the sections of the document
// register. FillResults fills base 58 with one row a section: position 0 the
// section's NODE, position 1 the total of its entries in base 57 over a range
// of months with the totals of its subsections added up the tree, position 2
// a second amount that window 68 keeps to tell a change.
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CNAccountHandler : public CTblHandler {
 public:
  static constexpr int kBase = 56;
  static constexpr int kTotalsBase = 58;
  // Positions in base 58.
  static constexpr int kTotalNode = 0;
  static constexpr int kTotal = 1;
  static constexpr int kSecond = 2;
  enum Field : int { UP_NODE, NODE, N_PP, ROOT, N_NAME, kFieldCount };

  explicit CNAccountHandler(CDbTable* table);

  void BindFields() override;
  // The totals of the months first to last (negative: the working period's
  // first or last month; a last before the first is the first). False when
  // the bases cannot be taken or a month lies outside the year.
  bool FillResults(int first, int last);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
