// The form's row parameters and page setup dialogs on the screen: each
// shows its rules' values and enabling, forwards what the user types and
// chooses, stays open on a refused value, and asks its help topics; the
// cell sheet stays on the page of a refused value.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "app/SystemApp.h"
#include "forms/BlankCell.h"
#include "forms/CellParamSheet.h"
#include "forms/PageSetupDlg.h"
#include "forms/RowParamDlg.h"
#include "gui/FormDialogs.h"
#include "gui_app.h"
#include "platform/HeadlessUi.h"
#include "platform/StringTable.h"

namespace {

// Types text into an edit as the user does: the edit's text and its signal.
void Type(QLineEdit* edit, const QString& text) {
  // Selecting everything makes the typed text replace the old value: "9" typed over "5.00" gives
  // "9", not "5.009".
  edit->setFocus();
  edit->selectAll();
  // One key press carries the whole text, and its key code comes from the first character, so text
  // must not be empty. The event is sent, not posted, so the edit has handled it when Type
  // returns.
  QKeyEvent press(QEvent::KeyPress, text.at(0).unicode(), Qt::NoModifier, text);
  QApplication::sendEvent(edit, &press);
}

TEST(GuiFormDialogs, TheRowParametersFollowTheRulesAndStayOpenOnARefusedHeight) {
  guitest::App();
  plat::ScopedHeadlessUi ui;
  CRowParamDlg rules;
  rules.m_height = 5;
  rules.m_printOn = 1;
  rules.m_minHeight = 0.2;
  // The values are set before this call, and the view is built from the rules after it, which is
  // why the height edit opens with "5.00".
  rules.OnInitDialog();
  gui::CRowParamDlgView dialog(rules, nullptr);
  dialog.show();
  QCoreApplication::processEvents();
  auto* function = dialog.findChild<QComboBox*>(QStringLiteral("function"));
  auto* repeat = dialog.findChild<QLineEdit*>(QStringLiteral("repeat"));
  auto* height = dialog.findChild<QLineEdit*>(QStringLiteral("height"));
  auto* forSelected = dialog.findChild<QCheckBox*>();
  ASSERT_TRUE(function && repeat && height && forSelected);
  EXPECT_EQ(height->text(), QStringLiteral("5.00"));
  EXPECT_EQ(function->count(), 5);
  EXPECT_FALSE(repeat->isEnabled());
  EXPECT_FALSE(forSelected->isEnabled());
  EXPECT_TRUE(dialog.findChildren<QRadioButton*>().at(1)->isChecked());

  function->setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // Two presses move the list from its first entry to the third, which stands for '#' and enables
  // the repeat count. They are handled at once, so the rules can be checked on the next line.
  QApplication::sendEvent(function, &down);
  QApplication::sendEvent(function, &down);
  EXPECT_EQ(rules.m_function, '#');
  EXPECT_TRUE(repeat->isEnabled());
  Type(repeat, QStringLiteral("7"));
  EXPECT_EQ(rules.Text(plat::IRowParamDialogClient::kRepeat), "7");

  // Zero is below the minimum of 0.2 set above. Accept then leaves the dialog open, reports the
  // limits 0.2 and 300, and puts the focus back into the height edit.
  Type(height, QStringLiteral("0"));
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, plat::LoadTemplate(2341, {"0.2", "300"}));
  EXPECT_TRUE(height->hasFocus());
  Type(height, QStringLiteral("9"));
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  // The numbers are read from the rules only after the accepted close; the count 7 typed before
  // the refusal is still there.
  EXPECT_EQ(rules.m_height, 9);
  EXPECT_EQ(rules.m_repeat, 7);
}

