/*
 * Lets the user edit the parameters of one or more cells through a sheet of four pages, working on
 * copies of the first cell's values. EditCells is the way in: it builds the pages from the first
 * cell, hands the sheet to the platform dialog and writes the pages back with Apply once the
 * dialog reports success. While the dialog runs, its calls are routed by page and control number
 * to the page objects, whose enable flags are set on activation and decide which edits are
 * accepted. Typed width and line texts become numbers in Ok, so Apply relies on a successful Ok
 * before it.
 */
#include "forms/CellParamSheet.h"

#include <algorithm>

#include "core/Files.h"
#include "core/Fonts.h"
#include "core/Messages.h"
#include "forms/BlankCell.h"
#include "forms/BlankWnd.h"
#include "forms/RowParamDlg.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "wnd/RegFields.h"

using namespace plat::literals;

namespace {

using Client = plat::ICellParamSheetClient;

constexpr int kMsgReadOnly = 500;      // "Корректировка запрещена"
constexpr int kMsgIntRange = 2340;     // "%d", "%d"
constexpr int kMsgNumberRange = 2341;  // "%s", "%s"
constexpr int kMsgTextLength = 2342;   // "%d"
constexpr int kMsgNotAPicture = 2344;  // "%s": the file

// The border bits of a cell.
constexpr int kBitTop = 8;
constexpr int kBitRight = 2;
constexpr int kBitBottom = 1;
constexpr int kBitLeft = 4;

// Returns false so that a page can show the message, name the control and refuse in one return
// statement. A caller that doesn't need the control may pass null.
bool Refuse(int* refused, int control, const std::string& message) {
  ShowMessage(message);
  if (refused) *refused = control;
  return false;
}

}  // namespace

// ---- the size page -------------------------------------------------------------

void CClSize::OnSetActive() {
  // Apply boxes make sense when there are other cells to take the value; the line count makes
  // sense for one cell, since Apply leaves m_extraRows alone in a group.
  m_applyEnabled = m_group;
  m_linesEnabled = !m_group;
}

// Both texts are parsed into locals and stored together at the end, so a bad line count doesn't
// leave a new m_width beside the old m_lines.
bool CClSize::DoDataExchange(int* refused) {
  double width = 0;
  // The limits are compared in hundredths, the unit the cell stores, so the check sees the same
  // value that Apply will write. A width that can't be parsed gets the same range message as one
  // out of range.
  if (!ParseDialogNumber(m_widthText, width) ||
      MillimetreHundredths(width) < MillimetreHundredths(kMinWidth) ||
      MillimetreHundredths(width) > MillimetreHundredths(kMaxWidth))
    return Refuse(refused, Client::kWidth,
                  plat::LoadTemplate(kMsgNumberRange,
                                     {MillimetreBound(kMinWidth), MillimetreBound(kMaxWidth)}));
  // A group keeps every cell's lines: the edit is not theirs.
  int lines = m_lines;
  // For a group the text isn't parsed at all and m_lines keeps its value, so leftover text in the
  // disabled edit can't block OK.
  if (!m_group && (!wreg::ParseInt(m_linesText, &lines) || lines < 1 || lines > kMaxLines))
    return Refuse(refused, Client::kLines, plat::LoadTemplate(kMsgIntRange, {1, kMaxLines}));
  m_width = width;
  m_lines = lines;
  return true;
}

// ---- the properties page ---------------------------------------------------------

void CClProp::OnSetActive() {
  // A picture's formula is a file path that comes from the file dialog, and a group has no single
  // formula to edit.
  m_formulaReadOnly = m_type == kPicture || m_group;
  m_typeEnabled = !m_group;
  // A mixed group keeps the display choice because Apply gives it to the ordinary cells and skips
  // the pictures. A single picture keeps it too, as the choice takes effect once the type goes
  // back to ordinary.
  m_displayEnabled = !(m_group && m_allPictures);
  m_applyEnabled = m_group;
}

// The type and formula change together after the file has loaded; cancelling the dialog or picking
// an unreadable file returns earlier and leaves both as they were.
void CClProp::OnPictureType() {
  const std::string filter("Файлы рисунков BMP (*.bmp) |*.bmp|"_w);
  // The formula is offered as the starting file when it already is a picture path; the text of an
  // ordinary formula would mean nothing to a file dialog.
  const bool picture = m_type == kPicture && !m_formula.empty();
  const std::string path =
      AskOpenFileName("BMP", filter.c_str(), picture ? m_formula.c_str() : nullptr, false);
  if (path.empty()) return;
  // This picture is a trial load and is dropped on return. The page keeps the path, and Apply
  // loads the file again into the cell.
  CDib dib;
  if (!dib.Load(path)) {
    ShowMessage(plat::LoadTemplate(kMsgNotAPicture, {path}));
    return;
  }
  m_formula = path;
  m_type = kPicture;
  m_formulaReadOnly = true;
}

