// The global built-ins through which formulas reach the application: windows
// by number and the active frame, opening and running windows, SYSVALUE's
// body, printing a window, asking the user for a value, code lists,
// document numbers and last year's files.
#include <cstdio>
#include <string>

#include "app/DocNumHandler.h"
#include "app/Period.h"
#include "app/SystemApp.h"
#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "builtins/Objects.h"
#include "core/Files.h"
#include "core/SysVars.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "db/UpdateRegisters.h"
#include "platform/FrameHost.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"

namespace bi {

namespace {

constexpr int kCodeRelogin = 1;
constexpr int kCodeMovable = 33034;
constexpr int kCodeFixedColumns = 33035;
constexpr int kCodeBaseFilter = 33036;
constexpr int kCodeListBase = 3;

// The window of a number argument: 524 without a number, 528 without a window.
int NumberedWindow(const CArgList& a, CWndBase** out) {
  // The error return leaves *out untouched, so a caller may read it after a 0 result. A 0 also
  // proves that g_pSystemApp exists, which FnObjDo and FnTblSearch rely on.
  if (!IsNumberArg(a, 0)) return kMsgBadArgs;
  *out = g_pSystemApp ? g_pSystemApp->GetWindow(Arg(a, 0).GetInt()) : nullptr;
  return *out ? 0 : kMsgNoWindow;
}

// A code text compiled, or null when there is none or it does not compile.
CCodeArray* CompiledOrNull(CEvaluator& ev, const CArgList& a, int i, CCodeArray& code) {
  if (!IsTextArg(a, i)) return nullptr;
  // Code that does not compile is treated like no code at all: the caller gets null and no message
  // number.
  return ev.Compile(Arg(a, i).TextView(), code) ? &code : nullptr;
}

}  // namespace

BI_HANDLER(FnSysValueBody) {
  if (a.empty()) return kMsgBadArgs;
  const int code = ArgInt(a, 0, 0);
  if (code == kCodeRelogin) {
    // A login that returns false ends the program by a command posted to the main frame; the
    // formula gets 0 and an empty result either way.
    if (g_pSystemApp && !g_pSystemApp->Relogin(false))
      plat::FrameHost().PostMainCommand(plat::kCmdAppExit);
    return 0;
  }
  // The range test works because the three window codes are consecutive, and the last branch below
  // takes whatever is left. A code added outside 33034 to 33036 would yield the empty result here.
  if (code < kCodeMovable || code > kCodeBaseFilter) return 0;
  CWndBase* w = ValueWindow(Arg(a, 1));
  if (!w) return kMsgBadArgs;
  // Null for a window that is not a table window; the two table codes then yield 0 or false
  // instead of an error.
  CTblWnd* t = ValueTable(Arg(a, 1));
  if (code == kCodeMovable) {
    // The flag lets the user move rows: a restricted run only reads it.
    if (Given(a, 2) && ev.IsRestricted()) return kMsgViewOnly;
    // The old flag goes into the result before the argument replaces it, so a setting call yields
    // the previous state.
    r.SetLogical(w->m_movable);
    if (Given(a, 2)) w->m_movable = Arg(a, 2).GetLogical();
  } else if (code == kCodeFixedColumns) {
    // The member is a count and the call takes an index: with 3 fixed columns the visible position
    // of column 2 is asked for, and with none that of -1.
    r = CValue(t ? t->ColumnToVisible(t->m_fixedColumns - 1) : 0);
  } else {
    r.SetLogical(t && t->m_pTable && t->m_pTable->m_filterOn);
  }
  return 0;
}

BI_HANDLER(FnGetFrame) {
  (void)ev;
  CSystemApp* app = g_pSystemApp;
  if (IsNumberArg(a, 0)) {
    // An unknown number yields an empty window value without an error, so a formula can test
    // whether a window exists. Without a number, a missing active window is error 528.
    r = CValue(app ? app->GetWindow(Arg(a, 0).GetInt()) : nullptr);
    return 0;
  }
  CWndBase* active = app ? app->m_pActiveWindow : nullptr;
  if (!active || !active->m_frame) return kMsgNoWindow;
  r = CValue(active);
  return 0;
}

BI_HANDLER(FnRefreshAll) {
  (void)ev;
  (void)a;
  (void)r;
  if (!g_pSystemApp) return 0;
  // The list may hold empty slots and windows without a frame; both are passed over.
  for (CWndBase* w : g_pSystemApp->m_windows)
    if (w && w->m_frame) w->Refresh(true, false);
  return 0;
}

BI_HANDLER(FnObjDo) {
  (void)ev;
  (void)r;
  CWndBase* w = nullptr;
  if (const int error = NumberedWindow(a, &w)) return error;
  // A second argument that holds no window is passed on as null, not refused.
  g_pSystemApp->OpenWindow(Arg(a, 0).GetInt(), ValueWindow(Arg(a, 1)), ArgLogical(a, 2, false));
  return 0;
}

BI_HANDLER(FnTblSearch) {
  (void)ev;
  CWndBase* w = nullptr;
  if (const int error = NumberedWindow(a, &w)) return error;
  // The window run gets the address of this copy, not of the argument, so a choice made there
  // reaches the formula only as true or false.
  CValue start(Arg(a, 1));
  const bool ok = g_pSystemApp->RunWindowForValue(Arg(a, 0).GetInt(), Given(a, 1) ? &start : nullptr,
                                                  ArgLogical(a, 2, false));
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnPrint) {
  (void)ev;
  (void)r;
  CSystemApp* app = g_pSystemApp;
  // Without an active window nothing is printed and the formula goes on without an error.
  if (!app || !app->m_pActiveWindow) return 0;
  const std::string pattern = ArgText(a, 0);
  app->PrintFromWindow(app->m_pActiveWindow, false, false, ArgLogical(a, 1, false),
                       pattern.c_str());
  return 0;
}

// The users base keeps only a salted hash, and no formula gets a secret.
BI_HANDLER(FnRdp) {
  (void)ev;
  (void)a;
  r.SetText("");
  return 0;
}

BI_HANDLER(FnAsk) {
  if (a.GetSize() < 2 || !IsTextArg(a, 0)) return kMsgBadArgs;
  CValue value(Arg(a, 1));
  const char own = value.TypeLetter();
  char letter = own;
  int length = value.Length();
  int decimals = value.Decimals();
  if (IsTextArg(a, 2) && !Arg(a, 2).TextView().empty()) letter = Arg(a, 2).TextView()[0];
  if (IsNumberArg(a, 3)) length = Arg(a, 3).GetInt();
  if (IsNumberArg(a, 4)) decimals = Arg(a, 4).GetInt();
  // Asking for another type than the variable holds starts from a fresh value of that type, so the
  // present content is not offered. With the same letter the content stays, and a given length and
  // decimals go to the dialog alone.
  if (letter != own) value = CValue(letter, length, decimals);
  if (letter == 'D') {
    // A date has a fixed size, whatever length and decimals the formula gave.
    length = 8;
    decimals = 0;
  }
  // Both arrays must outlive InputValue, since check and choice point to them.
  CCodeArray checkCode, choiceCode;
  CCodeArray* check = CompiledOrNull(ev, a, 5, checkCode);
  CCodeArray* choice = CompiledOrNull(ev, a, 6, choiceCode);
  const std::string title = Arg(a, 0).String();
  const bool ok = g_pSystemApp && g_pSystemApp->InputValue(title.c_str(), &value, letter, length,
                                                           decimals, check, nullptr, choice, false);
  // The variable is written after a confirmed input and keeps its value otherwise. When the write
  // is refused, that message number is returned and the result is not set.
  if (ok)
    if (const int refused = WriteRef(ev, a, 1, value)) return refused;
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnGetCombo) {
  (void)ev;
  if (!IsTextArg(a, 0) || !IsTextArg(a, 1)) return kMsgBadArgs;
  const std::string key = Arg(a, 0).String();
  const std::string code(plat::Trim(Arg(a, 1).TextView()));
  std::string text;
  // The scope has to be open before GetTable is dereferenced below, and it lasts to the end of the
  // handler. If it fails to open, or the key is empty, the text stays empty.
  CTableUseScope scope(kCodeListBase, 1);
  if (scope.Open() && !key.empty()) {
    CDbTable& t = *GetTable(kCodeListBase);
    // The list key is compared untrimmed: a key must come at its full width.
    for (t.Seek(key); !t.IsEof() && t.GetFieldRaw(0) == key; t.Skip(1)) {
      // Codes are compared trimmed on both sides, so "01 " in the base matches "01"; the first
      // matching row of the list wins.
      if (std::string(plat::Trim(t.GetFieldString(3))) == code) {
        text = std::string(plat::Trim(t.GetFieldString(2)));
        break;
      }
    }
  }
  r.SetText(text);
  return 0;
}

BI_HANDLER(FnNewCode) {
  CDocNumHandler* counters = g_pPeriod ? g_pPeriod->m_pCounterHandler : nullptr;
  if (!counters) {
    r.SetLogical(false);
    return 0;
  }
  // Copies are taken because NextNumber receives pointers; an argument that was not given is
  // passed as null rather than as an empty value.
  const CValue year(Arg(a, 2)), period(Arg(a, 3));
  CDbTable* check = IsNumberArg(a, 5) ? GetTable(Arg(a, 5).GetInt()) : nullptr;
  CValue number;
  const bool ok = counters->NextNumber(ArgText(a, 0), &number, Given(a, 2) ? &year : nullptr,
                                       Given(a, 3) ? &period : nullptr, ArgText(a, 4), check,
                                       ArgInt(a, 6, 6), ArgInt(a, 7, 1), true, "");
  if (ok)
    if (const int refused = WriteRef(ev, a, 1, number)) return refused;
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnCpy) {
  if (g_DbUpdatingBases) {
    r.SetLogical(false);
    return 0;
  }
  if (!IsTextArg(a, 0)) return kMsgBadArgs;
  char year[16];
  // With 2024 as the working year and "DOC" as the name, the path is Net_Dir followed by
  // "2023\DOC", or "2023.TMP\DOC" when IsRep is set. No separator is put after Net_Dir, so its
  // text has to end with one.
  std::snprintf(year, sizeof year, "%04d", (g_pPeriod ? g_pPeriod->m_year : 0) - 1);
  std::string path = SysVarText(SysVar::Net_Dir) + year;
  if (SysVarLogical(SysVar::IsRep)) path += ".TMP";
  path += "\\" + Arg(a, 0).String();
  const bool exists = FileExists(path + ".DBF", false);
  // The variable gets the path without ".DBF", and gets it even when the file does not exist; the
  // result tells which.
  if (const int refused = WriteRef(ev, a, 1, CValue(path))) return refused;
  r.SetLogical(exists);
  return 0;
}

}  // namespace bi
