/*
 * Starts the whole program in this process on a temporary folder and checks the live main window:
 * its bars, child frames, menu, and what a restart brings back. The tests go in through
 * RunStarted; RunShell returns only when the run is over, so the checks sit in the onStarted
 * callback. Windows are found by number in g_pSystemApp, and a window's m_frame handle leads
 * through the frame host to its Qt frame. Runs share settings only when a test passes the same
 * folder to both.
 */
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

#include "app/Period.h"
#include "app/SystemApp.h"
#include "app/UserHandler.h"
#include "core/SysVars.h"
#include "gui/ChildFrame.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/QtText.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "wnd/WndBase.h"

namespace {

// Settings and program folder both lie inside dir, so dir alone decides what a run inherits.
gui::ShellOptions Options(const QTemporaryDir& dir) {
  gui::ShellOptions options;
  options.settingsFile = dir.path() + QStringLiteral("/settings.ini");
  options.programFolder = dir.path() + QStringLiteral("/home");
  options.dataSetFolder = QStringLiteral(TESK_DATA_DIR);
  return options;
}

// Runs the program on the default data set; check runs once the main
// window shows, and the window closes after it whatever it found.
void RunStarted(const std::function<void(gui::CMFrame&, gui::CQtFrameHost&)>& check,
                const QTemporaryDir* home = nullptr) {
  guitest::App();
  QTemporaryDir own;
  const QTemporaryDir& dir = home ? *home : own;
  ASSERT_TRUE(dir.isValid());
  gui::ShellOptions options = Options(dir);
  bool started = false;
  QObject watch;
  guitest::AnswerUserChoice(&watch);
  options.onStarted = [&](gui::CMFrame& frame) {
    started = true;
    // A failed ASSERT in check returns from check alone, so the close below is still reached and
    // RunShell can end.
    if (gui::CQtFrameHost* host = gui::ShellHost()) check(frame, *host);
    else ADD_FAILURE() << "no frame host";
    frame.close();
  };
  EXPECT_EQ(gui::RunShell(*qApp, options), 0);
  // Without this a start that ended early with code 0 would pass with none of the checks run.
  EXPECT_TRUE(started);
}

// The frame of window number, opened when it has none.
gui::CChildFrame* FrameOf(gui::CQtFrameHost& host, int number) {
  CWndBase* w = g_pSystemApp->GetWindow(number);
  // OpenWindow fills m_frame of the window already fetched, so the handle is read again below; an
  // unknown number gives null.
  if (w && !w->m_frame) g_pSystemApp->OpenWindow(number, nullptr, false);
  return w ? host.Child(w->m_frame) : nullptr;
}

TEST(GuiStart, TheMainWindowShowsTheBarsAndItsWindowsInFrames) {
  RunStarted([](gui::CMFrame& frame, gui::CQtFrameHost& host) {
    // Window 1 in its frame at its stored place; the user cannot close it.
    CWndBase* panel = g_pSystemApp->GetWindow(1);
    ASSERT_NE(panel, nullptr);
    gui::CChildFrame* first = host.Child(panel->m_frame);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(gui::ToRect(first->geometry()), panel->m_rect);
    // A refused close leaves the same frame under the handle; events run before the comparison so
    // that a late close would show too.
    first->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(host.Child(panel->m_frame), first);

    gui::CChildFrame* child = FrameOf(host, 12);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isVisible());

    // The toolbar in its order, every button with an icon or its text.
    std::vector<int> commands;
    for (QAction* a : frame.ToolBar()->actions()) {
      // A separator counts as 0, so the expected table must hold 0 in the same places: a button
      // 57634 followed by a separator gives 57634, 0.
      commands.push_back(a->isSeparator() ? 0 : a->data().toInt());
      if (!a->isSeparator()) {
        EXPECT_FALSE(a->icon().isNull() && a->text().isEmpty()) << a->data().toInt();
      }
    }
    EXPECT_EQ(commands, std::vector<int>(std::begin(gui::kToolBarCommands),
                                         std::end(gui::kToolBarCommands)));
    QToolButton* copy = nullptr;
    for (QToolButton* b : frame.ToolBar()->findChildren<QToolButton*>())
      if (b->defaultAction() && b->defaultAction()->data().toInt() == 57634) copy = b;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->toolTip(), QStringLiteral("Копировать"));

    // Both status bars, the second with the organisation and the period.
    QCoreApplication::processEvents();
    host.IdleUpdate();
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_TRUE(frame.SecondBar()->isVisible());
    // Checked first, since two empty texts would also compare equal on the next line.
    EXPECT_FALSE(SysVarText(SysVar::Firm).empty());
    EXPECT_EQ(frame.Pane(kPaneFirm)->text(), gui::ToQt(SysVarText(SysVar::Firm)));
    ASSERT_NE(g_pPeriod, nullptr);
    EXPECT_EQ(frame.Pane(kPanePeriod)->text(), gui::ToQt(g_pPeriod->m_caption));
    EXPECT_EQ(frame.Pane(kPaneCaption)->text(), QStringLiteral("Меню"));
    EXPECT_TRUE(frame.Pane(kPanePosition)->text().startsWith(QStringLiteral("Таблица: ")));

    // Nobody has logged in: the run-time items are disabled before the
    // menu opens (an item without a command entry keeps its state).
    QMenu* menu = frame.menuBar()->actions().at(0)->menu();
    ASSERT_NE(menu, nullptr);
    // With every item enabled beforehand, a disabled one found below was switched off after this
    // point.
    for (QAction* a : menu->actions()) a->setEnabled(true);
    ASSERT_NE(CUserHandler::Get(), nullptr);
    ASSERT_TRUE(CUserHandler::Get()->Logout());
    host.UpdateMenu(menu);
    int runtime = 0;
    for (QAction* a : menu->actions()) {
      const int id = a->data().toInt();
      // Submenus, ids outside 33000 to 34000 (both ends included) and ids without a command entry
      // are passed over; a separator without data reads as 0 and drops out too.
      if (a->menu() || id < 33000 || id > 34000 || !g_pSystemApp->FindCommand(id)) continue;
      ++runtime;
      EXPECT_FALSE(a->isEnabled()) << id;
    }
    // A loop that skipped every item would otherwise pass unnoticed.
    EXPECT_GT(runtime, 0);

    // Qt's own dialogs speak Russian.
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));

    EXPECT_TRUE(frame.grab().toImage().save(QStringLiteral(TESK_BUILD_DIR "/gui_frames.png")));
  });
}

