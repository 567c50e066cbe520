// The program on the default data set as a new user meets it: the start
// asks who logs in, the administrator chooses himself, and the users window
// opens from the menu bar over the panel.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "app/SystemApp.h"
#include "app/UserHandler.h"
#include "gui/ChildFrame.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "wnd/TblWnd.h"

namespace {

using guitest::MenuItem;

// Runs the program on the default data set, the start's user choice
// answered; body runs once the main window shows.
void RunLoggedIn(const std::function<void(gui::CMFrame&)>& body) {
  guitest::RunProgram([&body](gui::CMFrame& frame, const QString&) {
    // Whatever the body finds, the run ends.
    guitest::EndRunIn30Seconds(frame);
    body(frame);
  });
}

TEST(GuiLogin, TheAdministratorLogsInAndOpensTheUsersFromTheMenuBar) {
  bool listed = false;
  RunLoggedIn([&](gui::CMFrame& frame) {
    ASSERT_NE(CUserHandler::Get(), nullptr);
    EXPECT_EQ(CUserHandler::Get()->UserCode(), "00");
    CWndBase* panel = g_pSystemApp->GetWindow(1);
    auto* users = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(14));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(users, nullptr);
    EXPECT_FALSE(users->m_open);
    // Once the users window runs over the panel: its picture, then Esc.
    auto* seen = new QTimer(&frame);
    seen->setInterval(10);
    QObject::connect(seen, &QTimer::timeout, &frame, [&, seen, panel, users] {
      if (!users->m_open || !users->m_modalRun || !users->m_frame) return;
      seen->stop();
      EXPECT_EQ(users->m_pCaller, panel);
      EXPECT_EQ(panel->m_pChild, users);
      EXPECT_GE(users->GetRowCount(), 1);
      listed = true;
      QCoreApplication::processEvents();
      EXPECT_TRUE(frame.grab().toImage().save(QStringLiteral(TESK_BUILD_DIR "/gui_login_menu.png")));
      gui::CChildFrame* child = gui::ShellHost() ? gui::ShellHost()->Child(users->m_frame) : nullptr;
      ASSERT_NE(child, nullptr);
      QWidget* to = child->focusWidget() ? child->focusWidget() : child->widget();
      QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    });
    seen->start();
    // The run ends when the window has gone again, or after a while.
    auto* done = new QTimer(&frame);
    done->setInterval(10);
    QObject::connect(done, &QTimer::timeout, &frame, [&frame, done, users, &listed] {
      if (listed && users->m_open) return;
      if (!listed) return;
      done->stop();
      frame.close();
    });
    done->start();
    QAction* item = MenuItem(frame.menuBar(), 33069);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0),
              QStringLiteral("Пользователи и права"));
    // The menu bar's command goes to the active frame: chosen once the
    // panel's frame is the active one.
    auto* ready = new QTimer(&frame);
    ready->setInterval(10);
    QObject::connect(ready, &QTimer::timeout, &frame, [ready, item, panel] {
      gui::CQtFrameHost* host = gui::ShellHost();
      if (!host || !host->ActiveChild() || host->ActiveChild() != host->Child(panel->m_frame)) return;
      ready->stop();
      item->trigger();
    });
    ready->start();
  });
  EXPECT_TRUE(listed);
}

TEST(GuiLogin, APopupShowsOverTheWindowsFrameAndEscChoosesNothing) {
  bool shown = false;
  int items = 0;
  bool chosen = true;
  RunLoggedIn([&](gui::CMFrame& frame) {
    ASSERT_FALSE(g_pSystemApp->m_popups.empty());
    const CPopupEntry& popup = g_pSystemApp->m_popups.front();
    QTimer::singleShot(50, &frame, [&] {
      QWidget* open = QApplication::activePopupWidget();
      shown = open != nullptr;
      if (auto* menu = qobject_cast<QMenu*>(open)) {
        items = static_cast<int>(menu->actions().size());
        QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      }
    });
    chosen = g_pSystemApp->GetWindow(1)->ShowPopupMenu(popup.m_number);
    frame.close();
  });
  EXPECT_TRUE(shown);
  EXPECT_GT(items, 0);
  EXPECT_FALSE(chosen);
}

}  // namespace
