#pragma once
// CBlankCell: one cell of a form row: fixed text, the value of a formula,
// both, or a picture, in its own rectangle with its own font, alignment,
// borders and fill. Lengths are hundredths of a millimetre; the font height
// is kept in tenths of a point.
//
// Copying follows the form's rules: a copy (constructor or assignment) marks
// its text for writing and drops the selection mark, and takes the picture
// with it. Moving keeps every field as it is, so that a growing or shifting
// array of cells never marks texts changed or loses selections.
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/Dib.h"
#include "platform/Font.h"

class CBlankWnd;

// The kinds of a cell (field TYPE).
inline constexpr std::uint8_t kCellText = 0;
inline constexpr std::uint8_t kCellResult = 1;
inline constexpr std::uint8_t kCellTextResult = 2;
inline constexpr std::uint8_t kCellResultText = 3;
inline constexpr std::uint8_t kCellPicture = 4;
inline constexpr std::uint8_t kCellRowEnd = 5;  // closes a row; never stored

inline constexpr int kRowEndWidth = 200;
inline constexpr int kFormMinSize = 20;     // the smallest row height and cell width
inline constexpr int kFormMaxSize = 32767;  // what the 16-bit sizes hold
inline constexpr std::uint32_t kCellWhite = 0xFFFFFF;

// The font of a cell nobody set: all zero, the face "System".
plat::LogFont DefaultCellFont();

class CBlankCell {
 public:
  CBlankCell();
  virtual ~CBlankCell() = default;
  CBlankCell(const CBlankCell& other);
  CBlankCell& operator=(const CBlankCell& other);
  CBlankCell(CBlankCell&& other) noexcept = default;
  CBlankCell& operator=(CBlankCell&& other) noexcept = default;

  // Reads the current record of the rows base into the cell and, for a
  // picture cell, loads the picture its formula names (a picture that does
  // not load leaves the picture empty). False when the record cannot be read.
  bool Load(CBlankWnd* owner);
  // Writes the cell under the key rowKey followed by index as three digits.
  bool Save(int index, std::string_view rowKey);
  // width = w within the form's minimum and the 16-bit maximum.
  void SetWidth(int w);
  // Runs the formula with the owner form as its argument, errors hidden,
  // and keeps the display text of its value ("#ОШИБКА" when it fails).
  // Picture cells and the row end are never run: their result stays empty.
  void Evaluate();
  bool HasFill() const { return m_patColor != 0 || m_bkColor != kCellWhite; }
  bool HasPattern() const { return m_pattern != 0; }
  bool IsRowEnd() const { return m_kind == kCellRowEnd; }

  plat::LogFont m_font;
  CDib m_picture;
  CBlankWnd* m_pOwner = nullptr;
  std::string m_formula;  // for a picture cell the path of its BMP file
  std::string m_text;
  std::string m_result;
  std::uint32_t m_bkColor = kCellWhite;  // BKCLR, 0x00BBGGRR
  std::uint32_t m_patColor = 0;      // PANCLR
  std::int32_t m_direction = 0;      // DIR, degrees
  // The cell's record in the rows base: 0 not stored yet, -1 an empty
  // copy buffer.
  std::int32_t m_record = 0;
  std::int16_t m_width = 2540;
  std::uint8_t m_vAlign = 0;     // VFORMAT: 0 bottom, 1 top, 2 centre
  std::uint8_t m_hAlign = 0;     // HFORMAT: 0 left, 1 right, 2 centre
  std::uint8_t m_borders = 0;    // BORDER: 8 top, 4 left, 1 bottom, 2 right
  std::uint8_t m_lineType = 0;   // BSTYLE: 0 single, 1 dotted, 2 thick, 3 double
  std::uint8_t m_kind = kCellText;
  std::uint8_t m_pattern = 0;    // PAT: 0 none, 1 to 6 a hatch
  std::uint8_t m_extraRows = 0;  // SCNT
  std::uint8_t m_textChanged = 1;
  std::uint8_t m_selected = 0;
};
