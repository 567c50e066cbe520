#pragma once
// CColumn: one column of a table window: where its value comes from and
// goes to (a field of a base, an element of the row's value, or its blocks
// alone), how a value is validated and stored, and how its cell text is
// made. Its blocks and the window's view behaviour may replace reading,
// writing and display; while the column is busy inside one of them, nested
// reads and writes go straight to the source.
//
// What a column keeps true:
// - it owns its six blocks and moves without copying them (a table window
//   holds its columns by value);
// - a store never leaves the record locked, and its result is false unless
//   both the write and the commit succeeded;
// - a set block that failed to run stops every later store (the raw value
//   never reaches the field behind the block's back); reads go to the source;
// - a field column without a base (an alias that names none) reads empty
//   cells and refuses stores;
// - numbers are shown without digit grouping.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodeArray.h"
#include "core/Value.h"
#include "platform/DrawFlags.h"

class CDbTable;
struct CDbField;
class CTblWnd;

// Between the registers' and the column dialog's code (0 left, 1 right,
// 2 centre) and the drawing code (0 left, 1 centre, 2 right); the same
// function maps both ways. Other values come back unchanged.
int MapAlignment(int code);

// Source kinds.
inline constexpr std::uint8_t kSourceBlocks = 1;
inline constexpr std::uint8_t kSourceField = 2;
inline constexpr std::uint8_t kSourceElement = 3;
inline constexpr std::uint8_t kSourceEmpty = 4;

// Lets go of a block through the code array's own disposal, so that a block
// let go of while it runs is deleted when its run ends.
struct CCodeDisposer {
  void operator()(CCodeArray* code) const noexcept { CCodeArray::Dispose(code); }
};
using CCodePtr = std::unique_ptr<CCodeArray, CCodeDisposer>;

// A compiled block, or null for a text that gives no code (empty or a
// comment). A text that does not compile gives an empty block with its failed
// mark, so that running it fails.
CCodePtr CompileColumnBlock(std::string_view text);

class CColumn {
 public:
  CColumn();
  virtual ~CColumn();
  CColumn(CColumn&&) noexcept;
  CColumn& operator=(CColumn&&) noexcept;
  CColumn(const CColumn&) = delete;
  CColumn& operator=(const CColumn&) = delete;

  // Sets the column up from register values; alignCode in the registers'
  // code, negative for the type's default, other values keep the alignment.
  void Fill(CTblWnd* owner, std::string_view heading, std::string_view name, char type,
            int length, int decimals, std::string_view dispText, std::string_view setText,
            std::string_view hideText, std::string_view validText, std::string_view postText,
            int alignCode);
  void FillFromField(CTblWnd* owner, const CDbField& field);
  // From the current record of the columns register.
  bool ReadFromRegister(CTblWnd* owner);
  // Writes a changed column back into its register record.
  bool WriteToRegister();

  void GetValue(CValue* out);
  bool StoreValue(const CValue* value, bool clearing, bool validate);
  void RunPost();
  void ResetCode();
  void GetDisplayText(std::string* out);
  void FormatNumber(const CValue& value, std::string* out) const;
  int FindCode();
  bool EditProperties(bool* headingChanged, bool* formatChanged, bool* multiChanged);
  bool MatchName(std::string_view name) const;
  // The width of the column's cells (0 for a hidden or excluded column);
  // border receives CM_BRD when given.
  int GetCellWidth(std::int16_t* border) const;
  // The drawing flags of its cells: the alignment, with word break for a
  // multi-line column.
  int GetDrawFlags() const;
  void TrimZeros(std::string& text) const;

  CTblWnd* m_pOwner = nullptr;  // not owned
  CDbTable* m_pTable = nullptr;  // not owned; may be null
  CCodePtr m_pDispCode;    // CM_DISP
  CCodePtr m_pSetCode;     // CM_SET
  CCodePtr m_pValidCode;   // CM_BVALID
  CCodePtr m_pPostCode;    // CM_POST
  CCodePtr m_pHideCode;    // CM_HID
  CCodePtr m_pSearchCode;  // CM_SEARCH
  std::vector<std::string> m_codeTexts;      // C_ITEM
  std::vector<std::string> m_codes;          // C_CMP
  std::string m_name;     // CM_NAME
  std::string m_heading;  // CM_HEAD
  std::string m_footer;   // CM_FOOT; a summed column's total
  int m_regRecord = 0;    // the record in the columns register, 0 for none
  int m_align = plat::kDrawLeft;  // the drawing code
  std::int16_t m_sourceIndex = -1;
  std::int16_t m_width = 0;      // tenths of a millimetre until scaled, then pixels
  std::int16_t m_bandWidth = 0;  // CM_BRD, pixels
  std::int16_t m_length = 0;     // CM_LEN
  std::uint8_t m_sourceKind = 0;
  std::uint8_t m_dispNumber = 0;  // CM_NDISP
  std::uint8_t m_setNumber = 0;   // CM_NSET
  std::uint8_t m_money = 0;       // CM_PIC: 0 none, 1 "$", 2 "$$"
  char m_separator = '.';
  std::uint8_t m_decimals = 0;
  std::uint8_t m_ordinal = 255;
  char m_type = 'C';
  bool m_hasCodeList = false;
  bool m_noAlias = false;
  bool m_trimZeros = false;
  bool m_hidden = false;
  bool m_setOnly = false;
  bool m_fixed = false;
  bool m_leading = false;
  bool m_changed = false;
  bool m_multiLine = false;
  bool m_editable = false;
  bool m_summed = false;
  bool m_yes = true;
  bool m_included = true;
  bool m_indexKnown = false;
  bool m_busy = false;
  // The set block failed to run and is gone: stores are refused.
  bool m_setFailed = false;

 private:
  // The field index of a field column, looked up once; -1 when its base
  // lacks the field or it has no base.
  int FieldIndex();
  // The source's value, past the blocks.
  void SourceValue(CValue* out);
  // A text as shown by the code list: the code's text, or the text itself.
  bool LookupCode(std::string_view text, std::string* out) const;
  // The value's display text with the column's separator and no grouping.
  std::string DisplayText(const CValue& value, char separator) const;
  void FinishText(std::string* out, bool trim) const;
  // Width and decimals of column 1 of a window typed by a field-format base.
  bool TypedFormat(int* width, int* decimals) const;
  CValue OwnerValue() const;
};
