// The table of the system variables, entered in its order.
#include "core/SysVars.h"

#include <array>

#include "core/Evaluator.h"
#include "core/Value.h"

namespace {

// Chooses which evaluator setter Enter calls, and so the type a variable starts with. Any starts
// as the empty value, Window as a window value holding a null pointer.
enum class Kind { Any, Logical, Number, Text, Window };

// Logical and Number rows use number, Text rows use text, and the other kinds use neither. A Text
// row that gives no text therefore starts as the empty text.
struct Row {
  SysVar id;
  const char* name;
  Kind kind;
  int number = 0;  // a number's default; a logical's as 0 or 1
  const char* text = "";
};

// A row's position must equal the numeric value of its id, because SysVarName indexes this table
// directly: Sys_Dir is 4 in SysVar, so its row is the fifth.
constexpr Row kRows[] = {
    {SysVar::NIL, "NIL", Kind::Any},
    {SysVar::IsMono, "IsMono", Kind::Logical, 0},
    {SysVar::Is_NetWork, "Is_NetWork", Kind::Logical, 0},
    {SysVar::IsBusy, "IsBusy", Kind::Number, 0},
    {SysVar::Sys_Dir, "Sys_Dir", Kind::Text, 0, "C:\\"},
    {SysVar::Tmpl_Dir, "Tmpl_Dir", Kind::Text, 0, "C:\\TEMPL\\"},
    {SysVar::Net_Dir, "Net_Dir", Kind::Text, 0, "C:\\WORK\\"},
    {SysVar::Work_Dir, "Work_Dir", Kind::Text, 0, "C:\\WORK\\"},
    {SysVar::TMP_DIR, "TMP_DIR", Kind::Text, 0, "C:\\TMP\\"},
    {SysVar::MIN_NDS, "MIN_NDS", Kind::Number, 10},
    {SysVar::MAX_NDS, "MAX_NDS", Kind::Number, 20},
    {SysVar::CUR_W, "CUR_W", Kind::Window},
    {SysVar::IsStart, "IsStart", Kind::Logical, 1},
    {SysVar::Two_Dir, "Two_Dir", Kind::Text},
    {SysVar::IsTwo, "IsTwo", Kind::Logical, 0},
    {SysVar::Firm, "Firm", Kind::Text},
    {SysVar::User_Code, "User_Code", Kind::Any},
    {SysVar::User_Name, "User_Name", Kind::Text},
    {SysVar::R_Work, "R_Work", Kind::Number, 0},
    {SysVar::Y_DIR, "Y_DIR", Kind::Text},
    {SysVar::IsRep, "IsRep", Kind::Logical, 0},
    {SysVar::Ret_Search, "Ret_Search", Kind::Logical, 0},
    {SysVar::Last_S, "Last_S", Kind::Logical, 0},
    {SysVar::OnlySet, "OnlySet", Kind::Logical, 0},
    {SysVar::N_FORM, "N_FORM", Kind::Text},
    {SysVar::F_HEAD, "F_HEAD", Kind::Text},
    {SysVar::NoPic, "NoPic", Kind::Logical, 0},
    {SysVar::A_Firm, "A_Firm", Kind::Any},
    {SysVar::U_COUNT, "U_COUNT", Kind::Number, 1},
    {SysVar::Is_Print, "Is_Print", Kind::Logical, 0},
    {SysVar::Is_F12, "Is_F12", Kind::Logical, 0},
    {SysVar::Pg_Start, "Pg_Start", Kind::Number, 1},
    {SysVar::Pg_Finish, "Pg_Finish", Kind::Number, 9999},
    {SysVar::Pg_Count, "Pg_Count", Kind::Number, 0},
    {SysVar::Min_Page, "Min_Page", Kind::Logical, 1},
    {SysVar::No_Blank, "No_Blank", Kind::Logical, 0},
    {SysVar::Is_Tree, "Is_Tree", Kind::Logical, 0},
    {SysVar::Print_Nxt, "Print_Nxt", Kind::Logical, 0},
    {SysVar::Copy_Print, "Copy_Print", Kind::Number, 1},
    {SysVar::Save_Vars, "Save_Vars", Kind::Logical, 0},
    {SysVar::In_Nxt, "In_Nxt", Kind::Logical, 0},
    {SysVar::To_File, "To_File", Kind::Logical, 0},
    {SysVar::Stop, "Stop", Kind::Logical, 0},
    {SysVar::Repit, "Repit", Kind::Logical, 0},
    {SysVar::OnPlace, "OnPlace", Kind::Logical, 0},
    {SysVar::BSize, "BSize", Kind::Number, 0},
    {SysVar::DopTbl, "DopTbl", Kind::Number, 0},
    {SysVar::In_Dop, "In_Dop", Kind::Logical, 0},
    {SysVar::IsLast, "IsLast", Kind::Logical, 0},
    {SysVar::SkipStr, "SkipStr", Kind::Logical, 0},
    {SysVar::PFrame, "PFrame", Kind::Number, 0},
    {SysVar::D_Empty, "D_Empty", Kind::Logical, 0},
    {SysVar::KeepFoot, "KeepFoot", Kind::Logical, 1},
    {SysVar::StopBlock, "StopBlock", Kind::Logical, 0},
    {SysVar::NAME_DIR, "NAME_DIR", Kind::Text},
    {SysVar::NAME_BUX, "NAME_BUX", Kind::Text},
    {SysVar::NAME_KAS, "NAME_KAS", Kind::Text},
    {SysVar::NAME_KLAD, "NAME_KLAD", Kind::Text},
    {SysVar::B_KPP, "B_KPP", Kind::Text},
    {SysVar::PRT_TITLE, "PRT_TITLE", Kind::Text},
    {SysVar::F_INSET, "F_INSET", Kind::Logical, 0},
    {SysVar::SetDel, "SetDel", Kind::Logical, 0},
    {SysVar::Mess_Del, "Mess_Del", Kind::Logical, 1},
    {SysVar::Add_Strs, "Add_Strs", Kind::Number, 2},
    {SysVar::Inc_Ye, "Inc_Ye", Kind::Logical, 0},
    {SysVar::Is_Ye, "Is_Ye", Kind::Logical, 0},
    {SysVar::CrgIn, "CrgIn", Kind::Logical, 0},
    {SysVar::FixBlanks, "FixBlanks", Kind::Logical, 1},
    {SysVar::UD, "_UD", Kind::Text},
    {SysVar::ISTOOLS, "ISTOOLS", Kind::Logical, 1},
    {SysVar::ISSTATUS, "ISSTATUS", Kind::Logical, 1},
    {SysVar::LASTRTF, "LASTRTF", Kind::Text},
    {SysVar::M_EXIT, "M_EXIT", Kind::Logical, 0},
    {SysVar::CUR_FMT, "CUR_FMT", Kind::Number, 0},
};

// Compares the count first, since a row missing at the end would pass the loop, every remaining
// row still being in place. The loop then catches swapped, repeated or misplaced rows.
constexpr bool RowsInOrder() {
  if (std::size(kRows) != static_cast<std::size_t>(kSysVarCount)) return false;
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (static_cast<std::size_t>(kRows[i].id) != i) return false;
  return true;
}
static_assert(RowsInOrder(), "one row per SysVar, in its order");

// The numbers are the same for every evaluator: each enters the same names
// in the same order into an empty table.
std::array<int, kSysVarCount> g_index = [] {
  std::array<int, kSysVarCount> a{};
  // The zeros from the initializer would pass for a symbol number, because SysVarSymbol rejects
  // just negative ones. Filling with -1 marks each variable as not entered yet.
  a.fill(-1);
  return a;
}();

// Returns the symbol number that the evaluator's setter reports, which EnterSystemVariables keeps
// for later access without the name.
int Enter(CEvaluator& ev, const Row& r) {
  switch (r.kind) {
    case Kind::Logical:
      return ev.SetVarLogical(r.name, r.number != 0);
    case Kind::Number:
      return ev.SetVarNumber(r.name, r.number);
    case Kind::Text:
      return ev.SetVarText(r.name, r.text);
    case Kind::Window: {
      // The cast selects the window constructor; a bare nullptr would fit several pointer
      // constructors and not compile. The result has the type VT_WND, not VT_EMPTY.
      const CValue none(static_cast<CWndBase*>(nullptr));
      return ev.SetVar(r.name, &none);
    }
    // Leaves the switch for the shared ending below, where a default-constructed value enters the
    // variable without a type of its own.
    case Kind::Any:
      break;
  }
  const CValue empty;
  return ev.SetVar(r.name, &empty);
}

std::size_t At(SysVar v) { return static_cast<std::size_t>(v); }

}  // namespace

