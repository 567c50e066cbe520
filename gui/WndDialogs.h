#pragma once
// The window dialogs on the screen: the column dialog ("Столбец Таблицы"), the
// window parameters ("Параметры Окна") and the colour setup ("Настройка
// Цвета"). Each shows the rules of wnd/WndDialogRules and forwards input;
// the request changes only on OK.
#include <QDialog>
#include <QWidget>

#include "platform/WndDialogs.h"
#include "wnd/WndDialogRules.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace gui {

class CColumnDlg : public QDialog {
 public:
  CColumnDlg(plat::ColumnDialogRequest& request, QWidget* parent = nullptr);
  void accept() override;

 private:
  plat::ColumnDialogRequest& request_;
  QLineEdit* name_;
  QLineEdit* length_;
  QLineEdit* decimals_;
  QLineEdit* separator_;
  QCheckBox* wordWrap_;
  QCheckBox* totals_;
  QCheckBox* disabled_;
  QCheckBox* hideZeros_;
  QButtonGroup* align_;
};

class CWndParamDlg : public QDialog {
 public:
  CWndParamDlg(plat::WndParamRequest& request, QWidget* parent = nullptr);
  void accept() override;

 private:
  plat::WndParamRequest& request_;
  QCheckBox* footers_;
  QCheckBox* names_;
  QCheckBox* autosize_;
  QCheckBox* title_;
};

// The colour sample: the text in the text colour over the background, with
// a hatch of the pattern in the text colour and an optional white frame.
class CColorSample : public QWidget {
 public:
  explicit CColorSample(QWidget* parent = nullptr) : QWidget(parent) {}
  std::uint32_t m_background = 0x000000;
  std::uint32_t m_text = 0xFFFFFF;
  QString m_ownText;
  bool m_whiteFrame = false;
  int m_pattern = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CColorDlg : public QDialog {
 public:
  CColorDlg(plat::ColorDialogRequest& request, QWidget* parent = nullptr);
  void accept() override;
  CColorSample* Sample() const { return sample_; }

 private:
  void ShowElement(int row);
  void FillCombo(QComboBox* combo, const CColorList& list);
  void Choose(bool text, int item);
  void Other(bool text);

  plat::ColorDialogRequest& request_;
  plat::ColorDialogRequest edited_;
  CColorList textColors_;
  CColorList backColors_;
  QListWidget* list_;
  QComboBox* textCombo_;
  QComboBox* backCombo_;
  QPushButton* textOther_;
  QPushButton* backOther_;
  CColorSample* sample_;
  bool filling_ = false;
};

// The dialogs for plat::SetWndDialogs.
class CQtWndDialogs : public plat::IWndDialogs {
 public:
  bool ColumnDialog(plat::ColumnDialogRequest& request) override;
  bool WndParamDialog(plat::WndParamRequest& request) override;
  bool ColorDialog(plat::ColorDialogRequest& request) override;
  bool CalculatorDialog(plat::ICalculatorRules& calculator) override;
};

}  // namespace gui
