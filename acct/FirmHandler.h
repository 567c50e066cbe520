#pragma once
// CFirmHandler: the handler of base 27, the organisations: the organisation
// itself and its counterparties, keyed by CODE. The engine asks it for the
// keys of its four orders.
#include <array>
#include <cstdint>
#include <string>

#include "db/TblHandler.h"

class CFirmHandler : public CTblHandler {
 public:
  static constexpr int kBase = 27;
  enum Field : int {
    CODE, C_TYPE, C_NAME, C_INN, C_OKONX, C_OKPO, C_TEL, C_ADDR, F_DIR, F_BUX, F_KAS, F_KLAD,
    C_KPP, A_CODE, C_COUNT, F_SVD, kFieldCount
  };

  explicit CFirmHandler(CDbTable* table);

  void BindFields() override;
  // Adds the own organisation's record "00000" from the working
  // organisation when an indexed base lacks it.
  void OnOpened() override;
  // Order 1 CODE; 2 the name's first 25 characters; 3 the account and the
  // name's first 20; 4 the analytic code.
  bool SupplyKey(std::string* key) override;

  // The legal form, a blank and the name of the current record, trimmed
  // ("ЗАО "Гамма"").
  std::string GetCodeNameText() const;
  // The name without its surrounding quotes, a blank and the legal form
  // ("Гамма ЗАО").
  std::string GetNameText() const;
  // The organisation's code of an analytic code (order 4, exactly), and the
  // analytic code of an organisation's code (order 1); false when the base
  // cannot be opened or the code is not there.
  static bool AnalyticToCode(const std::string& analytic, std::string* code);
  static bool CodeToAnalytic(const std::string& code, std::string* analytic);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

 private:
  std::array<std::int16_t, kFieldCount> m_fields{};
};
