#pragma once
// CAmortHandler: the handler of base 66, the monthly amortization schedule
// of every fixed asset: one row a card and month, with the month's amount
// (ASUM) and whether it has been charged (INC). Charged months are never
// computed again.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

class CAssetHandler;

class CAmortHandler : public CTblHandler {
 public:
  static constexpr int kBase = 66;
  enum Field : int { CODE, YEAR, MONTH, INC, ASUM, kFieldCount };

  explicit CAmortHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  void BindFields() override;
  // Builds the schedule of the card of code from the formula of its method
  // (the settings AMORT1 and AMORT2) and writes its charged sum into T_ASUM.
  // False, with the card's message when it lacks what the schedule needs.
  bool BuildSchedule(std::string_view code);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
  std::string Raw(Field f) const;
  bool Charged() const;
  double Amount() const;

 private:
  // Deletes the card's uncharged rows after the month key lastMonth.
  void DropRowsAfter(const std::string& code, const std::string& lastMonth);

  std::array<std::int16_t, kFieldCount> m_fields{};
};
