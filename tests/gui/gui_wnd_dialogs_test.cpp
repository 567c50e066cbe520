// The window dialogs on the screen: each shows its request by the rules and
// gives it back only on OK; screenshots of each.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "app/SystemApp.h"
#include "gui/WndDialogs.h"
#include "gui_app.h"
#include "platform/HeadlessUi.h"
#include "platform/Literal.h"
#include "platform/StdColors.h"
#include "platform/StringTable.h"

using namespace plat::literals;

namespace {

// findChildren returns the line edits in the order of the dialog's object tree, so index depends
// on the order the dialog creates them; a field added before this one shifts every later index.
// The dialog keeps ownership of the result.
QLineEdit* EditAt(QWidget& dialog, int index) {
  return dialog.findChildren<QLineEdit*>().at(index);
}

// The dialog works on the caller's r: a refused accept leaves it untouched, and a good one writes
// the new values into it. So r has to outlive the dialog, and the test reads r, not the dialog,
// for the outcome.
TEST(GuiWndDialogs, TheColumnDialogRefusesALengthOutOfRangeAndStaysOpen) {
  guitest::App();
  plat::ScopedHeadlessUi ui;
  plat::ColumnDialogRequest r;
  r.typeLetter = 'N';
  r.maxLength = 19;
  r.maxDecimals = 6;
  r.length = 10;
  r.decimals = 2;
  r.name = "Sum"_w;
  r.fieldName = "AMT";
  r.separator = ".";
  r.alignment = 1;
  gui::CColumnDlg dialog(r);
  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QStringLiteral(TESK_BUILD_DIR "/column_dialog.png")));
  EditAt(dialog, 2)->setText(QStringLiteral("25"));  // the data length
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(ui->messages.size(), 1u);
  // The message is built from the allowed range: 1 is the lower bound and 19 is r.maxLength, so
  // the entered 25 is refused while 12 passes later.
  EXPECT_EQ(ui->messages[0].text, plat::LoadTemplate(1903, {1, 19}));
  EXPECT_EQ(r.length, 10);
  EditAt(dialog, 2)->setText(QStringLiteral("12"));
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(r.length, 12);
  EXPECT_EQ(r.alignment, 1);
}

// The request is left at its defaults except for title. The four boxes are found by position:
// index 1 feeds r.autosize, and 2 and 3 are the column checks that must stay disabled here.
TEST(GuiWndDialogs, TheWindowParametersOfATextWindowOfferNoColumnChecks) {
  guitest::App();
  plat::WndParamRequest r;
  r.title = true;
  gui::CWndParamDlg dialog(r);
  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QStringLiteral(TESK_BUILD_DIR "/wnd_param_dialog.png")));
  const auto checks = dialog.findChildren<QCheckBox*>();
  ASSERT_EQ(checks.size(), 4);
  EXPECT_TRUE(checks[0]->isEnabled());
  EXPECT_FALSE(checks[2]->isEnabled());
  EXPECT_FALSE(checks[3]->isEnabled());
  checks[1]->setChecked(true);
  dialog.accept();
  EXPECT_TRUE(r.autosize);
  EXPECT_TRUE(r.title);
}

TEST(GuiWndDialogs, AnOtherColourJoinsTheComboAndReachesTheElement) {
  guitest::App();
  plat::ScopedHeadlessUi ui;
  plat::ColorDialogRequest r;
  // The third value is the element's text colour, as the check just before accept shows. The first
  // element is the one the combos edit when the dialog opens.
  r.elements.push_back({734, plat::Rgb(0, 0, 192), plat::Rgb(255, 255, 0), true, true});
  r.elements.push_back({757, 0, plat::Rgb(0, 0, 0), false, true});
  gui::CColorDlg dialog(r);
  dialog.Sample()->m_pattern = 5;
  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QStringLiteral(TESK_BUILD_DIR "/color_dialog.png")));
  const auto combos = dialog.findChildren<QComboBox*>();
  ASSERT_EQ(combos.size(), 2);
  EXPECT_EQ(combos[0]->count(), 16);
  // The answer has to be queued before the click, because the button asks the headless Ui for a
  // colour at once and an empty queue counts as a refusal.
  ui->colorAnswers.push_back(plat::Rgb(1, 2, 3));
  dialog.findChildren<QPushButton*>().at(0)->click();  // "Другой" under the text
  // The combo starts with 16 colours at indexes 0 to 15; the chosen one is not among them, so it
  // is appended as entry 17 and selected at index 16.
  EXPECT_EQ(combos[0]->count(), 17);
  EXPECT_EQ(combos[0]->currentIndex(), 16);
  combos[0]->showPopup();
  QCoreApplication::processEvents();
  EXPECT_TRUE(combos[0]->view()->window()->grab().save(
      QStringLiteral(TESK_BUILD_DIR "/color_combo.png")));
  combos[0]->hidePopup();
  EXPECT_EQ(r.elements[0].text, plat::Rgb(255, 255, 0));  // only on OK
  dialog.accept();
  EXPECT_EQ(r.elements[0].text, plat::Rgb(1, 2, 3));
}

