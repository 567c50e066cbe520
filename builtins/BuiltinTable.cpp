// The registration table of the built-in functions: every name in its
// order, with its kind, handler and side-effect class. The first
// registration of a name wins, so this order is the engine's names' claim
// before any application name.
#include "builtins/Builtins.h"

#include <iterator>

#include "builtins/Args.h"
#include "builtins/DocTotalBuiltins.h"
#include "builtins/Handlers.h"

namespace bi {

// Refuses every call in the same way. Neither the arguments nor the result are looked at, so r
// goes back just as the caller passed it in, and the message number is the only answer. The casts
// to void mark both parameters as unused on purpose, because the handler signature is fixed by the
// macro and has to be the same for every entry that the table can hold.
BI_HANDLER(FnStub) {
  (void)a;
  (void)r;
  // The detail belongs to the evaluator and outlives a single call. Emptying it here keeps a text
  // set by some earlier call from standing beside a message that has nothing to do with it.
  ev.m_detail.clear();
  // Handlers return a message number, and 0 means that there is nothing to report. The value 524
  // is the same one that FINDCOL returns when its argument is not a text.
  return kMsgBadArgs;
}

// Dispatched at call time, so that a derived evaluator's own body runs.
BI_HANDLER(FnSysValue) { return ev.SysValue(a, r); }

}  // namespace bi

