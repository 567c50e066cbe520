/*
 * Feeds key events to a choice box and checks which answer it returns, how tall it is for a given
 * number of captions, and which help topic F1 asks for. Answers count from 1 and 0 means
 * cancelled, while the default passed to the constructor counts from 0. Where the box is run, the
 * key comes from a timer that fires inside the box's own loop, because Run() does not return until
 * the box closes. The layout and F1 tests only construct the box and never run it.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "app/SystemApp.h"
#include "gui/ChoiceDlg.h"
#include "platform/HeadlessUi.h"
#include "gui_app.h"

namespace {

QStringList Captions(int n) {
  QStringList list;
  for (int i = 1; i <= n; ++i) list << QStringLiteral("Ответ %1").arg(i);
  return list;
}

// Both events are delivered at once, so the press has been fully handled before the release is
// sent. The press may close the box, so the receiver has to outlive that; here the dialog is a
// local of the test.
void SendKey(QWidget* to, int key, Qt::KeyboardModifiers mods) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QCoreApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QCoreApplication::sendEvent(to, &release);
}

TEST(GuiChoiceBox, KeysPickTheFocusedButtonOrCancel) {
  guitest::App();
  // An expected value of -1 marks a key that must leave the box open.
  struct Case {
    int count;
    int defaultIndex;
    int key;
    Qt::KeyboardModifiers mods;
    int expected;
  };
  const Case cases[] = {
      {3, 1, Qt::Key_Return, Qt::NoModifier, 2},
      {3, 2, Qt::Key_Enter, Qt::KeypadModifier, 3},
      {3, 2, Qt::Key_Plus, Qt::KeypadModifier, 3},
      {3, 0, Qt::Key_Escape, Qt::NoModifier, 0},
      {3, 1, Qt::Key_Minus, Qt::KeypadModifier, 0},
      {7, 4, Qt::Key_Return, Qt::NoModifier, 5},   // only five buttons exist
      {2, 4, Qt::Key_Return, Qt::NoModifier, 1},   // default beyond the buttons
      {3, 1, Qt::Key_Plus, Qt::NoModifier, -1},    // the main '+' does nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " default " << c.defaultIndex
                                    << " key " << c.key);
    gui::CChoiceDlg dlg(QStringLiteral("Выберите значение"), QStringLiteral("Вопрос?"),
                        c.defaultIndex, Captions(c.count));
    bool sent = false;
    // Queued before Run(), so it fires once the box's loop is turning and the default button has
    // the focus.
    QTimer::singleShot(0, &dlg, [&] {
      QWidget* focus = dlg.focusWidget();
      ASSERT_NE(focus, nullptr);
      SendKey(focus, c.key, c.mods);
      sent = true;
      // A key that must do nothing: close the box by hand afterwards.
      if (c.expected < 0) QTimer::singleShot(0, &dlg, [&] { dlg.done(QDialog::Rejected); });
    });
    const int got = dlg.Run();
    EXPECT_TRUE(sent);
    // A box closed by hand gives 0. Had the main '+' accepted the default, the result would be 2,
    // so the two cases stay distinct.
    EXPECT_EQ(got, c.expected < 0 ? 0 : c.expected);
  }
}

TEST(GuiChoiceBox, HiddenButtonsShrinkTheBox) {
  guitest::App();
  gui::CChoiceDlg three(QStringLiteral("Выберите значение"),
                        QStringLiteral("Переиндексировать все базы данных?"), 1, Captions(3));
  gui::CChoiceDlg five(QStringLiteral("t"), QStringLiteral("q"), 0, Captions(5));
  for (int i = 1; i <= 5; ++i) {
    // isHidden() reports an explicit hide; isVisible() would be false for every button of a box
    // that was never shown.
    EXPECT_EQ(three.Button(i)->isHidden(), i > 3) << i;
    EXPECT_FALSE(five.Button(i)->isHidden()) << i;
  }
  EXPECT_EQ(three.Button(2)->text(), QStringLiteral("Ответ 2"));
  EXPECT_EQ(three.focusWidget(), three.Button(2));
  EXPECT_EQ(three.width(), five.width());
  // Two missing buttons take their pitch with them; the last button keeps
  // the same margin under it.
  const int pitch = five.Button(2)->y() - five.Button(1)->y();
  // With a pitch of zero the height comparison below could hold for boxes of equal height.
  EXPECT_GT(pitch, 0);
  EXPECT_EQ(five.height() - three.height(), 2 * pitch);
  EXPECT_EQ(three.height() - three.Button(3)->geometry().bottom(),
            five.height() - five.Button(5)->geometry().bottom());
  EXPECT_TRUE(three.grab().save(QStringLiteral(TESK_BUILD_DIR "/gui_choice_box.png")));
}

}  // namespace

// The key goes straight to the dialog and the headless UI records the help request as topic 131191
// with its flag set. The application's own popup flag must be down again afterwards.
TEST(GuiChoiceBox, F1AsksForTheBoxTopicAsAPopup) {
  guitest::App();
  plat::ScopedHeadlessUi ui;
  CSystemApp app;
  gui::CChoiceDlg dlg(QStringLiteral("T"), QStringLiteral("Q?"), 0, {QStringLiteral("A")});
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &f1);
  EXPECT_EQ(ui->helpCalls, (std::vector<std::pair<int, bool>>{{0x20000 + 119, true}}));
  EXPECT_FALSE(app.m_popupHelp);
}
