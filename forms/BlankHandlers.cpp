#include "forms/BlankHandlers.h"

#include "db/TableRegistry.h"

namespace {

constexpr const char* kHeadFields[] = {
    "CODE", "FML",    "FML2",  "N_OBJ", "FONT", "SCALE", "WIDTH",   "HEIGHT", "LEFT", "TOP",
    "RIGHT", "BOTTOM", "COUNT", "F_INC", "BSYS", "EMPH",  "W_INC", "F_LABEL", "BRD",  "BLK"};
static_assert(std::size(kHeadFields) == CBlankHeadHandler::kFieldCount);

constexpr const char* kItemFields[] = {
    "TYPE", "TEXT", "FORMULA", "FONT", "VFORMAT", "HFORMAT", "BORDER", "BSTYLE", "SIZE",
    "CODE", "N_PP", "SYM",     "DIR",  "WRT",     "BKCLR",   "PANCLR", "PAT",    "SCNT"};
static_assert(std::size(kItemFields) == CBlankItemHandler::kFieldCount);

}  // namespace

CBlankHeadHandler::CBlankHeadHandler() : CTblHandler(GetTable(kBase)) { m_fields.fill(-1); }

void CBlankHeadHandler::BindFields() { BindFieldNames(kHeadFields, m_fields); }

CBlankItemHandler::CBlankItemHandler() : CTblHandler(GetTable(kBase)) { m_fields.fill(-1); }

void CBlankItemHandler::BindFields() { BindFieldNames(kItemFields, m_fields); }
