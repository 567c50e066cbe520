#pragma once
// What the window parameters, colour and column dialogs keep true, apart
// from any display: what they load from a window or a column, which controls
// they offer by kind and type, their limits, and what OK writes back. The
// dialogs on the screen only show these rules and forward input.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WndDialogs.h"

class CWndBase;

// ---- window parameters --------------------------------------------------------
// W_TITLE and W_ASIZE; for table windows (kinds 2 and 3) the header and
// footer bands, whose checks are offered only there.
plat::WndParamRequest LoadWndParams(const CWndBase& window);
// Writes the checks back and marks the layout changed.
void ApplyWndParams(CWndBase& window, const plat::WndParamRequest& request);
// Runs the dialog; true on OK, with the window changed.
bool EditWndParams(CWndBase& window);

// ---- colours --------------------------------------------------------------------
// The screen elements of window by its kind, in the dialog's order.
plat::ColorDialogRequest LoadColorElements(const CWndBase& window);
// Writes every element's changeable colours back; marks the layout changed.
void ApplyColorElements(CWndBase& window, const plat::ColorDialogRequest& request);
bool EditColors(CWndBase& window);
// The string number of the grid element, shown on the work area's
// background with only its text colour changeable.
inline constexpr int kGridElement = 757;

// The items of a colour combo, in the order added.
class CColorList {
 public:
  // Adds entry index of the standard table.
  void AddColor(int index);
  // The 16 standard colours.
  void FillStandard();
  // The item holding exactly colour, -1 when none does.
  int FindColor(std::uint32_t colour) const;
  // The item of colour, added as the last item when absent.
  int SelectColor(std::uint32_t colour);
  const std::vector<std::uint32_t>& Items() const { return m_items; }

 private:
  std::vector<std::uint32_t> m_items;
};

// The pattern combo's items: the pattern numbers 0 to 6; the first selected.
std::vector<int> FillPatterns();

// ---- the column dialog --------------------------------------------------------
struct CColumnControls {
  std::string typeText;  // "Число", "Строка", ...
  bool decimalsReadOnly = false;
  bool lengthReadOnly = false;
  bool totalsEnabled = true;
  bool separatorEnabled = true;
  bool hideZerosEnabled = true;
  bool wordWrapEnabled = true;
};
CColumnControls ColumnControlsOf(char type);
// The validation message for the first field out of its limits, "" when
// every field is within them.
std::string ValidateColumn(const plat::ColumnDialogRequest& request);
inline constexpr int kColumnNameMax = 100;
inline constexpr int kColumnSeparatorMax = 1;

// ---- help ---------------------------------------------------------------------
// A dialog's topic is its template number plus kHelpIdDialog, a control's its
// number plus kHelpIdControl; a control without a number (a label, a group)
// has none.
inline constexpr int kHelpIdDialog = 0x20000;
inline constexpr int kHelpIdControl = 0x50000;
int ControlHelpContext(int controlId);
// Asks the application's help: from F1 the dialog's own topic, else the
// control's topic as a popup, nothing when it has none. The context asked, 0
// for none.
int AskDialogHelp(int templateId, bool fromF1, int controlId);
