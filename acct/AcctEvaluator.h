#pragma once
// CAcctEvaluator: the program's one evaluator. The engine's constructor
// enters IF, the system variables and the engine's built-ins; this class's
// constructor then enters the accounting settings and the accounting
// built-ins, each run in its fixed order, so that the symbol table holds the
// engine's names, then the 42 settings, then the 48 built-ins.
#include <span>

#include "core/Evaluator.h"

class CAcctEvaluator : public CEvaluator {
 public:
  CAcctEvaluator();
  ~CAcctEvaluator() override;

  // The accounting names only: the engine's came with the base constructor.
  void RegisterBuiltins() override;
};

// The accounting built-ins, in registration order.
std::span<const CBuiltinEntry> AcctBuiltinTable();

// Enters the settings and then the built-ins into any evaluator (a refused
// name is left out, as the engine's registration does).
void RegisterAcctNames(CEvaluator& ev);
