#pragma once
// CDeclHandler: the handler of base 42, the declarations. Each declaration
// is a report-form tree whose root key a record of base 44 names (its CODE);
// its results go to base 43 and its unresolved references to base 45. A
// declaration's result is the node whose SCODE is "REZ"; its row is copied
// under the root key, so that the list of declarations (window 47) shows it.
// The nodes "REZ" are carried into the next month as balances of base 35
// under DCODE+PCODE+SCODE, and the nodes "OUT" as the next month's opening
// values under DCODE+PCODE+"IN_".
//
// What it keeps true:
// - every declaration is calculated at once and a node shared by two is
//   calculated once (the results are not emptied between them);
// - the walk mode is back at 0, and base 42 on its order and record, on
//   every way out.
#include <string_view>

#include "acct/BalanceQuery.h"
#include "forms/RepFormHandler.h"

class CValue;

class CDeclHandler : public CRepFormHandler, public IUnresolvedAccounts {
 public:
  static constexpr int kBase = 42;
  static constexpr int kResultBase = 43;
  static constexpr int kListBase = 44;
  static constexpr int kRefsBase = 45;

  explicit CDeclHandler(CDbTable* table);

  // Calculates every declaration of base 44. False when the bases cannot be
  // taken or emptied, or a walk failed.
  bool Evaluate();
  // Stores the results of the working month and moves to the next month
  // with its opening values; all takes every declaration, else the current
  // one (CUR_DOC). False without a working month.
  bool CarryToNextPeriod(bool all);
  // Adds the VAT columns of the register's documents (or, with payments, of
  // their payments) dated from..to to the declaration lines their N_CODE
  // names. A date that is null or no date takes the working period's bound.
  void AddDocumentSums(int mode, bool payments, const CValue* from, const CValue* to);

  using CRepFormHandler::PutResult;
  // An account that no plan holds, asked by a formula: recorded with the
  // general message.
  void PutResult(std::string_view key, double value) override;
};
