#pragma once
// CMonthRestHandler: the handler of base 35, the monthly balances. A row
// holds one account (or analytic code, or another key such as the total row
// "ITOGO") for one month: N_COUNT, sixteen wide, and B_MONTH, "01" to "12",
// then the twelve value fields in the order of kValueFields. The key of its
// one order is N_COUNT+B_MONTH, raw, byte for byte as the index expression.
//
// What it keeps true:
// - a row is found only by its whole key: "60" never reads the rows of 60.1;
// - a missing row reads 0 and leaves the table on no row, never on another
//   account's record.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

class CDbTable;
class CTurnoverHandler;

// The value fields shared by the monthly balances and the turnover sheet,
// in the order of both files.
inline constexpr const char* kValueFields[12] = {
    "D_REST1", "C_REST1", "D_ACC",  "C_ACC",  "D_SALDO",  "C_SALDO",
    "D_QREST1", "C_QREST1", "D_QACC", "C_QACC", "D_QSALDO", "C_QSALDO"};
inline constexpr int kValueFieldCount = 12;

// The month as its two digits ("04").
std::string MonthText(int month);

class CMonthRestHandler : public CTblHandler {
 public:
  static constexpr int kBase = 35;
  static constexpr int kKeyWidth = 16;
  // What GetBalance reads: 1 the opening, 2 the turnover, any other the
  // closing balance.
  static constexpr int kOpening = 1;
  static constexpr int kTurnover = 2;

  enum Field : int { B_MONTH, N_COUNT, D_REST1, C_REST1, D_ACC, C_ACC, D_SALDO, C_SALDO,
                     D_QREST1, C_QREST1, D_QACC, C_QACC, D_QSALDO, C_QSALDO, kFieldCount };

  explicit CMonthRestHandler(CDbTable* table);
  void BindFields() override;
  bool SupplyKey(std::string* key) override;

  // With zero, every row of the account from month to December gets 0 in
  // its value fields. Then the month's row is sought; missing, with append,
  // it is appended with the padded key. The table stands on the month's
  // row, or on no row (fields reading 0). False when the base is not open
  // or a write failed.
  bool PrepareAccount(std::string_view account, int month, bool append, bool zero);
  // The two amounts of measure for the account's row of month; with
  // wildcard the sums over the rows of the trimmed account followed by each
  // digit 0 to 9. A missing row adds nothing.
  void GetBalance(int measure, int month, std::string_view account, double* debit,
                  double* credit, bool wildcard);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

  CTurnoverHandler* m_pTurnover = nullptr;  // base 36's, linked by the application

 private:
  // Seeks the whole key of account and month in order 1.
  bool SeekRow(std::string_view account, int month);
  std::array<std::int16_t, kFieldCount> m_fields{};
};
