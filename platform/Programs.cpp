/*
 * Resolves a bare program name to a disk path by walking the PATH folders from left to right; the
 * first candidate that passes the executable-file test wins. Nothing is cached, so a change of
 * PATH shows at the next call.
 */
#include "platform/Programs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace plat {

bool IsExecutableFile(const std::string& diskPath) {
  struct stat st;
  // stat follows links, so a link to a program counts. S_ISREG keeps out folders, whose X bit only
  // means they may be entered.
  return !diskPath.empty() && ::stat(diskPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(diskPath.c_str(), X_OK) == 0;
}

std::string FindOnSearchPath(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return {};
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = rest.find(':');
    // An empty entry would be the current folder: never searched.
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty()) {
      std::string candidate = std::string(folder) + "/" + std::string(name);
      if (IsExecutableFile(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

}  // namespace plat
