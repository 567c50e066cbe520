// Programs, documents, macro lists and a few small system functions. A
// program is started with an argument list and never through a shell, so no
// text of a formula is read by a shell: its parameters are split at blanks
// (double quotes keep blanks together) and go as the literal arguments
// they are.
#include <string>
#include <vector>

#include "app/SystemApp.h"
#include "builtins/Args.h"
#include "builtins/FileBuiltins.h"
#include "builtins/Handlers.h"
#include "builtins/Objects.h"
#include "builtins/RawPrintBuiltins.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "core/NumCmp.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/CodePage.h"
#include "platform/FrameHost.h"
#include "platform/Path.h"
#include "platform/Programs.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "wnd/WndBase.h"

namespace bi {

namespace {

// "Ошибка выполнения\n%s"
constexpr int kMsgRunFailed = 2240;
// The desktop's terminal, run where a command prompt was asked for.
constexpr const char* kTerminal = "x-terminal-emulator";
// The window of the macro lists, and the base of their rows (alias FKKM).
constexpr int kMacroListWindow = 2;
constexpr int kMacroRowsBase = 22;

// A path of the program's form: a drive letter, a colon and a backslash.
bool IsProgramPath(std::string_view s) {
  return s.size() >= 3 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) &&
         s[1] == ':' && s[2] == '\\';
}

// Split at blanks; a pair of double quotes holds blanks together and is
// dropped. Nothing else is special.
std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  bool inQuotes = false;
  bool any = false;
  for (char c : text) {
    if (c == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur.push_back(c);
      any = true;
    }
  }
  if (any) out.push_back(cur);
  return out;
}

// An executable file, or a name found on the search path.
bool IsProgram(std::string_view program) {
  if (program.find_first_of("\\/:") == std::string_view::npos)
    return !plat::FindOnSearchPath(program).empty();
  std::string disk;
  return NamesFile(program, disk) && plat::IsExecutableFile(disk);
}

bool Launch(std::string_view program, std::string_view params, std::string_view verb) {
  plat::IUi& ui = plat::Ui();
  const std::string upper = plat::UpperAnsi(program);
  if (program.empty() || upper == "COMMAND.COM" || upper == "CMD.EXE") {
    // A prompt's own commands ("/c dir") would be read by the terminal as
    // one to run: they are not passed on.
    return ui.RunProgram(kTerminal, {});
  }
  if (verb == "print") {
    const std::string document = AbsoluteProgramPath(program);
    if (document.empty()) return false;
    const std::string queue = ApplicationQueue();
    if (queue.empty()) return ui.RunProgram("lp", {document}, {true});
    return ui.RunProgram("lp", {"-d", queue, document}, {false, false, true});
  }
  if (!IsProgram(program)) return ui.OpenDocument(program);
  const std::vector<std::string> args = SplitArguments(params);
  std::vector<bool> paths;
  for (const std::string& arg : args) paths.push_back(IsProgramPath(arg));
  return ui.RunProgram(program, args, paths);
}

}  // namespace

BI_HANDLER(FnShell) {
  (void)ev;
  const std::string program = ArgText(a, 0);
  const std::string params = ArgText(a, 1);
  const std::string verb = plat::LowerAnsi(ArgText(a, 2, "open"));
  const bool ok = Launch(program, params, verb);
  if (!ok) ShowMessage(plat::LoadTemplate(kMsgRunFailed, {program + " " + params}));
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnStoArray) {
  (void)ev;
  std::vector<std::string> pieces;
  const std::string separator = ArgText(a, 1, ",");
  SplitText(IsTextArg(a, 0) ? Arg(a, 0).TextView() : std::string_view(), separator.c_str(), pieces);
  if (pieces.empty()) pieces.emplace_back();
  CValue array;
  array.MakeArray(static_cast<int>(pieces.size()));
  for (std::size_t i = 0; i < pieces.size(); ++i)
    *array.ArrayItem(static_cast<int>(i)) = CValue(pieces[i]);
  r = std::move(array);
  return 0;
}

BI_HANDLER(FnSetPrompt) {
  (void)ev;
  plat::FrameHost().SetStatusText(ArgText(a, 0));
  r.SetLogical(g_pSystemApp != nullptr);
  return 0;
}

BI_HANDLER(FnTestBreak) {
  (void)ev;
  (void)a;
  r.SetLogical(IsKeyPressed(plat::kVkEscape));
  return 0;
}

BI_HANDLER(FnAbs) {
  (void)ev;
  if (!IsNumberArg(a, 0)) return kMsgBadArgs;
  CValue n(Arg(a, 0));
  if (CNumCmp(n.GetNumber()).IsLess(0)) n.Negate();
  r = std::move(n);
  return 0;
}

// The system flag makes a window read-only for all but the administrator: a
// view-only user's typed text must not clear it.
BI_HANDLER(FnSystem) {
  CWndBase* w = ObjectWindow(ev);
  if (Given(a, 0) && ev.IsRestricted()) {
    ev.m_detail.clear();
    return kMsgViewOnly;
  }
  if (!w) {
    r.SetLogical(false);
    return 0;
  }
  LogicalProperty(w->m_system, a, r);
  return 0;
}

// Runs the rows of a macro list chosen in window 2: each row's formula, in
// order, until one stops the scan; a follow-up formula of the choice runs
// when a row stopped it and set M_EXIT.
BI_HANDLER(FnDoMacro) {
  if (!IsTextArg(a, 0)) return kMsgBadArgs;
  CValue start(Arg(a, 0));
  bool result = false;
  if (g_pSystemApp && g_pSystemApp->RunWindowForValue(kMacroListWindow, &start, false)) {
    CValue chosen(*SysVarValue(SysVar::Last_S));
    CValue key = chosen;
    std::string followUp;
    if (chosen.Type() == VT_ARRAY) {
      const CValue* first = chosen.ArrayItem(0);
      const CValue* second = chosen.ArrayItem(1);
      key = first ? *first : CValue();
      if (second && second->Deref().IsText()) followUp = second->Deref().String();
    }
    CTableUseScope scope(kMacroRowsBase, 2);
    if (scope.Open()) {
      SetSysVarLogical(SysVar::M_EXIT, false);
      CValue code("exec(FKKM->FML)");
      result = GetTable(kMacroRowsBase)->ForEach(&code, &key, 2, true);
      if (!result && SysVarLogical(SysVar::M_EXIT) && !followUp.empty()) {
        CValue ignored;
        ev.EvalText(followUp, &ignored);
      }
    }
  }
  ev.m_pendingError = 0;
  r.SetLogical(result);
  return 0;
}

}  // namespace bi
