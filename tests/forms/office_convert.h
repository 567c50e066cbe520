#pragma once
// LibreOffice as the reader of the RTF files the program writes: files
// converted with soffice in headless mode, under a user profile of the
// test's own in the build folder, so that it runs beside other tests.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace officetest {

inline bool HasOffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// Converts files into folder out, to "txt" (UTF-8 text) or "pdf".
inline bool Convert(const std::vector<std::filesystem::path>& files, const std::string& to,
                    const std::filesystem::path& out) {
  const std::filesystem::path profile =
      std::filesystem::path(TESK_BUILD_DIR) / ("office_profile_" + std::to_string(::getpid()));
  std::string command = "soffice -env:UserInstallation=file://" + profile.string() +
                        " --headless --convert-to " +
                        (to == "txt" ? std::string("'txt:Text (encoded):UTF8'") : to) +
                        " --outdir '" + out.string() + "'";
  for (const auto& f : files) command += " '" + f.string() + "'";
  command += " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

inline std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pages of a PDF file: its page objects.
inline int PdfPages(const std::filesystem::path& pdf) {
  const std::string text = Read(pdf);
  const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), page),
                                        std::sregex_iterator()));
}

}  // namespace officetest
