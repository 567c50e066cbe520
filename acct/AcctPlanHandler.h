#pragma once
// CAcctPlanHandler: the handler of base 25, the chart of accounts. A record
// is an account: N_UPCOUNT holds its parent's two digits ("**" for a
// top-level account, "##" for the root record), N_COUNT its key of five
// characters ("60   " for account 60, "60.1 " or "60.12" for its
// sub-accounts, "**" for the root). Order 1 is keyed on N_COUNT, order 2 on
// N_UPCOUNT+N_COUNT, and the handler gives both keys itself, byte for byte as
// those index expressions do.
//
// What it keeps true:
// - a check that cannot run does not pass: a chart that cannot be opened
//   refuses every new number;
// - a key held by another record is never handed out again.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

class CDbTable;

// "Счет %s уже есть в Плане Счетов!"
inline constexpr int kMsgAccountExists = 801;

class CAcctPlanHandler : public CTblHandler {
 public:
  static constexpr int kBase = 25;
  // The width of an account key and of an own number.
  static constexpr int kKeyWidth = 5;
  static constexpr int kOwnWidth = 2;
  enum Field : int { N_UPCOUNT, N_COUNT, TYPE_C, ROOT, NAME_C, C_ACH, D_CNT, C_CNT, INC,
                     kFieldCount };

  explicit CAcctPlanHandler(CDbTable* table);

  // Binds the nine fields, then hands itself to the base's tree source and
  // binds that.
  void BindFields() override;
  // Order 1: the raw N_COUNT; order 2: the raw N_UPCOUNT and N_COUNT.
  bool SupplyKey(std::string* key) override;

  // The current record is a sub-account: its parent field holds digits
  // (both "**" and "##" come before them).
  bool IsSubAccount() const;
  // The own number of the current record, trimmed: the characters of
  // N_COUNT from the fourth on for a sub-account, else its first two.
  std::string GetTopAccount() const;
  // The key that own gives under the parent of the current record: under
  // "**" the number right-aligned in two with '0', else the trimmed parent,
  // "." and the number left-aligned in two; blank-padded to five.
  std::string MakeAccountNumber(std::string_view own) const;
  // Seeks key exactly in order 1 of the chart through a usage scope: the
  // record number in *record (0 when not found). False when the key is not
  // there or the chart cannot be opened (then *opened is false).
  bool FindAccount(std::string_view key, long* record, bool* opened = nullptr);
  // Whether own may become the own number of the current record: message
  // 801 with the key when another record holds it. False, too, when the
  // chart cannot be opened (its scope has said why).
  bool CheckAccountNumber(std::string_view own);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

  // text filled with fill up to width on the right (on the left with
  // left), never cut: a key too long for its field stays too long, so that
  // it matches no record instead of its first characters.
  static std::string Widen(std::string_view text, int width, char fill = ' ', bool left = false);

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
