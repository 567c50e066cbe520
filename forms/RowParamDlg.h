#pragma once
// CRowParamDlg: the rules of the row parameters dialog ("Параметры строки"):
// a row's print choice, block function, repeat count, print condition and
// height, or the height of several selected rows at once. The dialog on the
// screen (or the headless answers) works it through its client calls; the
// rules keep every value as typed and check them on OK, so a refused value
// keeps the dialog open and changes nothing.
//
// Heights are millimetres here, hundredths in the row. A typed number takes
// a point or a comma as its decimal separator.
#include <string>
#include <string_view>
#include <vector>

#include "platform/WndDialogs.h"

class CBlankRow;

// The length of FORMULA in base 16 (255 while it is not open).
int BlankFormulaLength();
// A decimal number as the user types it (blanks around, a point or a
// comma); false for anything else.
bool ParseDialogNumber(std::string_view text, double& value);
// A number of millimetres shown with two decimals.
std::string MillimetreText(double mm);
// A bound of a range as the user reads it: no trailing zeros.
std::string MillimetreBound(double mm);
// Millimetres in hundredths, rounded half away from zero.
int MillimetreHundredths(double mm);

class CRowParamDlg : public plat::IRowParamDialogClient {
 public:
  static constexpr int kMaxHeight = 300;  // mm
  static constexpr int kMaxRepeat = 999;  // what BORDER (N 3) keeps
  // The list positions stand for these functions.
  static constexpr std::string_view kFunctions = " *#@$";

  CRowParamDlg();
  // The list entry of the function; the enabling for one or several rows.
  void OnInitDialog();
  // The function of list entry index: the repeat count only for '#'.
  void OnFunctionChange(int index);
  // The checks of the values typed; false with the range message shown
  // and refused naming the edit.
  bool DoDataExchange(int* refused);

  // ---- the client --------------------------------------------------------
  const std::vector<std::string>& FunctionItems() const override;
  std::string Text(int control) const override;
  int PrintOn() const override { return m_printOn; }
  int FunctionIndex() const override { return m_functionIndex; }
  bool HeightForSelected() const override { return m_heightForSelected; }
  bool IsEnabled(int control) const override;
  int MaxFormulaLength() const override { return m_maxFormula; }
  void Typed(int control, const std::string& text) override;
  void PrintOnChosen(int printOn) override { m_printOn = printOn; }
  void FunctionChosen(int index) override { OnFunctionChange(index); }
  void HeightForSelectedSet(bool on) override { m_heightForSelected = on; }
  bool Ok(int* refused) override;
  void Cancel() override {}

  double m_height = 0;  // mm
  int m_printOn = -1;
  std::string m_formula;
  bool m_heightForSelected = false;
  char m_function = ' ';
  double m_minHeight = 0.5;  // mm
  int m_maxFormula = 255;
  int m_repeat = 0;
  bool m_severalRows = false;

 private:
  std::string m_heightText;
  std::string m_repeatText;
  int m_functionIndex = 0;
  bool m_repeatEnabled = true;
};
