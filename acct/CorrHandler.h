#pragma once
// CCorrHandler: the handler of base 39, the correspondences of the turnover
// sheet being built: the turnover between each pair of accounts, kept at two
// levels. D_COUNT and C_COUNT hold accounts of five characters; a top account
// is the first two characters of an account padded to five. D_UPCOUNT and
// C_UPCOUNT hold "**" on a side that is a top account, else that side's top
// account in two characters. A posting between two sub-accounts so touches
// four rows: (60, **, 51, **), (60.1, 60, 51, **), (60, **, 51.2, 51) and
// (60.1, 60, 51.2, 51).
//
// Keys, raw, byte for byte as the index expressions: order 1
// D_COUNT+C_UPCOUNT+C_COUNT, 2 C_COUNT+D_UPCOUNT+D_COUNT, 3 D_COUNT+C_COUNT.
// Every operation gives back the base's order and record.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/TblHandler.h"

class CDbTable;

class CCorrHandler : public CTblHandler {
 public:
  static constexpr int kBase = 39;
  static constexpr int kAccountWidth = 5;
  static constexpr int kUpperWidth = 2;

  enum Field : int { D_COUNT, D_UPCOUNT, C_COUNT, C_UPCOUNT, D_SUM, kFieldCount };

  explicit CCorrHandler(CDbTable* table);
  void BindFields() override;
  bool SupplyKey(std::string* key) override;

  // Adds amount (negative to take it off) to every level pair of the two
  // accounts, appending the rows that are missing. An empty account
  // changes nothing. False when the base is not open or a write failed.
  bool AddCorrespondence(std::string_view debit, std::string_view credit, double amount);
  // The sum of D_SUM over debit+credit in order 3, each side with its
  // wildcard standing for the trimmed account followed by a digit 0 to 9.
  double GetPairSum(std::string_view debit, std::string_view credit, bool debitWild,
                    bool creditWild);
  // Adds amount to the row of its whole key in order 1 (debit, the credit's
  // upper text, credit), appending it with debitUpper when missing.
  bool AddToPair(std::string_view debit, std::string_view debitUpper, std::string_view credit,
                 std::string_view creditUpper, double amount);

  // Appends the row of a pair with its sum, without looking for it first.
  bool AppendPair(std::string_view debit, std::string_view debitUpper, std::string_view credit,
                  std::string_view creditUpper, double amount);
  // A row of a pair, for appending many at once.
  struct Row {
    std::string debit, debitUpper, credit, creditUpper;
    double sum = 0;
  };
  // Appends the rows in their order, the indexes built once after the last
  // (each of their pages written once, not at every key); for filling the
  // emptied base in one run. False when a write failed.
  bool AppendPairs(const std::vector<Row>& rows);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};

// The levels of an account in base 39: its top account padded to five and,
// for a sub-account, the account itself, with the upper text of each.
struct CCorrLevels {
  explicit CCorrLevels(std::string_view account);
  int count = 0;
  std::string level[2];
  std::string upper[2];
};
