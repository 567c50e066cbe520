#pragma once
// CAnalPlanHandler: the handler of base 26, the plan of analytic accounts.
// A record is a node: a section ("0001", under "****"), an object of it
// ("00010001") or a leaf below an object (twelve characters). UP_NODE and
// NODE are sixteen wide; the root record holds "####" and "****". Order 1
// is keyed on NODE, order 2 on UP_NODE and the first 20 characters of the
// name, and the handler gives both keys itself, byte for byte as those
// index expressions do.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

class CDbTable;

class CAnalPlanHandler : public CTblHandler {
 public:
  static constexpr int kBase = 26;
  static constexpr int kKeyWidth = 16;
  static constexpr int kLevelWidth = 4;  // the characters of one level of a key
  static constexpr int kNameKeyWidth = 20;
  enum Field : int { UP_NODE, NODE, ROOT, ROWS, N_NAME, A_QUANT, TYPE_C, N_OBJ, SFT, FML,
                     kFieldCount };

  explicit CAnalPlanHandler(CDbTable* table);

  // Binds the ten fields, then hands itself to the base's tree source and
  // binds that with the default names.
  void BindFields() override;
  // Order 1: the raw NODE; order 2: the raw UP_NODE and the first 20
  // characters of N_NAME.
  bool SupplyKey(std::string* key) override;

  // The section of key (its first four characters): its N_OBJ, the window
  // its objects are chosen in, and its trimmed FML in *expression; 0 (and
  // "") when the section is missing or the plan is not open. Order and
  // record are as they were afterwards.
  int GetSectionObject(std::string_view key, std::string* expression);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
