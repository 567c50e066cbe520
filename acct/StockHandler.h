#pragma once
// CStockHandler: the handler of base 69, the goods stock statement of the
// working period, one row a goods (order 1 T_CODE, order 2 NODE). It is
// rebuilt from the register's goods documents (base 51, only those marked
// ISVED) and their lines (base 62): receipts become lots (base 70), issues
// are counted on the row and written off the lots first-in-first-out or
// last-in-first-out as IS_FIFO says. Every goods is then valued three ways:
// at the lots' purchase values (I), at the period's average price (S) and
// at the catalogue price (U), seven columns each, in that field order from
// IREST1 on: opening, receipts "11", receipts "12", issues, issues "21",
// sales, closing.
//
// What it keeps true:
// - the work bases 68, 69 and 70 are rebuilt only when they can be emptied
//   (exclusive), so a statement is never appended onto another;
// - a goods line of a code known nowhere is passed over, the rest of its
//   document is posted, and the codes are named once after the posting;
// - a lot of quantity 0 or less contributes nothing and divides nothing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"
#include "db/TblHandler.h"

// A code padded to its field's width, for an exact seek.
std::string PaddedStockKey(std::string_view key, int width);

class CStockHandler : public CTblHandler {
 public:
  static constexpr int kBase = 69;
  static constexpr int kLotBase = 70;
  static constexpr int kPriceBase = 71;
  // The seven value columns of a valuation, from its opening on.
  static constexpr int kValueColumns = 7;
  static constexpr int kValueCount = 3 * kValueColumns;
  enum Field : int {
    T_CODE, NODE, T_EI, T_NAME, T_PRICE, T_SPRICE, T_REST1, T_TO, T_TO1, T_OUT, T_OUT1, T_SELL, T_REST,
    T_DEF, IREST1, kFieldCount
  };

  explicit CStockHandler(CDbTable* table) : CTblHandler(table) { m_fields.fill(-1); }

  void BindFields() override;

  // Rebuilds the statement, its lots and its tree from the documents of the
  // months first to the larger of first and last of the working year; a
  // negative month is the working period's first (last) month. False on a
  // month outside 1 to 12, a base that cannot be opened or emptied, or Esc.
  bool PostRange(int first, int last);
  // Posts the goods lines of the document code under its operation and date.
  bool PostDocument(std::string_view code, std::string_view operation, const CValue& date);
  // The statement's row of a goods code, appended from the catalogue when
  // missing (the row then current); "" when the catalogue lacks it too.
  std::string GetStockRow(std::string_view code);
  // Writes the lots off for the current row and computes its values.
  void SettleLots();
  // Carries the working month's remaining lots into the opening document
  // of the next month ("R" + month + "000"), its lines one a goods and
  // price, and the goods' average prices into base 71; the period then
  // stands on the next month. False, with the period where it was, when
  // the period is not one month, a question is answered No or a step fails.
  bool CarryToNextMonth();
  // Computes the statement again when IS_FIFO changed since the last
  // computation; true when it did.
  bool Recompute();

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
  bool FifoUsed() const { return m_fifo; }
  int FirstPostedMonth() const { return m_firstMonth; }
  // The codes the last posting passed over.
  const std::vector<std::string>& UnknownCodes() const { return m_unknown; }

 private:
  double Number(Field f) const;
  void WriteOff(std::string_view code, double quantity);
  bool CarryLots();

  std::array<std::int16_t, kFieldCount> m_fields{};
  bool m_fifo = true;
  // 0 until a range is posted: the working period's first month.
  int m_firstMonth = 0;
  std::vector<std::string> m_unknown;
  friend class CStockTreeHandler;
};

// CStockTreeHandler: the handler of base 68, the statement summed up the
// tree of goods groups (order 1 NODE, order 2 UP_NODE+N_PP) under the root
// "*****". Every goods row is settled and added into its own group and into
// every group above it, whatever the groups hold beside it.
class CStockTreeHandler : public CTblHandler {
 public:
  static constexpr int kBase = 68;
  explicit CStockTreeHandler(CDbTable* table) : CTblHandler(table) {}

  void BindFields() override;
  // Appends the group and those of its ancestors that the tree lacks.
  bool AddNode(std::string_view group);
  // Resets every lot, settles every row of the statement and writes the
  // groups' sums. Takes the write-off order from IS_FIFO.
  void Rebuild();

 private:
  bool AppendGroup(std::string_view group, std::string* parent);
  int m_sdef = -1;
  int m_irest1 = -1;
};
