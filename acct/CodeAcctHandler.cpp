/*
 * Binds the eight columns of base 49 by name, in the order of the Field enum.
 */
#include "acct/CodeAcctHandler.h"

#include <iterator>

namespace {
constexpr const char* kNames[] = {"CODE", "NODE", "D_COUNT", "C_COUNT", "PRIM", "DUP", "FML", "N_PP"};
static_assert(std::size(kNames) == CCodeAcctHandler::kFieldCount);
}  // namespace

void CCodeAcctHandler::BindFields() { BindFieldNames(kNames, m_fields); }
