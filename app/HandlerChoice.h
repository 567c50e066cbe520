#pragma once
// The engine's own handler of a base, chosen by the base number, for the
// bases whose application hook declined: one row a base number in
// HandlerChoice.cpp.
class CDbTable;
class CTblHandler;

// A new handler for the table's base number (owned by the caller), or null
// when the engine has none for that number.
CTblHandler* CreateEngineHandler(CDbTable* table);
