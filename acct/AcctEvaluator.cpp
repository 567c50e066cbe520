/*
 * Enters the accounting names into an evaluator: a constant table pairs each built-in's name with
 * its handler, and one pass over it registers them after the settings. RegisterAcctNames does the
 * work for any evaluator, and CAcctEvaluator calls it on itself from its constructor. Row order is
 * registration order, so moving a row changes the order in which names are entered.
 */
#include "acct/AcctEvaluator.h"

#include <iterator>

#include "acct/AcctSettings.h"
#include "acct/Builtins.h"
#include "builtins/Handlers.h"

namespace {

constexpr std::int16_t kG = SYM_FUNCTION;
constexpr CEffect W = CEffect::kChangesData;

// Every accounting built-in is a global function; every class is the
// changing one.
const CBuiltinEntry kBuiltins[] = {
    {"CTRLCOUNT", kG, acctbi::FnCtrlCount, W},
    {"BTOD", kG, acctbi::FnBtod, W},
    {"DTOB", kG, acctbi::FnDtob, W},
    {"DATEKEY", kG, acctbi::FnDateKey, W},
    {"GET_FIRM", kG, acctbi::FnGetFirm, W},
    {"SET_COUNT", kG, acctbi::FnSetCount, W},
    {"ATOLCODE", kG, acctbi::FnAtoLCode, W},
    {"LTOACODE", kG, acctbi::FnLtoACode, W},
    {"D_FLT", kG, acctbi::FnDFlt, W},
    {"C_FLT", kG, acctbi::FnCFlt, W},
    {"D_AFLT", kG, acctbi::FnDAFlt, W},
    {"C_AFLT", kG, acctbi::FnCAFlt, W},
    {"L_NAME", kG, acctbi::FnLName, W},
    {"R_NAME", kG, acctbi::FnRName, W},
    {"TALM_CODE", kG, acctbi::FnTalmCode, W},
    {"IS_CONT", kG, acctbi::FnIsCont, W},
    {"SET_CONT", kG, acctbi::FnSetCont, W},
    {"DO_DOC", kG, acctbi::FnDoDoc, W},
    {"OPEN_DOC", kG, acctbi::FnOpenDoc, W},
    {"GET_CNAME", kG, acctbi::FnGetCName, W},
    {"GET_SDOC", kG, acctbi::FnGetSDoc, W},
    {"GET_SCUST", kG, acctbi::FnGetSCust, W},
    {"GET_TOP", kG, acctbi::FnGetTop, W},
    {"DEL_NAL", kG, acctbi::FnDelNal, W},
    {"GET_ANAME", kG, acctbi::FnGetAName, W},
    {"MK_ATABLE", kG, acctbi::FnMkATable, W},
    {"REST", kG, acctbi::FnRest, W},
    {"DREST", kG, acctbi::FnDRest, W},
    {"CREST", kG, acctbi::FnCRest, W},
    {"SALDO", kG, acctbi::FnSaldo, W},
    {"DSALDO", kG, acctbi::FnDSaldo, W},
    {"CSALDO", kG, acctbi::FnCSaldo, W},
    {"ACC", kG, acctbi::FnAcc, W},
    {"DACC", kG, acctbi::FnDAcc, W},
    {"CACC", kG, acctbi::FnCAcc, W},
    {"CROSS", kG, acctbi::FnCross, W},
    {"ACCOUNT", kG, acctbi::FnAccount, W},
    {"REGREST", kG, acctbi::FnRegRest, W},
    {"REGREZ", kG, acctbi::FnRegRez, W},
    {"DCLACCOUNT", kG, acctbi::FnDclAccount, W},
    {"NACCOUNT", kG, acctbi::FnNAccount, W},
    {"NL_SUM", kG, acctbi::FnNlSum, W},
    {"OACCOUNT", kG, acctbi::FnOAccount, W},
    {"CLK_DNAME", kG, acctbi::FnClkDName, W},
    {"CLK_LNAME", kG, acctbi::FnClkLName, W},
    {"CLK_GNAME", kG, acctbi::FnClkGName, W},
    {"GTOGGLE", kG, acctbi::FnGToggle, W},
    {"SETSUMDOC", kG, acctbi::FnSetSumDoc, W},
};
// Adding or removing a row stops the build until this count is changed with it.
static_assert(std::size(kBuiltins) == 48);

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const CBuiltinEntry> AcctBuiltinTable() { return kBuiltins; }

void RegisterAcctNames(CEvaluator& ev) {
  RegisterAcctSettings(ev);
  // The second field, kG in each row, is not passed on.
  for (const CBuiltinEntry& e : kBuiltins) ev.RegisterFunction(e.name, e.handler, e.effect);
}

// While the base constructor runs, a virtual call cannot reach this override, so the accounting
// names are entered here. The qualified name fixes which version runs, even if a class is derived
// from this one.
CAcctEvaluator::CAcctEvaluator() { CAcctEvaluator::RegisterBuiltins(); }

CAcctEvaluator::~CAcctEvaluator() = default;

void CAcctEvaluator::RegisterBuiltins() { RegisterAcctNames(*this); }
