#pragma once
// Extensions of program-form file names ("C:\DATA\T.DBF", "data/t").
#include <string>
#include <string_view>

namespace tbl {

// The position of the extension's dot in the last name part, or npos.
inline std::size_t ExtensionDot(std::string_view file) {
  std::size_t slash = file.find_last_of("\\/:");
  std::size_t dot = file.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash) ? dot
                                                                                          : std::string_view::npos;
}

inline bool HasExtension(std::string_view file) { return ExtensionDot(file) != std::string_view::npos; }

// The name with its extension replaced (or added).
inline std::string WithExtension(std::string_view file, std::string_view ext) {
  std::string out(file.substr(0, ExtensionDot(file)));
  out += '.';
  out += ext;
  return out;
}

// The name as given when it has an extension, else with ext added.
inline std::string DefaultExtension(std::string_view file, std::string_view ext) {
  return HasExtension(file) ? std::string(file) : WithExtension(file, ext);
}

// ext (given in upper case) in the case of the table name's extension, so
// that "proj.dbf" goes with "proj.dbt" and "PROJ.DBF" with "PROJ.DBT"; a
// name with no extension, or one of mixed case, takes ext as given.
inline std::string ExtensionLike(std::string_view table, std::string_view ext) {
  std::string out(ext);
  const std::size_t dot = ExtensionDot(table);
  if (dot == std::string_view::npos) return out;
  bool lower = false;
  for (char c : table.substr(dot + 1)) {
    if (c >= 'A' && c <= 'Z') return out;
    lower = lower || (c >= 'a' && c <= 'z');
  }
  if (lower)
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace tbl
