#pragma once
// Helpers shared by the table's source files (not for use outside db/).
#include <string>
#include <string_view>

namespace dbi {

// The string-table text of id; this layer's own texts when the table lacks it.
std::string Text(int id);
// path with its extension replaced by (or given) ext, e.g. "DBF".
std::string WithExtension(std::string_view path, std::string_view ext);
std::string Upper(std::string_view s);
// The busy question (537 with path and title, then "Повторить?"); true for Yes.
bool AskBusy(int msgNo, const std::string& path, const std::string& title);
// The number of the current base while a table runs its own expressions.
class CurBaseScope {
 public:
  explicit CurBaseScope(int base);
  ~CurBaseScope();
  CurBaseScope(const CurBaseScope&) = delete;
  CurBaseScope& operator=(const CurBaseScope&) = delete;

 private:
  int saved_;
};

}  // namespace dbi
