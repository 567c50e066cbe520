#pragma once
// CPageSetupDlg: the rules of the page setup dialog ("Параметры
// страницы"): the paper's orientation and the four margins of a form. The
// page size is never typed: turning the paper swaps width and height and
// turns the margins with it. The rules keep every margin as typed, so both
// turns take what the user typed; a margin that holds no number from 0 to
// 100 mm refuses the turn and OK, and OK also refuses margins that leave no
// room on the paper.
//
// Sizes are hundredths of a millimetre; the margins millimetres here.
#include <string>

#include "platform/WndDialogs.h"

class CPageSetupDlg : public plat::IPageSetupDialogClient {
 public:
  static constexpr int kMaxMargin = 100;  // mm, what the form keeps

  // Opening: the margins from hundredths, landscape when the paper is wider
  // than high.
  void Open(int width, int height, int left, int top, int right, int bottom);
  // The turns; nothing when the paper lies so already. False when a margin
  // was refused.
  bool OnLandscape(int* refused);
  bool OnPortrait(int* refused);
  // OK's values: the margins in hundredths, half away from zero.
  void Result(int& width, int& height, int& left, int& top, int& right, int& bottom) const;

  // ---- the client --------------------------------------------------------
  std::string Text(int control) const override;
  bool Landscape() const override { return m_orientation == 1; }
  void Typed(int control, const std::string& text) override;
  bool OrientationChosen(bool landscape, int* refused) override;
  bool Ok(int* refused) override;
  void Cancel() override {}

  int m_width = 21000;
  int m_height = 29700;
  double m_left = 0;
  double m_top = 0;
  double m_right = 0;
  double m_bottom = 0;
  int m_orientation = 0;

 private:
  // The typed margins into the values; false with the range message.
  bool ReadControls(int* refused);
  void ShowValues();
  std::string* TextOf(int control);

  std::string m_leftText;
  std::string m_topText;
  std::string m_rightText;
  std::string m_bottomText;
};

// Changes a form's paper orientation and margins in the dialog; true on OK
// with the values replaced.
bool EditPageSetup(int& width, int& height, int& left, int& top, int& right, int& bottom);