// The formula text is kept, so after a switch from a picture the edit shows the former path, now
// open to typing unless this is a group.
void CClProp::OnOrdinaryType() {
  m_type = kOrdinary;
  m_formulaReadOnly = m_group;
}

bool CClProp::DoDataExchange(int* refused) {
  // The length is counted in chars of the string, not in letters, and a picture's path is held to
  // the same limit. A group is exempt because Apply doesn't write its formula.
  if (!m_group && static_cast<int>(m_formula.size()) > m_maxFormula)
    return Refuse(refused, Client::kFormula, plat::LoadTemplate(kMsgTextLength, {m_maxFormula}));
  return true;
}

// ---- the border page --------------------------------------------------------------

void CClBord::SetBits(int bits) {
  // Bits 9, for example, are 8 + 1: top and bottom are set, and both m_none and m_around come out
  // false. Bits 15 set m_around, and 0 sets m_none.
  m_top = (bits & kBitTop) != 0;
  m_right = (bits & kBitRight) != 0;
  m_bottom = (bits & kBitBottom) != 0;
  m_left = (bits & kBitLeft) != 0;
  m_none = !m_top && !m_right && !m_bottom && !m_left;
  m_around = m_top && m_right && m_bottom && m_left;
}

// The four sides alone make up the value; m_none and m_around are summaries for the screen and are
// not stored in the cell.
int CClBord::Bits() const {
  return (m_top ? kBitTop : 0) | (m_right ? kBitRight : 0) | (m_bottom ? kBitBottom : 0) |
         (m_left ? kBitLeft : 0);
}

// Flips the clicked box and then brings the others into line with it. It works on a change of
// state, so it must be called once per real click; CheckSet sees to that.
void CClBord::OnSideClicked(int control) {
  bool* side = nullptr;
  switch (control) {
    case Client::kNoBorder:
      m_none = !m_none;
      // Ticking "none" clears the sides, while unticking it changes nothing else, as there is no
      // earlier set of sides to bring back.
      if (m_none) m_top = m_right = m_bottom = m_left = m_around = false;
      return;
    case Client::kAround:
      m_around = !m_around;
      // Ticking "around" sets all four sides. Unticking it leaves them on, so they can then be
      // cleared one at a time.
      if (m_around) {
        m_top = m_right = m_bottom = m_left = true;
        m_none = false;
      }
      return;
    case Client::kTop: side = &m_top; break;
    case Client::kRight: side = &m_right; break;
    case Client::kBottom: side = &m_bottom; break;
    case Client::kLeft: side = &m_left; break;
    default: return;
  }
  *side = !*side;
  // A side that is on contradicts "none", and one that is off contradicts "around". The opposite
  // summary isn't raised: ticking four sides one by one leaves m_around false.
  if (*side) m_none = false;
  else m_around = false;
}

void CClBord::OnSetActive() { m_applyEnabled = m_group; }

// ---- the fill page ----------------------------------------------------------------

void CClrCell::OnSetActive() {
  // The lists are filled on the first activation; later ones just select the current colours
  // again, which keeps colours added meanwhile.
  if (!m_filled) {
    m_textList.FillStandard();
    m_backList.FillStandard();
    m_patterns = FillPatterns();
    m_filled = true;
  }
  m_textItem = m_textList.SelectColor(m_text);
  m_backItem = m_backList.SelectColor(m_back);
}

// An index outside the list, such as -1 for no selection, is ignored and the former colour stays.
// The background and pattern handlers follow the same rule.
void CClrCell::OnTextColorChange(int item) {
  const auto& items = m_textList.Items();
  if (item < 0 || item >= static_cast<int>(items.size())) return;
  m_textItem = item;
  m_text = items[static_cast<std::size_t>(item)];
}

void CClrCell::OnBackColorChange(int item) {
  const auto& items = m_backList.Items();
  if (item < 0 || item >= static_cast<int>(items.size())) return;
  m_backItem = item;
  m_back = items[static_cast<std::size_t>(item)];
}

// The list position is turned into the pattern value held there; m_pattern is a value, not an
// index.
void CClrCell::OnPatternChange(int item) {
  if (item < 0 || item >= static_cast<int>(m_patterns.size())) return;
  m_pattern = m_patterns[static_cast<std::size_t>(item)];
}

