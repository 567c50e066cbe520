#pragma once
// MSMACRO over LibreOffice: one soffice process opens or makes a document in
// Writer ("Word") or Calc ("Excel") and runs a Basic macro there. The
// program holds nothing afterwards; LibreOffice keeps running.
//
// The command line is built here, without touching the disk, so that what
// a formula asks for is checked before anything starts.
#include <string>
#include <vector>

#include "core/Evaluator.h"

namespace bi {

// "LibreOffice не найден ..." (soffice is not on the search path)
inline constexpr int kMsgOfficeMissing = 793;
// The application is neither Word nor Excel.
inline constexpr int kMsgOfficeUnknownApp = 794;
// The macro or its argument cannot be put into a macro URL.
inline constexpr int kMsgOfficeBadMacro = 795;
// soffice was found but could not be started.
inline constexpr int kMsgOfficeNoStart = 796;
// "Не найти %s!": a failure that has none of the numbers above.
inline constexpr int kMsgOfficeNotFound = 2241;

struct OfficeRequest {
  std::string application = "Word";
  std::string document;      // "" for a new empty document
  bool open = false;         // open the document, else take it as a template
  std::string macro;         // "" for none
  bool hasMacroArgument = false;
  std::string macroArgument;
};

struct OfficeCommand {
  std::string program = "soffice";
  std::vector<std::string> args;
  std::vector<bool> pathArgs;  // the document is a path in the program's form
};

// The request read from MSMACRO's arguments.
OfficeRequest ReadOfficeRequest(const CArgList& a);
// 0 and the command, or 794 or 795.
int BuildOfficeCommand(const OfficeRequest& request, OfficeCommand& command);

}  // namespace bi
