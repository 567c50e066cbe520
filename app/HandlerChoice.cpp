/*
 * Picks the handler of a base from a table of number and maker pairs. CreateEngineHandler compares
 * the table's number with the rows in turn and calls the maker of the first match. A number
 * entered twice would therefore use the earlier row.
 */
#include "app/HandlerChoice.h"

#include <iterator>

#include "app/DocNumHandler.h"
#include "app/FirmRegHandler.h"
#include "app/FmlHandler.h"
#include "app/MenuHandler.h"
#include "app/UserHandler.h"
#include "db/DbTable.h"
#include "forms/BlankHandlers.h"
#include "wnd/ColRegHandler.h"
#include "wnd/FieldFmtHandler.h"
#include "wnd/WndRegHandler.h"

namespace {

// The makers are lambdas without captures, which convert to plain function pointers; that lets the
// list be constexpr and creates no handler until one is asked for.
struct Choice {
  int base;
  CTblHandler* (*make)(CDbTable* table);
};

// Some handlers take their table, others find it in the registry by number.
constexpr Choice kChoices[] = {
    {CFieldFmtHandler::kBase, [](CDbTable* t) -> CTblHandler* { return new CFieldFmtHandler(t); }},
    {CWndRegHandler::kBase, [](CDbTable*) -> CTblHandler* { return new CWndRegHandler; }},
    {CColRegHandler::kBase, [](CDbTable*) -> CTblHandler* { return new CColRegHandler; }},
    {CMenuHandler::kBase, [](CDbTable* t) -> CTblHandler* { return new CMenuHandler(t); }},
    {CMenuItemHandler::kBase, [](CDbTable* t) -> CTblHandler* { return new CMenuItemHandler(t); }},
    {CUserHandler::kBase, [](CDbTable* t) -> CTblHandler* { return new CUserHandler(t); }},
    {CFirmRegHandler::kBase, [](CDbTable* t) -> CTblHandler* { return new CFirmRegHandler(t); }},
    {CFmlNodeHandler::kBase, [](CDbTable* t) -> CTblHandler* { return new CFmlNodeHandler(t); }},
    {CDocNumHandler::kBase, [](CDbTable* t) -> CTblHandler* { return new CDocNumHandler(t); }},
    {CFmlHandler::kBase, [](CDbTable* t) -> CTblHandler* { return new CFmlHandler(t); }},
    {CDopHandler::kBase, [](CDbTable* t) -> CTblHandler* { return new CDopHandler(t); }},
    {CBlankHeadHandler::kBase, [](CDbTable*) -> CTblHandler* { return new CBlankHeadHandler; }},
    {CBlankItemHandler::kBase, [](CDbTable*) -> CTblHandler* { return new CBlankItemHandler; }},
};

}  // namespace

CTblHandler* CreateEngineHandler(CDbTable* table) {
  if (!table) return nullptr;
  // Number 18 stops at the CFmlHandler row and returns a handler built on this table; a number in
  // no row ends in null.
  for (const Choice& c : kChoices)
    if (c.base == table->GetTableNumber()) return c.make(table);
  return nullptr;
}