void CClrCell::OnOtherColor(bool text) {
  // The variable goes both ways: the dialog starts from the current colour and leaves the chosen
  // one in it.
  std::uint32_t colour = text ? m_text : m_back;
  if (!ChooseColorDlg(colour)) return;
  // SelectColor has to run first, since it may add the colour to the list; the index it returns is
  // then valid for the change handler, which looks the colour up again.
  if (text) OnTextColorChange(m_textList.SelectColor(colour));
  else OnBackColorChange(m_backList.SelectColor(colour));
}

// ---- the sheet -----------------------------------------------------------------------

CClParam::CClParam(const std::vector<CBlankCell*>& cells) {
  m_group = cells.size() > 1;
  const CBlankCell& c = *cells.front();
  m_size.m_group = m_prop.m_group = m_border.m_group = m_fill.m_group = m_group;

  // The cell holds hundredths of a millimetre: 2550 becomes 25.5.
  m_size.m_width = c.m_width * 0.01;
  m_size.m_widthText = MillimetreText(m_size.m_width);
  m_size.m_hAlign = c.m_hAlign;
  m_size.m_vAlign = c.m_vAlign;
  // The cell counts the rows beyond the first, so 0 is shown as 1 line. Apply subtracts the 1
  // again.
  m_size.m_lines = c.m_extraRows + 1;
  m_size.m_linesText = std::to_string(m_size.m_lines);

  m_prop.m_formula = c.m_formula;
  m_prop.m_type = c.m_kind == kCellPicture ? CClProp::kPicture : CClProp::kOrdinary;
  // Kinds up to kCellResultText double as the display index; a kind above it has no display choice
  // of its own and starts at 0.
  m_prop.m_display = c.m_kind <= kCellResultText ? c.m_kind : 0;
  m_prop.m_maxFormula = BlankFormulaLength();
  m_prop.m_allPictures = std::all_of(cells.begin(), cells.end(), [](const CBlankCell* cell) {
    return cell->m_kind == kCellPicture;
  });

  m_border.SetBits(c.m_borders);
  m_border.m_lineType = c.m_lineType;

  // The text colour of the page is the cell's m_patColor; Apply makes the same pairing on the way
  // back.
  m_fill.m_back = c.m_bkColor;
  m_fill.m_text = c.m_patColor;
  m_fill.m_pattern = c.m_pattern;
}

// One cell opens with its formula page, while a group, whose formula can't be edited, has that
// page last. Ok checks the pages in this same order.
std::vector<int> CClParam::Pages() const {
  if (m_group) return {kSizePage, kBorderPage, kFillPage, kPropPage};
  return {kPropPage, kSizePage, kBorderPage, kFillPage};
}

std::string CClParam::PageCaption(int page) const {
  switch (page) {
    case kSizePage: return std::string("Выравнивание"_w);
    case kPropPage: return std::string("Параметры"_w);
    case kBorderPage: return std::string("Рамка"_w);
    case kFillPage: return std::string("Заливка"_w);
    default: return std::string();
  }
}

// Has to be called when a page is shown: a group's enable flags are set here, and until then the
// pages hold the defaults meant for one cell. The fill lists are also empty before their page's
// first activation.
void CClParam::Activate(int page) {
  switch (page) {
    case kSizePage: m_size.OnSetActive(); break;
    case kPropPage: m_prop.OnSetActive(); break;
    case kBorderPage: m_border.OnSetActive(); break;
    case kFillPage: m_fill.OnSetActive(); break;
    default: break;
  }
}

std::string CClParam::Text(int page, int control) const {
  if (page == kPropPage && control == kFormula) return m_prop.m_formula;
  if (page != kSizePage) return std::string();
  if (control == kWidth) return m_size.m_widthText;
  if (control == kLines) return m_size.m_linesText;
  return std::string();
}

// Stores the text unchecked, so half-typed numbers are allowed until Ok. Text for a read-only
// formula or a disabled line edit is dropped.
void CClParam::Typed(int page, int control, const std::string& text) {
  if (page == kPropPage && control == kFormula) {
    if (!m_prop.m_formulaReadOnly) m_prop.m_formula = text;
  } else if (page == kSizePage && control == kWidth) {
    m_size.m_widthText = text;
  } else if (page == kSizePage && control == kLines) {
    if (m_size.m_linesEnabled) m_size.m_linesText = text;
  }
}

