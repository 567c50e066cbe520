#pragma once
// The accounting settings: 42 variables of the language that the accounting
// code and the formulas share, registered after the engine's names with their
// defaults. Each keeps the symbol number its registration returned; the order
// is fixed, so the numbers are the same in every evaluator.
//
// What it keeps true:
// - code reads a setting through its kept number every time and never caches
//   the value, so a value from the variables base or from a formula's
//   assignment is what it sees (assignment keeps the symbol);
// - a number of -1 (the symbol table was full) reads NIL and is never written.
#include <string>
#include <string_view>

#include "core/Value.h"

class CEvaluator;
struct CSymbol;

// In registration order; the names are the language's.
enum class AcctSetting : int {
  S_FLT, Cur_Type, New_Doc, IN_PLAT, Cur_Ch, Ch_Kas, Ctrl_Talm, Rec_Main, IS_DCORR, INQUANT,
  CUR_DOC, CUR_PARS, IS_ACC, SAF_DOCS, CUR_REG, IsTo, T_NUM, T_DOC, T_DATE, T_NBase,
  ISGOODS, G_DIR, FROM_G, Cur_Str, CUR_TALM, TOV_REST, TOV_TREST, TOV_INP, DOS_DIR, NO_RCNTS,
  NDS_NODE, IS_NOPL, CUR_DECL, IS_NACC, DIR_TMP, AMORT1, AMORT2, DUPTPP, NL_DATE, IS_FIFO,
  INPRICE, CUR_DEC,
  Count
};
inline constexpr int kAcctSettingCount = static_cast<int>(AcctSetting::Count);

// One setting's registration: its name, kind ('L', 'N' or 'C') and default.
struct CAcctSettingDef {
  const char* name;
  char kind;
  bool logical;
  int number;
  const char* text;
};
const CAcctSettingDef& AcctSettingDef(AcctSetting s);

// Registers the 42 settings into ev in their order through the typed
// registrars and keeps their numbers.
void RegisterAcctSettings(CEvaluator& ev);

// The kept symbol number, -1 before registration or with a full table.
int AcctSettingIndex(AcctSetting s);
// The setting's entry (NIL for -1); null without an evaluator.
CSymbol* AcctSettingSymbol(AcctSetting s);
// Its value followed through references (NIL's without a number).
const CValue& AcctSettingValue(AcctSetting s);
std::string AcctSettingText(AcctSetting s);  // "" for a value that is not a text
bool AcctSettingLogical(AcctSetting s);
int AcctSettingInt(AcctSetting s);
// Replaces the value; nothing without a kept number.
void SetAcctSetting(AcctSetting s, const CValue& value);