TEST(GuiWndDialogs, ASwatchIsAFramedColourOrHatchWithAFocusRectangleForTheSelection) {
  guitest::App();
  struct Case {
    const char* what;
    bool pattern;
    QVariant value;
    bool focus;
    // 0 can mark a hatch because qRgb sets full alpha: even black is 0xFF000000, so no real colour
    // equals 0.
    QRgb inside;     // at the middle, or 0 for a hatch (black and white inside)
    bool focusRect;  // black dots on the line inset by 1
  } cases[] = {
      {"a colour", false, QVariant::fromValue(plat::Rgb(255, 0, 0)), false, qRgb(255, 0, 0), false},
      {"the selected colour", false, QVariant::fromValue(plat::Rgb(0, 0, 192)), true,
       qRgb(0, 0, 192), true},
      {"pattern 0 stays empty", true, 0, false, qRgb(255, 255, 255), false},
      {"a hatch in black", true, 5, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QImage image(40, gui::CSwatchCombo::kItemHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner block ends the painter before any pixel is read, so the drawing is finished by
      // then.
      QPainter p(&image);
      gui::DrawSwatch(p, image.rect(), c.pattern, c.value, c.focus);
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));    // the frame, inset by 2
    // The opposite corner of the frame: 40 wide inset by 2 gives 40 - 1 - 2 = 37, and 17 in the
    // same way means an item height of 20.
    EXPECT_EQ(image.pixel(37, 17), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(38, 18), qRgb(255, 255, 255));
    int black = 0;
    int white = 0;
    // Counts the 34 by 14 pixels within the frame, 476 in all; whatever is not pure black counts
    // as white. A hatch must show more than 20 of each, which a plain fill cannot.
    for (int x = 3; x < 37; ++x)
      for (int y = 3; y < 17; ++y) (image.pixel(x, y) == qRgb(0, 0, 0) ? black : white)++;
    if (c.inside != 0) {
      EXPECT_EQ(image.pixel(3, 3), c.inside);
      EXPECT_EQ(image.pixel(20, 10), c.inside);
    } else {
      EXPECT_GT(black, 20);
      EXPECT_GT(white, 20);
    }
    int dots = 0;
    // Row 1 lies between the edge and the frame, so black there can only come from the focus
    // rectangle. Columns 1 to 38 are 38 pixels, and a solid line would reach that number.
    for (int x = 1; x < 39; ++x) dots += image.pixel(x, 1) == qRgb(0, 0, 0);
    EXPECT_EQ(dots > 0, c.focusRect);
    EXPECT_LT(dots, 38);  // dotted, not a line
  }
}

TEST(GuiWndDialogs, ThePatternListHoldsTheSevenPatternsOneChosenReachesItsCaller) {
  guitest::App();
  gui::CPatternCombo combo;
  combo.FillPatterns();
  ASSERT_EQ(combo.count(), plat::kPatternCount);
  EXPECT_EQ(combo.currentIndex(), 0);
  // Each item carries its pattern number as data, equal to its index, so the row clicked below is
  // also the pattern number expected.
  for (int i = 0; i < combo.count(); ++i) EXPECT_EQ(combo.itemData(i).toInt(), i);
  combo.resize(combo.sizeHint().width() + 40, combo.sizeHint().height());
  combo.show();
  combo.showPopup();
  QCoreApplication::processEvents();
  QAbstractItemView* list = combo.view();
  EXPECT_EQ(list->sizeHintForRow(0), gui::CSwatchCombo::kItemHeight);
  // This only moves the highlight to row 4 for the screenshot; chosen is set by the click that
  // follows.
  list->setCurrentIndex(combo.model()->index(4, 0));
  QCoreApplication::processEvents();
  EXPECT_TRUE(list->window()->grab().save(QStringLiteral(TESK_BUILD_DIR "/pattern_combo.png")));
  // A click on an item chooses it, as the user's would.
  int chosen = -1;
  // activated is emitted for a choice made by the user, not for an index set in code, so a real
  // click has to be simulated. qOverload picks the int version where the signal is overloaded.
  QObject::connect(&combo, qOverload<int>(&QComboBox::activated),
                   [&](int) { chosen = combo.CurrentPattern(); });
  const QRect item = list->visualRect(combo.model()->index(4, 0));
  // Mouse events of an item view go to its viewport, so the position is in viewport coordinates
  // and the global one is mapped from the same widget. The release names the left button but holds
  // none down, since it has just gone up.
  QMouseEvent press(QEvent::MouseButtonPress, item.center(), list->viewport()->mapToGlobal(item.center()),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, item.center(),
                      list->viewport()->mapToGlobal(item.center()), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &release);
  QCoreApplication::processEvents();
  EXPECT_EQ(chosen, 4);
  EXPECT_EQ(combo.CurrentPattern(), 4);
}

TEST(GuiWndDialogs, F1AsksTheDialogsTopicAndAClickInHelpModeTheControlsPopup) {
  guitest::App();
  plat::ScopedHeadlessUi ui;
  CSystemApp app;
  plat::WndParamRequest r;
  gui::CWndParamDlg dialog(r);
  dialog.show();
  QCoreApplication::processEvents();
  const auto checks = dialog.findChildren<QCheckBox*>();
  ASSERT_EQ(checks.size(), 4);
  checks[1]->setFocus();
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(checks[1], &f1);
  auto whatsThis = [](QWidget* on) {
    QHelpEvent help(QEvent::WhatsThis, QPoint(2, 2), on->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(on, &help);
  };
  whatsThis(checks[1]);                            // "Авторазмер"
  whatsThis(dialog.findChild<QGroupBox*>());       // a group: no topic
  // The whole list is compared, so the group must have added nothing: F1 gives the dialog's topic
  // with false, the click the control's topic with true, in that order.
  EXPECT_EQ(ui->helpCalls,
            (std::vector<std::pair<int, bool>>{{0x20000 + 112, false}, {0x50000 + 1006, true}}));
}

}  // namespace
