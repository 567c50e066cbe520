#pragma once
// The system variables. The evaluator's registration enters them first, in
// the order of SysVar, each with its type and default; the engine then reads
// and writes each one through the symbol number kept when it was entered,
// never by name, so that a formula or a variables base that assigns one by
// name changes what the engine sees. Folder defaults are in program form on
// drive C (the program folder) and end in a backslash.
//
// Adding a variable: its name in SysVar and its row in SysVars.cpp, both in
// registration order (a check at compile time keeps the two in step).
#include <string>
#include <string_view>

class CEvaluator;
class CValue;
struct CSymbol;

enum class SysVar : int {
  NIL,
  IsMono,
  Is_NetWork,
  IsBusy,
  Sys_Dir,
  Tmpl_Dir,
  Net_Dir,
  Work_Dir,
  TMP_DIR,
  MIN_NDS,
  MAX_NDS,
  CUR_W,
  IsStart,
  Two_Dir,
  IsTwo,
  Firm,
  User_Code,
  User_Name,
  R_Work,
  Y_DIR,
  IsRep,
  Ret_Search,
  Last_S,
  OnlySet,
  N_FORM,
  F_HEAD,
  NoPic,
  A_Firm,
  U_COUNT,
  Is_Print,
  Is_F12,
  Pg_Start,
  Pg_Finish,
  Pg_Count,
  Min_Page,
  No_Blank,
  Is_Tree,
  Print_Nxt,
  Copy_Print,
  Save_Vars,
  In_Nxt,
  To_File,
  Stop,
  Repit,
  OnPlace,
  BSize,
  DopTbl,
  In_Dop,
  IsLast,
  SkipStr,
  PFrame,
  D_Empty,
  KeepFoot,
  StopBlock,
  NAME_DIR,
  NAME_BUX,
  NAME_KAS,
  NAME_KLAD,
  B_KPP,
  PRT_TITLE,
  F_INSET,
  SetDel,
  Mess_Del,
  Add_Strs,
  Inc_Ye,
  Is_Ye,
  CrgIn,
  FixBlanks,
  UD,  // the variable _UD
  ISTOOLS,
  ISSTATUS,
  LASTRTF,
  M_EXIT,
  CUR_FMT,
  Count
};

inline constexpr int kSysVarCount = static_cast<int>(SysVar::Count);

// Enters every system variable into ev with its default and keeps its
// symbol number. Called by the evaluator's registration, right after IF.
void EnterSystemVariables(CEvaluator& ev);

// The variable's name as the language writes it.
const char* SysVarName(SysVar v);
// The kept symbol number, -1 before the variables were entered.
int SysVarIndex(SysVar v);
// The variable's symbol in the current evaluator; null without one.
CSymbol* SysVarSymbol(SysVar v);
// The variable's value; null without an evaluator.
CValue* SysVarValue(SysVar v);
// Its text (a text value's bytes, "" for any other value).
std::string SysVarText(SysVar v);
bool SysVarLogical(SysVar v);
// Its whole number (0 without an evaluator).
int SysVarInt(SysVar v);
// Replaces the variable's value (nothing without an evaluator).
void SetSysVar(SysVar v, const CValue& value);
void SetSysVarText(SysVar v, std::string_view text);
void SetSysVarLogical(SysVar v, bool b);
