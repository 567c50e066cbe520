// The wait dialog and the choice box of formulas in the running program: the
// wait box ticks once a second until Esc, which makes WAIT false; ALERT's
// number picks the focused button. Both boxes are photographed.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <gtest/gtest.h>

#include "core/Evaluator.h"
#include "gui/ChoiceDlg.h"
#include "gui/MFrame.h"
#include "gui/MsgDlg.h"
#include "gui/QtUi.h"
#include "gui_app.h"
#include "platform/Literal.h"
#include "platform/Ui.h"

namespace {

using namespace plat::literals;

// Runs a formula as the program's own code would: its value.
CValue Evaluate(std::string_view text) {
  CValue r;
  EXPECT_TRUE(g_pEvaluator->EvalText(text, &r)) << g_pEvaluator->m_lastError;
  return r;
}

// The dialog under the caption its window frame shows, drawn by the style
// from the dialog's own title and flags (the offscreen screen draws no
// window frames).
QImage WithCaption(QWidget& w) {
  QStyleOptionTitleBar bar;
  bar.initFrom(&w);
  bar.text = w.windowTitle();
  bar.titleBarFlags = w.windowFlags();
  bar.subControls = QStyle::SC_All;
  bar.state |= QStyle::State_Active;
  bar.titleBarState = Qt::WindowActive;
  const int height = w.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &w);
  bar.rect = QRect(0, 0, w.width(), height);
  QImage shot(w.width(), w.height() + height, QImage::Format_ARGB32);
  shot.fill(w.palette().window().color());
  QPainter painter(&shot);
  w.style()->drawComplexControl(QStyle::CC_TitleBar, &bar, &painter, &w);
  painter.drawPixmap(0, height, w.grab());
  return shot;
}

TEST(GuiWait, TheWaitBoxTicksUntilEscAndAlertFocusesItsDefaultButton) {
  bool photographed = false;
  bool chosen = false;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    guitest::Poll(&frame, [&] {
      auto* dlg = qobject_cast<gui::CMsgDlg*>(QApplication::activeModalWidget());
      if (!dlg || dlg->Bar()->value() < 2) return false;
      photographed = true;
      EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Ожидание"));
      EXPECT_EQ(dlg->Text()->text(), QStringLiteral("ЖДЕМ . . ."));
      EXPECT_EQ(dlg->Bar()->minimum(), 0);
      EXPECT_EQ(dlg->Bar()->maximum(), 5);
      EXPECT_EQ(dlg->Bar()->value(), 2);
      EXPECT_FALSE(dlg->windowFlags().testFlag(Qt::WindowCloseButtonHint));
      EXPECT_FALSE(dlg->windowFlags().testFlag(Qt::WindowSystemMenuHint));
      EXPECT_TRUE(WithCaption(*dlg).save(QStringLiteral(TESK_BUILD_DIR "/wait_dialog.png")));
      guitest::PostKey(dlg, Qt::Key_Escape);
      return true;
    });
    const CValue waited = Evaluate(std::string("WAIT(5, , \"ЖДЕМ . . .\", \"Ожидание\")"_w));
    EXPECT_EQ(waited.Type(), VT_LOGICAL);
    EXPECT_FALSE(waited.GetLogical());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    guitest::Poll(&frame, [&] {
      auto* box = qobject_cast<gui::CChoiceDlg*>(QApplication::activeModalWidget());
      if (!box) return false;
      chosen = true;
      EXPECT_EQ(box->Question()->text(), QStringLiteral("Выберите"));
      EXPECT_EQ(box->Button(1)->text(), QStringLiteral("Да"));
      EXPECT_EQ(box->Button(3)->text(), QStringLiteral("Позже"));
      EXPECT_TRUE(box->Button(4)->isHidden());
      EXPECT_EQ(box->focusWidget(), box->Button(2));
      EXPECT_TRUE(WithCaption(*box).save(QStringLiteral(TESK_BUILD_DIR "/alert_box.png")));
      guitest::PostKey(box->focusWidget(), Qt::Key_Return);
      return true;
    });
    const CValue answer = Evaluate(std::string("ALERT(\"Выберите\", \"Да\", \"Нет\", \"Позже\", 2)"_w));
    EXPECT_TRUE(answer.IsNumber());
    EXPECT_EQ(answer.GetInt(), 2);
    frame.close();
  });
  EXPECT_TRUE(photographed);
  EXPECT_TRUE(chosen);
}

TEST(GuiWait, ATickThatAnswersFalseClosesTheBoxAsEnded) {
  guitest::App();
  gui::CQtUi ui;
  plat::SetUi(&ui);
  int ticks = 0;
  const bool ended = plat::Ui().RunWaitBox("Ожидание"_w, "", 3, [&](plat::IProgressBox& box) {
    box.StepProgress();
    return ++ticks < 2;
  });
  EXPECT_TRUE(ended);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  plat::SetUi(nullptr);
}

}  // namespace
