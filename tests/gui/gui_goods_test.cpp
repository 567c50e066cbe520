// The goods stock on the screen: the program on a new folder laid out from
// the default data set, the clock on 15 March 2004. The panel's "Остатки
// товаров" opens the stock of March, rebuilt from the marked goods
// documents: the kettles, irons and vacuum cleaners with their closing
// stock and purchase values. "Перенести остатки товаров" in the Учёт menu
// asks first; "Да" carries them and moves the working period into April.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include "app/SystemApp.h"
#include "gui/MFrame.h"
#include "gui_app.h"
#include "wnd/TblWnd.h"

namespace {

using guitest::ColumnTexts;
using guitest::Poll;

constexpr int kStockWindow = 84;
constexpr int kCarryStock = 33179;
constexpr int kPanePeriod = 102;

TEST(GuiGoods, TheStockOfMarchOpensFromThePanel) {
  std::vector<std::string> codes, rests, values;
  QString question, period;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    guitest::EndRunIn30Seconds(frame);
    Poll(&frame, [&, state = 0, settled = 0]() mutable {
      if (QApplication::activeModalWidget()) return false;
      auto* panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(1));
      auto* stock = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kStockWindow));
      if (state == 0) {
        if (!panel || !guitest::ShownActive(frame, panel)) return false;
        const std::vector<std::string> names = ColumnTexts(*panel, 1);
        const auto it = std::find(names.begin(), names.end(), "Остатки товаров");
        if (it == names.end()) {
          ADD_FAILURE() << "no panel entry";
          frame.close();
          return true;
        }
        if (guitest::OpenPanelEntry(frame, static_cast<int>(it - names.begin()))) ++state;
        return false;
      }
      if (!stock || !guitest::ShownActive(frame, stock) || stock->GetRowCount() < 3) return false;
      if (settled++ < 10) return false;
      codes = ColumnTexts(*stock, 0);
      rests = ColumnTexts(*stock, 7);
      values = ColumnTexts(*stock, 12);
      QCoreApplication::processEvents();
      EXPECT_TRUE(frame.grab().toImage().save(QStringLiteral(TESK_BUILD_DIR "/goods_stock.png")));
      QAction* carry = guitest::MenuItem(frame.menuBar(), kCarryStock);
      if (!carry) {
        ADD_FAILURE() << "no carry-over item";
        frame.close();
        return true;
      }
      EXPECT_EQ(carry->text().remove(QLatin1Char('&')), QStringLiteral("Перенести остатки товаров"));
      // The watch is set before the item runs: its question holds the
      // trigger until answered.
      Poll(&frame, [&frame, &question, &period] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return false;
        question = box->text();
        EXPECT_TRUE(guitest::WithDialog(frame, *box).save(QStringLiteral(TESK_BUILD_DIR "/goods_carry.png")));
        for (QAbstractButton* b : box->buttons())
          if (b->text().remove('&') == QStringLiteral("Да")) b->click();
        Poll(&frame, [&frame, &period, tries = 0]() mutable {
          if (QApplication::activeModalWidget()) return false;
          // The offscreen platform does not hand the main window back
          // after a box, as a window system does.
          if (tries == 0) {
            frame.activateWindow();
            guitest::PostKey(&frame, Qt::Key_Shift);
          }
          QLabel* pane = frame.Pane(kPanePeriod);
          period = pane ? pane->text() : QString();
          if (period != QStringLiteral("Апрель 2004 г.") && tries++ < 200) return false;
          EXPECT_TRUE(frame.grab().toImage().save(QStringLiteral(TESK_BUILD_DIR "/goods_carried.png")));
          frame.close();
          return true;
        });
        return true;
      });
      carry->trigger();
      return true;
    });
  });
  EXPECT_EQ(codes, (std::vector<std::string>{"G0001", "G0002", "G0003"}));
  EXPECT_EQ(rests, (std::vector<std::string>{"5.000", "5.000", "10.000"}));
  EXPECT_EQ(values, (std::vector<std::string>{"2500.00", "4000.00", "25000.00"}));
  EXPECT_EQ(question, QStringLiteral("Перенести остатки на следующий месяц?"));
  EXPECT_EQ(period, QStringLiteral("Апрель 2004 г."));
}

}  // namespace
