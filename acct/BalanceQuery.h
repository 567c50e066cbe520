#pragma once
// CBalanceQuery: one balance built-in's question about an account, or a pair
// of accounts, over a range of months: its opening or closing balance or its
// turnover, on both sides or one, from the journal (base 30), from the
// monthly tables (35, 36) or from the turnover sheet (40, 39).
//
// What it keeps true:
// - every source answers for the same accounts: the monthly tables and the
//   sheet read the rows of exactly the account (or, for a wildcard "41.1*",
//   of the ten accounts continuing it by one digit), and the journal is
//   asked to match the same ones: a top-level account by its two
//   characters (its sub-accounts count), a sub-account by its five with
//   their blanks (41.1 is not 41.10), a wildcard as the key and one digit,
//   an analytic code trimmed (its lower levels count);
// - a pair counts only postings from the first account's debit to the
//   second's credit, also when the two are the same account;
// - an empty account text, a month outside 1..12, a base that cannot be
//   opened or one without its handler gives 0, with nothing read;
// - an account that the chart, the plan or the sheet lacks is handed to the
//   declarations' handler (base 42) as unresolved, when it takes such keys;
// - the usage scope and the wait cursor end on every path out.
#include <string>
#include <string_view>
#include <vector>

#include "acct/AccountCode.h"

class CBalance;
class CTblHandler;
class CValue;

// What the declarations' handler takes of a query: a key no plan holds,
// recorded with its value.
class IUnresolvedAccounts {
 public:
  virtual ~IUnresolvedAccounts() = default;
  virtual void PutResult(std::string_view key, double value) = 0;
};

// Picks the number asked from a balance: side 0 both, 1 debit, 2 credit;
// measure 1 closing, 2 turnover, 3 opening. "Both" nets the balance first
// (an expanded one too) and gives an active-passive balance as a positive
// amount and its turnover as the larger less the smaller.
double PickBalance(CBalance& balance, int side, int measure);

class CBalanceQuery {
 public:
  static constexpr int kClosing = 1;
  static constexpr int kTurnover = 2;
  static constexpr int kOpening = 3;
  static constexpr int kBoth = 0;
  static constexpr int kDebit = 1;
  static constexpr int kCredit = 2;

  // Reads Rec_Main and IS_ACC, takes the working period's months and
  // normalises the texts; a pair when second is given.
  explicit CBalanceQuery(std::string_view first, const std::string_view* second = nullptr);
  virtual ~CBalanceQuery();
  CBalanceQuery(const CBalanceQuery&) = delete;
  CBalanceQuery& operator=(const CBalanceQuery&) = delete;

  // The number asked, 0 when nothing can be computed.
  double Compute();

  CAccountKey m_first;
  CAccountKey m_second;
  bool m_pair = false;
  int m_firstMonth = 1;
  int m_lastMonth = 12;
  int m_measure = kClosing;
  int m_side = kBoth;
  bool m_fromTables = false;  // Rec_Main
  bool m_fromSheet = false;   // IS_ACC

 private:
  double ComputeFromSheet();
  double ComputeBalance(bool analytic, long record);
  double ComputePair();
  // Seeks the account in the chart or the plan (open); false after handing
  // it on as unresolved.
  bool Find(const CAccountKey& account, long* record);
  void Unresolved(const std::string& key);
};

// The text the journal's sides are matched with for account (normalised),
// as the header says.
std::string JournalMatchKey(const CAccountKey& account);

// Walk mode 15 of the chart's and the plan's trees: each group opens an
// accumulator of six amounts (opening, turnover and closing, debit and
// credit) before its children; after them it closes and adds into the one
// below. A leaf adds its balance over months first..last: its opening of
// the first month from the monthly balances (monthRest, base 35's handler)
// and its turnovers from the journal. False when Esc broke a journal walk.
inline constexpr int kBalanceWalkMode = 15;
void OpenBalanceGroup(std::vector<std::vector<double>>& accumulators);
bool CloseBalanceNode(std::vector<std::vector<double>>& accumulators, bool group,
                      CTblHandler* monthRest, std::string_view account, bool analytic, int kind,
                      const CValue* firstMonth, const CValue* lastMonth);
