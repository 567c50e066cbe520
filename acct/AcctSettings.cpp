/*
 * Keeps the accounting settings as variables of the expression evaluator, so expressions and C++
 * code share one value. A constant table gives each setting its name, kind and default;
 * registration creates the variables from it and notes their indexes, and the value getters and
 * the setter reach the symbol through that index. Registration must come first: until then a
 * setting reads as nil, which the text getter turns into an empty string and the integer getter
 * into 0.
 */
#include "acct/AcctSettings.h"

#include "core/Evaluator.h"

namespace {

using S = AcctSetting;

// The two amortization methods: code blocks over the fixed-asset base, with
// the parameters p (the pass), s (written off so far), m (the month) and v.
constexpr const char* kAmort1 =
    "|p,s,m,v|OBASE->list(v:=t_price+t_price2,if(p=1,v,if(t_koeff>0,t_koeff,1)*v/t_mec))";
// The first pass resets _W1 and gives the full value v. Later passes write off (v-s)*2/t_mec: with
// v 1000 and t_mec 50 that is 40 at s 0 and 20 at s 500. Once s reaches four fifths of v, the
// month and the remainder are fixed in _W1 and _V1 and their quotient is used from then on: 200
// left at m 10 gives 20 each time. A positive t_koeff multiplies the result.
constexpr const char* kAmort2 =
    "|p,s,m,v|OBASE->list(v:=t_price+t_price2,if(p=1,list(_W1:=0,v),if(t_koeff>0,t_koeff,1)*"
    "if(s>=4*v/5,list(if(_W1=0,list(_W1:=m,_V1:=v - s),),_V1/_W1),(v-s)*2/t_mec)))";

// The kind letter tells registration which of the three default fields to read; the others are
// fillers.
constexpr CAcctSettingDef L(const char* name, bool b) { return {name, 'L', b, 0, ""}; }
constexpr CAcctSettingDef N(const char* name, int n) { return {name, 'N', false, n, ""}; }
constexpr CAcctSettingDef C(const char* name, const char* text) { return {name, 'C', false, 0, text}; }

// In the order of AcctSetting.
constexpr CAcctSettingDef kDefs[kAcctSettingCount] = {
    N("S_FLT", 0),         C("Cur_Type", ""),
    L("New_Doc", false),   L("IN_PLAT", false),
    C("Cur_Ch", ""),       C("Ch_Kas", "50"),
    L("Ctrl_Talm", true),  L("Rec_Main", false),
    L("IS_DCORR", true),   L("INQUANT", false),
    C("CUR_DOC", ""),      N("CUR_PARS", 1),
    L("IS_ACC", false),    L("SAF_DOCS", true),
    L("CUR_REG", false),   L("IsTo", false),
    N("T_NUM", 0),         C("T_DOC", ""),
    C("T_DATE", ""),       N("T_NBase", 0),
    L("ISGOODS", false),   C("G_DIR", ""),
    L("FROM_G", false),    L("Cur_Str", false),
    N("CUR_TALM", 30),     C("TOV_REST", "REST(41)-REST(41.3)"),
    C("TOV_TREST", "REST(41.3)"), L("TOV_INP", true),
    C("DOS_DIR", ""),      L("NO_RCNTS", false),
    C("NDS_NODE", "0577"), L("IS_NOPL", true),
    N("CUR_DECL", 0),      L("IS_NACC", false),
    C("DIR_TMP", ""),      C("AMORT1", kAmort1),
    C("AMORT2", kAmort2),  L("DUPTPP", false),
    N("NL_DATE", 0),       L("IS_FIFO", true),
    L("INPRICE", false),   N("CUR_DEC", 2),
};

// Every entry is spelled out because an omitted one would be 0, which passes for a valid index. A
// new setting needs one more -1 here.
int g_index[kAcctSettingCount] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

constexpr int At(S s) { return static_cast<int>(s); }

// Gives AcctSettingValue something lasting to return by reference when there is no symbol.
const CValue kNil;

}  // namespace

// The setting must be below Count, as it indexes the table directly.
const CAcctSettingDef& AcctSettingDef(AcctSetting s) { return kDefs[At(s)]; }

void RegisterAcctSettings(CEvaluator& ev) {
  for (int i = 0; i < kAcctSettingCount; ++i) {
    const CAcctSettingDef& d = kDefs[i];
    switch (d.kind) {
      case 'L': g_index[i] = ev.SetVarLogical(d.name, d.logical); break;
      case 'N': g_index[i] = ev.SetVarNumber(d.name, d.number); break;
      default: g_index[i] = ev.SetVarText(d.name, d.text); break;
    }
    // A name held by a function gives no variable: such a setting reads NIL.
    if (g_index[i] < 0) g_index[i] = -1;
  }
}

int AcctSettingIndex(AcctSetting s) { return s < S::Count ? g_index[At(s)] : -1; }

CSymbol* AcctSettingSymbol(AcctSetting s) {
  return g_pEvaluator ? EvalGetVar(AcctSettingIndex(s)) : nullptr;
}

// The reference points into the evaluator's symbol, so a later store changes what it shows; copy
// the value to keep it.
const CValue& AcctSettingValue(AcctSetting s) {
  const CSymbol* symbol = AcctSettingSymbol(s);
  return symbol ? symbol->value.Deref() : kNil;
}

std::string AcctSettingText(AcctSetting s) {
  const CValue& v = AcctSettingValue(s);
  return v.IsText() ? std::string(v.TextView()) : std::string();
}

bool AcctSettingLogical(AcctSetting s) { return AcctSettingValue(s).GetLogical(); }

int AcctSettingInt(AcctSetting s) {
  const CValue& v = AcctSettingValue(s);
  return v.IsNumber() ? v.GetInt() : 0;
}

// Does nothing when the setting has no variable. The kind in the table is not enforced, so a value
// of another type is stored as given.
void SetAcctSetting(AcctSetting s, const CValue& value) {
  if (AcctSettingIndex(s) < 0 || !g_pEvaluator) return;
  CSymbol* symbol = EvalGetVar(AcctSettingIndex(s));
  if (!symbol || symbol->kind != SYM_VARIABLE) return;
  // The value may be a reference into this same symbol, as AcctSettingValue returns, and Clear
  // would empty it before it was stored.
  CValue copy(value);
  symbol->value.Clear();
  symbol->value = std::move(copy);
}
