#pragma once
// The rows of the accounting application's three tables: base number to
// handler (and tree source), window number to view behaviour, command number
// to action. Each table lists a number once; a number it does not list is
// the engine's. The makers return null when memory runs out.
#include <new>
#include <span>

class CDbTable;
class CTblHandler;
class CTreeSource;
class CViewHandler;
class CWndBase;

struct CAcctBaseRow {
  int base;
  CTblHandler* (*handler)(CDbTable* table);
  CTreeSource* (*tree)(CDbTable* table);  // null where the base has none
};

struct CAcctWindowRow {
  int window;
  CViewHandler* (*view)();
};

// An action gives true when it succeeded. For a busy command the window's
// busy scope is held around the question and the action, and a success marks
// the window for reopening; any other action marks what it needs itself.
// A row without an action is claimed and does nothing.
struct CAcctCommandRow {
  int command;
  bool (*action)(CWndBase* window, int command);
  bool busy;
  int question;  // asked first (No the default) when not 0; No fails the action
};

template <class H>
CTblHandler* MakeHandler(CDbTable* table) {
  return new (std::nothrow) H(table);
}
template <class T>
CTreeSource* MakeTree(CDbTable* table) {
  return new (std::nothrow) T(table);
}
template <class V>
CViewHandler* MakeView() {
  return new (std::nothrow) V;
}

std::span<const CAcctBaseRow> AcctBaseTable();
std::span<const CAcctWindowRow> AcctWindowTable();
std::span<const CAcctCommandRow> AcctCommandTable();

// Connects the links between the handlers and tree sources of the monthly
// balances and of the plans, as they exist now; a link whose partner is
// missing or of another class is cleared. Run after every attach of such a base.
void LinkMonthlyBalances();
