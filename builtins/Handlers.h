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

class CTableUseScope;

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
// USE's body over a usage scope: the evaluator's, or a window's own (LOAD).
int TakeBases(CTableUseScope& scope, const CArgList& a, CValue& r, bool createWithoutAsking);

// Window objects: properties and actions (WindowBuiltins.cpp).
BI_HANDLER(FnModify);
BI_HANDLER(FnSafety);
BI_HANDLER(FnAct);
BI_HANDLER(FnId);
BI_HANDLER(FnType);
BI_HANDLER(FnLastRow);
BI_HANDLER(FnLastCol);
BI_HANDLER(FnNext);
BI_HANDLER(FnReinit);
BI_HANDLER(FnIsNext);
BI_HANDLER(FnRSearch);
BI_HANDLER(FnIsSoft);
BI_HANDLER(FnSkey);
BI_HANDLER(FnCargo);
BI_HANDLER(FnGetParent);
BI_HANDLER(FnCursor);
BI_HANDLER(FnIsAlfa);
BI_HANDLER(FnIsInit);
BI_HANDLER(FnColPos);
BI_HANDLER(FnColCount);
BI_HANDLER(FnInSet);
BI_HANDLER(FnColValue);
BI_HANDLER(FnDispValue);
BI_HANDLER(FnSet);
BI_HANDLER(FnDisp);
BI_HANDLER(FnKeyFilter);
BI_HANDLER(FnColSafety);
BI_HANDLER(FnExpTable);
BI_HANDLER(FnObjNext);
BI_HANDLER(FnDoKeys);
BI_HANDLER(FnPan1);
BI_HANDLER(FnPan2);
BI_HANDLER(FnDoSearch);
BI_HANDLER(FnReload);
BI_HANDLER(FnDoMenu);
BI_HANDLER(FnLoad);
BI_HANDLER(FnUnload);

// Rows, selection, permissions and columns of table windows; XVAL and
// KEYREPLACE (ColumnBuiltins.cpp).
BI_HANDLER(FnSelect);
BI_HANDLER(FnApp);
BI_HANDLER(FnDel);
BI_HANDLER(FnIsScroll);
BI_HANDLER(FnRefresh);
BI_HANDLER(FnRefreshCur);
BI_HANDLER(FnSetFilterW);
BI_HANDLER(FnIsFilter);
BI_HANDLER(FnSetNpp);
BI_HANDLER(FnInGetSum);
BI_HANDLER(FnAllRights);
BI_HANDLER(FnFindCol);
BI_HANDLER(FnColFoot);
BI_HANDLER(FnColName);
BI_HANDLER(FnColIdx);
BI_HANDLER(FnBlockCnt);
BI_HANDLER(FnSetBase);
BI_HANDLER(FnXval);
BI_HANDLER(FnKeyReplace);

// Table windows in tree mode (TreeBuiltins.cpp).
BI_HANDLER(FnTreeInit);
BI_HANDLER(FnTreeAdd);
BI_HANDLER(FnTreeDel);
BI_HANDLER(FnSetPart);
BI_HANDLER(FnNPart);
BI_HANDLER(FnTreeLevel);
BI_HANDLER(FnTreeBEmpty);
BI_HANDLER(FnTreeBDel);
BI_HANDLER(FnTreeGo);

// Windows, frames, input and look-ups (FrameBuiltins.cpp); SYSVALUE's body,
// installed with the table.
BI_HANDLER(FnSysValueBody);
BI_HANDLER(FnGetFrame);
BI_HANDLER(FnRefreshAll);
BI_HANDLER(FnTblSearch);
BI_HANDLER(FnObjDo);
BI_HANDLER(FnRdp);
BI_HANDLER(FnGetCombo);
BI_HANDLER(FnCpy);
BI_HANDLER(FnNewCode);
BI_HANDLER(FnAsk);
BI_HANDLER(FnPrint);

// Whole files and code pages (FileBuiltins.cpp), stream files
// (StreamBuiltins.cpp), the raw printer (RawPrintBuiltins.cpp), programs,
// macros and small system functions (SystemBuiltins.cpp), office macros
// (OfficeMacro.cpp).
BI_HANDLER(FnFErase);
BI_HANDLER(FnFCreate);
BI_HANDLER(FnFTest);
BI_HANDLER(FnInputFName);
BI_HANDLER(FnFWrite);
BI_HANDLER(FnFRead);
BI_HANDLER(FnDosCode);
BI_HANDLER(FnWinCode);
BI_HANDLER(FnFsOpen);
BI_HANDLER(FnFsClose);
BI_HANDLER(FnFsWriteS);
BI_HANDLER(FnFsReadS);
BI_HANDLER(FnFsEof);
BI_HANDLER(FnFsGetPos);
BI_HANDLER(FnFsSetPos);
BI_HANDLER(FnFsLen);
BI_HANDLER(FnOpenPort);
BI_HANDLER(FnClosePort);
BI_HANDLER(FnWritePort);
BI_HANDLER(FnPage);
BI_HANDLER(FnPrinter);
BI_HANDLER(FnShell);
BI_HANDLER(FnStoArray);
BI_HANDLER(FnSetPrompt);
BI_HANDLER(FnTestBreak);
BI_HANDLER(FnAbs);
BI_HANDLER(FnSystem);
BI_HANDLER(FnDoMacro);
BI_HANDLER(FnMsMacro);

// The working date and period (PeriodBuiltins.cpp).
BI_HANDLER(FnCurYear);
BI_HANDLER(FnCurMonth);
BI_HANDLER(FnCurKv);
BI_HANDLER(FnCurDay);
BI_HANDLER(FnFDay);
BI_HANDLER(FnLDay);
BI_HANDLER(FnFirstP);
BI_HANDLER(FnLastP);
BI_HANDLER(FnSetDate);
BI_HANDLER(FnIsToday);
BI_HANDLER(FnIsCur);
BI_HANDLER(FnDispCurdate);
BI_HANDLER(FnFdNpp);
BI_HANDLER(FnNextP);

// The table window a form reports on, captions, texts and the form's
// printing (ReportBuiltins.cpp); building the form (FormBuiltins.cpp).
BI_HANDLER(FnHead);
BI_HANDLER(FnTEnd);
BI_HANDLER(FnTValue);
BI_HANDLER(FnNValue);
BI_HANDLER(FnCValue);
BI_HANDLER(FnNcValue);
BI_HANDLER(FnTSum);
BI_HANDLER(FnNSum);
BI_HANDLER(FnCSum);
BI_HANDLER(FnNcSum);
BI_HANDLER(FnTxtValue);
BI_HANDLER(FnTHead);
BI_HANDLER(FnNHead);
BI_HANDLER(FnSaveVars);
BI_HANDLER(FnStart);
BI_HANDLER(FnBSkip);
BI_HANDLER(FnNxtPage);
BI_HANDLER(FnDspNc);
BI_HANDLER(FnTSkip);
BI_HANDLER(FnTNext);
BI_HANDLER(FnTGoTop);
BI_HANDLER(FnIsSelect);
BI_HANDLER(FnSFormat);
BI_HANDLER(FnBPage);
BI_HANDLER(FnBStrAdd);
BI_HANDLER(FnBStrH);
BI_HANDLER(FnBClAdd);
BI_HANDLER(FnBClPars);

}  // namespace bi
