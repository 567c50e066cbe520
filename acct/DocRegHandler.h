#pragma once
// CDocRegHandler: the handler of the document register (base 57) and of its
// one-record working copy (base 59). An entry is numbered by the counter
// "PBK" of its year under the period key of its date (quarter digit, month,
// day) and filed under a section (NODE, a node of base 56); N_KEY is the link
// key of the record it registers (base number in two digits, order in one,
// the key of that order), whose ISPREP says that it is registered.
//
// What it keeps true:
// - numbering runs across the year; a number in use in base 57 is passed over;
// - deleting an entry clears the registered record's ISPREP, except while the
//   no-check flag is set (the record itself is being deleted and clears its
//   own link); a base or key that is not there changes nothing;
// - only base 57 supplies its keys; base 59 uses its index expressions.
#include <array>
#include <cstdint>
#include <string>

#include "core/Value.h"
#include "db/TblHandler.h"

class CDocRegHandler : public CTblHandler {
 public:
  static constexpr int kBase = 57;
  static constexpr int kWorkBase = 59;
  enum Field : int { B_CODE, NODE, D_SUM, D_MEMO, P_DOC, N_KEY, ISREG, kFieldCount };

  explicit CDocRegHandler(CDbTable* table);

  void BindFields() override;
  bool OnAppend(bool fromCurrent, CValue* argument, CValue* values) override;
  bool CanDelete() override;
  bool SupplyKey(std::string* key) override;

  // The date a new entry takes: the default date, else the setting NL_DATE
  // when it holds a date, else the working period's default date.
  CValue EntryDate() const;

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
  std::string Raw(Field f) const;

  CValue m_defaultDate;  // blank unless window 66 set it for one append
  bool m_noCheck = false;

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};

// Whether the register of bases has a row for base (a path expression).
bool IsRegisteredBase(int base);

// The register's no-check flag for the life of the object; clear again on
// every way out. Does nothing without the register's handler.
class CDocRegNoCheckScope {
 public:
  CDocRegNoCheckScope();
  ~CDocRegNoCheckScope();
  CDocRegNoCheckScope(const CDocRegNoCheckScope&) = delete;
  CDocRegNoCheckScope& operator=(const CDocRegNoCheckScope&) = delete;

 private:
  CDocRegHandler* handler_ = nullptr;
  bool saved_ = false;
};
