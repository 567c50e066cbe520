/*
 * Tests the Qt frame host on its own, with small hand-made menus and no running program. The menu
 * tests build one bar whose two drop-downs share a sub-menu, hand it to the host and look at the
 * Qt menus that result, or send a key to one and record the callbacks. The last test covers nested
 * modal loops, which end by a quit or by their own flag, and the counted wait cursor. Each test
 * makes its own hosts, so no menu or loop state passes between them.
 */
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "gui/QtFrameHost.h"
#include "gui/QtText.h"
#include "gui_app.h"

namespace {

// A bar of two drop-downs that share the sub-menu of slot 2.
void MakeMenus(plat::Menu& bar, plat::MenuSlots& subMenus) {
  subMenus.Resize(3);
  subMenus.Create(2)->AppendCommand(33020, "Shared");
  plat::Menu* file = subMenus.Create(0);
  file->AppendCommand(33001, "Open");
  file->AppendSeparator();
  file->AppendSubMenu(2, "More");
  subMenus.Create(1)->AppendSubMenu(2, "Again");
  bar.AppendSubMenu(0, "File");
  bar.AppendSubMenu(1, "Windows");
}

TEST(QtFrameHost, RendersTheBarWithOneMenuPerSlot) {
  guitest::App();
  gui::CQtFrameHost host;
  ASSERT_TRUE(host.CreateMainFrame({}));
  plat::Menu bar;
  plat::MenuSlots subMenus;
  MakeMenus(bar, subMenus);
  host.SetMainMenu(bar, subMenus);
  const QList<QAction*> top = host.Frame()->menuBar()->actions();
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0]->text(), QStringLiteral("File"));
  EXPECT_EQ(top[1]->menu(), host.MenuOfSlot(1));
  // The shared sub-menu is one QMenu, under each item's own caption.
  const QList<QAction*> file = host.MenuOfSlot(0)->actions();
  ASSERT_EQ(file.size(), 3);
  EXPECT_TRUE(file[1]->isSeparator());
  EXPECT_EQ(file[2]->menu(), host.MenuOfSlot(2));
  EXPECT_EQ(host.MenuOfSlot(1)->actions()[0]->menu(), host.MenuOfSlot(2));
  EXPECT_EQ(host.MenuOfSlot(1)->actions()[0]->text(), QStringLiteral("Again"));
  // Rendered again after a rebuild, without the old menus.
  host.SetMainMenu(bar, subMenus);
  // Still 2, not 4: the second call replaces the bar's menus.
  EXPECT_EQ(host.Frame()->menuBar()->actions().size(), 2);
}

TEST(QtFrameHost, DeleteOnACommandItemChoosesIt) {
  guitest::App();
  gui::CQtFrameHost host;
  ASSERT_TRUE(host.CreateMainFrame({}));
  plat::Menu bar;
  plat::MenuSlots subMenus;
  MakeMenus(bar, subMenus);
  host.SetMainMenu(bar, subMenus);
  std::vector<int> deleted, chosen;
  host.onMenuDelete = [&deleted](int id) {
    deleted.push_back(id);
    // Returning true for 33001 is what turns the Delete key into a choice of the item, so the same
    // number must also arrive in chosen.
    return id >= 33000;
  };
  host.mainHandles = [](int) { return true; };
  host.onMainCommand = [&chosen](int id) { chosen.push_back(id); };
  QMenu* menu = host.MenuOfSlot(0);
  menu->popup(QPoint(10, 10));
  menu->setActiveAction(menu->actions()[0]);
  // sendEvent delivers at once and doesn't take ownership, so the event may live on the stack.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(menu, &del);
  QApplication::processEvents();
  EXPECT_EQ(deleted, (std::vector<int>{33001}));
  EXPECT_EQ(chosen, (std::vector<int>{33001}));
  menu->close();
}

TEST(QtFrameHost, AQuitEndsTheNestedLoopsAndTheWaitCursorIsCounted) {
  guitest::App();
  gui::CQtFrameHost host;
  bool outerRunning = true, innerRunning = true;
  bool innerResult = true;
  QTimer::singleShot(0, [&] {
    // Queued before the inner loop starts, so it fires inside it. One quit ends both loops, and
    // both return false although their flags are still true.
    QTimer::singleShot(0, [&] { host.QuitModalLoops(); });
    innerResult = host.RunModalLoop(0, innerRunning);
  });
  EXPECT_FALSE(host.RunModalLoop(0, outerRunning));
  EXPECT_FALSE(innerResult);

  gui::CQtFrameHost other;
  bool running = true;
  // Clearing the flag is the normal way out, and the loop then returns true.
  QTimer::singleShot(0, [&running] { running = false; });
  EXPECT_TRUE(other.RunModalLoop(0, running));

  other.BeginWaitCursor();
  other.BeginWaitCursor();
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  other.EndWaitCursor();
  other.EndWaitCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Two begins need two ends, but the cursor was put up only once.
  EXPECT_EQ(other.waitShown, 1);
}

}  // namespace
