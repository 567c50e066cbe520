#pragma once
// CTurnSheetHandler: the handler of base 40, the turnover and balance sheet:
// one row per account of the chart (or node of the analytic plan) keyed by
// NODE, sixteen wide, with WDOP its balance kind (4 for an expanded group)
// and the twelve value fields of the monthly balances in their order. The
// chart's root "**" gives the total row, the plan's root "****" its own.
//
// What it keeps true:
// - a sheet is built for months of one year, from the journal (its included
//   postings, under control only those whose accounts pass the check) or
//   from the monthly tables; groups are the sums of their children, the
//   total rows the sums of the whole tree;
// - while linked to the journal, ApplyPosting counts a posting by the same
//   rules as the build, so a linked sheet equals a rebuild of its months;
// - the close writes the working month's own sheet, never what base 40 was
//   left holding;
// - every operation gives back the tree sources' walk mode 0 with their
//   accumulators empty, and drops the journal's link where it failed.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "acct/SheetLink.h"
#include "db/TblHandler.h"

class CBalance;
class CDbTable;
class CJournalHandler;

// "База %s должна быть открыта монопольно: оборотная ведомость не построена"
inline constexpr int kMsgSheetBaseShared = 880;

class CTurnSheetHandler : public CTblHandler, public CSheetLink {
 public:
  static constexpr int kBase = 40;
  static constexpr int kKeyWidth = 16;
  // The walk mode of the plans' tree sources that computes the sheet.
  static constexpr int kWalkMode = 10;

  enum Field : int { NODE, WDOP, D_REST1, C_REST1, D_ACC, C_ACC, D_SALDO, C_SALDO, D_QREST1,
                     C_QREST1, D_QACC, C_QACC, D_QSALDO, C_QSALDO, kFieldCount };

  explicit CTurnSheetHandler(CDbTable* table);
  ~CTurnSheetHandler() override;
  void BindFields() override;
  // The raw NODE, whatever the order.
  bool SupplyKey(std::string* key) override;

  // Builds the sheet of months first..last (below 0: the working period's
  // saved start and end months), with both the chart's rows and then the
  // plan's. False, with the journal's link dropped, when a base cannot be
  // opened, a month lies outside 1..12, base 39 or 40 is shared, or the
  // journal pass was broken off.
  bool Rebuild(bool both, int first, int last);
  // Appends a row for every record of the chart (the plan in analytic
  // mode), with its opening of the first month and, from the monthly
  // tables, its turnovers; with empty, bases 39 and 40 are emptied first.
  bool Fill(int first, int last, bool empty);
  // One posting of the journal pass (the journal's current posting).
  void AddPostingTurnover(double amount);
  // Takes the journal's current posting out of the sheet or adds it.
  bool ApplyPosting(bool add) override;
  // Writes the working month into the monthly tables and carries its
  // closing balances into the next month (Closing.cpp).
  bool CloseMonth();
  // Adds the sheet rows of account (with wildcard: of the account
  // followed by each digit) into balance: its kind from the first row
  // sought when found, and the opening, turnover and closing amounts.
  void ReadBalance(CBalance* balance, std::string_view account, bool wildcard);

  // The journal pass gathers its sums here and writes them once.
  void BeginPass();
  bool EndPass();

  // ---- the walk of the plans' tree sources in mode 10 ---------------------
  // Stands base 40 on the row of key (padded); false when it has none.
  bool SeekRow(std::string_view key);
  // The amounts (6) or amounts and quantities (12) of the current row.
  std::vector<double> RowValues(int count) const;
  // Adds values to the current row's value fields from D_REST1 on.
  void AddToRow(const std::vector<double>& values);
  // The closing balances of the current row from its opening and turnover
  // by kind; with quantities the quantity closing as active-passive.
  void ComputeClosing(int kind, bool quantities);

  // The steps of the walk: a group opens an accumulator of count values
  // before its children; after them it adds the accumulator to its row,
  // while a leaf computes its closing by kind (quantities as well when it
  // keeps them); then the row's first count values go to the parent's
  // accumulator.
  static void WalkBefore(std::vector<std::vector<double>>& stack, bool group, int count);
  void WalkAfter(std::vector<std::vector<double>>& stack, bool group, std::string_view key,
                 int kind, bool quantities, int count);

  int FieldNumber(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }

  // The flags the callers set before building.
  bool m_analytic = false;  // the plan's sheet instead of the chart's
  bool m_source = false;    // the turnovers from the monthly tables
  bool m_corr = false;      // fill the correspondences
  bool m_errors = false;    // the pass left postings out for their accounts
  bool m_control = false;   // check the accounts of every posting
  bool m_both = false;      // the chart's rows and then the plan's

 private:
  struct Built {
    bool valid = false;
    int year = 0;
    int first = 0;
    int last = 0;
    bool analytic = false;
    bool corr = false;
    bool source = false;
  };
  // The journal handler of base 30, when registered.
  CJournalHandler* Journal() const;
  // Drops the journal's link to this sheet.
  void Unlink();
  bool Walk(bool analytic);
  bool Build(bool both, int first, int last);
  // Seeks the row of code and applies one side's changes to it, to its
  // parents and to the total row.
  void ApplySide(std::string_view code, bool debit, double amount, double quantity);
  // Changes the current row's turnover of a side and its closing by the
  // given differences.
  void ShiftRow(bool debit, double amount, double quantity, const double* closing);
  // The parents of code in the current sheet, nearest first.
  std::vector<std::string> ParentsOf(std::string_view code) const;
  bool IsTotalRow(const std::string& node) const;
  // Closing.cpp
  bool WriteMonth(int month);
  bool CarryInto(int month);
  bool BuildForClose(int year, int month);

  std::array<std::int16_t, kFieldCount> m_fields{};
  Built m_built;
  bool m_linkHeld = false;  // linked to the journal since the last build
  // The pass: per code of a row its debit and credit turnover and quantity.
  struct Sums {
    double debit = 0, credit = 0, debitQuantity = 0, creditQuantity = 0;
  };
  bool m_passing = false;
  std::unordered_map<std::string, Sums> m_passRows;
  // The pairs of accounts with their sums, in the order the postings first
  // touched them, found by the two codes side by side.
  struct PassPair {
    std::string debit, credit;
    double sum = 0;
  };
  std::vector<PassPair> m_passPairs;
  std::unordered_map<std::string, std::size_t> m_passPairIndex;
  // The journal's fields, bound when the pass starts.
  std::array<int, 8> m_journalFields{};
};

// The row key of a code: its text trimmed and padded to sixteen ("" for an
// empty code).
std::string SheetKey(std::string_view code);
