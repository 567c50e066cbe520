#pragma once
// The register of open bases (BSREG in the system folder): one row per base
// telling whether it is open. A run that ends normally leaves no row marked
// open, so a marked row at the next start means the earlier run died with
// that base open.
#include <vector>

#include "db/DbTable.h"

class CBsReg : public CDbTable {
 public:
  // Sets the global pointer to itself. The file name is taken from Sys_Dir
  // when the register is opened, not here: the variable may not be set yet.
  CBsReg();
  ~CBsReg() override;

  // Opens BSREG when it is closed, creating it when missing. Only when it
  // was opened now and anyOpen is given, tells whether a row is marked open.
  // False when it cannot be created or opened (nothing is shown).
  bool OpenBsReg(bool* anyOpen = nullptr);
  // Writes whether the table is open into its row (and its path when open).
  void SetOpen(CDbTable* table);
  // Clears the global pointer and closes the register (hides CDbTable::Close,
  // which the table's own reopenings use).
  void Close();
  // The base numbers of the rows marked open.
  std::vector<int> OpenBases();

  int m_idField = -1;
  int m_openField = -1;
  int m_nameField = -1;
};

// The register while it exists and is not closed; null otherwise.
extern CBsReg* g_pBsReg;

// Writes the table's row when a register is there; nothing otherwise.
void NoteBaseOpenState(CDbTable* table);
// Closes every open base of the registry, writing each one's row, while the
// register is still open. A clean exit calls it before CBsReg::Close.
void CloseAllBases();
