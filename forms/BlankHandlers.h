#pragma once
// The handlers of the form bases: base 15 holds one header per form, base 16
// one record per row and one per cell. The register of bases builds them
// without arguments; each takes its base from the registry and binds its
// fields by name whenever the base's descriptors are built (a field the base
// lacks gets -1 and is skipped by what needs it).
//
// A form's records in base 16 are those whose CODE, right-trimmed, is the
// form's code: never those of a longer code that begins with it. Seeks use
// the code padded to the width of CODE. A blank code names no records.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/TblHandler.h"

class CBlankCell;
class CDbTable;
class CBlankRow;
class CBlankWnd;

// Messages of the storage.
inline constexpr int kMsgFormNotSaved = 2260;     // "%s": the form's code
inline constexpr int kMsgFormCodeInUse = 2261;    // "%s": the code
inline constexpr int kMsgFormSweepFailed = 2262;  // "%s", "%d": the code, the records left

class CBlankHeadHandler : public CTblHandler {
 public:
  enum Field : int {
    CODE, FML, FML2, N_OBJ, FONT, SCALE, WIDTH, HEIGHT, LEFT, TOP, RIGHT, BOTTOM,
    COUNT, F_INC, BSYS, EMPH, W_INC, F_LABEL, BRD, BLK, kFieldCount
  };
  static constexpr int kBase = 15;

  CBlankHeadHandler();
  void BindFields() override;
  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

  // A new header: the next code, F_INC 1, and either a copy of another
  // form's rows (a copy of the current record, or an array whose first
  // element is the source's code) or an A4 page with 10 mm margins.
  bool OnAppend(bool fromCurrent, CValue* argument, CValue* values) override;
  // Deletes the header's rows and cells unless another header has its code;
  // false when base 16 is not open.
  bool CanDelete() override;
  // Fills the window from the current header and its rows; false when a
  // base is not open or a row cannot be read.
  bool LoadBlank(CBlankWnd& wnd);
  // Writes the window's form back (mark, write, sweep), with the header
  // locked throughout; true only when all of it was written.
  bool SaveBlank(CBlankWnd& wnd);

  std::array<std::int16_t, kFieldCount> m_fields{};
};

class CBlankItemHandler : public CTblHandler {
 public:
  enum Field : int {
    TYPE, TEXT, FORMULA, FONT, VFORMAT, HFORMAT, BORDER, BSTYLE, SIZE, CODE, N_PP,
    SYM, DIR, WRT, BKCLR, PANCLR, PAT, SCNT, kFieldCount
  };
  static constexpr int kBase = 16;

  CBlankItemHandler();
  void BindFields() override;
  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

  // The current record into a cell; false when the base is not open or
  // TEXT is not a memo.
  bool ReadCell(CBlankCell& cell);
  // The cell under key nPP (a row end writes nothing).
  bool WriteCell(CBlankCell& cell, std::string_view nPP);
  // The current row record and its cells; leaves the base on the next row.
  bool ReadRow(CBlankRow& row);
  bool WriteRow(CBlankRow& row);
  // Appends a copy of every record of source under newCode; nothing for a
  // blank code, a code that begins with a blank, or two equal codes.
  bool CopyBlank(std::string_view source, std::string_view newCode);

  std::array<std::int16_t, kFieldCount> m_fields{};
};

// The handlers of the bases 15 and 16, or null when the base has another.
CBlankHeadHandler* BlankHeads();
CBlankItemHandler* BlankItems();

// code padded to the width of t's field, for seeks.
std::string BlankSeekKey(const CDbTable& t, int field, std::string_view code);
// Whether t stands on a live record whose field, right-trimmed, is code.
bool BlankRecordOf(CDbTable& t, int field, std::string_view code);
// Whether base 15 (heads) holds a live header of code other than the
// record skip, looked up in order 1; heads is put back on its record, in its
// order.
bool BlankOtherHeader(CDbTable& heads, int codeField, std::string_view code, long skip);
