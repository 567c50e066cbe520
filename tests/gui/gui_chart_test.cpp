// The chart of accounts and the analytic plan in the running program, as a
// new user meets them: the program starts on a new folder laid out from the
// default data set, the administrator logs in, the panel lists both, the
// chart opens at its top level and goes into an account with Enter and back
// with Esc, a sub-account is renumbered in place (a number another holds is
// refused), and the plan shows its sections and the goods of one of them.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include "app/SystemApp.h"
#include "app/UserHandler.h"
#include "gui/ChildFrame.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/QtText.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

// Walks the chart of accounts and the analytic plan with a state machine on a 30 ms timer. Each
// state first checks that the program has arrived where the previous key should have led, and
// otherwise returns to try again on the next tick; then it records what is shown, posts the next
// key and advances. A second timer accepts message boxes, and a third ends a run that gets stuck.
// The recorded lists are compared after the program has closed.
constexpr int kPanel = 1;
constexpr int kChart = 25;
constexpr int kPlan = 26;

using guitest::ColumnTexts;
using guitest::GridOf;
using guitest::RowOf;

TEST(GuiChart, TheChartAndThePlanOpenFromThePanelAsTrees) {
  std::vector<std::string> panelEntries, topLevel, types, subAccounts, afterRefusal, renumbered,
      sections, goods, goodsQuantity;
  std::string subCaption, refusal;
  // The two start values differ, so their comparison fails if the states that set them are never
  // reached.
  int rowAfterEsc = -1, rowOf60 = -2;
  bool done = false;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    ASSERT_NE(CUserHandler::Get(), nullptr);
    auto* panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kPanel));
    auto* chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
    auto* plan = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kPlan));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(plan, nullptr);
    // With the frame as context, the timer does not fire once the frame has been destroyed.
    QTimer::singleShot(30000, &frame, [&frame] {
      ADD_FAILURE() << "the run did not end by itself";
      frame.close();
    });
    // A refusal's box is read and closed with OK.
    auto* boxes = new QTimer(&frame);
    boxes->setInterval(20);
    // Needs its own timer: the refusal's box opens inside EndEdit, called from the step handler,
    // which cannot go on until the box is closed. A later box would overwrite the recorded text.
    QObject::connect(boxes, &QTimer::timeout, &frame, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      refusal = plat::AnsiToUtf8(gui::FromQt(box->text()));
      box->accept();
    });
    boxes->start();
    auto* step = new QTimer(&frame);
    step->setInterval(30);
    // Window pointers, state and busy live in the handler itself, because the enclosing lambda
    // returns before the first tick.
    QObject::connect(step, &QTimer::timeout, &frame, [&, step, panel, chart, plan, state = 0, busy = false]() mutable {
      gui::CQtFrameHost* host = gui::ShellHost();
      // processEvents and the refusal's box run events inside a state, so the timer can tick again
      // before that state has finished; busy turns such ticks away.
      if (!host || busy || QApplication::activeModalWidget()) return;
      busy = true;
      // Clears busy on every return path, including the early ones that only wait.
      struct Release {
        bool& flag;
        ~Release() { flag = false; }
      } release{busy};
      // An active child is required first; otherwise a missing active child could equal a window's
      // missing child and pass as shown.
      auto shown = [&](CWndBase* w) {
        return w->m_open && host->ActiveChild() && host->ActiveChild() == host->Child(w->m_frame) &&
               GridOf(frame, w);
      };
      switch (state) {
        case 0: {
          if (!shown(panel)) return;
          panelEntries = ColumnTexts(*panel, 1);
          // The chart's entry: Enter.
          panel->SetCurrentRow(1);
          // The key is posted, so the chart opens after this handler has returned and cleared
          // busy.
          guitest::PostKey(GridOf(frame, panel), Qt::Key_Return, QStringLiteral("\r"));
          ++state;
          return;
        }
        case 1: {
          if (!shown(chart) || chart->GetRowCount() == 0) return;
          topLevel = ColumnTexts(*chart, 0);
          types = ColumnTexts(*chart, 2);
          QCoreApplication::processEvents();
          EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/chart_of_accounts.png")));
          rowOf60 = RowOf(*chart, "60");
          chart->SetCurrentRow(rowOf60);
          guitest::PostKey(GridOf(frame, chart), Qt::Key_Return, QStringLiteral("\r"));
          ++state;
          return;
        }
        case 2: {
          // A non-empty level path is the sign that Enter has gone into the account.
          if (chart->m_levelPath.empty()) return;
          subAccounts = ColumnTexts(*chart, 0);
          subCaption = plat::AnsiToUtf8(gui::FromQt(host->Child(chart->m_frame)->windowTitle()));
          QCoreApplication::processEvents();
          EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/chart_subaccounts.png")));
          guitest::PostKey(GridOf(frame, chart), Qt::Key_Escape);
          ++state;
          return;
        }
        case 3: {
          if (!chart->m_levelPath.empty()) return;
          // Esc should land on the account it came out of, so this row is later compared with
          // rowOf60.
          rowAfterEsc = chart->m_curRow;
          // Into account 10, on 10.3: 5 is refused (10.5 exists), 7 taken.
          chart->SetCurrentRow(RowOf(*chart, "10"));
          guitest::PostKey(GridOf(frame, chart), Qt::Key_Return, QStringLiteral("\r"));
          ++state;
          return;
        }
        case 4: {
          if (chart->m_levelPath.empty()) return;
          chart->SetCurrentRow(RowOf(*chart, "10.3"));
          // The edit is made on the window directly, without a cell editor: editing is switched
          // on, column 1 is set and EndEdit finishes it.
          chart->m_editing = true;
          chart->SetColumnValue(1, CValue("5"), false, true);
          chart->EndEdit();
          // EndEdit has returned, so the refusal's box is already closed and the list should be as
          // before.
          afterRefusal = ColumnTexts(*chart, 0);
          // The row is looked up again by its number, so nothing depends on where the refused edit
          // left the cursor.
          chart->SetCurrentRow(RowOf(*chart, "10.3"));
          chart->m_editing = true;
          chart->SetColumnValue(1, CValue("7"), false, true);
          chart->EndEdit();
          renumbered = ColumnTexts(*chart, 0);
          // This Esc only leaves account 10; the next state sends another from the top level to
          // close the chart.
          guitest::PostKey(GridOf(frame, chart), Qt::Key_Escape);
          ++state;
          return;
        }
        case 5: {
          if (!chart->m_levelPath.empty()) return;
          guitest::PostKey(GridOf(frame, chart), Qt::Key_Escape);  // the chart closes
          ++state;
          return;
        }
        case 6: {
          // The panel has to be active again before its next entry can take a key.
          if (chart->m_open || !shown(panel)) return;
          panel->SetCurrentRow(2);
          guitest::PostKey(GridOf(frame, panel), Qt::Key_Return, QStringLiteral("\r"));
          ++state;
          return;
        }
        case 7: {
          if (!shown(plan) || plan->GetRowCount() == 0) return;
          sections = ColumnTexts(*plan, 1);
          QCoreApplication::processEvents();
          EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/analytic_plan.png")));
          plan->SetCurrentRow(RowOf(*plan, "0003"));
          guitest::PostKey(GridOf(frame, plan), Qt::Key_Return, QStringLiteral("\r"));
          ++state;
          return;
        }
        case 8: {
          if (plan->m_levelPath.empty()) return;
          goods = ColumnTexts(*plan, 1);
          goodsQuantity = ColumnTexts(*plan, 2);
          QCoreApplication::processEvents();
          EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/analytic_goods.png")));
          // Stopped before the frame closes, so no further tick meets windows that are closing.
          // Only this state sets done, so reaching it proves the whole walk.
          step->stop();
          done = true;
          frame.close();
          return;
        }
        default:
          return;
      }
    });
    step->start();
  });
  EXPECT_TRUE(done);
  ASSERT_GE(panelEntries.size(), 3u);
  EXPECT_EQ(panelEntries[1], "План счетов");
  EXPECT_EQ(panelEntries[2], "План аналитических счетов");
  // An ASSERT, because the checks below take the first and last elements.
  ASSERT_EQ(topLevel.size(), 62u);
  EXPECT_EQ(topLevel.front(), "01");
  EXPECT_EQ(topLevel.back(), "99");
  EXPECT_TRUE(std::is_sorted(topLevel.begin(), topLevel.end()));
  EXPECT_EQ(types.front(), "Активный");
  EXPECT_EQ(types[1], "Пассивный");
  EXPECT_EQ(types.back(), "Активно-пассивный");
  EXPECT_EQ(subAccounts, (std::vector<std::string>{"60.1", "60.2"}));
  EXPECT_NE(subCaption.find("Счет 60"), std::string::npos) << subCaption;
  EXPECT_EQ(rowAfterEsc, rowOf60);
  EXPECT_EQ(refusal, "Счет 10.5 уже есть в Плане Счетов!");
  EXPECT_EQ(afterRefusal, (std::vector<std::string>{"10.1", "10.3", "10.4", "10.5", "10.6", "10.9"}));
  // 10.3 has become 10.7 and moved from second place to between 10.6 and 10.9, so the list is
  // sorted again after the edit.
  EXPECT_EQ(renumbered, (std::vector<std::string>{"10.1", "10.4", "10.5", "10.6", "10.7", "10.9"}));
  EXPECT_EQ(sections.size(), 6u);
  EXPECT_EQ(goods, (std::vector<std::string>{"Пылесос", "Утюг", "Чайник электрический"}));
  // The goods keep quantities: all three show the flag set.
  ASSERT_EQ(goodsQuantity.size(), 3u);
  // The flag's text is not spelled out: it must be non-empty and the same for all three goods.
  EXPECT_NE(goodsQuantity[0], "");
  EXPECT_EQ(goodsQuantity[1], goodsQuantity[0]);
  EXPECT_EQ(goodsQuantity[2], goodsQuantity[0]);
}

}  // namespace
