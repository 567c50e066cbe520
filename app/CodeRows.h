#pragma once
// The rows that a base keeps under an owner's code (the formulas of a
// formula node, the rows of a list item). A code is always compared padded
// to the width of the field that holds it, so that code "1" never takes the
// rows of "10" or "12".
#include <string>
#include <string_view>

class CDbTable;
class CTblHandler;
class CValue;

// code cut or padded with blanks to width.
std::string PadCode(std::string_view code, int width);

// Appends a copy of each row whose field (keyed first in order 1) equals
// from, with to written into the copy's field. Nothing for a code that is
// empty or begins with a blank, or for to equal to from. The table keeps its
// order and record. False when a copy failed.
bool CopyCodeRows(CDbTable& table, int field, std::string_view from, std::string_view to);

// The scan object under which CDbTable::HandlerCallback calls the table's
// handler's DeleteRecord.
CValue DeleteRecordMember();
// Deletes the current record of the handler's table through the handler's
// DeleteRecord, reached as a scan reaches it.
bool CallDeleteRecord(CTblHandler* handler);
