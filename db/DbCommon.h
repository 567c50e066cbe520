#pragma once
// Helpers shared by the table's source files (not for use outside db/).
#include <string>
#include <string_view>

namespace dbi {

// A path as the layer keeps it: upper case, except a Linux absolute path,
// which is matched exactly on disk.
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