int CClParam::Choice(int group) const {
  switch (group) {
    case kHAlign: return m_size.m_hAlign;
    case kVAlign: return m_size.m_vAlign;
    case kType: return m_prop.m_type;
    case kDisplay: return m_prop.m_display;
    case kLineType: return m_border.m_lineType;
    default: return -1;
  }
}

// Ignores a disabled group or an index out of range, which keeps the stored values small enough
// for the byte fields that Apply casts them to.
void CClParam::Chosen(int group, int index) {
  if (!IsEnabled(group)) return;
  const auto within = [index](int last) { return index >= 0 && index <= last; };
  switch (group) {
    case kHAlign: if (within(2)) m_size.m_hAlign = index; break;
    case kVAlign: if (within(2)) m_size.m_vAlign = index; break;
    case kType:
      // The type goes through its handlers, not a plain assignment, because choosing a picture
      // asks for a file and may fail. Choice(kType) can therefore still give the old type after
      // this call.
      if (index == CClProp::kPicture) m_prop.OnPictureType();
      else if (index == CClProp::kOrdinary) m_prop.OnOrdinaryType();
      break;
    case kDisplay: if (within(3)) m_prop.m_display = index; break;
    case kLineType: if (within(3)) m_border.m_lineType = index; break;
    default: break;
  }
}

// The one table from check box to flag, shared by Checked and CheckSet so that they can't
// disagree. Null means the control is not a check box.
bool* CClParam::BoxOf(int control) {
  switch (control) {
    case kApplyWidth: return &m_size.m_applyWidth;
    case kApplyHAlign: return &m_size.m_applyHAlign;
    case kApplyVAlign: return &m_size.m_applyVAlign;
    case kApplyDisplay: return &m_prop.m_applyDisplay;
    case kNoBorder: return &m_border.m_none;
    case kAround: return &m_border.m_around;
    case kTop: return &m_border.m_top;
    case kRight: return &m_border.m_right;
    case kBottom: return &m_border.m_bottom;
    case kLeft: return &m_border.m_left;
    case kApplyBorders: return &m_border.m_applyBorders;
    case kApplyLineType: return &m_border.m_applyLineType;
    case kApplyText: return &m_fill.m_applyText;
    case kApplyBack: return &m_fill.m_applyBack;
    case kApplyPattern: return &m_fill.m_applyPattern;
    default: return nullptr;
  }
}

bool CClParam::Checked(int control) const {
  // BoxOf is non-const because CheckSet writes through its result; here the flag is just read.
  const bool* box = const_cast<CClParam*>(this)->BoxOf(control);
  return box && *box;
}

void CClParam::CheckSet(int control, bool on) {
  bool* box = BoxOf(control);
  // The test for an unchanged state matters for the border boxes: OnSideClicked flips, so setting
  // a box that is already on would turn it off.
  if (!box || !IsEnabled(control) || *box == on) return;
  // Relies on the six border controls having consecutive numbers from kNoBorder to kLeft.
  if (control >= kNoBorder && control <= kLeft) m_border.OnSideClicked(control);
  else *box = on;
}

bool CClParam::IsEnabled(int control) const {
  switch (control) {
    case kApplyWidth:
    case kApplyHAlign:
    case kApplyVAlign: return m_size.m_applyEnabled;
    case kLines: return m_size.m_linesEnabled;
    case kType: return m_prop.m_typeEnabled;
    case kDisplay: return m_prop.m_displayEnabled;
    case kApplyDisplay: return m_prop.m_applyEnabled;
    case kApplyBorders:
    case kApplyLineType: return m_border.m_applyEnabled;
    case kApplyText:
    case kApplyBack:
    case kApplyPattern: return m_fill.m_group;
    // Controls without a rule of their own count as enabled, which is what lets Chosen accept the
    // alignments and the line type.
    default: return true;
  }
}

const std::vector<std::uint32_t>& CClParam::ColorItems(int list) const {
  return list == kTextColor ? m_fill.m_textList.Items() : m_fill.m_backList.Items();
}

int CClParam::SelectedItem(int list) const {
  switch (list) {
    case kTextColor: return m_fill.m_textItem;
    case kBackColor: return m_fill.m_backItem;
    case kPattern: {
      const auto& items = m_fill.m_patterns;
      // The page stores the pattern's value, so its position has to be searched for. The result is
      // -1 when the value isn't listed or the list isn't filled yet.
      const auto at = std::find(items.begin(), items.end(), m_fill.m_pattern);
      return at == items.end() ? -1 : static_cast<int>(at - items.begin());
    }
    default: return -1;
  }
}

