#pragma once
// The steps of the accounting upgrade of a converted or filled base. Each
// works on the table it is given only (the organisation's handlers may not
// be linked yet) and gives false when a write failed.
#include <string_view>

class CDbTable;

namespace acctup {

// True when held is older than version (the tolerant comparison).
bool Older(double held, double version);

// The missing rows of the base's template file (a DBF in Tmpl_Dir), copied
// field by field by name; the key is the raw text of keyField, followed by
// that of the next field when pair is set. With prices, a row present gets
// the template's PRICE, NDS1 and NDS2. A template that does not open is
// passed over.
bool AddTemplateRows(CDbTable& t, std::string_view file, std::string_view keyField, bool pair,
                     bool prices);
// The old fixed-number formulas of the form rows made to call the
// template's.
bool ConvertNumberFormulas(CDbTable& t);
// The rows under "*006" replaced by the template's.
bool ReplaceDeclRows(CDbTable& t);
// The old group codes of the two fields, in the natural order.
bool ConvertGroupCodes(CDbTable& t, std::string_view first, std::string_view second);
// first (and second when given) equal to "B0000" becomes "00000".
bool ConvertRootGroup(CDbTable& t, std::string_view first, std::string_view second);
// The old waybill lines: goods codes, the second sums and the prices.
bool ConvertWaybillLines(CDbTable& t);

}  // namespace acctup