TEST(GuiStart, TheUsersMoveOfAFrameIsKeptAndTheWindowComesBackThere) {
  RunStarted([](gui::CMFrame&, gui::CQtFrameHost& host) {
    gui::CChildFrame* child = FrameOf(host, 12);
    ASSERT_NE(child, nullptr);
    CWndBase* w = g_pSystemApp->GetWindow(12);
    // Cleared so that the flag seen below comes from this move and not from the opening.
    w->m_layoutChanged = false;
    const QRect moved = child->geometry().translated(37, 21);
    child->setGeometry(moved);  // as a drag by the caption does
    EXPECT_EQ(w->m_rect, gui::ToRect(moved));
    EXPECT_TRUE(w->m_layoutChanged);
    w->Close();
    QCoreApplication::processEvents();
    // FrameOf opens a window only when its handle is 0, so the reopening depends on this; child
    // must not be used from here on.
    EXPECT_EQ(w->m_frame, 0);
    gui::CChildFrame* again = FrameOf(host, 12);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->geometry(), moved);
  });
}

TEST(GuiStart, TheBarsComeBackAsTheyWereLeft) {
  // Declared outside both runs so that the second finds the settings the first one left.
  QTemporaryDir dir;
  RunStarted(
      [](gui::CMFrame& frame, gui::CQtFrameHost&) {
        EXPECT_TRUE(SysVarLogical(SysVar::ISTOOLS));
        EXPECT_TRUE(SysVarLogical(SysVar::ISSTATUS));
        frame.ToolBar()->hide();
      },
      &dir);
  RunStarted(
      [](gui::CMFrame& frame, gui::CQtFrameHost&) {
        // isHidden tells of the bar's own state, whereas isVisible would also be false under a
        // parent not yet shown.
        EXPECT_TRUE(frame.ToolBar()->isHidden());
        EXPECT_FALSE(SysVarLogical(SysVar::ISTOOLS));
        EXPECT_TRUE(SysVarLogical(SysVar::ISSTATUS));
      },
      &dir);
}

}  // namespace