TEST(GuiFormDialogs, ThePageSetupTurnsWithTheTypedMarginsAndAsksItsHelp) {
  guitest::App();
  plat::ScopedHeadlessUi ui;
  CSystemApp app;
  CPageSetupDlg rules;
  // Lengths are in hundredths of a millimetre: the paper is 210 by 297 mm, and the margin given as
  // 1500 is the one shown later as 15.00.
  rules.Open(21000, 29700, 1000, 1500, 2000, 2500);
  gui::CPageSetupDlgView dialog(rules, nullptr);
  dialog.show();
  QCoreApplication::processEvents();
  auto* landscape = dialog.findChild<QRadioButton*>(QStringLiteral("landscape"));
  auto* portrait = dialog.findChild<QRadioButton*>(QStringLiteral("portrait"));
  auto* left = dialog.findChild<QLineEdit*>(QStringLiteral("left"));
  auto* bottom = dialog.findChild<QLineEdit*>(QStringLiteral("bottom"));
  ASSERT_TRUE(landscape && portrait && left && bottom);
  EXPECT_TRUE(portrait->isChecked());
  Type(left, QStringLiteral("3"));
  // The turn uses what is in the edits, not the opening values: the 3 just typed on the left moves
  // to the bottom as 3.00, and the 1500 margin becomes the left one.
  landscape->click();
  EXPECT_TRUE(landscape->isChecked());
  EXPECT_EQ(bottom->text(), QStringLiteral("3.00"));
  EXPECT_EQ(left->text(), QStringLiteral("15.00"));

  // A margin out of range: the paper does not turn, the edit gets the focus.
  Type(left, QStringLiteral("-"));
  portrait->click();
  // A click checks a radio button by itself, so after a refused turn the view has to set the
  // landscape button back.
  EXPECT_TRUE(landscape->isChecked());
  EXPECT_TRUE(left->hasFocus());
  ASSERT_EQ(ui->messages.size(), 1u);

  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &f1);
  // F1 sent to the dialog asks for the topic of the whole dialog, recorded with false; What's This
  // on an edit asks for the topic of that edit, recorded with true. The calls are expected in this
  // order.
  QHelpEvent help(QEvent::WhatsThis, QPoint(2, 2), bottom->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(bottom, &help);
  EXPECT_EQ(ui->helpCalls,
            (std::vector<std::pair<int, bool>>{{0x20000 + 107, false}, {0x50000 + 1038, true}}));
  dialog.reject();
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace

namespace {

TEST(GuiFormDialogs, TheCellSheetStaysOnThePageOfARefusedWidthAndUndoesAPictureThatFails) {
  guitest::App();
  plat::ScopedHeadlessUi ui;
  using Sheet = plat::ICellParamSheetClient;
  CBlankCell cell;
  cell.m_kind = kCellResult;
  cell.m_formula = "2+3";
  CClParam rules({&cell});
  gui::CCellParamSheetView sheet(rules, nullptr);
  sheet.show();
  QCoreApplication::processEvents();
  auto* width = sheet.findChild<QLineEdit*>(QStringLiteral("width"));
  auto* formula = sheet.findChild<QLineEdit*>(QStringLiteral("formula"));
  ASSERT_TRUE(width && formula);
  EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
  EXPECT_EQ(width->text(), QStringLiteral("25.40"));

  // "Рисунок" with a file that is no picture: the message, the type as it was.
  QRadioButton* picture = nullptr;
  QRadioButton* ordinary = nullptr;
  // These buttons are found by caption; the assertion below stops the test if either caption is
  // absent.
  for (auto* radio : sheet.findChildren<QRadioButton*>()) {
    if (radio->text() == QStringLiteral("Рисунок")) picture = radio;
    if (radio->text() == QStringLiteral("Обычная")) ordinary = radio;
  }
  ASSERT_TRUE(picture && ordinary);
  // The file name is queued before the click, because the click asks for the file and goes on with
  // the answer before it returns.
  ui->fileAnswers.push_back("/nowhere/none.bmp");
  picture->click();
  EXPECT_TRUE(ordinary->isChecked());
  // The undo covers more than the button: the formula can be edited again and the rules are back
  // at choice 0.
  EXPECT_FALSE(formula->isReadOnly());
  EXPECT_EQ(rules.Choice(Sheet::kType), 0);
  ASSERT_EQ(ui->messages.size(), 1u);

  Type(width, QStringLiteral("0.4"));
  // The rules take the text as typed, even below the limit of 0.5; the range is checked on accept.
  EXPECT_EQ(rules.Text(Sheet::kSizePage, Sheet::kWidth), "0.4");
  sheet.accept();
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_EQ(sheet.Tabs()->tabText(sheet.Tabs()->currentIndex()), QStringLiteral("Выравнивание"));
  EXPECT_TRUE(width->hasFocus());
  // The failed picture left the first message, so the one about the width is the second, at index
  // 1.
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].text, plat::LoadTemplate(2341, {"0.5", "500"}));
  Type(width, QStringLiteral("7"));
  sheet.accept();
  EXPECT_FALSE(sheet.isVisible());
  // The accepted values are written into the cell by Apply, where 7 mm is stored as 700
  // hundredths.
  rules.Apply({&cell});
  EXPECT_EQ(cell.m_width, 700);
}

}  // namespace
