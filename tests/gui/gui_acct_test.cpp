// The accounting application on the screen, on the default data set with the
// clock on 15 March 2004, logged in as the administrator: its drop-downs,
// the working-period dialog (the period pane follows each choice while the
// dialog is open, Cancel puts it back) and the About box.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

#include "app/SystemApp.h"
#include "gui/AcctDialogs.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "platform/Clock.h"
#include "wnd/WndBase.h"

namespace {

constexpr int kPanePeriod = 102;

using guitest::Poll;
using guitest::RunOnMarch2004;

// A key pressed and released as the user does, through the event queue.
void Key(QWidget* to, int key) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

QAction* MenuItem(QMenu* menu, int command) {
  for (QAction* a : menu->actions())
    if (!a->menu() && a->data().toInt() == command) return a;
  return nullptr;
}

QString Plain(const QAction* a) {
  return a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
}

// The main window with the dialog drawn where it stands.
QImage WithDialog(gui::CMFrame& frame, QWidget& dialog) {
  QImage shot = frame.grab().toImage();
  QPainter painter(&shot);
  const QPoint at = dialog.frameGeometry().topLeft() - frame.frameGeometry().topLeft();
  painter.drawPixmap(at, dialog.grab());
  return shot;
}

TEST(GuiAcct, ThePeriodDialogSetsThePeriodAtOnceAndCancelPutsItBack) {
  bool shown = false;
  bool followed = false;
  bool restored = false;
  RunOnMarch2004([&](gui::CMFrame& frame) {
    QLabel* pane = frame.Pane(kPanePeriod);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), QStringLiteral("Март 2004 г."));
    const QList<QAction*> bar = frame.menuBar()->actions();
    ASSERT_GE(bar.size(), 2);
    EXPECT_EQ(Plain(bar[bar.size() - 2]), QStringLiteral("Учёт"));
    EXPECT_EQ(Plain(bar.back()), QStringLiteral("Справка"));
    QAction* item = MenuItem(bar[bar.size() - 2]->menu(), 33100);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Plain(item), QStringLiteral("Рабочий период…"));

    Poll(&frame, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      auto* quarter = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("quarter")) : nullptr;
      if (!quarter) return false;
      auto* month = dialog->findChild<QComboBox*>(QStringLiteral("month"));
      auto* year = dialog->findChild<QLineEdit*>(QStringLiteral("year"));
      shown = true;
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Установка Периода"));
      EXPECT_EQ(year->text(), QStringLiteral("2004"));
      EXPECT_EQ(quarter->currentText(), QStringLiteral("I квартал"));
      EXPECT_EQ(month->currentText(), QStringLiteral("Март"));
      EXPECT_EQ(quarter->itemText(4), QStringLiteral("IV квартал"));
      // The user steps the quarter list down by one: "II квартал".
      quarter->setFocus();
      Key(quarter, Qt::Key_Down);
      // The pane follows while the dialog is still open.
      Poll(dialog, [&frame, dialog, pane, month, &followed] {
        if (pane->text() != QStringLiteral("II квартал 2004 г.")) return false;
        followed = true;
        EXPECT_EQ(month->currentText(), QString());
        EXPECT_TRUE(WithDialog(frame, *dialog).save(QStringLiteral(TESK_BUILD_DIR "/period_dialog.png")));
        Key(dialog, Qt::Key_Escape);
        return true;
      });
      return true;
    });
    item->trigger();  // runs the dialog; back here once it ended
    restored = pane->text() == QStringLiteral("Март 2004 г.");
    Poll(&frame, [&frame, pane, &restored] {
      if (pane->text() != QStringLiteral("Март 2004 г.")) return false;
      restored = true;
      frame.close();
      return true;
    });
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(followed);
  EXPECT_TRUE(restored);
}

// Characters typed as the user does.
void Type(QWidget* to, const QString& text) {
  for (QChar c : text) {
    const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_X;
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
  }
}

TEST(GuiAcct, AYearTypedAndEnteredSetsTheWholeYearAndOkKeepsIt) {
  bool entered = false;
  QString typed;
  QString caption;
  RunOnMarch2004([&](gui::CMFrame& frame) {
    QLabel* pane = frame.Pane(kPanePeriod);
    QAction* item = MenuItem(frame.menuBar()->actions().value(frame.menuBar()->actions().size() - 2)->menu(), 33100);
    ASSERT_NE(item, nullptr);
    Poll(&frame, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      auto* year = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("year")) : nullptr;
      if (!year) return false;
      year->setFocus();
      year->selectAll();
      Type(year, QStringLiteral("x2005"));  // the letter is refused
      Key(year, Qt::Key_Return);
      Poll(dialog, [&frame, dialog, year, pane, &entered, &typed] {
        if (pane->text() != QStringLiteral("2005 г.")) return false;
        entered = true;
        typed = year->text();
        auto* ok = dialog->findChild<QPushButton*>();
        ok->click();
        return true;
      });
      return true;
    });
    item->trigger();
    Poll(&frame, [&frame, pane, &caption] {
      caption = pane->text();
      frame.close();
      return true;
    });
  });
  EXPECT_TRUE(entered);
  EXPECT_EQ(typed, QStringLiteral("2005"));
  EXPECT_EQ(caption, QStringLiteral("2005 г."));
}

TEST(GuiAcct, TheToolbarsFirstButtonOpensTheAboutBox) {
  bool shown = false;
  RunOnMarch2004([&](gui::CMFrame& frame) {
    QAction* about = frame.ToolBar()->actions().value(0);
    ASSERT_NE(about, nullptr);
    Poll(&frame, [&] {
      auto* dialog = dynamic_cast<gui::CAboutDlg*>(QApplication::activeModalWidget());
      if (!dialog) return false;
      shown = true;
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("О программе"));
      QStringList texts;
      bool picture = false;
      for (QLabel* l : dialog->findChildren<QLabel*>()) {
        if (!l->pixmap().isNull()) picture = true;
        else texts << l->text();
      }
      EXPECT_TRUE(picture);
      EXPECT_TRUE(texts.contains(QStringLiteral("Кольверания Version 4.0")));
      EXPECT_TRUE(texts.contains(QStringLiteral(
          "Tesk System+\nБухгалтерский учёт небольшой организации\nРаботает в Linux")));
      auto* ok = dialog->findChild<QPushButton*>();
      EXPECT_EQ(ok->text(), QStringLiteral("OK"));
      EXPECT_TRUE(WithDialog(frame, *dialog).save(QStringLiteral(TESK_BUILD_DIR "/about_box.png")));
      ok->click();
      return true;
    });
    // Let the idle update enable the button first.
    Poll(&frame, [&frame, about] {
      if (!about->isEnabled()) return false;
      about->trigger();
      frame.close();
      return true;
    });
  });
  EXPECT_TRUE(shown);
}

}  // namespace