// Until the loop has stored an entry, the accessors below treat that variable as absent: reads
// give "", false or 0, and writes do nothing.
void EnterSystemVariables(CEvaluator& ev) {
  for (const Row& r : kRows) g_index[At(r.id)] = Enter(ev, r);
}

// Count has no row, so it gives "" instead of reading past the table.
const char* SysVarName(SysVar v) { return v < SysVar::Count ? kRows[At(v)].name : ""; }

int SysVarIndex(SysVar v) { return v < SysVar::Count ? g_index[At(v)] : -1; }

// Resolves the number on each call and keeps no symbol pointer, so the answer follows the
// evaluator that is current at that moment.
CSymbol* SysVarSymbol(SysVar v) {
  const int i = SysVarIndex(v);
  return i < 0 ? nullptr : EvalGetVar(i);
}

// The pointer leads into the symbol itself, so a change made through it changes the variable that
// formulas see.
CValue* SysVarValue(SysVar v) {
  CSymbol* s = SysVarSymbol(v);
  return s ? &s->value : nullptr;
}

std::string SysVarText(SysVar v) {
  const CValue* value = SysVarValue(v);
  // TextView looks at the value itself, so the reference has to be followed first; otherwise a
  // variable holding a reference to a text would read as "". The result is a copy and outlasts
  // later changes to the variable.
  return value ? std::string(value->Deref().TextView()) : std::string();
}

bool SysVarLogical(SysVar v) {
  const CValue* value = SysVarValue(v);
  // GetLogical follows references itself and is true for a logical .T. alone: a variable that was
  // assigned the number 1 reads as false.
  return value && value->GetLogical();
}

int SysVarInt(SysVar v) {
  const CValue* value = SysVarValue(v);
  // A character text is parsed as a number and an out-of-range number saturates; values of other
  // types give 0.
  return value ? value->Deref().GetInt() : 0;
}

void SetSysVar(SysVar v, const CValue& value) {
  CValue* target = SysVarValue(v);
  if (!target) return;
  // The copy comes before the Clear because value may be the variable's own value or an element of
  // its array. Clear and the move both act on the variable itself, so one that held a reference is
  // detached and the old target keeps its value.
  CValue copy(value);
  target->Clear();
  *target = std::move(copy);
}

// The variable becomes a character value whatever type it had before; the kind in its row is not
// consulted.
void SetSysVarText(SysVar v, std::string_view text) { SetSysVar(v, CValue(text)); }

void SetSysVarLogical(SysVar v, bool b) { SetSysVar(v, CValue(b)); }
