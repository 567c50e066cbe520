#pragma once
// The form designer's dialogs on the screen: the row parameters ("Параметры
// строки") and the page setup ("Параметры страницы"). Each shows its rules'
// values and enabling after every call and forwards each edit, choice and
// button to them; a value the rules refuse on OK keeps the dialog open with
// the focus on its edit. F1 asks the dialog's topic, Shift+F1 then a click
// a control's. The cell parameters sheet shows its four pages as tabs.
#include <QDialog>

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/WndDialogs.h"

class QButtonGroup;
class QLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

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

class CColorCombo;
class CColorSample;
class CPatternCombo;

// The cell parameters ("Параметры ячейки"): the pages in the rules' order,
// each activated when it is shown; OK and "Отмена", no Apply.
class CCellParamSheetView : public QDialog {
 public:
  CCellParamSheetView(plat::ICellParamSheetClient& rules, QWidget* parent);
  void accept() override;
  void reject() override;
  QTabWidget* Tabs() const { return tabs_; }

 private:
  struct Edit {
    QLineEdit* edit;
    int page;
    int control;
  };
  QWidget* SizePage();
  QWidget* PropPage();
  QWidget* BorderPage();
  QWidget* FillPage();
  // A radio group of the rules named control, its buttons in layout.
  QButtonGroup* AddRadios(int control, std::initializer_list<const char*> texts,
                          QLayout* layout, QWidget* owner);
  QCheckBox* AddBox(int control, const char* text, QLayout* layout, QWidget* owner);
  QLineEdit* AddEdit(int page, int control, const char* name);
  void ShowValues(QLineEdit* typing = nullptr);
  void ShowColors(CColorCombo* combo, int list);

  plat::ICellParamSheetClient& rules_;
  QTabWidget* tabs_ = nullptr;
  std::vector<int> pages_;
  std::vector<Edit> edits_;
  std::vector<std::pair<QButtonGroup*, int>> radios_;
  std::vector<std::pair<QCheckBox*, int>> boxes_;
  CColorCombo* textColor_ = nullptr;
  CColorCombo* backColor_ = nullptr;
  CPatternCombo* pattern_ = nullptr;
  CColorSample* sample_ = nullptr;
};

}  // namespace gui
