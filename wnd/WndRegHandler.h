#pragma once
// CWndRegHandler: the windows register (base 6). A window's description is
// the first record of its key (the number with at least two digits) whose
// W_INC holds, in the register's first index order. What the user can change
// of a window (colours, rectangle, font, bands, columns) is written back
// into the record it was read from, and only while that record still carries
// the window's key. Lengths are tenths of a millimetre in the register;
// they are converted back from pixels only for a window that was scaled.
//
// A new register delivered as FRSRC.DBF in the program folder replaces base 6
// at start-up, keeping the user's layout fields; the old register is never
// lost: the whole new set must be there, it is switched in by renames, and a
// failure at any step leaves base 6 as it was.
#include <array>
#include <cstdint>

#include "db/TblHandler.h"

class CTblWnd;
class CWndBase;

class CWndRegHandler : public CTblHandler {
 public:
  enum Field {
    W_ID, W_INC, W_HEAD, W_TITLE, W_PROMPT, W_INIT, W_KEY, W_BHEAD, W_BIN, W_BOUT, W_BADD,
    W_BAPOST, W_BPOST, W_BDEL, W_BDISP, W_INWIND, W_SAFETY, W_BKCOLOR, W_PANCOLOR, W_BKSLT,
    W_TXTSLT, W_TOP, W_LEFT, W_RIGHT, W_BOTTOM, W_BASES, W_FONT, W_BKDEL, W_TXTDEL, W_BKFIX,
    W_TXTFIX, W_ISFOOT, W_ISHEAD, W_VSCROLL, W_HEADH, W_FOOTH, W_ROWH, W_ASIZE, W_TTYPE,
    W_GRIDCLR, W_CURCLR, W_START, W_MENU, W_BRESET, W_MOVE, W_HELP, W_CONTEXT, W_BLK, W_BFIRST,
    W_SAF, W_AWT, W_SYS, kCount
  };
  static const char* const kNames[kCount];
  static constexpr int kBase = 6;

  // Over base 6 of the registry.
  CWndRegHandler();
  void BindFields() override;

  // Base 6's handler, or null.
  static CWndRegHandler* Get();

  // Positions base 6 on the description of window number; false when it has
  // none (or base 6 is not open).
  bool FindDescription(int number);
  bool ReadWindow(CWndBase* window);
  bool ReadWindowLayout(CTblWnd* window);
  bool WriteWindow(CWndBase* window);
  bool WriteWindowLayout(CTblWnd* window);
  // False only when base 6 is missing and FRSRC could not take its place.
  bool InstallNewRegister();

  std::array<std::int16_t, kCount> m_fields;

 private:
  int F(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
};
