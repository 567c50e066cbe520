// The system variables: entered right after IF and NIL in their fixed
// order with their defaults, and each kept number reaches its own symbol.
#include <gtest/gtest.h>

#include "core/Evaluator.h"
#include "core/SysVars.h"

namespace {

struct Expected {
  const char* name;
  char type;            // 'U' the empty value, 'O' a window object
  const char* value;    // a text, a number's or a logical's text
};

// Written out on its own, so that a row moved or changed in the program's
// table shows here.
constexpr Expected kExpected[] = {
    {"NIL", 'U', ""}, {"IsMono", 'L', "F"}, {"Is_NetWork", 'L', "F"},
    {"IsBusy", 'N', "0"}, {"Sys_Dir", 'C', "C:\\"}, {"Tmpl_Dir", 'C', "C:\\TEMPL\\"},
    {"Net_Dir", 'C', "C:\\WORK\\"}, {"Work_Dir", 'C', "C:\\WORK\\"}, {"TMP_DIR", 'C', "C:\\TMP\\"},
    {"MIN_NDS", 'N', "10"}, {"MAX_NDS", 'N', "20"}, {"CUR_W", 'O', ""},
    {"IsStart", 'L', "T"}, {"Two_Dir", 'C', ""}, {"IsTwo", 'L', "F"},
    {"Firm", 'C', ""}, {"User_Code", 'U', ""}, {"User_Name", 'C', ""},
    {"R_Work", 'N', "0"}, {"Y_DIR", 'C', ""}, {"IsRep", 'L', "F"},
    {"Ret_Search", 'L', "F"}, {"Last_S", 'L', "F"}, {"OnlySet", 'L', "F"},
    {"N_FORM", 'C', ""}, {"F_HEAD", 'C', ""}, {"NoPic", 'L', "F"},
    {"A_Firm", 'U', ""}, {"U_COUNT", 'N', "1"}, {"Is_Print", 'L', "F"},
    {"Is_F12", 'L', "F"}, {"Pg_Start", 'N', "1"}, {"Pg_Finish", 'N', "9999"},
    {"Pg_Count", 'N', "0"}, {"Min_Page", 'L', "T"}, {"No_Blank", 'L', "F"},
    {"Is_Tree", 'L', "F"}, {"Print_Nxt", 'L', "F"}, {"Copy_Print", 'N', "1"},
    {"Save_Vars", 'L', "F"}, {"In_Nxt", 'L', "F"}, {"To_File", 'L', "F"},
    {"Stop", 'L', "F"}, {"Repit", 'L', "F"}, {"OnPlace", 'L', "F"},
    {"BSize", 'N', "0"}, {"DopTbl", 'N', "0"}, {"In_Dop", 'L', "F"},
    {"IsLast", 'L', "F"}, {"SkipStr", 'L', "F"}, {"PFrame", 'N', "0"},
    {"D_Empty", 'L', "F"}, {"KeepFoot", 'L', "T"}, {"StopBlock", 'L', "F"},
    {"NAME_DIR", 'C', ""}, {"NAME_BUX", 'C', ""}, {"NAME_KAS", 'C', ""},
    {"NAME_KLAD", 'C', ""}, {"B_KPP", 'C', ""}, {"PRT_TITLE", 'C', ""},
    {"F_INSET", 'L', "F"}, {"SetDel", 'L', "F"}, {"Mess_Del", 'L', "T"},
    {"Add_Strs", 'N', "2"}, {"Inc_Ye", 'L', "F"}, {"Is_Ye", 'L', "F"},
    {"CrgIn", 'L', "F"}, {"FixBlanks", 'L', "T"}, {"_UD", 'C', ""},
    {"ISTOOLS", 'L', "T"}, {"ISSTATUS", 'L', "T"}, {"LASTRTF", 'C', ""},
    {"M_EXIT", 'L', "F"}, {"CUR_FMT", 'N', "0"},
};

std::string ValueText(const CValue& v) {
  switch (v.TypeLetter()) {
    case 'L': return v.GetLogical() ? "T" : "F";
    case 'N': return std::to_string(v.GetInt());
    default: return std::string(v.TextView());
  }
}

}  // namespace

TEST(SystemVariables, HaveTheirDefaultsInRegistrationOrder) {
  CEvaluator ev;
  ASSERT_EQ(std::size(kExpected), static_cast<std::size_t>(kSysVarCount));
  for (int i = 0; i < kSysVarCount; ++i) {
    const Expected& e = kExpected[i];
    const SysVar v = static_cast<SysVar>(i);
    SCOPED_TRACE(e.name);
    // IF is entry 0, so the variables follow it one after another.
    EXPECT_EQ(SysVarIndex(v), i + 1);
    EXPECT_STREQ(SysVarName(v), e.name);
    CSymbol* s = ev.Symbol(i + 1);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsNamed(e.name));
    EXPECT_EQ(s->kind, SYM_VARIABLE);
    EXPECT_EQ(s->flag, 1);
    EXPECT_EQ(s->value.TypeLetter(), e.type);
    if (e.type == 'O') {
      EXPECT_EQ(s->value.WndPtr(), nullptr);
    }
    EXPECT_EQ(ValueText(s->value), e.value);
  }
}

TEST(SystemVariables, AKeptNumberReachesTheVariableAFormulaAssigns) {
  CEvaluator ev;
  for (int i = 0; i < kSysVarCount; ++i) {
    const SysVar v = static_cast<SysVar>(i);
    EXPECT_EQ(EvalFindVar(SysVarName(v)), SysVarIndex(v)) << SysVarName(v);
  }
  ASSERT_TRUE(EvalRunText("Tmpl_Dir := 'D:\\T\\'"));
  EXPECT_EQ(SysVarText(SysVar::Tmpl_Dir), "D:\\T\\");
  SetSysVarLogical(SysVar::IsRep, true);
  CValue r;
  ASSERT_TRUE(EvalText("isrep", &r));
  EXPECT_TRUE(r.GetLogical());
  EXPECT_EQ(ev.IsBusyIndex(), SysVarIndex(SysVar::IsBusy));
}