void CClParam::ItemChosen(int list, int item) {
  switch (list) {
    case kTextColor: m_fill.OnTextColorChange(item); break;
    case kBackColor: m_fill.OnBackColorChange(item); break;
    case kPattern: m_fill.OnPatternChange(item); break;
    default: break;
  }
}

void CClParam::OtherColor(int button) {
  if (button == kTextOther || button == kBackOther) m_fill.OnOtherColor(button == kTextOther);
}

// Stops at the first page that refuses and reports it, so the dialog can turn to that page and
// control. The border and fill pages have nothing typed to check and always pass.
bool CClParam::Ok(int* refusedPage, int* refused) {
  for (int page : Pages()) {
    const bool taken = page == kSizePage   ? m_size.DoDataExchange(refused)
                       : page == kPropPage ? m_prop.DoDataExchange(refused)
                                           : true;
    if (taken) continue;
    if (refusedPage) *refusedPage = page;
    return false;
  }
  return true;
}

// The first cell takes the page values without regard to the apply boxes; in a group its formula,
// picture and line count stay as they are. The list must be the one the sheet was built from, as
// m_group was fixed then.
void CClParam::Apply(const std::vector<CBlankCell*>& cells) const {
  CBlankCell& first = *cells.front();
  first.SetWidth(MillimetreHundredths(m_size.m_width));
  first.m_hAlign = static_cast<std::uint8_t>(m_size.m_hAlign);
  first.m_vAlign = static_cast<std::uint8_t>(m_size.m_vAlign);
  const auto display = static_cast<std::uint8_t>(m_prop.m_display);
  if (!m_group) {
    // Remembered before m_kind is overwritten, so that a cell that stops being a picture can
    // release it below.
    const bool wasPicture = first.m_kind == kCellPicture;
    first.m_formula = m_prop.m_formula;
    if (m_prop.m_type == CClProp::kPicture) {
      first.m_kind = kCellPicture;
      first.m_picture.Load(first.m_formula);
    } else {
      first.m_kind = display;
      if (wasPicture) first.m_picture.Free();
    }
    // The accepted range of 1 to 60 lines becomes 0 to 59 extra rows, which fits the byte.
    first.m_extraRows = static_cast<std::uint8_t>(m_size.m_lines - 1);
  } else if (first.m_kind != kCellPicture) {
    first.m_kind = display;
  }
  first.m_borders = static_cast<std::uint8_t>(m_border.Bits());
  first.m_lineType = static_cast<std::uint8_t>(m_border.m_lineType);
  first.m_bkColor = m_fill.m_back;
  first.m_patColor = m_fill.m_text;
  first.m_pattern = static_cast<std::uint8_t>(m_fill.m_pattern);
  // Set for the other cells too, even when no apply box is ticked.
  first.m_textChanged = 1;

  for (std::size_t i = 1; i < cells.size(); ++i) {
    CBlankCell& cell = *cells[i];
    // The others copy the width from the first cell as SetWidth left it, not from the page.
    if (m_size.m_applyWidth) cell.SetWidth(first.m_width);
    if (m_size.m_applyHAlign) cell.m_hAlign = first.m_hAlign;
    if (m_size.m_applyVAlign) cell.m_vAlign = first.m_vAlign;
    if (m_border.m_applyBorders) cell.m_borders = first.m_borders;
    if (m_border.m_applyLineType) cell.m_lineType = first.m_lineType;
    // Uses the page's display value, not first.m_kind: when the first cell is a picture, copying
    // its kind would turn ordinary cells into pictures without a file.
    if (m_prop.m_applyDisplay && cell.m_kind != kCellPicture) cell.m_kind = display;
    if (m_fill.m_applyBack) cell.m_bkColor = first.m_bkColor;
    if (m_fill.m_applyText) cell.m_patColor = first.m_patColor;
    if (m_fill.m_applyPattern) cell.m_pattern = first.m_pattern;
    cell.m_textChanged = 1;
  }
}

// False means nothing was changed: no cells, a read-only form or a cancelled sheet. The owner is
// taken from the first cell, and a cell without an owner skips the read-only test.
bool CClParam::EditCells(std::vector<CBlankCell*>& cells) {
  if (cells.empty() || !cells.front()) return false;
  const CBlankWnd* form = cells.front()->m_pOwner;
  if (form && form->m_readOnly) {
    ShowMessage(nullptr, kMsgReadOnly);
    return false;
  }
  CClParam sheet(cells);
  if (!plat::WndDialogs().CellParamSheet(sheet)) return false;
  sheet.Apply(cells);
  return true;
}
