#pragma once
// The window dialogs on the screen: the column dialog ("Столбец Таблицы"), the
// window parameters ("Параметры Окна") and the colour setup ("Настройка
// Цвета"), with the colour and pattern lists and the colour sample that the
// forms' fill page uses too. Each dialog shows the rules of wnd/WndDialogRules
// and forwards input; the request changes only on OK. In each, F1 asks the
// dialog's topic, and Shift+F1 (or the caption's help button) then a click
// on a control shows that control's topic as a popup.
#include <QComboBox>
#include <QDialog>
#include <QWidget>
#include <initializer_list>
#include <utility>

#include "platform/WndDialogs.h"
#include "wnd/WndDialogRules.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPainter;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace gui {

// Help in a dialog: F1 (and a click on the dialog's own face in help mode)
// asks the dialog's topic; a control given its number asks its own topic.
class CDialogHelp : public QObject {
 public:
  CDialogHelp(QDialog& dialog, int templateId);
  // control's help is its number's topic (labels and groups get none).
  void SetControl(QWidget* control, int controlId);
  void SetControls(std::initializer_list<std::pair<QWidget*, int>> controls);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int ControlOf(QObject* watched) const;
  QDialog& dialog_;
  int template_;
};

// One item of the colour and pattern lists in rectangle item: a black frame
// inset by 2, inside it the colour, or a black hatch of the pattern (pattern 0
// stays empty); with focus a focus rectangle around the frame, inset by 1.
void DrawSwatch(QPainter& painter, const QRect& item, bool pattern, const QVariant& value,
                bool focus);

// A list of swatches, each item 20 pixels high and drawn by DrawSwatch, in the
// order added; the closed box shows the current item the same way.
class CSwatchCombo : public QComboBox {
 public:
  static constexpr int kItemHeight = 20;
  CSwatchCombo(bool pattern, QWidget* parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool pattern_;
};

// The colour list: its items' data are colours (0x00BBGGRR).
class CColorCombo : public CSwatchCombo {
 public:
  explicit CColorCombo(QWidget* parent = nullptr) : CSwatchCombo(false, parent) {}
  // Adds entry index of the standard table.
  void AddColor(int index);
  void FillStandard();
  int FindColor(std::uint32_t colour) const { return list_.FindColor(colour); }
  // Selects the item of colour, added as the last item when absent.
  int SelectColor(std::uint32_t colour);
  std::uint32_t ColorAt(int item) const;

 private:
  void Sync();
  CColorList list_;
};

// The pattern list: its items' data are the pattern numbers 0 to 6.
class CPatternCombo : public CSwatchCombo {
 public:
  explicit CPatternCombo(QWidget* parent = nullptr) : CSwatchCombo(true, parent) {}
  // The seven patterns, the first selected.
  void FillPatterns();
  int CurrentPattern() const;
};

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

// The colour sample: its own text (else the control's text) in the text
// colour over the background, with a hatch of the pattern in the text colour
// and an optional white frame.
class CColorSample : public QWidget {
 public:
  explicit CColorSample(QWidget* parent = nullptr) : QWidget(parent) {}
  std::uint32_t m_background = 0x000000;
  std::uint32_t m_text = 0xFFFFFF;
  QString m_ownText;
  QString m_controlText;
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
  void Choose(bool text, int item);
  void Other(bool text);

  plat::ColorDialogRequest& request_;
  plat::ColorDialogRequest edited_;
  QListWidget* list_;
  CColorCombo* textCombo_;
  CColorCombo* backCombo_;
  QPushButton* textOther_;
  QPushButton* backOther_;
  CColorSample* sample_;
};

// The dialogs for plat::SetWndDialogs.
class CQtWndDialogs : public plat::IWndDialogs {
 public:
  bool ColumnDialog(plat::ColumnDialogRequest& request) override;
  bool WndParamDialog(plat::WndParamRequest& request) override;
  bool ColorDialog(plat::ColorDialogRequest& request) override;
  bool CalculatorDialog(plat::ICalculatorRules& calculator) override;
  // The form's dialogs (gui/FormDialogs.cpp).
  bool RowParamDialog(plat::IRowParamDialogClient& client) override;
  bool PrintParamDialog(plat::IPrintParamDialogClient& client) override;
  bool PageSetupDialog(plat::IPageSetupDialogClient& client) override;
  bool CellParamSheet(plat::ICellParamSheetClient& client) override;
};

}  // namespace gui
