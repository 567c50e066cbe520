/*
 * Binds the fields of base 34 by name; kNames must keep the order of Field.
 */
#include "acct/DayRestHandler.h"

namespace {

constexpr const char* kNames[CDayRestHandler::kFieldCount] = {
    "D_DATE", "D_REST1", "D_DEBET", "D_CREDIT", "D_REST", "D_INC",
    "D_NEW",  "D_DEBET2", "D_CREDIT2", "D_REST2", "D_REST21"};

}  // namespace

void CDayRestHandler::BindFields() { BindFieldNames(kNames, m_fields); }
