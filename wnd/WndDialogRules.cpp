/*
 * Moves window settings between a window and the request structures that the dialogs edit. Each
 * edit loads a request from the window, runs the dialog on that copy and writes it back only on
 * OK, so a cancelled dialog changes nothing. Writing back sets m_layoutChanged, which SaveLayout
 * needs before it will store anything. The rest works without a window: colour lists, the controls
 * and limits of the column dialog, and the help topic numbers.
 */
#include "wnd/WndDialogRules.h"

#include "app/SystemApp.h"
#include "platform/Literal.h"
#include "platform/StdColors.h"
#include "platform/StringTable.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"

using namespace plat::literals;

namespace {

constexpr int kMsgDecimalsRange = 1902;
constexpr int kMsgLengthRange = 1903;
constexpr int kMsgNameTooLong = 1904;
constexpr int kMsgSeparatorTooLong = 1905;

bool IsTableKind(int kind) { return kind == 2 || kind == 3; }

// The window colours an element changes: background, text (null: not changeable).
struct ElementColors {
  std::uint32_t* background;
  std::uint32_t* text;
};

// Gives pointers into the window itself, so writing through them changes it at once. 736 and 737
// lead to the same pair of colours; LoadColorElements offers 737 for kind 5 and 736 for kind 2, so
// one request does not hold both.
ElementColors ColorsOf(CWndBase& w, int textId) {
  switch (textId) {
    case 734: return {&w.m_bkColor, &w.m_textColor};
    case 735: return {&w.m_bkSelColor, &w.m_txtSelColor};
    case 736:
    case 737: return {&w.m_bkDelColor, &w.m_txtDelColor};
    case 738: return {&w.m_bkFixColor, &w.m_txtFixColor};
    case kGridElement: return {nullptr, &w.m_gridColor};
    default: return {nullptr, nullptr};
  }
}

}  // namespace

plat::WndParamRequest LoadWndParams(const CWndBase& window) {
  plat::WndParamRequest r;
  r.title = window.m_captionBar;
  r.autosize = window.m_autosize;
  r.columnChecks = IsTableKind(window.m_kind);
  // For other windows the two column flags stay at the request's defaults, and ApplyWndParams
  // skips them by the same test.
  if (const auto* table = dynamic_cast<const CTblWnd*>(&window); table && r.columnChecks) {
    r.columnNames = table->m_headShown;
    r.columnFooters = table->m_footShown;
  }
  return r;
}

void ApplyWndParams(CWndBase& window, const plat::WndParamRequest& r) {
  window.m_captionBar = r.title;
  window.m_autosize = r.autosize;
  if (auto* table = dynamic_cast<CTblWnd*>(&window); table && IsTableKind(window.m_kind)) {
    table->m_headShown = r.columnNames;
    table->m_footShown = r.columnFooters;
  }
  // Set on every OK, even if no value differs from before.
  window.m_layoutChanged = true;
}

bool EditWndParams(CWndBase& window) {
  plat::WndParamRequest r = LoadWndParams(window);
  if (!plat::WndDialogs().WndParamDialog(r)) return false;
  ApplyWndParams(window, r);
  return true;
}

// The order of the calls is the order in the dialog. Kind 2 with deleted rows shown gives 734,
// 735, 738, 757, 736; kind 5 gives 734, 735, 737, 738, 757; a kind outside 2, 3 and 5 gives 734
// alone.
plat::ColorDialogRequest LoadColorElements(const CWndBase& window) {
  plat::ColorDialogRequest r;
  auto add = [&](int id, std::uint32_t bk, std::uint32_t text, bool bkChange) {
    r.elements.push_back({id, bk, text, bkChange, true});
  };
  const int kind = window.m_kind;
  const bool grid = IsTableKind(kind) || kind == 5;
  add(734, window.m_bkColor, window.m_textColor, true);
  if (grid) add(735, window.m_bkSelColor, window.m_txtSelColor, true);
  if (kind == 5) add(737, window.m_bkDelColor, window.m_txtDelColor, true);
  if (grid) add(738, window.m_bkFixColor, window.m_txtFixColor, true);
  // The window's background is passed only to be shown behind the grid colour; it is marked
  // unchangeable, and ColorsOf has no background target for this element.
  if (grid) add(kGridElement, window.m_bkColor, window.m_gridColor, false);
  const auto* table = dynamic_cast<const CTblWnd*>(&window);
  if (kind == 2 && table && table->m_showDeleted)
    add(736, window.m_bkDelColor, window.m_txtDelColor, true);
  return r;
}

