#include "acct/AcctEvaluator.h"

#include <iterator>

#include "acct/AcctSettings.h"
#include "builtins/Handlers.h"

namespace {

constexpr std::int16_t kG = SYM_FUNCTION;
constexpr CEffect W = CEffect::kChangesData;
using bi::FnStub;

// Every accounting built-in is a global function. A row's handler and class
// are replaced as its body comes; until then it fails as a built-in not
// there yet (524, the name in the detail), and its class is the changing one.
const CBuiltinEntry kBuiltins[] = {
    {"CTRLCOUNT", kG, FnStub, W},
    {"BTOD", kG, FnStub, W},
    {"DTOB", kG, FnStub, W},
    {"DATEKEY", kG, FnStub, W},
    {"GET_FIRM", kG, FnStub, W},
    {"SET_COUNT", kG, FnStub, W},
    {"ATOLCODE", kG, FnStub, W},
    {"LTOACODE", kG, FnStub, W},
    {"D_FLT", kG, FnStub, W},
    {"C_FLT", kG, FnStub, W},
    {"D_AFLT", kG, FnStub, W},
    {"C_AFLT", kG, FnStub, W},
    {"L_NAME", kG, FnStub, W},
    {"R_NAME", kG, FnStub, W},
    {"TALM_CODE", kG, FnStub, W},
    {"IS_CONT", kG, FnStub, W},
    {"SET_CONT", kG, FnStub, W},
    {"DO_DOC", kG, FnStub, W},
    {"OPEN_DOC", kG, FnStub, W},
    {"GET_CNAME", kG, FnStub, W},
    {"GET_SDOC", kG, FnStub, W},
    {"GET_SCUST", kG, FnStub, W},
    {"GET_TOP", kG, FnStub, W},
    {"DEL_NAL", kG, FnStub, W},
    {"GET_ANAME", kG, FnStub, W},
    {"MK_ATABLE", kG, FnStub, W},
    {"REST", kG, FnStub, W},
    {"DREST", kG, FnStub, W},
    {"CREST", kG, FnStub, W},
    {"SALDO", kG, FnStub, W},
    {"DSALDO", kG, FnStub, W},
    {"CSALDO", kG, FnStub, W},
    {"ACC", kG, FnStub, W},
    {"DACC", kG, FnStub, W},
    {"CACC", kG, FnStub, W},
    {"CROSS", kG, FnStub, W},
    {"ACCOUNT", kG, FnStub, W},
    {"REGREST", kG, FnStub, W},
    {"REGREZ", kG, FnStub, W},
    {"DCLACCOUNT", kG, FnStub, W},
    {"NACCOUNT", kG, FnStub, W},
    {"NL_SUM", kG, FnStub, W},
    {"OACCOUNT", kG, FnStub, W},
    {"CLK_DNAME", kG, FnStub, W},
    {"CLK_LNAME", kG, FnStub, W},
    {"CLK_GNAME", kG, FnStub, W},
    {"GTOGGLE", kG, FnStub, W},
    {"SETSUMDOC", kG, FnStub, W},
};
static_assert(std::size(kBuiltins) == 48);

}  // namespace

std::span<const CBuiltinEntry> AcctBuiltinTable() { return kBuiltins; }

void RegisterAcctNames(CEvaluator& ev) {
  RegisterAcctSettings(ev);
  for (const CBuiltinEntry& e : kBuiltins) ev.RegisterFunction(e.name, e.handler, e.effect);
}

CAcctEvaluator::CAcctEvaluator() { CAcctEvaluator::RegisterBuiltins(); }

CAcctEvaluator::~CAcctEvaluator() = default;

void CAcctEvaluator::RegisterBuiltins() { RegisterAcctNames(*this); }
