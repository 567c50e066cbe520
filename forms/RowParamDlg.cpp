/*
 * Lets the user edit one blank row's parameters, then writes them back to that row, or also its
 * height to a whole selection. CBlankRow::EditParams loads a CRowParamDlg from the row, has
 * OnInitDialog turn the numbers into texts, and hands the object to the platform's dialog. Typed
 * height and repeat count stay texts until Ok runs DoDataExchange, which parses them back into the
 * numeric members. EditParams copies those members into the row only after the dialog returns
 * true.
 */
#include "forms/RowParamDlg.h"

#include <algorithm>
#include <charconv>

#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankRow.h"
#include "forms/BlankWnd.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

using namespace plat::literals;

namespace {

constexpr int kMsgReadOnly = 500;     // "Корректировка запрещена"
constexpr int kMsgIntRange = 2340;    // "%d", "%d"
constexpr int kMsgNumberRange = 2341; // "%s", "%s"
constexpr int kMsgTextLength = 2342;  // "%d"

// The whole trimmed text must be consumed: " 12 " gives 12, while "12mm" stops at the m and fails.
// A value too large for int fails through the error code.
bool ParseInt(std::string_view text, int& value) {
  text = plat::Trim(text);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The default also covers a missing FORMULA field and a length of zero, so the result is always
// positive.
int BlankFormulaLength() {
  constexpr int kDefault = 255;
  CBlankItemHandler* items = BlankItems();
  CDbTable* table = GetTable(CBlankItemHandler::kBase);
  if (!items || !table || !table->IsOpen()) return kDefault;
  const int field = items->FieldNumber(CBlankItemHandler::FORMULA);
  const int length = field >= 0 ? table->FieldLen(field) : 0;
  return length > 0 ? length : kDefault;
}

bool ParseDialogNumber(std::string_view text, double& value) {
  std::string s(plat::Trim(text));
  // from_chars knows only the point, so "1,5" becomes "1.5". Two separators still fail: "1,234.5"
  // turns into "1.234.5" and parsing stops at the second point.
  std::replace(s.begin(), s.end(), ',', '.');
  if (s.empty() || s.front() == '+') return false;
  // Locale-free: the program's numbers never follow the desktop's separator.
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value,
                                            std::chars_format::fixed);
  return error == std::errc() && end == s.data() + s.size();
}

std::string MillimetreText(double mm) {
  return std::string(plat::Trim(plat::FormatNumber(mm, 19, 2)));
}

std::string MillimetreBound(double mm) {
  std::string text = MillimetreText(mm);
  while (!text.empty() && text.back() == '0') text.pop_back();
  // The point stops the loop above, so whole numbers keep their own zeros: "10.00" becomes "10."
  // and then "10", and "0.50" becomes "0.5".
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Rounding must come before the cast: 0.29 * 100.0 falls just below 29 in binary, and a bare cast
// would give 28.
int MillimetreHundredths(double mm) { return static_cast<int>(plat::RoundTo(mm * 100.0, 0)); }

CRowParamDlg::CRowParamDlg() = default;

const std::vector<std::string>& CRowParamDlg::FunctionItems() const {
  // The order must match kFunctions, because OnFunctionChange uses the list position as an index
  // into that string.
  static const std::vector<std::string> items = {
      "", std::string("Начать Блок"_w), std::string("Фиксированный Блок"_w),
      std::string("Закончить Блок"_w), std::string("Новый Лист"_w)};
  return items;
}

void CRowParamDlg::OnInitDialog() {
  m_heightText = MillimetreText(m_height);
  m_repeatText = std::to_string(m_repeat);
  const std::size_t at = kFunctions.find(m_function);
  m_functionIndex = at == std::string_view::npos ? 0 : static_cast<int>(at);
  // A function not in the list becomes the blank one here. With several rows the call is skipped,
  // so function and repeat count stay as loaded.
  if (!m_severalRows) OnFunctionChange(m_functionIndex);
}

void CRowParamDlg::OnFunctionChange(int index) {
  m_functionIndex = std::clamp(index, 0, static_cast<int>(kFunctions.size()) - 1);
  m_function = kFunctions[static_cast<std::size_t>(m_functionIndex)];
  m_repeatEnabled = m_function == kRowFixedStart;
  // The text is reset with the number because DoDataExchange parses m_repeatText even while the
  // edit is disabled.
  if (!m_repeatEnabled) {
    m_repeat = 0;
    m_repeatText = "0";
  }
}

std::string CRowParamDlg::Text(int control) const {
  switch (control) {
    case kHeight: return m_heightText;
    case kFormula: return m_formula;
    case kRepeat: return m_repeatText;
    default: return std::string();
  }
}

bool CRowParamDlg::IsEnabled(int control) const {
  switch (control) {
    case kHeight: return true;
    case kHeightForSelected: return m_severalRows;
    case kRepeat: return !m_severalRows && m_repeatEnabled;
    case kPrintAll:
    case kPrintFirst:
    case kPrintLast:
    case kFormula:
    case kFunction: return !m_severalRows;
    default: return true;
  }
}

void CRowParamDlg::Typed(int control, const std::string& text) {
  switch (control) {
    case kHeight: m_heightText = text; break;
    case kFormula: m_formula = text; break;
    case kRepeat: m_repeatText = text; break;
    default: break;
  }
}

bool CRowParamDlg::DoDataExchange(int* refused) {
  const auto refuse = [refused](int control, const std::string& message) {
    ShowMessage(message);
    if (refused) *refused = control;
    return false;
  };
  double height = 0;
  // Both bounds are compared in hundredths, the unit the row stores, so the check sees the rounded
  // value. With a minimum of 0.5 mm least is 50: "0.496" rounds to 50 and passes, "0.494" gives 49
  // and is refused.
  const int least = MillimetreHundredths(m_minHeight);
  if (!ParseDialogNumber(m_heightText, height) || MillimetreHundredths(height) < least ||
      MillimetreHundredths(height) > kMaxHeight * 100)
    return refuse(kHeight, plat::LoadTemplate(kMsgNumberRange,
                                              {MillimetreBound(least * 0.01), std::to_string(kMaxHeight)}));
  if (static_cast<int>(m_formula.size()) > m_maxFormula)
    return refuse(kFormula, plat::LoadTemplate(kMsgTextLength, {m_maxFormula}));
  int repeat = 0;
  if (!ParseInt(m_repeatText, repeat) || repeat < 0 || repeat > kMaxRepeat)
    return refuse(kRepeat, plat::LoadTemplate(kMsgIntRange, {0, kMaxRepeat}));
  // Assigned only after every check has passed, so a refusal leaves both numbers as they were.
  m_height = height;
  m_repeat = repeat;
  return true;
}

bool CRowParamDlg::Ok(int* refused) { return DoDataExchange(refused); }

bool CBlankRow::EditParams(std::vector<CBlankRow*>& rows) {
  CBlankWnd* form = m_pOwner;
  if (form && form->m_readOnly) {
    ShowMessage(nullptr, kMsgReadOnly);
    return false;
  }
  CRowParamDlg dlg;
  // An empty list counts as a single row, since this row is edited in either case.
  dlg.m_severalRows = rows.size() >= 2;
  dlg.m_formula = m_condition;
  dlg.m_printOn = m_printOn;
  dlg.m_height = m_height * 0.01;
  dlg.m_maxFormula = BlankFormulaLength();
  dlg.m_function = m_function;
  dlg.m_minHeight = (form ? form->m_minSize : kFormMinSize) * 0.01;
  dlg.m_repeat = m_function == kRowFixedStart ? m_repeat : 0;
  dlg.OnInitDialog();
  if (!plat::WndDialogs().RowParamDialog(dlg)) return false;
  const int height = MillimetreHundredths(dlg.m_height);
  m_changed = 1;
  m_condition = dlg.m_formula;
  m_printOn = static_cast<std::uint8_t>(std::clamp(dlg.m_printOn, 0, 2));
  // The function must be stored before the repeat count, whose test below reads the new
  // m_function.
  m_function = dlg.m_function;
  SetHeight(height);
  m_repeat = static_cast<std::int16_t>(m_function == kRowFixedStart ? dlg.m_repeat : 0);
  if (form) form->m_modified = true;
  if (dlg.m_severalRows && dlg.m_heightForSelected) {
    for (CBlankRow* row : rows) {
      // This row already has its height; the others take the height alone.
      if (!row || row == this) continue;
      row->SetHeight(height);
      row->m_changed = 1;
    }
  }
  return true;
}
