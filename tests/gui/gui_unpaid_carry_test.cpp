// The unpaid documents at the turn of the year on the screen: the program on
// a new folder laid out from the default data set, the clock on 15 March
// 2004. The Учёт menu holds "Перенести неоплаченные счета в новый год" and
// the fetch from last year right after "Закрыть месяц"; the fetch asks first
// and "Нет" changes nothing; in December the carry-over, answered "Да",
// moves the working period into January 2005.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <gtest/gtest.h>

#include "app/Period.h"
#include "gui/MFrame.h"
#include "gui_app.h"

namespace {

constexpr int kPanePeriod = 102;
constexpr int kCloseMonth = 33122;
constexpr int kCarryUnpaid = 33135;
constexpr int kLoadUnpaid = 33176;

using guitest::Poll;
using guitest::RunOnMarch2004;

// The drop-down that holds the item of command.
QMenu* MenuHolding(gui::CMFrame& frame, int command) {
  QAction* item = guitest::MenuItem(frame.menuBar(), command);
  for (QAction* a : frame.menuBar()->actions())
    if (a->menu() && a->menu()->actions().contains(item)) return a->menu();
  return nullptr;
}

// Clicks the button of the open question whose text is label.
bool Answer(const QString& label) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box) return false;
  for (QAbstractButton* b : box->buttons())
    if (b->text().remove('&') == label) {
      b->click();
      return true;
    }
  return false;
}

TEST(GuiUnpaidCarry, TheMenuCarriesTheUnpaidDocumentsFromDecember) {
  QString fetchQuestion, carryQuestion, afterNo, afterYes;
  RunOnMarch2004([&](gui::CMFrame& frame) {
    QLabel* pane = frame.Pane(kPanePeriod);
    ASSERT_NE(pane, nullptr);
    QMenu* menu = MenuHolding(frame, kCloseMonth);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    int close = -1, carry = -1, load = -1;
    for (int i = 0; i < items.size(); ++i) {
      if (items[i]->data().toInt() == kCloseMonth) close = i;
      if (items[i]->data().toInt() == kCarryUnpaid) carry = i;
      if (items[i]->data().toInt() == kLoadUnpaid) load = i;
    }
    ASSERT_GE(close, 0);
    ASSERT_EQ(carry, close + 1);
    ASSERT_EQ(load, close + 2);
    EXPECT_EQ(items[carry]->text().remove(QLatin1Char('&')), QStringLiteral("Перенести неоплаченные счета в новый год"));
    EXPECT_TRUE(items[carry]->isEnabled());
    EXPECT_TRUE(items[load]->isEnabled());
    Poll(&frame, [&frame, menu, items, load, carry, pane, &fetchQuestion, &carryQuestion, &afterNo,
                  &afterYes] {
      // The drop-down drawn under its title, as a click opens it.
      menu->adjustSize();
      QImage shot = frame.grab().toImage();
      QPainter painter(&shot);
      QAction* title = menu->menuAction();
      const QRect at = frame.menuBar()->actionGeometry(title);
      painter.drawPixmap(frame.menuBar()->mapTo(&frame, at.bottomLeft()), menu->grab());
      painter.end();
      EXPECT_TRUE(shot.save(QStringLiteral(TESK_BUILD_DIR "/unpaid_menu.png")));
      // The fetch from last year, declined (the watch is set before the
      // item runs: its question holds the trigger until answered).
      Poll(&frame, [&frame, items, carry, pane, &fetchQuestion, &carryQuestion, &afterNo, &afterYes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return false;
        fetchQuestion = box->text();
        EXPECT_TRUE(guitest::WithDialog(frame, *box).save(QStringLiteral(TESK_BUILD_DIR "/unpaid_fetch_question.png")));
        Answer(QStringLiteral("Нет"));
        Poll(&frame, [&frame, items, carry, pane, &carryQuestion, &afterNo, &afterYes] {
          if (QApplication::activeModalWidget()) return false;
          afterNo = pane->text();
          // December: the carry-over, confirmed.
          g_pPeriod->SetPeriod(12, 0, 0, false, true);
          Poll(&frame, [&frame, pane, &carryQuestion, &afterYes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return false;
            carryQuestion = box->text();
            Answer(QStringLiteral("Да"));
            Poll(&frame, [&frame, pane, &afterYes, tries = 0, settled = 0]() mutable {
              if (QApplication::activeModalWidget()) return false;
              // The offscreen platform does not hand the main window back
              // after a box, as a window system does.
              if (tries == 0) frame.activateWindow();
              if (tries++ == 0) guitest::PostKey(&frame, Qt::Key_Shift);
              afterYes = pane->text();
              if (afterYes != QStringLiteral("Январь 2005 г.") && tries < 200) return false;
              // The panel reopened draws its rows again first.
              if (settled++ < 20) return false;
              EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/unpaid_carried.png")));
              frame.close();
              return true;
            });
            return true;
          });
          items[carry]->trigger();
          return true;
        });
        return true;
      });
      items[load]->trigger();
      return true;
    });
  });
  EXPECT_EQ(fetchQuestion, QStringLiteral("Получить остатки неоплаченных  счетов с прошлого года?"));
  EXPECT_EQ(afterNo, QStringLiteral("Март 2004 г."));
  EXPECT_EQ(carryQuestion, QStringLiteral("Перенести остатки на следующий год?"));
  EXPECT_EQ(afterYes, QStringLiteral("Январь 2005 г."));
}

}  // namespace
