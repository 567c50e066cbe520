// The waybills of the goods-keeping side on the screen: the program on a new
// folder laid out from the default data set, the clock on 15 March 2004,
// the working period March 2004. Window 58, opened for a choice with the
// purchases class as the received invoices open it, lists the waybills of
// 04.03.2004 under the day's title (waybills.png); Alt+Page Down four times
// brings the day file of 31.03.2004 with waybill 40; the choice (Ctrl+Enter)
// asks whether to pay in, transfers it and closes the window, and opened
// again its row reads transferred (waybill_transferred.png); chosen once
// more it shows the replace question with its four buttons
// (waybill_replace.png); window 86 over waybill 112 shows its two goods
// with names, units and amounts (waybill_lines.png).
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include "acct/AcctSettings.h"
#include "acct/WaybillHandler.h"
#include "app/SystemApp.h"
#include "db/TableRegistry.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"

namespace {

using guitest::ColumnTexts;
using guitest::GridOf;
using guitest::PostKey;
using guitest::ShownActive;

constexpr int kNumberColumn = 0;
constexpr int kTransferredColumn = 6;

CWaybillHandler& Waybills() { return *dynamic_cast<CWaybillHandler*>(GetTable(53)->m_pHandler); }

// Clicks the button of the open box or dialog whose text is label.
bool Press(const QString& label, QString* text = nullptr, QImage* shot = nullptr, gui::CMFrame* frame = nullptr) {
  auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (!box) return false;
  if (shot && frame) *shot = guitest::WithDialog(*frame, *box);
  for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
    if (text && b->isVisibleTo(box) && !b->text().isEmpty()) *text += b->text().remove('&') + "|";
  }
  for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
    if (b->text().remove('&') == label) {
      b->click();
      return true;
    }
  return false;
}

TEST(GuiWaybills, WaybillsAreListedSteppedTransferredAndShownWithTheirGoods) {
  CTblWnd* w58 = nullptr;
  CTblWnd* w86 = nullptr;
  std::vector<std::string> firstDay, lastDay, transferred, goods;
  std::string caption;
  QString payQuestion, replaceButtons;
  QImage replaceShot;
  int presses = 0;
  gui::CMFrame* main = nullptr;
  auto stepTo = [&](int index, int key) {
    return [&, index, key] {
      if (!ShownActive(*main, w58) || w58->GetRowCount() == 0) return false;
      if (Waybills().Index() == index) return true;  // reopened on the next day file
      if (presses == index) return false;  // the last key still on its way
      PostKey(GridOf(*main, w58), key, Qt::AltModifier);
      presses = index;
      return false;
    };
  };
  // Opened for a choice, window 58 runs a loop of its own: it is opened
  // from the event loop, never from inside a step.
  auto openChoice = [&] {
    QTimer::singleShot(0, main, [&] { OpenWindow(w58, g_pSystemApp->GetWindow(1), false, true, nullptr, false); });
  };
  auto shown = [&] { return ShownActive(*main, w58) && w58->GetRowCount() > 0 && GridOf(*main, w58); };
  auto choose = [&] { PostKey(GridOf(*main, w58), Qt::Key_Return, Qt::ControlModifier); };
  std::vector<std::function<bool()>> steps = {
    [&] {
      if (!shown()) return false;
      firstDay = ColumnTexts(*w58, kNumberColumn);
      w58->GetCaption(caption, 0);
      EXPECT_TRUE(main->grab().save(QStringLiteral(TESK_BUILD_DIR "/waybills.png")));
      return true;
    },
    stepTo(1, Qt::Key_PageDown), stepTo(2, Qt::Key_PageDown), stepTo(3, Qt::Key_PageDown),
    stepTo(4, Qt::Key_PageDown),
    [&] {
      if (!shown()) return false;
      lastDay = ColumnTexts(*w58, kNumberColumn);
      choose();
      return true;
    },
    [&] {  // the pay-in question, answered Yes
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!box) return false;
      for (QLabel* l : box->findChildren<QLabel*>()) payQuestion += l->text();
      return Press(QStringLiteral("Да"));
    },
    [&] {  // the transfer closes the window; opened again
      if (QApplication::activeModalWidget() || w58->m_open) return false;
      openChoice();
      return true;
    },
    [&] {
      if (!shown()) return false;
      transferred = ColumnTexts(*w58, kTransferredColumn);
      EXPECT_TRUE(main->grab().save(QStringLiteral(TESK_BUILD_DIR "/waybill_transferred.png")));
      choose();
      return true;
    },
    [&] { return Press(QStringLiteral("Нет")); },  // no payment this time
    [&, seen = 0]() mutable {  // the replace question, skipped
      if (!qobject_cast<QDialog*>(QApplication::activeModalWidget())) return false;
      if (seen++ < 10) return false;  // let it paint
      QString buttons;
      if (!Press(QStringLiteral("Пропустить"), &buttons, &replaceShot, main)) return false;
      replaceButtons = buttons;
      return true;
    },
    [&] {
      if (QApplication::activeModalWidget() || w58->m_open) return false;
      presses = 4;
      openChoice();
      return true;
    },
    [&, back = 3]() mutable {
      if (!shown()) return false;
      if (Waybills().Index() == 0) return true;
      if (presses == Waybills().Index() + 1) return false;
      PostKey(GridOf(*main, w58), Qt::Key_PageUp, Qt::AltModifier);
      presses = back--;
      return false;
    },
    [&] {
      if (!shown()) return false;
      w58->SetCurrentRow(0);
      w86 = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(86));
      EXPECT_NE(w86, nullptr);
      EXPECT_TRUE(OpenWindow(w86, w58, false, false, nullptr, false));
      return true;
    },
    [&] {
      if (!ShownActive(*main, w86) || w86->GetRowCount() < 2 || !GridOf(*main, w86)) return false;
      goods = ColumnTexts(*w86, 1);
      EXPECT_TRUE(main->grab().save(QStringLiteral(TESK_BUILD_DIR "/waybill_lines.png")));
      w86->Close();
      w58->Close();
      main->close();
      return true;
    },
  };
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    main = &frame;
    guitest::Poll(&frame, [&steps, at = std::size_t{0}]() mutable {
      if (at < steps.size() && steps[at]()) ++at;
      return at == steps.size();
    });
    // The purchases class, as the received invoices open the window, and
    // the day files listed as their command lists them.
    SetAcctSetting(AcctSetting::IsTo, CValue("1"));
    EXPECT_TRUE(Waybills().ListDayFiles(false));
    w58 = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(58));
    ASSERT_NE(w58, nullptr);
    openChoice();
  });
  EXPECT_EQ(firstDay, std::vector<std::string>{"112"});
  EXPECT_NE(plat::AnsiToUtf8(caption).find("01.03.04 : 04.03.04"), std::string::npos) << plat::AnsiToUtf8(caption);
  EXPECT_EQ(lastDay, std::vector<std::string>{"40"});
  EXPECT_TRUE(payQuestion.contains(QStringLiteral("Вносить оплату в Расчеты?"))) << payQuestion.toStdString();
  EXPECT_EQ(transferred, std::vector<std::string>{"++"});  // a true logical as the grid shows it
  EXPECT_EQ(replaceButtons.toStdString(), "Заменить|Заменить Все|Пропустить|Отменить|");
  EXPECT_TRUE(replaceShot.save(QStringLiteral(TESK_BUILD_DIR "/waybill_replace.png")));
  EXPECT_EQ(goods, (std::vector<std::string>{"Чайник электрический", "Утюг"}));
}

}  // namespace
