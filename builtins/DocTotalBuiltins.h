#pragma once
// The document-total built-ins: the formulas of a report form read other
// lines of the same or another document by line, section and document
// codes, through the handler of the report-form base in use. Without one
// every built-in here succeeds at once and sets no result.
#include "builtins/Handlers.h"

namespace bi {

// Column 0 (the node's name) to 5 of a referenced line; subtree has a
// group's subtree calculated first.
int DocLineValue(CEvaluator& ev, CArgList& a, CValue& r, int column, bool subtree);
// The sum of a column over lines of one section of the document being calculated.
int DocLinesSum(CEvaluator& ev, CArgList& a, CValue& r, int column);
// A column of a line of the report shown, read without calculating.
int ShownLineValue(CEvaluator& ev, CArgList& a, CValue& r, int column);

BI_HANDLER(FnSum0);
BI_HANDLER(FnSum);
BI_HANDLER(FnSum2);
BI_HANDLER(FnSum3);
BI_HANDLER(FnSum4);
BI_HANDLER(FnSum5);
BI_HANDLER(FnCalc);
BI_HANDLER(FnSums);
BI_HANDLER(FnSums2);
BI_HANDLER(FnSums3);
BI_HANDLER(FnSums4);
BI_HANDLER(FnSums5);
BI_HANDLER(FnStrDoc);
BI_HANDLER(FnStrDoc2);
BI_HANDLER(FnStrDoc3);
BI_HANDLER(FnStrDoc4);
BI_HANDLER(FnStrDoc5);
BI_HANDLER(FnCalcDoc);

}  // namespace bi
