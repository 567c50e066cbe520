// The calculator on the screen: F11 in a numeric entry opens it, the typed
// expression is evaluated, and Ctrl+Enter puts the result into the entry; in
// the running program its toolbar button opens it at its own size inside
// the screen, where it also comes back from a place kept off the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QTimer>

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Value.h"
#include "gui/CalcDlg.h"
#include "gui/MFrame.h"
#include "gui/WndDialogs.h"
#include "gui_app.h"
#include "platform/Ui.h"
#include "wnd/Calculator.h"
#include "wnd/CellEdit.h"
#include "wnd/WndBase.h"

namespace {

// Drives the calculator dialog in two settings: over a hand-built application object with one
// numeric entry, and inside the running program. The dialog is modal, so whatever opens it does
// not return until it closes; the code that types into it is therefore queued first and runs from
// the dialog's own event loop. The second test is a polled state machine that opens, inspects and
// closes the dialog twice. Both copy what they see into locals and compare most of it once the
// dialogs are gone.
TEST(GuiCalculator, EvaluatesAndCtrlEnterSubstitutesIntoANumericEntry) {
  guitest::App();
  CEvaluator evaluator;
  CSystemApp app;
  CWndBase store(CCalculator::kStoreWindow, 0);
  store.m_loaded = true;
  // The slot list must reach index kStoreWindow, hence the extra one.
  app.m_windows.resize(CCalculator::kStoreWindow + 1, nullptr);
  app.m_windows[CCalculator::kStoreWindow] = &store;
  gui::CQtWndDialogs dialogs;
  // dialogs is a local, so the previous handler is kept and put back before the test ends.
  plat::IWndDialogs* previous = plat::SetWndDialogs(&dialogs);

  CCellEdit entry;
  // Width 10 with 2 decimals is why the result comes back as six spaces and "6.00".
  entry.SetValue(CValue(1), 'N', 10, 2);
  QString shown;
  bool screenshot = false;
  // Queued before F11 is sent, because OnKeyDown returns only after the dialog has closed.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<gui::CCalcDlg*>(QApplication::activeModalWidget());
    if (!dialog) {
      // Closing an unexpected modal window lets OnKeyDown return, so the test fails instead of
      // hanging.
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      ADD_FAILURE() << "no calculator";
      return;
    }
    dialog->ExpressionEdit()->setText(QStringLiteral("2+2*2"));
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8("Вычислить")) b->click();
    shown = dialog->ResultEdit()->text();
    QCoreApplication::processEvents();
    screenshot = dialog->grab().save(QStringLiteral(TESK_BUILD_DIR "/calculator_entry.png"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::sendEvent(dialog->ExpressionEdit(), &press);
  });
  EXPECT_TRUE(entry.OnKeyDown(plat::kVkF11));
  // Multiplication binds first: 2+2*2 is 2+4, so 6 and not 8.
  EXPECT_EQ(shown, QStringLiteral("6.00"));
  EXPECT_TRUE(screenshot);
  EXPECT_EQ(entry.m_text, "      6.00");
  // The store window keeps the typed expression, not its result.
  EXPECT_EQ(store.m_workValue.Deref().String(), "2+2*2");

  plat::SetWndDialogs(previous);
  // store is destroyed before app, so its pointer is taken out of the list first.
  app.m_windows[CCalculator::kStoreWindow] = nullptr;
}

// Whether the dialog, its frame included, lies inside area.
bool Inside(const QWidget& dialog, const QRect& area) {
  return area.contains(dialog.frameGeometry()) && area.contains(dialog.geometry());
}

TEST(GuiCalculator, OpensFromTheToolbarInsideTheScreenAndComesBackFromAPlaceOffIt) {
  const QRect screen(0, 0, 1400, 900);
  QRect first, second, available;
  QString divided;
  bool done = false;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    QAction* button = nullptr;
    for (QAction* a : frame.ToolBar()->actions())
      if (a->data().toInt() == 32999) button = a;
    // A failed ASSERT leaves only this lambda; done then stays false and fails the check after the
    // run.
    ASSERT_NE(button, nullptr);
    CWndBase* store = g_pSystemApp->GetWindow(CCalculator::kStoreWindow);
    ASSERT_NE(store, nullptr);
    // Triggering the button directly would block inside the poll until the dialog closed, before
    // state could advance.
    const auto open = [&frame, button] {
      QTimer::singleShot(0, &frame, [button] { button->trigger(); });
    };
    // store and open are captured by value because the enclosing lambda returns before the polling
    // ends. Returning false asks for another call, true ends the polling.
    guitest::Poll(&frame, [&, store, open, state = 0]() mutable {
      auto* dialog = dynamic_cast<gui::CCalcDlg*>(QApplication::activeModalWidget());
      switch (state) {
        case 0:
          if (QApplication::activeModalWidget()) return false;
          open();
          ++state;
          return false;
        case 1: {
          if (!dialog || !dialog->isVisible()) return false;
          first = dialog->frameGeometry();
          available = dialog->screen()->availableGeometry();
          EXPECT_TRUE(Inside(*dialog, screen)) << first.x() << "," << first.y() << " "
                                               << first.width() << "x" << first.height();
          EXPECT_TRUE(Inside(*dialog, available));
          // Division by zero gives 0, typed as the user types it.
          dialog->ExpressionEdit()->setFocus();
          dialog->ExpressionEdit()->clear();
          // The character travels as the event's text; Key_A is only a filler key code.
          for (QChar c : QStringLiteral("1/0"))
            guitest::PostKey(dialog->ExpressionEdit(), Qt::Key_A, QString(c));
          guitest::PostKey(dialog->ExpressionEdit(), Qt::Key_Return, QStringLiteral("\r"));
          ++state;
          return false;
        }
        case 2:
          // The keys were posted, so the result appears only on a later poll.
          if (!dialog || dialog->ResultEdit()->text().isEmpty()) return false;
          divided = dialog->ResultEdit()->text();
          QCoreApplication::processEvents();
          EXPECT_TRUE(guitest::WithDialog(frame, *dialog)
                          .save(QStringLiteral(TESK_BUILD_DIR "/calculator.png")));
          dialog->reject();
          ++state;
          return false;
        case 3:
          if (QApplication::activeModalWidget()) return false;
          // A place kept on a larger screen than this one.
          store->m_rect = {2600, 1700, 3000, 1850};
          open();
          ++state;
          return false;
        case 4:
          if (!dialog || !dialog->isVisible()) return false;
          second = dialog->frameGeometry();
          EXPECT_TRUE(Inside(*dialog, available)) << second.x() << "," << second.y();
          dialog->reject();
          ++state;
          return false;
        // The frame is closed only after the second dialog has gone.
        default:
          if (QApplication::activeModalWidget()) return false;
          done = true;
          frame.close();
          return true;
      }
    });
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(divided, QStringLiteral("0.00"));
  // At its own size: far smaller than the screen, the size kept.
  EXPECT_LT(first.width(), 700);
  EXPECT_LT(first.height(), 300);
  // Bringing the dialog back on screen must not make it narrower.
  EXPECT_GE(second.width(), first.width());
}

}  // namespace
