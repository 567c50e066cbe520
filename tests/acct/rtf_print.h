#pragma once
// A form printed into an RTF file of a scratch folder in the build folder:
// the print settings a file print takes for the life of the object, and the
// folder removed at the end.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/SysVars.h"
#include "core/Value.h"

namespace accttest {

struct RtfPrintFolder {
  std::filesystem::path dir;
  explicit RtfPrintFolder(const std::string& name) {
    dir = std::filesystem::path(TESK_BUILD_DIR) / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    SetSysVarLogical(SysVar::To_File, true);
    SetSysVar(SysVar::Pg_Start, CValue(1));
    SetSysVar(SysVar::Pg_Finish, CValue(9999));
    SetSysVar(SysVar::Copy_Print, CValue(1));
  }
  ~RtfPrintFolder() {
    SetSysVarLogical(SysVar::To_File, false);
    std::filesystem::remove_all(dir);
  }
  RtfPrintFolder(const RtfPrintFolder&) = delete;
  RtfPrintFolder& operator=(const RtfPrintFolder&) = delete;
};

}  // namespace accttest