namespace {

using namespace bi;
// Kind of the functions called on their own, without an object. XVAL and KEYREPLACE are examples:
// they find their base through GetTable and ask for no window. The two kinds are not kept in
// separate blocks of the table, since the file functions from FERASE on follow the window methods
// and are of this kind again, so each entry has to state its kind.
constexpr std::int16_t kG = SYM_FUNCTION;
// Kind of the functions called on an object. The handlers of this kind in ColumnBuiltins.cpp take
// no window among their arguments but ask ObjectTable or ObjectWindow for it, and must cope with
// getting none. Similar names can differ in kind: SET_FILTER is a plain function, while SetFilter
// is a method with a handler of its own, FnSetFilterW.
constexpr std::int16_t kM = SYM_METHOD;
// Despite its name this class is wider than pure reading. It also holds handlers that change the
// state of a window: COLFOOT can replace a footer, SETBASE gives the window another table and
// SetNpp sets its order and key fields. What sets them apart from the next class is that they do
// not themselves store anything in a base, so a new entry should be judged by that and not by
// whether it changes something in memory.
constexpr CEffect R = CEffect::kReads;
// For handlers that can alter stored data, in bases as well as in files. KEYREPLACE belongs here
// because it replaces a field in the records of a key. The file functions are split by the same
// rule, with FWRITE and FERASE here and FREAD and FSEOF among the readers. DEL and R_DEL show that
// the name is no guide: DEL only handles a flag of the window and is a reader, while R_DEL is in
// this class.
constexpr CEffect W = CEffect::kChangesData;
// The class for what reaches outside the engine, such as SHELL, PRINT, the macro calls and the
// functions of the raw printer. It is a value of its own and not an addition to the changing
// class, as an entry carries exactly one effect.
constexpr CEffect P = CEffect::kRunsPrograms;

// Where a class is in doubt, the changing one is taken.
const CBuiltinEntry kTable[] = {
    // texts and control
    {"LIST", kG, FnList, R},
    {"UPPER", kG, FnUpper, R},
    {"CHRS", kG, FnChrs, R},
    {"ACHRS", kG, FnAchrs, R},
    {"PADL", kG, FnPadl, R},
    {"PADR", kG, FnPadr, R},
    {"PADC", kG, FnPadc, R},
    {"EXEC", kG, FnExec, R},
    {"REPLACE", kG, FnReplace, R},
    {"LEN", kG, FnLen, R},
    {"TRIM", kG, FnTrim, R},
    {"ALLTRIM", kG, FnAlltrim, R},
    {"SUBSTR", kG, FnSubstr, R},
    {"CNVT", kG, FnCnvt, R},
    {"SYNTAX", kG, FnSyntax, R},
    {"PUBLICS", kG, FnPublics, R},
    {"EMPTY", kG, FnEmpty, R},
    {"STR", kG, FnStr, R},
    {"INT", kG, FnInt, R},
    {"DEC", kG, FnDec, R},
    {"FORMAT", kG, FnFormat, R},
    // messages
    {"ALERT", kG, FnAlert, R},
    // texts, arrays and control
    {"VAL", kG, FnVal, R},
    {"ARRAY", kG, FnArray, R},
    {"AADD", kG, FnAadd, R},
    {"ADEL", kG, FnAdel, R},
    {"EXT_NPP", kG, FnExtNpp, R},
    {"WHILE", kG, FnWhile, R},
    {"FOR", kG, FnFor, R},
    {"FILE", kG, FnFile, R},
    {"AT", kG, FnAt, R},
    // amounts in words
    {"SCRIPT", kG, FnScript, R},
    // control
    {"READBLOCK", kG, FnReadBlock, R},
    // the wait dialog
    {"WAIT", kG, FnWait, R},
    // texts
    {"LOWER", kG, FnLower, R},
    // files and system
    {"DOSCODE", kG, FnDosCode, R},
    {"WINCODE", kG, FnWinCode, R},
    {"STOARRAY", kG, FnStoArray, R},
    {"SHELL", kG, FnShell, P},
    {"SETPROMPT", kG, FnSetPrompt, R},
    {"TESTBREAK", kG, FnTestBreak, R},
    // printing
    {"PRINT", kG, FnPrint, P},
    // dates
    {"DATE", kG, FnDate, R},
    {"CTOD", kG, FnCtod, R},
    {"DTOSTR", kG, FnDtoStr, R},
    {"YEAR", kG, FnYear, R},
    {"MONTH", kG, FnMonth, R},
    {"DAY", kG, FnDay, R},
    {"DTOS", kG, FnDtos, R},
    {"TIME", kG, FnTime, R},
    {"DISP_MONTH", kG, FnDispMonth, R},
    {"DISP_KV", kG, FnDispKv, R},
    {"SECONDS", kG, FnSeconds, R},
    // numbers, VAT and messages
    {"ROUND", kG, FnRound, R},
    {"S_NDS", kG, FnSNds, R},
    {"A_NDS", kG, FnANds, R},
    {"YES_NO", kG, FnYesNo, R},
    {"MESS_DENY", kG, FnMessDeny, R},
    {"MESSAGE", kG, FnMessage, R},
    // work areas
    {"INDEXKEY", kG, FnIndexKey, R},
    {"INDEXORD", kG, FnIndexOrd, R},
    {"CODE_NEXT", kG, FnCodeNext, W},
    {"EXP_BASE", kG, FnExpBase, R},
    {"SET_REL", kG, FnSetRel, R},
    {"EOF", kG, FnEof, R},
    {"R_DEL", kG, FnRDel, W},
    {"SETORDER", kG, FnSetOrder, R},
    {"SEEK", kG, FnSeek, R},
    {"SET_FILTER", kG, FnSetFilter, R},
    {"APPEND", kG, FnAppend, W},
    {"ISFIELD", kG, FnIsField, R},
    {"GETREC", kG, FnGetRec, R},
    {"SKIP", kG, FnSkip, R},
    {"RECNO", kG, FnRecNo, R},
    {"GOTO", kG, FnGoto, R},
    {"GOTOP", kG, FnGoTop, R},
    {"USE", kG, FnUse, W},
    {"USECRT", kG, FnUseCrt, W},
    {"UNUSE", kG, FnUnuse, R},
    {"SUM_BASE", kG, FnSumBase, R},
    {"ADD_WIDX", kG, FnAddWidx, W},
    {"FIELDPOS", kG, FnFieldPos, R},
    {"FIELDGET", kG, FnFieldGet, R},
    {"FIELDPUT", kG, FnFieldPut, W},
    {"DELETED", kG, FnDeleted, R},
    {"ZAP", kG, FnZap, W},
    {"RLOCK", kG, FnRLock, R},
    {"FLOCK", kG, FnFLock, R},
    {"UNLOCK", kG, FnUnlock, R},
    {"ALIAS", kG, FnAlias, R},
    {"DBSELECT", kG, FnDbSelect, R},
    // files
    {"KEYREPLACE", kG, FnKeyReplace, W},
    // frames and windows
    {"GETFRAME", kG, FnGetFrame, R},
    {"REFRESHALL", kG, FnRefreshAll, R},
    {"SYSVALUE", kG, FnSysValue, R},
    {"TBLSEARCH", kG, FnTblSearch, R},
    {"OBJ_DO", kG, FnObjDo, R},
    {"RDP", kG, FnRdp, R},
    {"GETCOMBO", kG, FnGetCombo, R},
    {"CPY", kG, FnCpy, R},
    {"NEW_CODE", kG, FnNewCode, W},
    // numbers
    {"ABS", kG, FnAbs, R},
    // the working period
    {"SETDATE", kG, FnSetDate, R},
    {"NEXT_P", kG, FnNextP, R},
    {"IS_CUR", kG, FnIsCur, R},
    {"Cur_Year", kG, FnCurYear, R},
    {"Cur_Month", kG, FnCurMonth, R},
    {"Cur_Kv", kG, FnCurKv, R},
    {"Cur_Day", kG, FnCurDay, R},
    {"Fd_Npp", kG, FnFdNpp, R},
    {"Disp_Curdate", kG, FnDispCurdate, R},
    {"Is_Today", kG, FnIsToday, R},
    {"F_Day", kG, FnFDay, R},
    {"L_Day", kG, FnLDay, R},
    {"Last_P", kG, FnLastP, R},
    {"First_P", kG, FnFirstP, R},
    // dates
    {"GET_NKV", kG, FnGetNkv, R},
    // input
    {"ASK", kG, FnAsk, R},
    // formulas
    {"XVAL", kG, FnXval, W},
    // report tables
    {"HEAD", kG, FnHead, R},
    {"T_END", kG, FnTEnd, R},
    {"T_VALUE", kG, FnTValue, R},
    {"T_SKIP", kG, FnTSkip, R},
    {"T_NEXT", kG, FnTNext, R},
    {"T_GOTOP", kG, FnTGoTop, R},
    {"C_VALUE", kG, FnCValue, R},
    {"N_VALUE", kG, FnNValue, R},
    {"NC_VALUE", kG, FnNcValue, R},
    {"T_SUM", kG, FnTSum, R},
    {"C_SUM", kG, FnCSum, R},
    {"N_SUM", kG, FnNSum, R},
    {"NC_SUM", kG, FnNcSum, R},
    {"SAVEVARS", kG, FnSaveVars, R},
    {"START", kG, FnStart, R},
    {"DSPNC", kG, FnDspNc, R},
    {"ISSELECT", kG, FnIsSelect, R},
    {"S_FORMAT", kG, FnSFormat, R},
    {"T_Head", kG, FnTHead, R},
    {"N_Head", kG, FnNHead, R},
    {"B_SKIP", kG, FnBSkip, R},
    {"TXT_VALUE", kG, FnTxtValue, R},
    {"NXT_PAGE", kG, FnNxtPage, R},
    // windows and tables
    {"MODIFY", kM, FnModify, R},
    {"COLVALUE", kM, FnColValue, R},
    {"DISPVALUE", kM, FnDispValue, R},
    {"SET", kM, FnSet, W},
    {"DISP", kM, FnDisp, R},
    {"KEYFILTER", kM, FnKeyFilter, R},
    {"OBJ_NEXT", kM, FnObjNext, R},
    {"PAN1", kM, FnPan1, R},
    {"PAN2", kM, FnPan2, R},
    {"LASTROW", kM, FnLastRow, R},
    {"LASTCOL", kM, FnLastCol, R},
    {"SAFETY", kM, FnSafety, R},
    {"ACT", kM, FnAct, R},
    {"ID", kM, FnId, R},
    {"TYPE", kM, FnType, R},
    {"TREE_INIT", kM, FnTreeInit, R},
    {"TREE_ADD", kM, FnTreeAdd, W},
    {"TREE_DEL", kM, FnTreeDel, W},
    {"SET_PART", kM, FnSetPart, W},
    {"N_PART", kM, FnNPart, R},
    {"TREE_LEVEL", kM, FnTreeLevel, R},
    {"TREE_BEMPTY", kM, FnTreeBEmpty, R},
    {"TREE_BDEL", kM, FnTreeBDel, R},
    {"TREE_GO", kM, FnTreeGo, R},
    {"IsNext", kM, FnIsNext, R},
    {"RSearch", kM, FnRSearch, R},
    {"DoSearch", kM, FnDoSearch, R},
    {"IS_SOFT", kM, FnIsSoft, R},
    {"SKEY", kM, FnSkey, R},
    {"EXP_TABLE", kM, FnExpTable, R},
    {"CARGO", kM, FnCargo, R},
    {"NEXT", kM, FnNext, R},
    {"GETPARENT", kM, FnGetParent, R},
    {"CURSOR", kM, FnCursor, R},
    {"REINIT", kM, FnReinit, R},
    {"DO_MENU", kM, FnDoMenu, R},
    {"COLPOS", kM, FnColPos, R},
    {"COLCOUNT", kM, FnColCount, R},
    {"COLSAFETY", kM, FnColSafety, R},
    {"ISINIT", kM, FnIsInit, R},
    {"RELOAD", kM, FnReload, R},
    {"Is_Alfa", kM, FnIsAlfa, R},
    // rows and selection
    {"Select", kM, FnSelect, R},
    {"App", kM, FnApp, R},
    {"DEL", kM, FnDel, R},
    // windows
    {"DoKeys", kM, FnDoKeys, R},
    // table windows
    {"IsScroll", kM, FnIsScroll, R},
    {"Refresh", kM, FnRefresh, R},
    {"SetFilter", kM, FnSetFilterW, R},
    {"IsFilter", kM, FnIsFilter, R},
    {"SetNpp", kM, FnSetNpp, R},
    {"RefreshCur", kM, FnRefreshCur, R},
    // windows
    {"LOAD", kM, FnLoad, W},
    {"UNLOAD", kM, FnUnload, R},
    {"INSET", kM, FnInSet, R},
    // columns
    {"AllRights", kM, FnAllRights, R},
    {"INGETSUM", kM, FnInGetSum, R},
    {"FINDCOL", kM, FnFindCol, R},
    {"COLFOOT", kM, FnColFoot, R},
    {"COLNAME", kM, FnColName, R},
    {"COLIDX", kM, FnColIdx, R},
    // table windows
    {"BLOCKCNT", kM, FnBlockCnt, R},
    {"SETBASE", kM, FnSetBase, R},
    // windows
    {"SYSTEM", kM, FnSystem, R},
    // files and stream files
    {"FERASE", kG, FnFErase, W},
    {"FCREATE", kG, FnFCreate, W},
    {"FTEST", kG, FnFTest, R},
    {"INPUTFNAME", kG, FnInputFName, R},
    {"FWRITE", kG, FnFWrite, W},
    {"FREAD", kG, FnFRead, R},
    {"FSOPEN", kG, FnFsOpen, W},
    {"FSCLOSE", kG, FnFsClose, R},
    {"FSWRITES", kG, FnFsWriteS, W},
    {"FSREADS", kG, FnFsReadS, R},
    {"FSEOF", kG, FnFsEof, R},
    {"FSGETPOS", kG, FnFsGetPos, R},
    {"FSSETPOS", kG, FnFsSetPos, R},
    {"FSLEN", kG, FnFsLen, R},
    // automation
    {"MSMACRO", kG, FnMsMacro, P},
    // macros
    {"DOMACRO", kG, FnDoMacro, P},
    // form editing
    {"BPAGE", kG, FnBPage, W},
    {"BSTRH", kG, FnBStrH, W},
    {"BSTRADD", kG, FnBStrAdd, W},
    {"BCLADD", kG, FnBClAdd, W},
    {"BCLPARS", kG, FnBClPars, W},
    // the raw printer
    {"OPENPORT", kG, FnOpenPort, P},
    {"CLOSEPORT", kG, FnClosePort, P},
    {"WRITEPORT", kG, FnWritePort, P},
    {"PRINTER", kG, FnPrinter, P},
    {"PAGE", kG, FnPage, P},
    // document totals
    {"SUM0", kG, FnSum0, R},
    {"SUM", kG, FnSum, R},
    {"SUMS", kG, FnSums, R},
    {"SUMS2", kG, FnSums2, R},
    {"SUMS3", kG, FnSums3, R},
    {"SUMS4", kG, FnSums4, R},
    {"SUMS5", kG, FnSums5, R},
    {"SUM2", kG, FnSum2, R},
    {"SUM3", kG, FnSum3, R},
    {"SUM4", kG, FnSum4, R},
    {"SUM5", kG, FnSum5, R},
    {"STRDOC", kG, FnStrDoc, R},
    {"STRDOC2", kG, FnStrDoc2, R},
    {"STRDOC3", kG, FnStrDoc3, R},
    {"STRDOC4", kG, FnStrDoc4, R},
    {"STRDOC5", kG, FnStrDoc5, R},
    {"CALC", kG, FnCalc, W},
    {"CALCDOC", kG, FnCalcDoc, W},
};

}  // namespace

// The span looks straight into kTable, which is constant and has static storage, so it stays valid
// for the whole run and may be kept by the caller. Its length is taken from the array, so adding
// or removing an entry needs no second number to be changed.
std::span<const CBuiltinEntry> BuiltinTable() { return {kTable, std::size(kTable)}; }

// Has to run before the first evaluator is built, because the names are entered while an evaluator
// is constructed; one built earlier would not have them.
void InstallBuiltins() {
  // Pointer and count describe the same array that BuiltinTable shows, so both give the same
  // entries in the same order. The array is never freed, so the pointer may be held for as long as
  // the program runs.
  SetBuiltinTable(kTable, std::size(kTable));
  // SYSVALUE takes a second step. Its table entry, FnSysValue, only forwards to ev.SysValue, so
  // the function that does the work is not reachable from the table and is handed over here
  // separately.
  SetSysValueBody(FnSysValueBody);
}
