#pragma once
// The dialogs of the window engine that change a window or a column. The
// caller fills a request, the dialog shows it and, on OK, gives the edited
// fields back in the same request; a cancel leaves the request as it was and
// gives false. The GUI installs its implementation with SetWndDialogs; until
// then (and in tests) the headless one answers. Texts are CP1251.
#include <string>

namespace plat {

// The table column dialog ("Столбец Таблицы").
struct ColumnDialogRequest {
  char typeLetter = 'C';  // selects the type text and the controls enabled
  int maxLength = 255;
  int maxDecimals = 0;
  int length = 0;         // 1 .. maxLength
  int decimals = 0;       // 0 .. maxDecimals
  std::string name;       // the column's heading
  std::string fieldName;  // read-only
  std::string separator;  // at most one character
  bool wordWrap = false;
  bool totals = false;
  bool disabled = false;
  int alignment = -1;     // radio index: 0 left, 1 right, 2 centre
  int number = 0;         // the column's number in its table, read-only
  bool hideZeros = false;
};

struct IWndDialogs {
  virtual ~IWndDialogs() = default;
  // Runs the column dialog modally; true on OK with request updated.
  virtual bool ColumnDialog(ColumnDialogRequest& request) = 0;
};

// The installed implementation; the headless one until SetWndDialogs is called.
IWndDialogs& WndDialogs();
// Installs dialogs (not owned); nullptr goes back to the headless default.
// Returns what was installed before (nullptr for the default).
IWndDialogs* SetWndDialogs(IWndDialogs* dialogs);

}  // namespace plat
