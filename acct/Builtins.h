#pragma once
// The bodies of the accounting built-ins, by family: BuiltinsKeys.cpp (the
// period and document keys, the name helper), BuiltinsAccounts.cpp (the
// chart, the journal's filters and names), BuiltinsDocs.cpp (the document
// links, the declarations' document sums), BuiltinsBalance.cpp (balances,
// the sheet and the declaration rows), BuiltinsGoods.cpp (the goods-keeping
// side's day files, a document's totals from its goods lines),
// BuiltinsRegisters.cpp (the document register's sections).
// Each follows the handler contract of the engine's built-ins: 0 or 524
// (the evaluator adds the name), and every other failure is a result (false,
// 0, "" or the blank date).
//
// What they keep true:
// - a handler they reach is taken by its class; a base whose handler is of
//   another class counts as one without a handler;
// - an argument used "if a number" that is not a number counts as not given.
#include <initializer_list>
#include <string>

#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"

class CWndBase;

namespace acctbi {

using bi::kMsgBadArgs;

template <class H>
H* HandlerOf(int base) {
  CDbTable* t = GetTable(base);
  return t ? dynamic_cast<H*>(t->m_pHandler) : nullptr;
}

// The window whose code is running, null outside one.
CWndBase* CurrentWindow();
// Takes bases (order 1 each) into the window's own scope; when that fails
// the scope is opened again as it was, so that the window's code never goes
// on with its bases given back.
bool AddToWindowScope(CWndBase* window, std::initializer_list<int> bases);
// The evaluator's current base of the run when it is open, else null.
CDbTable* CurrentBase(const CEvaluator& ev);

// An account argument: a text as it is, a number by its text (the literal
// 41.3 gives "41.3"). False for any other value or a missing argument.
bool AccountArg(const CArgList& a, int i, std::string* text);
// The working period's first and last month.
int PeriodFirstMonth();
int PeriodLastMonth();
// A month range from the arguments first and first+1 when they are numbers,
// else the period's months; the last is raised to the first. False when a
// month lies outside 1..12.
bool MonthArgs(const CArgList& a, int first, int* from, int* to);

// Keys and texts.
BI_HANDLER(FnBtod);
BI_HANDLER(FnDtob);
BI_HANDLER(FnDateKey);
BI_HANDLER(FnGetCName);
// The chart and the journal.
BI_HANDLER(FnCtrlCount);
BI_HANDLER(FnSetCount);
BI_HANDLER(FnDFlt);
BI_HANDLER(FnCFlt);
BI_HANDLER(FnDAFlt);
BI_HANDLER(FnCAFlt);
BI_HANDLER(FnLName);
BI_HANDLER(FnRName);
// Document links.
BI_HANDLER(FnTalmCode);
BI_HANDLER(FnIsCont);
BI_HANDLER(FnSetCont);
BI_HANDLER(FnGetTop);
BI_HANDLER(FnDelNal);
BI_HANDLER(FnDoDoc);
BI_HANDLER(FnOpenDoc);
BI_HANDLER(FnGetSDoc);
BI_HANDLER(FnGetSCust);
// Balances.
BI_HANDLER(FnRest);
BI_HANDLER(FnDRest);
BI_HANDLER(FnCRest);
BI_HANDLER(FnSaldo);
BI_HANDLER(FnDSaldo);
BI_HANDLER(FnCSaldo);
BI_HANDLER(FnAcc);
BI_HANDLER(FnDAcc);
BI_HANDLER(FnCAcc);
BI_HANDLER(FnCross);
BI_HANDLER(FnAccount);
// The declarations' rows of the monthly balances.
BI_HANDLER(FnRegRest);
BI_HANDLER(FnRegRez);
// The document register and the declarations.
BI_HANDLER(FnDclAccount);
BI_HANDLER(FnNAccount);
BI_HANDLER(FnNlSum);
// The goods-keeping side's day files and the goods lines' totals.
BI_HANDLER(FnClkDName);
BI_HANDLER(FnClkLName);
BI_HANDLER(FnClkGName);
BI_HANDLER(FnGToggle);
BI_HANDLER(FnSetSumDoc);
// The fixed assets (BuiltinsAssets.cpp) and the organisations
// (BuiltinsFirms.cpp).
BI_HANDLER(FnMkATable);
BI_HANDLER(FnOAccount);
BI_HANDLER(FnGetFirm);
BI_HANDLER(FnGetAName);
BI_HANDLER(FnAtoLCode);
BI_HANDLER(FnLtoACode);

}  // namespace acctbi
