/*
 * Holds the margins twice, as typed text and as millimetre values. Open fills both; typing changes
 * the text alone, and ReadControls carries the text into the values before a turn or OK uses them.
 * A turn then rewrites the texts from the turned values. Result converts back to hundredths, so it
 * gives what was typed only after a successful Ok.
 */
#include "forms/PageSetupDlg.h"

#include <utility>

#include "core/Messages.h"
#include "forms/RowParamDlg.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

constexpr int kMsgNumberRange = 2341;  // "%s", "%s"
constexpr int kMsgNoRoom = 2343;       // "Поля не оставляют места на листе"

}  // namespace

void CPageSetupDlg::Open(int width, int height, int left, int top, int right, int bottom) {
  m_width = width;
  m_height = height;
  m_left = left * 0.01;
  m_top = top * 0.01;
  m_right = right * 0.01;
  m_bottom = bottom * 0.01;
  m_orientation = m_height < m_width ? 1 : 0;
  ShowValues();
}

void CPageSetupDlg::ShowValues() {
  m_leftText = MillimetreText(m_left);
  m_topText = MillimetreText(m_top);
  m_rightText = MillimetreText(m_right);
  m_bottomText = MillimetreText(m_bottom);
}

std::string* CPageSetupDlg::TextOf(int control) {
  switch (control) {
    case kLeft: return &m_leftText;
    case kTop: return &m_topText;
    case kRight: return &m_rightText;
    case kBottom: return &m_bottomText;
    default: return nullptr;
  }
}

std::string CPageSetupDlg::Text(int control) const {
  switch (control) {
    case kLeft: return m_leftText;
    case kTop: return m_topText;
    case kRight: return m_rightText;
    case kBottom: return m_bottomText;
    default: return std::string();
  }
}

void CPageSetupDlg::Typed(int control, const std::string& text) {
  if (std::string* held = TextOf(control)) *held = text;
}

bool CPageSetupDlg::ReadControls(int* refused) {
  const std::pair<int, double*> margins[] = {
      {kLeft, &m_left}, {kTop, &m_top}, {kRight, &m_right}, {kBottom, &m_bottom}};
  // Collected here first, so that a refusal at the third margin leaves all four values as they
  // were.
  double read[4] = {};
  for (int i = 0; i < 4; ++i) {
    const int control = margins[i].first;
    double mm = 0;
    // The range is tested on the rounded hundredths, the form in which Result returns them:
    // 100.004 mm becomes 10000 and passes, 100.006 becomes 10001 and is refused.
    if (!ParseDialogNumber(*TextOf(control), mm) || MillimetreHundredths(mm) < 0 ||
        MillimetreHundredths(mm) > kMaxMargin * 100) {
      ShowMessage(plat::LoadTemplate(kMsgNumberRange, {"0", std::to_string(kMaxMargin)}));
      if (refused) *refused = control;
      return false;
    }
    read[i] = mm;
  }
  for (int i = 0; i < 4; ++i) *margins[i].second = read[i];
  return true;
}

// Each margin takes its neighbour's value: left 10, top 20, right 30, bottom 40 become 20, 30, 40,
// 10. The texts are read before the swap, so a refusal leaves paper and margins unturned.
bool CPageSetupDlg::OnLandscape(int* refused) {
  if (m_width >= m_height) return true;
  if (!ReadControls(refused)) return false;
  std::swap(m_width, m_height);
  const double left = m_left;
  m_left = m_top;
  m_top = m_right;
  m_right = m_bottom;
  m_bottom = left;
  m_orientation = 1;
  ShowValues();
  return true;
}

// The exact inverse of OnLandscape: 20, 30, 40, 10 go back to 10, 20, 30, 40. Change the two
// together, or turning there and back would shift the margins.
bool CPageSetupDlg::OnPortrait(int* refused) {
  if (m_height >= m_width) return true;
  if (!ReadControls(refused)) return false;
  std::swap(m_width, m_height);
  const double top = m_top;
  m_top = m_left;
  m_left = m_bottom;
  m_bottom = m_right;
  m_right = top;
  m_orientation = 0;
  ShowValues();
  return true;
}

bool CPageSetupDlg::OrientationChosen(bool landscape, int* refused) {
  return landscape ? OnLandscape(refused) : OnPortrait(refused);
}

bool CPageSetupDlg::Ok(int* refused) {
  if (!ReadControls(refused)) return false;
  // Compared in whole hundredths and strictly: on paper 15000 wide, margins of 75 and 75 mm sum to
  // 15000 and are refused.
  const bool across = MillimetreHundredths(m_left) + MillimetreHundredths(m_right) < m_width;
  const bool down = MillimetreHundredths(m_top) + MillimetreHundredths(m_bottom) < m_height;
  if (!across || !down) {
    ShowMessage(nullptr, kMsgNoRoom);
    if (refused) *refused = across ? kTop : kLeft;
    return false;
  }
  return true;
}

void CPageSetupDlg::Result(int& width, int& height, int& left, int& top, int& right,
                           int& bottom) const {
  width = m_width;
  height = m_height;
  left = MillimetreHundredths(m_left);
  top = MillimetreHundredths(m_top);
  right = MillimetreHundredths(m_right);
  bottom = MillimetreHundredths(m_bottom);
}

bool EditPageSetup(int& width, int& height, int& left, int& top, int& right, int& bottom) {
  CPageSetupDlg dlg;
  dlg.Open(width, height, left, top, right, bottom);
  // On a cancel the caller's six variables stay untouched.
  if (!plat::WndDialogs().PageSetupDialog(dlg)) return false;
  dlg.Result(width, height, left, top, right, bottom);
  return true;
}
