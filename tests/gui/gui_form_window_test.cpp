// The form window in the running program, as a new user meets it: the
// program starts on a new folder laid out from the default data set, the
// administrator opens the chart of accounts and chooses "Предварительный
// просмотр" in the menu "Файл";
// the forms list opens the chart's only form, its list, at once in the
// form window over the chart, whose view starts the preview. Closing the form window brings the chart back
// on its row, with the print options as they were.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "app/SystemApp.h"
#include "core/SysVars.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "gui/ChildFrame.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/QtText.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kPanel = 1;
constexpr int kChart = 25;
constexpr int kFormWindow = 18;

using guitest::GridOf;

QString Plain(const QAction* a) { return a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0); }

// The item of a drop-down of the menu bar, or null.
QAction* MenuItem(gui::CMFrame& frame, const QString& menu, const QString& item) {
  for (QAction* a : frame.menuBar()->actions())
    if (a->menu() && Plain(a) == menu)
      for (QAction* i : a->menu()->actions())
        if (Plain(i) == item) return i;
  return nullptr;
}

TEST(GuiFormWindow, ThePreviewOfTheChartOpensItsFormInTheFormWindow) {
  std::string caption, formCode, boxText;
  int chartRow = -1, chartRowAfter = -2, chartColAfter = -2, chartCol = -1;
  int copiesBefore = -1, copiesAfter = -2;
  bool minPageBefore = false, minPageAfter = true, linked = false, readOnly = false, done = false;
  QAction* preview = nullptr;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    // The form window itself, without the preview the start installs.
    CBlankView::SetPreviewHook(nullptr);
    auto* panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kPanel));
    auto* chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
    auto* form = dynamic_cast<CBlankWnd*>(g_pSystemApp->GetWindow(kFormWindow));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(form, nullptr);
    guitest::EndRunIn30Seconds(frame);
    auto* boxes = new QTimer(&frame);
    boxes->setInterval(20);
    QObject::connect(boxes, &QTimer::timeout, &frame, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      boxText = plat::AnsiToUtf8(gui::FromQt(box->text()));
      box->reject();
    });
    boxes->start();
    auto* step = new QTimer(&frame);
    step->setInterval(30);
    QObject::connect(step, &QTimer::timeout, &frame, [&, step, panel, chart, form, state = 0, busy = false]() mutable {
      gui::CQtFrameHost* host = gui::ShellHost();
      if (!host || busy || QApplication::activeModalWidget()) return;
      // The events processed for the screenshot must not run a step again.
      busy = true;
      struct Release {
        bool& flag;
        ~Release() { flag = false; }
      } release{busy};
      auto shown = [&](CWndBase* w) {
        return w->m_open && w->m_frame && host->ActiveChild() &&
               host->ActiveChild() == host->Child(w->m_frame);
      };
      switch (state) {
        case 0:
          if (!shown(panel) || !GridOf(frame, panel)) return;
          panel->SetCurrentRow(1);
          guitest::PostKey(GridOf(frame, panel), Qt::Key_Return, QStringLiteral("\r"));
          ++state;
          return;
        case 1:
          if (!shown(chart) || chart->GetRowCount() < 5) return;
          chart->SetCurrentRow(3);
          chartRow = chart->m_curRow;
          chartCol = chart->m_curCol;
          copiesBefore = SysVarValue(SysVar::Copy_Print)->Deref().GetInt();
          minPageBefore = SysVarLogical(SysVar::Min_Page);
          // The print preview, from the menu "Файл".
          preview = MenuItem(frame, QStringLiteral("Файл"), QStringLiteral("Предварительный просмотр"));
          if (!preview) {
            ADD_FAILURE() << "no preview item";
            frame.close();
            return;
          }
          QTimer::singleShot(0, preview, &QAction::trigger);
          ++state;
          return;
        case 2: {
          if (!shown(form)) return;
          caption = plat::AnsiToUtf8(gui::FromQt(host->ActiveChild()->windowTitle()));
          formCode = form->m_code;
          linked = form->LinkedWindow() == chart;
          readOnly = form->m_readOnly;
          QCoreApplication::processEvents();
          EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/form_window.png")));
          host->ActiveChild()->close();
          ++state;
          return;
        }
        case 3:
          if (form->m_open || !shown(chart)) return;
          chartRowAfter = chart->m_curRow;
          chartColAfter = chart->m_curCol;
          copiesAfter = SysVarValue(SysVar::Copy_Print)->Deref().GetInt();
          minPageAfter = SysVarLogical(SysVar::Min_Page);
          step->stop();
          done = true;
          frame.close();
          return;
        default:
          return;
      }
    });
    step->start();
  });
  EXPECT_TRUE(done);
  // The form view starts the preview at once; without one it says so.
  EXPECT_EQ(boxText, "Ошибочная команда!");
  EXPECT_NE(caption.find("Бланк"), std::string::npos) << caption;
  EXPECT_EQ(formCode, "2501");
  EXPECT_TRUE(linked);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(chartRowAfter, chartRow);
  EXPECT_EQ(chartColAfter, chartCol);
  EXPECT_EQ(copiesAfter, copiesBefore);
  EXPECT_EQ(minPageAfter, minPageBefore);
}

}  // namespace
