#pragma once
// CFirmRegHandler: the handler of base 9, the register of organisations.
// SelectFirm makes the current row the working organisation: it settles the
// data folder (F_PATH, Sys_Dir + "WORK" when empty) and the workstation
// folder (F_WORK, the data folder when empty), makes both, and only then
// puts them, the second folder, the name and the whole row into the system
// variables and tells the application. A folder that cannot be made is
// reported by name and changes nothing, the row included.
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CFirmRegHandler : public CTblHandler {
 public:
  enum Field : int { F_PATH, F_NAME, F_BOSS, F_TEL, F_FAX, F_ADDRESS, F_TWO, F_WORK, kFieldCount };
  static constexpr int kBase = 9;

  explicit CFirmRegHandler(CDbTable* table);
  void BindFields() override;
  // The current row of base 9 becomes the working organisation.
  bool SelectFirm();
  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

  long m_selected = 0;  // record number of the selected organisation, 0 for none
  std::array<std::int16_t, kFieldCount> m_fields{};

 private:
  bool Select();
};

// "Не удалось создать папку\n%s"
inline constexpr int kMsgFolderNotMade = 552;
