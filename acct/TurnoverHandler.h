#pragma once
// CTurnoverHandler: the handler of base 36, the monthly turnovers between
// accounts: one row per month, debit account and credit account, as the
// close of the month writes them from the correspondences (base 39), so
// both levels of every pair are kept (60/51 and 60.1/51). Its key,
// B_MONTH+D_COUNT+C_COUNT, is given raw, byte for byte as the index
// expression. A sum is taken over whole keys only: a sum by prefix would
// count a pair twice.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

class CDbTable;

class CTurnoverHandler : public CTblHandler {
 public:
  static constexpr int kBase = 36;

  enum Field : int { B_MONTH, D_COUNT, C_COUNT, D_SUM, kFieldCount };

  explicit CTurnoverHandler(CDbTable* table);
  void BindFields() override;
  bool SupplyKey(std::string* key) override;

  // D_SUM 0 on every pair from month on, later months included, also when
  // the month itself has no pair yet.
  bool ClearFromMonth(int month);
  // The pair's turnover of month becomes amount (the row appended when
  // missing).
  bool SetTurnover(int month, std::string_view debit, std::string_view credit, double amount);
  // The sum over month+debit+credit, a side with its wildcard standing for
  // the trimmed account followed by each digit 0 to 9.
  double GetTurnoverSum(int month, std::string_view debit, std::string_view credit,
                        bool debitWild, bool creditWild);
  // Fills the correspondences (base 39, open) of account, whose chart
  // parent is parent, from the pairs of months first..last with account on
  // the debit side; with both, the debit side's pairs of every month are
  // listed (with 0 outside the range) and the pairs with account on the
  // credit side follow. The chart (base 25) must be open; its record and
  // base 39's order are given back. False when a partner is missing.
  bool GetCrossTurnover(std::string_view account, std::string_view parent, int first, int last,
                        bool both);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
