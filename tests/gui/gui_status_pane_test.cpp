// The status bar follows the user: the position pane reads the row the
// cursor stands on after every move, and each window, when it becomes the
// active one, shows its own position and its own prompt: the chart as it
// opens, the panel when the user clicks into it (which closes the chart,
// the panel's child) and the chart opened from it again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

#include "app/SystemApp.h"
#include "gui/ChildFrame.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "wnd/MainFrameRules.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kPanel = 1;
constexpr int kChart = 25;

using guitest::GridOf;
using guitest::PostKey;
using guitest::ShownActive;

struct Bar {
  std::string position;
  std::string prompt;
};

Bar Read(gui::CMFrame& frame) {
  return {frame.Pane(kPanePosition)->text().toStdString(),
          frame.statusBar()->currentMessage().toStdString()};
}

// The user clicks into window's frame: the MDI area makes it active.
void Activate(CWndBase* window) {
  gui::CQtFrameHost* host = gui::ShellHost();
  gui::CChildFrame* child = host->Child(window->m_frame);
  child->mdiArea()->setActiveSubWindow(child);
}

TEST(GuiStatusPane, ThePositionPaneAndThePromptFollowMovesAndActivations) {
  CTblWnd* panel = nullptr;
  CTblWnd* chart = nullptr;
  Bar openedChart, lastRow, onPanel, backOnChart;
  int waits = 0;
  int backRow = 0;
  bool ended = false;
  // The bars are read once the program has come to rest.
  auto settled = [&waits] { return ++waits % 5 == 0; };
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kPanel));
    chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(chart, nullptr);
    guitest::EndRunIn30Seconds(frame);
    guitest::RunSteps(frame, {
      [&] { return guitest::OpenPanelEntry(frame, 1); },  // the chart's entry
      [&] {
        if (!ShownActive(frame, chart) || chart->GetRowCount() == 0 || !settled()) return false;
        openedChart = Read(frame);
        PostKey(GridOf(frame, chart), Qt::Key_End, Qt::ControlModifier);
        return true;
      },
      [&] {
        if (chart->m_curRow != chart->GetRowCount() - 1 || chart->m_deferredAction || !settled())
          return false;
        lastRow = Read(frame);
        Activate(panel);
        return true;
      },
      [&] {
        if (!ShownActive(frame, panel) || !settled()) return false;
        onPanel = Read(frame);
        // The panel's activation closed the chart, its child: Enter opens
        // it again.
        EXPECT_FALSE(chart->m_open);
        PostKey(GridOf(frame, panel), Qt::Key_Return, QStringLiteral("\r"));
        return true;
      },
      [&] {
        if (!ShownActive(frame, chart) || chart->GetRowCount() == 0 || !settled()) return false;
        backOnChart = Read(frame);
        backRow = chart->m_curRow + 1;
        ended = true;
        return true;
      },
    });
  });
  EXPECT_TRUE(ended);
  EXPECT_EQ(openedChart.position, "Таблица: 1 / 62");
  EXPECT_EQ(openedChart.prompt, "План счетов");
  EXPECT_EQ(lastRow.position, "Таблица: 62 / 62");
  // The second entry of the panel, whatever the entries after it.
  EXPECT_TRUE(onPanel.position.starts_with("Таблица: 2 / ")) << onPanel.position;
  EXPECT_EQ(onPanel.prompt, "Выберите режим работы");
  EXPECT_EQ(backOnChart.position, "Таблица: " + std::to_string(backRow) + " / 62");
  EXPECT_EQ(backOnChart.prompt, "План счетов");
}

}  // namespace
