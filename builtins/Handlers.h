#pragma once
// The handlers of the built-in functions, one family a file:
// TextBuiltins.cpp (texts, arrays and control), DateBuiltins.cpp (dates and
// the clock), WorkAreaBuiltins.cpp (the open bases), NumberBuiltins.cpp
// (rounding, VAT, amounts in words), MessageBuiltins.cpp (message, question
// and choice boxes), WaitDlg.cpp (the wait dialog). Each follows BuiltinFn:
// it checks its own arguments, sets the result slot (left empty when it sets
// nothing) and returns 0 or a message number.
//
// The machine hands every handler the same result slot, and every run made
// while a handler works clears and refills it. A handler that runs code (or
// a base operation that may run expressions) therefore works on a local
// value and assigns the result last.
#include "core/Evaluator.h"

#define BI_HANDLER(name) int name(CEvaluator& ev, CArgList& a, CValue& r)

namespace bi {

// Built-ins whose family is not there yet: 524, the name in the detail.
BI_HANDLER(FnStub);
BI_HANDLER(FnSysValue);

// Texts, arrays and control.
BI_HANDLER(FnList);
BI_HANDLER(FnUpper);
BI_HANDLER(FnLower);
BI_HANDLER(FnChrs);
BI_HANDLER(FnAchrs);
BI_HANDLER(FnPadl);
BI_HANDLER(FnPadr);
BI_HANDLER(FnPadc);
BI_HANDLER(FnExec);
BI_HANDLER(FnReplace);
BI_HANDLER(FnLen);
BI_HANDLER(FnTrim);
BI_HANDLER(FnAlltrim);
BI_HANDLER(FnSubstr);
BI_HANDLER(FnCnvt);
BI_HANDLER(FnSyntax);
BI_HANDLER(FnPublics);
BI_HANDLER(FnEmpty);
BI_HANDLER(FnStr);
BI_HANDLER(FnInt);
BI_HANDLER(FnDec);
BI_HANDLER(FnFormat);
BI_HANDLER(FnVal);
BI_HANDLER(FnArray);
BI_HANDLER(FnAadd);
BI_HANDLER(FnAdel);
BI_HANDLER(FnExtNpp);
BI_HANDLER(FnWhile);
BI_HANDLER(FnFor);
BI_HANDLER(FnFile);
BI_HANDLER(FnAt);
BI_HANDLER(FnReadBlock);

// Dates and the clock.
BI_HANDLER(FnDate);
BI_HANDLER(FnCtod);
BI_HANDLER(FnDtoStr);
BI_HANDLER(FnYear);
BI_HANDLER(FnMonth);
BI_HANDLER(FnDay);
BI_HANDLER(FnDtos);
BI_HANDLER(FnTime);
BI_HANDLER(FnDispMonth);
BI_HANDLER(FnDispKv);
BI_HANDLER(FnSeconds);
BI_HANDLER(FnGetNkv);

// Numbers, VAT and amounts in words.
BI_HANDLER(FnRound);
BI_HANDLER(FnSNds);
BI_HANDLER(FnANds);
BI_HANDLER(FnScript);

// Message, question and choice boxes; the wait dialog.
BI_HANDLER(FnYesNo);
BI_HANDLER(FnMessDeny);
BI_HANDLER(FnMessage);
BI_HANDLER(FnAlert);
BI_HANDLER(FnWait);

// Work areas.
BI_HANDLER(FnIndexKey);
BI_HANDLER(FnIndexOrd);
BI_HANDLER(FnCodeNext);
BI_HANDLER(FnExpBase);
BI_HANDLER(FnSetRel);
BI_HANDLER(FnEof);
BI_HANDLER(FnRDel);
BI_HANDLER(FnSetOrder);
BI_HANDLER(FnSeek);
BI_HANDLER(FnSetFilter);
BI_HANDLER(FnAppend);
BI_HANDLER(FnIsField);
BI_HANDLER(FnGetRec);
BI_HANDLER(FnSkip);
BI_HANDLER(FnRecNo);
BI_HANDLER(FnGoto);
BI_HANDLER(FnGoTop);
BI_HANDLER(FnUse);
BI_HANDLER(FnUseCrt);
BI_HANDLER(FnUnuse);
BI_HANDLER(FnSumBase);
BI_HANDLER(FnAddWidx);
BI_HANDLER(FnFieldPos);
BI_HANDLER(FnFieldGet);
BI_HANDLER(FnFieldPut);
BI_HANDLER(FnDeleted);
BI_HANDLER(FnZap);
BI_HANDLER(FnRLock);
BI_HANDLER(FnFLock);
BI_HANDLER(FnUnlock);
BI_HANDLER(FnAlias);
BI_HANDLER(FnDbSelect);

}  // namespace bi
