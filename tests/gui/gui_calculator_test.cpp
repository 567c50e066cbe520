// The calculator on the screen: F11 in a numeric entry opens it, the typed
// expression is evaluated, and Ctrl+Enter puts the result into the entry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Value.h"
#include "gui/CalcDlg.h"
#include "gui/WndDialogs.h"
#include "gui_app.h"
#include "platform/Ui.h"
#include "wnd/Calculator.h"
#include "wnd/CellEdit.h"
#include "wnd/WndBase.h"

namespace {

TEST(GuiCalculator, EvaluatesAndCtrlEnterSubstitutesIntoANumericEntry) {
  guitest::App();
  CEvaluator evaluator;
  CSystemApp app;
  CWndBase store(CCalculator::kStoreWindow, 0);
  store.m_loaded = true;
  app.m_windows.resize(CCalculator::kStoreWindow + 1, nullptr);
  app.m_windows[CCalculator::kStoreWindow] = &store;
  gui::CQtWndDialogs dialogs;
  plat::IWndDialogs* previous = plat::SetWndDialogs(&dialogs);

  CCellEdit entry;
  entry.SetValue(CValue(1), 'N', 10, 2);
  QString shown;
  bool screenshot = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<gui::CCalcDlg*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      ADD_FAILURE() << "no calculator";
      return;
    }
    dialog->ExpressionEdit()->setText(QStringLiteral("2+2*2"));
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8("Вычислить")) b->click();
    shown = dialog->ResultEdit()->text();
    QCoreApplication::processEvents();
    screenshot = dialog->grab().save(QStringLiteral(TESK_BUILD_DIR "/calculator.png"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::sendEvent(dialog->ExpressionEdit(), &press);
  });
  EXPECT_TRUE(entry.OnKeyDown(plat::kVkF11));
  EXPECT_EQ(shown, QStringLiteral("6.00"));
  EXPECT_TRUE(screenshot);
  EXPECT_EQ(entry.m_text, "      6.00");
  EXPECT_EQ(store.m_workValue.Deref().String(), "2+2*2");

  plat::SetWndDialogs(previous);
  app.m_windows[CCalculator::kStoreWindow] = nullptr;
}

}  // namespace
