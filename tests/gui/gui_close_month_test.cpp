// Closing the working month on the screen: the program on a new folder laid
// out from the default data set, the clock on 15 March 2004, the
// administrator logged in. "Закрыть месяц" in the Учёт menu closes March in
// window 1 without a question and the period pane moves to April; in
// December it asks whether to carry the balances into the next year, and
// "Нет" leaves December.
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
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "gui/MFrame.h"
#include "gui_app.h"

namespace {

constexpr int kPanePeriod = 102;
constexpr int kCloseMonth = 33122;

using guitest::Poll;
using guitest::RunOnMarch2004;

QString Plain(const QAction* a) { return a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0); }

QMenu* AccountingMenu(gui::CMFrame& frame) {
  for (QAction* a : frame.menuBar()->actions())
    if (a->menu() && Plain(a) == QStringLiteral("Учёт")) return a->menu();
  return nullptr;
}

// The opening of April of an account in base 35, "" when it has none.
std::string AprilOpening(const std::string& account) {
  CTableUseScope scope(35, 1);
  if (!scope.Open(false)) return "";
  CDbTable& t = *GetTable(35);
  std::string key = account;
  key.resize(16, ' ');
  if (!t.Seek(key + "04", false, tbl::kSeekExact)) return "";
  return std::to_string(static_cast<long long>(t.GetFieldDoubleByName("D_REST1"))) + "/" +
         std::to_string(static_cast<long long>(t.GetFieldDoubleByName("C_REST1")));
}

TEST(GuiCloseMonth, TheMenuClosesMarchInWindowOneAndDecemberAsksFirst) {
  bool closed = false;
  bool asked = false;
  QString afterNo;
  RunOnMarch2004([&](gui::CMFrame& frame) {
    QLabel* pane = frame.Pane(kPanePeriod);
    ASSERT_NE(pane, nullptr);
    QMenu* menu = AccountingMenu(frame);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    int period = -1, close = -1;
    for (int i = 0; i < items.size(); ++i) {
      if (items[i]->data().toInt() == 33100) period = i;
      if (items[i]->data().toInt() == kCloseMonth) close = i;
    }
    ASSERT_GE(period, 0);
    ASSERT_EQ(close, period + 1) << "after the working period's item";
    QAction* item = items[close];
    EXPECT_EQ(Plain(item), QStringLiteral("Закрыть месяц"));
    EXPECT_TRUE(item->isEnabled());

    item->trigger();
    // The user's click on the menu wakes the idle update of the panes.
    guitest::PostKey(&frame, Qt::Key_Shift);
    Poll(&frame, [&frame, pane, item, &closed, &asked, &afterNo] {
      if (pane->text() != QStringLiteral("Апрель 2004 г.")) return false;
      closed = QApplication::activeModalWidget() == nullptr;
      EXPECT_EQ(AprilOpening("51"), "309400/0");
      EXPECT_EQ(AprilOpening("ITOGO"), "525530/525530");
      EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/close_month.png")));

      // December: the question, answered No.
      g_pPeriod->SetPeriod(12, 0, 0, false, true);
      Poll(&frame, [&frame, pane, &asked, &afterNo] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return false;
        asked = box->text() == QStringLiteral("Перенести остатки на следующий год?");
        EXPECT_TRUE(asked) << box->text().toStdString();
        QImage shot = frame.grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(box->frameGeometry().topLeft() - frame.frameGeometry().topLeft(), box->grab());
        painter.end();
        EXPECT_TRUE(shot.save(QStringLiteral(TESK_BUILD_DIR "/close_year.png")));
        for (QAbstractButton* b : box->buttons())
          if (box->buttonRole(b) == QMessageBox::NoRole || b->text().remove('&') == QStringLiteral("Нет")) {
            b->click();
            break;
          }
        Poll(&frame, [&frame, pane, &afterNo, tries = 0]() mutable {
          if (QApplication::activeModalWidget()) return false;
          if (tries++ == 0) guitest::PostKey(&frame, Qt::Key_Shift);
          afterNo = pane->text();
          if (afterNo != QStringLiteral("Декабрь 2004 г.") && tries < 200) return false;
          frame.close();
          return true;
        });
        return true;
      });
      item->trigger();
      return true;
    });
  });
  EXPECT_TRUE(closed);
  EXPECT_TRUE(asked);
  EXPECT_EQ(afterNo, QStringLiteral("Декабрь 2004 г."));
}

}  // namespace
