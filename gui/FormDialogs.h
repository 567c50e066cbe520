#pragma once
// The form designer's dialogs on the screen: the row parameters ("Параметры
// строки") and the page setup ("Параметры страницы"). Each shows its rules'
// values and enabling after every call and forwards each edit, choice and
// button to them; a value the rules refuse on OK keeps the dialog open with
// the focus on its edit. F1 asks the dialog's topic, Shift+F1 then a click
// a control's.
#include <QDialog>

#include <utility>
#include <vector>

#include "platform/WndDialogs.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace gui {

class CRowParamDlgView : public QDialog {
 public:
  CRowParamDlgView(plat::IRowParamDialogClient& rules, QWidget* parent);
  void accept() override;
  void reject() override;

 private:
  // The values of the rules; the edit being typed in keeps its text.
  void ShowValues(int typing = 0);
  QLineEdit* EditOf(int control) const;

  plat::IRowParamDialogClient& rules_;
  QButtonGroup* printOn_ = nullptr;
  QComboBox* function_ = nullptr;
  QLabel* repeatLabel_ = nullptr;
  QLineEdit* repeat_ = nullptr;
  QLineEdit* height_ = nullptr;
  QCheckBox* forSelected_ = nullptr;
  QLineEdit* formula_ = nullptr;
};

class CPageSetupDlgView : public QDialog {
 public:
  CPageSetupDlgView(plat::IPageSetupDialogClient& rules, QWidget* parent);
  void accept() override;
  void reject() override;

 private:
  void ShowValues(int typing = 0);
  QLineEdit* EditOf(int control) const;
  void Turn(bool landscape);

  plat::IPageSetupDialogClient& rules_;
  QButtonGroup* orientation_ = nullptr;
  QLineEdit* left_ = nullptr;
  QLineEdit* top_ = nullptr;
  QLineEdit* right_ = nullptr;
  QLineEdit* bottom_ = nullptr;
};

// The print options ("Параметры печати"); help goes through the rules.
class CPrintParamDlgView : public QDialog {
 public:
  CPrintParamDlgView(plat::IPrintParamDialogClient& rules, QWidget* parent);
  void accept() override;
  void reject() override;

 private:
  void ShowValues(int typing = 0);
  QLineEdit* EditOf(int control) const;

  plat::IPrintParamDialogClient& rules_;
  QLineEdit* first_ = nullptr;
  QLineEdit* last_ = nullptr;
  QLineEdit* copies_ = nullptr;
  std::vector<std::pair<QCheckBox*, int>> boxes_;
};

}  // namespace gui
