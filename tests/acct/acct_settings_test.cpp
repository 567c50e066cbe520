// The accounting evaluator: the settings with their defaults and kept
// numbers, the accounting built-ins, and the order of the symbol table.
#include <gtest/gtest.h>

#include "acct/AcctEvaluator.h"
#include "acct/AcctSettings.h"
#include "builtins/Builtins.h"
#include "core/SysVars.h"
#include "tests/acct/acct_fixture.h"

namespace accttest {
namespace {

// Checks the names that the accounting adds to the evaluator. kSettings holds a row for each
// setting, and its position is also the value of the AcctSetting enum, so a setting added or moved
// has to change in both places. A setting can be reached by name in evaluated text or by its kept
// number, and the tests check that both lead to the same symbol. Some tests construct evaluators
// of their own; the newest one is then the current one, which the lookups use.
struct SettingCase {
  const char* name;
  char kind;
  const char* value;  // the default as the language writes it
};

// Every setting in registration order with its kind and default.
const SettingCase kSettings[] = {
    {"S_FLT", 'N', "0"},        {"Cur_Type", 'C', ""},        {"New_Doc", 'L', ".F."},
    {"IN_PLAT", 'L', ".F."},    {"Cur_Ch", 'C', ""},          {"Ch_Kas", 'C', "50"},
    {"Ctrl_Talm", 'L', ".T."},  {"Rec_Main", 'L', ".F."},     {"IS_DCORR", 'L', ".T."},
    {"INQUANT", 'L', ".F."},    {"CUR_DOC", 'C', ""},         {"CUR_PARS", 'N', "1"},
    {"IS_ACC", 'L', ".F."},     {"SAF_DOCS", 'L', ".T."},     {"CUR_REG", 'L', ".F."},
    {"IsTo", 'L', ".F."},       {"T_NUM", 'N', "0"},          {"T_DOC", 'C', ""},
    {"T_DATE", 'C', ""},        {"T_NBase", 'N', "0"},        {"ISGOODS", 'L', ".F."},
    {"G_DIR", 'C', ""},         {"FROM_G", 'L', ".F."},       {"Cur_Str", 'L', ".F."},
    {"CUR_TALM", 'N', "30"},    {"TOV_REST", 'C', "REST(41)-REST(41.3)"},
    {"TOV_TREST", 'C', "REST(41.3)"},                         {"TOV_INP", 'L', ".T."},
    {"DOS_DIR", 'C', ""},       {"NO_RCNTS", 'L', ".F."},     {"NDS_NODE", 'C', "0577"},
    {"IS_NOPL", 'L', ".T."},    {"CUR_DECL", 'N', "0"},       {"IS_NACC", 'L', ".F."},
    {"DIR_TMP", 'C', ""},
    {"AMORT1", 'C',
     "|p,s,m,v|OBASE->list(v:=t_price+t_price2,if(p=1,v,if(t_koeff>0,t_koeff,1)*v/t_mec))"},
    {"AMORT2", 'C',
     "|p,s,m,v|OBASE->list(v:=t_price+t_price2,if(p=1,list(_W1:=0,v),if(t_koeff>0,t_koeff,1)*"
     "if(s>=4*v/5,list(if(_W1=0,list(_W1:=m,_V1:=v - s),),_V1/_W1),(v-s)*2/t_mec)))"},
    {"DUPTPP", 'L', ".F."},     {"NL_DATE", 'N', "0"},        {"IS_FIFO", 'L', ".T."},
    {"INPRICE", 'L', ".F."},    {"CUR_DEC", 'N', "2"},
};
// The array takes its size from its rows. A row too few would let the loop over kAcctSettingCount
// read past the end, so the mismatch stops the build.
static_assert(std::size(kSettings) == kAcctSettingCount);

std::string Written(const CValue& v) {
  // The value may be a reference to another, so its type is asked of what it refers to.
  const CValue& d = v.Deref();
  if (d.Type() == VT_LOGICAL) return d.GetLogical() ? ".T." : ".F.";
  return d.PlainText();
}

char KindOf(const CValue& v) {
  const CValue& d = v.Deref();
  if (d.Type() == VT_LOGICAL) return 'L';
  if (d.IsNumber()) return 'N';
  // The question mark is no kind in the table, so an empty value fails the comparison.
  return d.IsText() ? 'C' : '?';
}

using AcctSettingsTest = AcctTest;

TEST_F(AcctSettingsTest, EverySettingHasItsKindAndDefaultAndItsKeptNumberReachesIt) {
  const int first = g_pEvaluator->FindSymbolIndex("S_FLT");
  for (int i = 0; i < kAcctSettingCount; ++i) {
    const auto s = static_cast<AcctSetting>(i);
    const SettingCase& c = kSettings[i];
    SCOPED_TRACE(c.name);
    // The kept numbers have to be consecutive from S_FLT on, with no gap, in the order of the
    // enum.
    EXPECT_EQ(AcctSettingIndex(s), first + i);
    CSymbol* symbol = AcctSettingSymbol(s);
    ASSERT_NE(symbol, nullptr);
    EXPECT_TRUE(symbol->IsNamed(c.name));
    EXPECT_EQ(symbol->kind, SYM_VARIABLE);
    EXPECT_EQ(KindOf(symbol->value), c.kind);
    EXPECT_EQ(Written(symbol->value), c.value);
  }
}

TEST_F(AcctSettingsTest, TheTableHoldsTheEngineNamesThenTheSettingsThenTheBuiltins) {
  CEvaluator engine;  // the engine's names alone
  const int engineLast = engine.LastSymbol();
  // Assigning alone would construct the new evaluator before destroying the old one. A new one is
  // needed because the plain engine evaluator above has become the current one.
  evaluator_.reset();
  evaluator_ = std::make_unique<CAcctEvaluator>();
  EXPECT_EQ(g_pEvaluator->FindSymbolIndex("S_FLT"), engineLast + 1);
  EXPECT_EQ(g_pEvaluator->FindSymbolIndex("CUR_DEC"), engineLast + kAcctSettingCount);
  const auto builtins = AcctBuiltinTable();
  ASSERT_EQ(builtins.size(), 48u);
  for (std::size_t i = 0; i < builtins.size(); ++i) {
    // The 416 symbols end at number 415. Taking off 48 built-ins and 42 settings leaves 325 as the
    // engine's last number, so S_FLT is 326, CUR_DEC is 367 and the built-ins run from 368.
    const int index = engineLast + kAcctSettingCount + 1 + static_cast<int>(i);
    CSymbol* s = g_pEvaluator->Symbol(index);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsNamed(builtins[i].name)) << i;
    EXPECT_EQ(s->kind, SYM_FUNCTION) << builtins[i].name;
  }
  EXPECT_EQ(g_pEvaluator->LastSymbol() + 1, 416);  // GETNUMBER among the engine names
  EXPECT_EQ(std::string(builtins.front().name), "CTRLCOUNT");
  EXPECT_EQ(std::string(builtins.back().name), "SETSUMDOC");
}

TEST_F(AcctSettingsTest, AnAccountingBuiltinFailsWithBadArgumentsAndItsName) {
  // The failures are expected, so their reports are kept quiet while this object lives.
  const CQuietEvalErrors quiet;
  // The first three calls have no arguments; the last has one that it cannot use. All have to end
  // in the same error.
  for (const char* call : {"LTOACODE()", "REST()", "CTRLCOUNT()", "ATOLCODE(1)"}) {
    SCOPED_TRACE(call);
    CValue result;
    EXPECT_FALSE(EvalText(call, &result));
    EXPECT_EQ(EvalGetLastError(), 524);
    const std::string name = std::string(call).substr(0, std::string(call).find('('));
    const std::string& detail = g_pEvaluator->m_detail;
    // Without this check the subtraction below would wrap around for a detail shorter than the
    // name. Only the end is compared, whatever text stands before it.
    ASSERT_GE(detail.size(), name.size());
    EXPECT_EQ(detail.substr(detail.size() - name.size()), name);
  }
}

TEST_F(AcctSettingsTest, AnAssignedValueIsWhatTheKeptNumberReads) {
  EXPECT_EQ(AcctSettingText(AcctSetting::Ch_Kas), "50");
  CValue result;
  ASSERT_TRUE(EvalText("Ch_Kas := '52'", &result));
  EXPECT_EQ(AcctSettingText(AcctSetting::Ch_Kas), "52");
  // The assignment by name changed the existing symbol and did not add a second one under the same
  // name.
  EXPECT_EQ(EvalFindVar("Ch_Kas"), AcctSettingIndex(AcctSetting::Ch_Kas));
}

TEST_F(AcctSettingsTest, ALogicalComparedWithATextIsNotEqualWithoutAnError) {
  CValue result;
  ASSERT_TRUE(EvalText("IsTo = \"1\"", &result));
  EXPECT_FALSE(result.Deref().GetLogical());
  // Both operators are tried, since each has to give a result of its own instead of failing on the
  // different types.
  ASSERT_TRUE(EvalText("IsTo != \"1\"", &result));
  EXPECT_TRUE(result.Deref().GetLogical());
}

TEST_F(AcctSettingsTest, AFullSymbolTableGivesNumbersThatReadNil) {
  CEvaluator full;  // the current evaluator now
  CValue v(1);
  // Each name is built from the current last number, which grows with every variable, so no name
  // repeats and each takes a new place until none is left.
  while (full.LastSymbol() + 1 < CEvaluator::kSymbolCount)
    ASSERT_GE(full.SetVar("V" + std::to_string(full.LastSymbol()), &v), 0);
  // With no place free, the settings get -1 as their number. Reading through it gives an empty
  // value and writing through it does nothing.
  RegisterAcctNames(full);
  EXPECT_EQ(AcctSettingIndex(AcctSetting::Ch_Kas), -1);
  EXPECT_EQ(AcctSettingIndex(AcctSetting::CUR_DEC), -1);
  EXPECT_EQ(AcctSettingValue(AcctSetting::Ch_Kas).Type(), VT_EMPTY);
  EXPECT_EQ(AcctSettingText(AcctSetting::Ch_Kas), "");
  // Writing one changes nothing, NIL least of all.
  SetAcctSetting(AcctSetting::Ch_Kas, CValue("51"));
  // Symbol 1 is NIL. A write that used the failed number as an index might have landed on it.
  EXPECT_EQ(full.Symbol(1)->value.Type(), VT_EMPTY);
}

}  // namespace
}  // namespace accttest
