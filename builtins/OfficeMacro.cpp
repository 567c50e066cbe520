/*
 * Turns a formula's request for an office macro into a LibreOffice command line and starts it. The
 * arguments become a request, the request a command, and the command is built again once the
 * document has its absolute path. The first error number skips the steps after it and is shown as
 * a message, while the formula gets just true or false.
 */
#include "builtins/OfficeMacro.h"

#include <algorithm>

#include "builtins/Args.h"
#include "builtins/FileBuiltins.h"
#include "builtins/Handlers.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "platform/CodePage.h"
#include "platform/Programs.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"

namespace bi {

namespace {

// The macro as a macro URL: three parts are library, module and macro; two
// get LibreOffice's own library, one its library and module as well.
std::string MacroUrl(const OfficeRequest& q) {
  const auto points = std::count(q.macro.begin(), q.macro.end(), '.');
  std::string url = "macro:///";
  if (points == 0) url += "Standard.Module1.";
  else if (points == 1) url += "Standard.";
  url += q.macro;
  if (q.hasMacroArgument) url += "(\"" + q.macroArgument + "\")";
  return url;
}

// These characters would end the quoted argument or the call early, so such text is refused, not
// escaped.
bool FitsUrl(std::string_view text) { return text.find_first_of("\"()\r\n") == std::string_view::npos; }

}  // namespace

OfficeRequest ReadOfficeRequest(const CArgList& a) {
  OfficeRequest q;
  if (IsTextArg(a, 0)) q.application = Arg(a, 0).String();
  if (IsTextArg(a, 1)) q.document = Arg(a, 1).String();
  q.open = a.GetSize() >= 4 && IsTextArg(a, 1) && ArgLogical(a, 3, false);
  if (IsTextArg(a, 2)) q.macro = Arg(a, 2).String();
  // The count decides, so a fifth argument with an empty text still calls the macro with ("").
  if (a.GetSize() >= 5) {
    q.hasMacroArgument = true;
    q.macroArgument = ValueText(Arg(a, 4));
  }
  return q;
}

int BuildOfficeCommand(const OfficeRequest& q, OfficeCommand& c) {
  // The reset lets FnMsMacro build into the same command twice. Each entry of args needs its flag
  // in pathArgs at the same index, true for the document alone.
  c = OfficeCommand{};
  const std::string app = plat::UpperAnsi(q.application);
  if (app == "WORD") c.args.push_back("--writer");
  else if (app == "EXCEL") c.args.push_back("--calc");
  else return kMsgOfficeUnknownApp;
  c.pathArgs.push_back(false);
  if (!q.macro.empty() &&
      (!FitsUrl(q.macro) || (q.hasMacroArgument && !FitsUrl(q.macroArgument))))
    return kMsgOfficeBadMacro;
  if (!q.document.empty()) {
    c.args.push_back(q.open ? "-o" : "-n");
    c.args.push_back(q.document);
    c.pathArgs.push_back(false);
    c.pathArgs.push_back(true);
  }
  if (!q.macro.empty()) {
    c.args.push_back(MacroUrl(q));
    c.pathArgs.push_back(false);
  }
  return 0;
}

BI_HANDLER(FnMsMacro) {
  (void)ev;
  OfficeRequest q = ReadOfficeRequest(a);
  OfficeCommand c;
  // This first build checks the application and macro before the disk is touched.
  int error = BuildOfficeCommand(q, c);
  if (!error && !q.document.empty()) {
    // Taken whole from the disk, so that it never reads as an option.
    const std::string absolute = AbsoluteProgramPath(q.document);
    if (absolute.empty() || !FileExists(absolute)) {
      ShowMessage(plat::LoadTemplate(kMsgFileMissing, {q.document}));
      r.SetLogical(false);
      return 0;
    }
    q.document = absolute;
    error = BuildOfficeCommand(q, c);
  }
  if (!error && plat::FindOnSearchPath(c.program).empty()) error = kMsgOfficeMissing;
  if (!error && !plat::Ui().RunProgram(c.program, c.args, c.pathArgs)) error = kMsgOfficeNoStart;
  if (error) {
    if (error >= kMsgOfficeMissing && error <= kMsgOfficeNoStart) ShowMessage(nullptr, error);
    else ShowMessage(plat::LoadTemplate(kMsgOfficeNotFound, {q.application}));
  }
  r.SetLogical(error == 0);
  return 0;
}

}  // namespace bi
