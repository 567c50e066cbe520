#pragma once
// The library of built-in functions. InstallBuiltins hands its table to the
// evaluator layer; every evaluator constructed afterwards enters the 250
// functions, in their order and with their side-effect classes, after the
// system variables. The program calls it before it builds its evaluator, and
// so does every test program of the built-ins.
#include <span>

#include "core/Evaluator.h"

void InstallBuiltins();

// The registration table, in registration order.
std::span<const CBuiltinEntry> BuiltinTable();
