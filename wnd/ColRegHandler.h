#pragma once
// CColRegHandler: the columns register (base 7) and the code lists (base 3).
// A window's columns are the records whose T_ID is its key and whose W_INC
// holds, in the register's first index order (T_ID, then T_NPP). A column
// is written back only into the record it was read from, and only while that
// record still carries its window's key and its name: another station may
// have replaced or packed the register since.
#include <array>
#include <cstdint>
#include <string_view>

#include "db/TblHandler.h"

class CColumn;
class CTblWnd;

class CColRegHandler : public CTblHandler {
 public:
  enum Field {
    T_ID, T_NPP, CM_COMBO, CM_HEAD, CM_NAME, CM_TYPE, CM_LEN, CM_DEC, CM_DISP, CM_SET, CM_HID,
    CM_BVALID, CM_POST, CM_FORMAT, CM_FIX, CM_LEFT, CM_SETONLY, CM_NEDIT, CM_WIDTH, CM_FOOT,
    CM_MULTI, T_YES, T_INC, CM_PIC, W_INC, CM_SEARCH, CM_SEP, CM_TRIM, CM_NDISP, CM_NSET, CM_BRD,
    kCount
  };
  static const char* const kNames[kCount];
  static constexpr int kBase = 7;
  static constexpr int kCodeListBase = 3;

  // Over base 7 of the registry.
  CColRegHandler();
  void BindFields() override;

  // Base 7's handler, or null.
  static CColRegHandler* Get();

  // Rebuilds the window's columns; false (columns left alone) when base 7 is
  // not open, false with no columns when the window has no column record.
  bool ReadColumns(CTblWnd* window);
  // Fills the column from the current record; false when base 7 is not open.
  bool ReadColumn(CTblWnd* window, CColumn* column);
  // The list of key from base 3; true when it holds at least one code.
  bool ReadCodeList(CColumn* column, std::string_view key);
  bool WriteColumn(CColumn* column);

  std::array<std::int16_t, kCount> m_fields;

 private:
  int F(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
};
