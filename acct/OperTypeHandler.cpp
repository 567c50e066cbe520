/*
 * Binds the field numbers of the document kinds by name, in the order of the handler's Field enum.
 */
#include "acct/OperTypeHandler.h"

#include <iterator>

namespace {
constexpr const char* kNames[] = {"TYPE",   "D_TYPE",   "OP_NAME", "D_CODE", "B_TYPE",
                                  "D_NAME", "AUTO_OPL", "PRICE",   "NDS1",   "NDS2"};
static_assert(std::size(kNames) == COperTypeHandler::kFieldCount);
}  // namespace

void COperTypeHandler::BindFields() { BindFieldNames(kNames, m_fields); }
