#pragma once
// The calculator ("Калькулятор") on the screen: it shows the fields of the
// calculator's rules and forwards the buttons and keys to them; every close
// hands the rules the dialog's rectangle. It opens at its own size until a
// rectangle is saved, and a saved one is kept on the screen.
#include <QDialog>

#include "platform/WndDialogs.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace gui {

class CCalcDlg : public QDialog {
 public:
  CCalcDlg(plat::ICalculatorRules& rules, QWidget* parent = nullptr);
  void done(int result) override;
  // Whether the user substituted.
  bool Substituted() const { return substituted_; }

  QLineEdit* ExpressionEdit() const { return expression_; }
  QLineEdit* ResultEdit() const { return result_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ShowFields();
  void Evaluate();
  void Substitute();
  // After a substitution the dialog closes; else it shows the fields.
  void ShowOrClose(bool substituted);
  void SpinTo(int value);
  void ChooseFont();
  void ApplyFont();
  // The dialog at its own size, or at the saved rectangle kept on the screen.
  void PlaceAt(const plat::Rect& saved);

  plat::ICalculatorRules& rules_;
  QLineEdit* expression_;
  QLineEdit* result_;
  QSpinBox* decimals_;
  QPushButton* substitute_;
  bool substituted_ = false;
  bool closed_ = false;
  int shownDecimals_ = 0;
};

}  // namespace gui
