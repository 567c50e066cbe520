// The window dialogs on the screen: each shows its request by the rules and
// gives it back only on OK; screenshots of each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "gui/WndDialogs.h"
#include "gui_app.h"
#include "platform/HeadlessUi.h"
#include "platform/Literal.h"
#include "platform/StdColors.h"
#include "platform/StringTable.h"

using namespace plat::literals;

namespace {

QLineEdit* EditAt(QWidget& dialog, int index) {
  return dialog.findChildren<QLineEdit*>().at(index);
}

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
  EXPECT_EQ(ui->messages[0].text, plat::LoadTemplate(1903, {1, 19}));
  EXPECT_EQ(r.length, 10);
  EditAt(dialog, 2)->setText(QStringLiteral("12"));
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(r.length, 12);
  EXPECT_EQ(r.alignment, 1);
}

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
  ui->colorAnswers.push_back(plat::Rgb(1, 2, 3));
  dialog.findChildren<QPushButton*>().at(0)->click();  // "Другой" under the text
  EXPECT_EQ(combos[0]->count(), 17);
  EXPECT_EQ(combos[0]->currentIndex(), 16);
  EXPECT_EQ(r.elements[0].text, plat::Rgb(255, 255, 0));  // only on OK
  dialog.accept();
  EXPECT_EQ(r.elements[0].text, plat::Rgb(1, 2, 3));
}

}  // namespace
