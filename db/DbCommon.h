#pragma once
// Helpers shared by the table's source files (not for use outside db/).
#include <initializer_list>
#include <string>
#include <string_view>

class CDbTable;
class CTblHandler;
class CValue;

namespace dbi {

// A path as the layer keeps it: upper case, except a Linux absolute path,
// which is matched exactly on disk.
std::string Upper(std::string_view s);
// A base number as the registers key it: two digits, a leading zero.
std::string TwoDigits(int n);
// path without the extension of its file name.
std::string StripExtension(std::string_view path);

// One field of a structure array for CreateTable.
struct FieldDef {
  const char* name;
  const char* type;
  int width;
  int decimals;
};
CValue MakeStructure(std::initializer_list<FieldDef> fields);

// Marks the fields that handler lists as raw in table, which then converts
// per field with the engine's translation off (re-read).
void MarkRawFields(CTblHandler* handler, CDbTable& table);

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
