#pragma once
// The calculator's rules, apart from its dialog. Its state lives between runs
// in the window object of window 4: the expression in its work value, the
// result text as its prompt, the result as its start key, the error flag and
// the decimals in its saved position pair, the dialog's rectangle as its
// rectangle; its changed mark answers whether the user chose to substitute.
// Without window 4 the calculator works on its own defaults and keeps nothing.
//
// An expression typed in a view-only window runs in the restricted mode: what
// would change a base or a file or run a program fails with that mode's
// message, shown as any error is.
#include <string>

#include "core/Value.h"
#include "platform/Rect.h"
#include "platform/WndDialogs.h"

class CWndBase;

class CCalculator : public plat::ICalculatorRules {
 public:
  static constexpr int kStoreWindow = 4;
  static constexpr int kMaxDecimals = 6;

  CCalculator(CWndBase* store, bool substitution, bool restricted);

  // Evaluates the expression: the result and its text, or the error's message
  // as the text with the error flag set.
  bool Evaluate() override;
  // The decimals spin: wraps 0 down to 6 and 6 up to 0; the result is shown
  // again with them unless the last evaluation failed.
  void SpinDecimals(int step) override;
  // "Подставить": evaluates; true (the dialog closes) when it succeeded, the
  // store then marked as substituting.
  bool Substitute() override;
  // Ctrl+Enter: substitutes where allowed, else evaluates; true when the
  // dialog is to close.
  bool CtrlEnter() override;
  // Every close: the state into window 4, the rectangle (layout marked
  // changed) only when it differs.
  void Close(const plat::Rect& rect) override;
  // "Шрифт": the font as window 4's W_FONT, its layout marked changed.
  void SetFontText(const std::string& text) override;

  std::string& Expression() override { return m_expression; }
  const std::string& ResultText() const override { return m_resultText; }
  int Decimals() const override { return m_decimals; }
  bool SubstitutionAllowed() const override { return m_substitution; }
  plat::Rect SavedRect() const override { return m_rect; }
  std::string FontText() const override { return m_fontText; }
  // The keypad's decimal key always types this.
  static constexpr char kKeypadDecimal = '.';

  std::string m_expression;
  std::string m_resultText;
  CValue m_result;
  bool m_error = false;
  int m_decimals = 2;
  bool m_substitution = false;
  plat::Rect m_rect;  // the saved rectangle, empty without one
  std::string m_fontText;

 private:
  void ShowResult();

  CWndBase* m_store;
  bool m_restricted;
};

// Runs the calculator modally over window 4 from the window it was opened
// from (null for none; a view-only one runs it restricted), the modal-box
// flag set; true when the user substituted, the result then in window 4's
// start key (CalculatorResult).
bool RunCalculator(bool substitution, const CWndBase* from);
// The last result kept in window 4 (empty without it).
CValue CalculatorResult();
