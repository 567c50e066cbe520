// The accounting tests run with the language's built-ins installed before
// the first evaluator, as the program does: the bases' key expressions
// (SUBSTR in the analytic plan's order 2) and formulas use them.
#include "builtins/Builtins.h"

namespace {
const bool g_installed = (InstallBuiltins(), true);
}  // namespace
