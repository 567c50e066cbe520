/*
 * Cuts the path from the front, drive then directory through its last slash, before splitting the
 * rest at its last dot into name and extension.
 */
#include "core/PathParts.h"

CPathParts::CPathParts(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    drive_.assign(path.substr(0, 2));
    path.remove_prefix(2);
  }
  std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos) {
    dir_.assign(path.substr(0, slash + 1));
    path.remove_prefix(slash + 1);
  }
  // With the directory gone, a dot in a folder name cannot be mistaken for an extension's.
  std::size_t dot = path.rfind('.');
  if (dot != std::string_view::npos) {
    ext_.assign(path.substr(dot));
    path = path.substr(0, dot);
  }
  name_.assign(path);
}