void ApplyColorElements(CWndBase& window, const plat::ColorDialogRequest& request) {
  for (const plat::ColorElement& e : request.elements) {
    const ElementColors target = ColorsOf(window, e.textId);
    // A colour is written only when the window has a place for it and the request lets it change.
    // An unknown element id gets two null targets and is passed over.
    if (target.background && e.backgroundChangeable) *target.background = e.background;
    if (target.text && e.textChangeable) *target.text = e.text;
  }
  window.m_layoutChanged = true;
}

bool EditColors(CWndBase& window) {
  plat::ColorDialogRequest r = LoadColorElements(window);
  if (!plat::WndDialogs().ColorDialog(r)) return false;
  ApplyColorElements(window, r);
  return true;
}

// An index outside the standard table is ignored, so the list may stay shorter than the number of
// calls.
void CColorList::AddColor(int index) {
  if (index >= 0 && index < static_cast<int>(plat::kStdColors.size()))
    m_items.push_back(plat::kStdColors[static_cast<std::size_t>(index)]);
}

void CColorList::FillStandard() {
  for (int i = 0; i < static_cast<int>(plat::kStdColors.size()); ++i) AddColor(i);
}

int CColorList::FindColor(std::uint32_t colour) const {
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] == colour) return static_cast<int>(i);
  return -1;
}

// After FillStandard the items are 0 to 15, so a colour outside the table becomes item 16, and
// asking for it again finds 16 instead of adding a copy.
int CColorList::SelectColor(std::uint32_t colour) {
  const int found = FindColor(colour);
  if (found >= 0) return found;
  m_items.push_back(colour);
  return static_cast<int>(m_items.size()) - 1;
}

std::vector<int> FillPatterns() {
  std::vector<int> items;
  for (int p = 0; p < plat::kPatternCount; ++p) items.push_back(p);
  return items;
}

// The defaults of CColumnControls suit a number, and the other types switch controls off. 'C'
// keeps an editable length and gains word wrap; 'D' has both length and decimals read-only and no
// wrap.
CColumnControls ColumnControlsOf(char type) {
  CColumnControls c;
  switch (type) {
    case 'N': c.typeText = "Число"_w; break;
    case 'C': c.typeText = "Строка"_w; break;
    case 'D': c.typeText = "Дата"_w; break;
    case 'L': c.typeText = "Логический"_w; break;
    case 'M': c.typeText = "Текст"_w; break;
    default: c.typeText = "Любой"_w; break;
  }
  if (type != 'N') {
    c.decimalsReadOnly = true;
    c.totalsEnabled = false;
    c.separatorEnabled = false;
    c.hideZerosEnabled = false;
    if (type != 'C') c.lengthReadOnly = true;
  }
  c.wordWrapEnabled = type == 'C';
  return c;
}

// Checks decimals, length, name and separator in that order and reports the first that fails. Both
// ends of a range are allowed: with maxLength 10, lengths 1 and 10 pass while 0 and 11 do not.
std::string ValidateColumn(const plat::ColumnDialogRequest& r) {
  if (r.decimals < 0 || r.decimals > r.maxDecimals)
    return plat::LoadTemplate(kMsgDecimalsRange, {0, r.maxDecimals});
  if (r.length < 1 || r.length > r.maxLength)
    return plat::LoadTemplate(kMsgLengthRange, {1, r.maxLength});
  if (static_cast<int>(r.name.size()) > kColumnNameMax)
    return plat::LoadTemplate(kMsgNameTooLong, {kColumnNameMax});
  if (static_cast<int>(r.separator.size()) > kColumnSeparatorMax)
    return plat::LoadTemplate(kMsgSeparatorTooLong, {kColumnSeparatorMax});
  return {};
}

int ControlHelpContext(int controlId) { return controlId > 0 ? kHelpIdControl + controlId : 0; }

int AskDialogHelp(int templateId, bool fromF1, int controlId) {
  // From F1 template 130 gives 0x20000 + 130 = 131202, and the control is not looked at.
  const int context = fromF1 ? kHelpIdDialog + templateId : ControlHelpContext(controlId);
  if (context == 0 || !g_pSystemApp) return 0;
  // Must be set before WinHelp, which is handed only the topic number.
  g_pSystemApp->m_popupHelp = !fromF1;
  g_pSystemApp->WinHelp(context);
  return context;
}
