#pragma once
// CBlankRow: one row of a form: its cells, the last of which is always the
// one row end (kind 5, width 200), its height, print condition and block
// function. Every cell and row names the form window that holds it.
//
// The keys of the rows base have three digits for the row and three for the
// cell, so a form holds at most kMaxFormRows rows and a row at most
// kMaxRowCells cells besides its row end; what would pass that is refused
// with kMsgFormLimit and changes nothing.
//
// Copies follow the form's rules (current cell 0, marked changed); moves
// keep every field as it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/BlankCell.h"

namespace plat {
class ISurface;
}

inline constexpr int kMaxFormRows = 1000;
inline constexpr int kMaxRowCells = 1000;
inline constexpr int kMsgFormLimit = 2263;

// Block functions of a row.
inline constexpr char kRowPlain = ' ';
inline constexpr char kRowRepeatStart = '*';
inline constexpr char kRowFixedStart = '#';
inline constexpr char kRowBlockEnd = '@';
inline constexpr char kRowNewSheet = '$';

class CBlankRow {
 public:
  // A new row holds only its row end.
  CBlankRow();
  virtual ~CBlankRow() = default;
  CBlankRow(const CBlankRow& other);
  CBlankRow& operator=(const CBlankRow& other);
  CBlankRow(CBlankRow&& other) noexcept = default;
  CBlankRow& operator=(CBlankRow&& other) noexcept = default;

  // Sizes on a device: the height, a cell's width, and the sum of the widths
  // of the cells before the row end, each converted once.
  int GetHeightDP(const plat::ISurface& dc) const;
  int GetCellWidthDP(const plat::ISurface& dc, int index) const;
  int GetWidthDP(const plat::ISurface& dc) const;
  // height = h within the form's minimum and the 16-bit maximum.
  void SetHeight(int h);

  // Moves of the current cell; each copies the index into the form's current
  // cell and, in the form's cell-selection mode, selects the new cell.
  bool NextCell();
  bool PrevCell();
  void FirstCell();
  void LastCell();

  // The index of the row end, appended when the last cell is not one.
  int EnsureRowEnd();
  // With a model: a copy of it at the current cell (which it becomes), with
  // this row's owner and record 0; false, with the message, when the row is
  // full. Without one: a default cell in the form's font after every other
  // cell (EnsureRowEnd makes it the row end). Both mark the row and the form
  // changed.
  bool InsertCell(const CBlankCell* model);
  // Index -1 or past the end changes nothing; marks the form changed.
  void RemoveCell(int index);
  // Copies of cells (ending with their own row end) in place of this row's
  // row end, each with this row's owner and record 0; false, with the
  // message and nothing changed, when the row would pass its limit.
  bool AppendCells(const std::vector<CBlankCell>& cells);
  // The cell at index, -1 meaning the form's current cell; null out of range.
  CBlankCell* GetCell(int index);
  // Cells before the row end.
  int RealCellCount() const;

  // Reads the current row record and its cells from the rows base and adds
  // the row end; loading is not a change. Leaves the base on the next row.
  bool Load(CBlankWnd* owner);
  // Writes the row under the key of index (three digits) with its cells.
  bool Save(int index);
  // Evaluates every cell, naming the row as the form's row being evaluated.
  void Evaluate();
  // Runs the row parameters dialog for this row, with the rows the caller
  // has selected (this one among them); true on OK. A read-only form
  // refuses with message 500.
  bool EditParams(std::vector<CBlankRow*>& rows);

  std::vector<CBlankCell> m_cells;
  CBlankWnd* m_pOwner = nullptr;
  std::string m_condition;  // print condition
  std::string m_key;        // "000" to "999"
  std::int32_t m_record = 0;  // the row record, 0 not stored
  std::int16_t m_curCell = 0;
  std::int16_t m_height = 500;
  std::int16_t m_repeat = 0;    // a '#' block's repeat count
  std::uint8_t m_printOn = 0;   // 0 every sheet, 1 the first only, 2 the last only
  char m_function = kRowPlain;
  std::uint8_t m_selected = 0;
  std::uint8_t m_changed = 1;
};

// The three-digit key of a row or a cell index.
std::string BlankKey(int index);
