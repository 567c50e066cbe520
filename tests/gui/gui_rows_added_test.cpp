// Rows added from the menu bar show at once: the user opens Строки on the
// menu bar with the mouse and chooses Добавить строку, and the grid paints
// its rows with their texts before anything in it is clicked. In the goods
// of the analytic plan each add paints its new, still unnamed object (its
// code Товары's followed by the next number) with the goods below it,
// whether the menu was opened with the mouse or with Insert from the
// keyboard. Once the menu is left, by a command or by Esc, the keys the
// user presses reach the grid again.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/SystemApp.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "grid_input.h"
#include "gui_app.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kPanel = 1;
constexpr int kPlan = 26;
constexpr int kAddRow = 33018;

using guitest::ColumnTexts;
using guitest::GridOf;
using guitest::PaintedRowTexts;
using guitest::PostKey;
using guitest::RowOf;
using guitest::ShownActive;

// Opens Строки on the menu bar with a click.
bool OpenRowsMenu(gui::CMFrame& frame) {
  QMenuBar* bar = frame.menuBar();
  for (QAction* a : bar->actions()) {
    if (a->text().remove(QLatin1Char('&')) != QStringLiteral("Строки")) continue;
    guitest::Click(bar, bar->actionGeometry(a).center());
    return true;
  }
  return false;
}

// Once the menu is open, clicks its item.
bool ClickItem(int command) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu || !menu->isVisible()) return false;
  for (QAction* a : menu->actions()) {
    if (a->data().toInt() != command) continue;
    EXPECT_TRUE(a->isEnabled());
    guitest::Click(menu, menu->actionGeometry(a).center());
    return true;
  }
  ADD_FAILURE() << "no item " << command;
  return true;
}

// Once a menu of the bar is open: Right until Строки is the one open.
bool RightToRowsMenu(gui::CMFrame& frame) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu || !menu->isVisible()) return false;
  const QAction* open = frame.menuBar()->activeAction();
  if (open && open->menu() == menu && open->text().remove(QLatin1Char('&')) == QStringLiteral("Строки"))
    return true;
  PostKey(menu, Qt::Key_Right);
  return false;
}

// A key pressed where the keys go now; false while nothing has them.
bool PressKey(int key) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  PostKey(focus, key);
  return true;
}

// In the open menu: the item made active, then Enter.
bool ChooseWithEnter(int command) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu || !menu->isVisible()) return false;
  for (QAction* a : menu->actions()) {
    if (a->data().toInt() != command) continue;
    menu->setActiveAction(a);
    PostKey(menu, Qt::Key_Return, QStringLiteral("\r"));
    return true;
  }
  return false;  // another menu still opening
}

TEST(GuiRowsAdded, RowsAddedFromTheMenuBarArePaintedAtOnce) {
  CTblWnd* panel = nullptr;
  CTblWnd* plan = nullptr;
  gui::CMFrame* main = nullptr;
  std::vector<std::string> goodsBefore, goodsAfter, goodsAfterKeys, codesAfterKeys;
  int rowBeforeDown = -1, rowAfterCommand = -1, rowAfterEsc = -1;
  bool gridHasKeys = false;
  bool ended = false;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    main = &frame;
    panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kPanel));
    plan = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kPlan));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(plan, nullptr);
    guitest::EndRunIn30Seconds(frame);
    guitest::RunSteps(frame, {
      [&] { return guitest::OpenPanelEntry(frame, 2); },  // the plan's entry
      [&] {
        if (!ShownActive(frame, plan) || plan->GetRowCount() == 0) return false;
        plan->SetCurrentRow(RowOf(*plan, "0003"));  // Товары
        PostKey(GridOf(frame, plan), Qt::Key_Return, QStringLiteral("\r"));
        return true;
      },
      [&] {
        if (plan->m_levelPath.empty() || plan->GetRowCount() != 3) return false;
        goodsBefore = PaintedRowTexts(GridOf(frame, plan), 1);
        return OpenRowsMenu(frame);
      },
      [&] { return ClickItem(kAddRow); },
      [&] {
        if (QApplication::activePopupWidget() || plan->m_deferredAction) return false;
        goodsAfter = PaintedRowTexts(GridOf(frame, plan), 1);
        return true;
      },
      // Then by the keyboard: Insert opens the menu bar, Right twice goes
      // to Строки, and Enter chooses Добавить строку.
      [&] {
        PostKey(GridOf(frame, plan), Qt::Key_Insert);
        return true;
      },
      [&] { return RightToRowsMenu(frame); },
      [&] { return ChooseWithEnter(kAddRow); },
      [&] {
        if (QApplication::activePopupWidget() || plan->m_deferredAction) return false;
        goodsAfterKeys = PaintedRowTexts(GridOf(frame, plan), 1);
        codesAfterKeys = PaintedRowTexts(GridOf(frame, plan), 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/rows_added.png")));
        // The command chosen, Down goes where the keys now go.
        gridHasKeys = QApplication::focusWidget() == GridOf(frame, plan);
        plan->SetCurrentRow(0);
        rowBeforeDown = plan->m_curRow;
        return PressKey(Qt::Key_Down);
      },
      [&] {
        if (plan->m_curRow == rowBeforeDown) return false;
        rowAfterCommand = plan->m_curRow;
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/menu_keys_back.png")));
        // Insert again, and the menu left with Esc twice: its drop-down,
        // then the bar.
        return PressKey(Qt::Key_Insert);
      },
      [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return false;
        PostKey(menu, Qt::Key_Escape);
        return true;
      },
      [&] {
        if (QApplication::activePopupWidget() || QApplication::focusWidget() != frame.menuBar())
          return false;
        return PressKey(Qt::Key_Escape);
      },
      [&] {
        if (QApplication::focusWidget() == frame.menuBar()) return false;
        return PressKey(Qt::Key_Up);
      },
      [&] {
        if (plan->m_curRow == rowAfterCommand) return false;
        rowAfterEsc = plan->m_curRow;
        ended = true;
        return true;
      },
    });
  });
  EXPECT_TRUE(ended);
  EXPECT_EQ(goodsBefore, (std::vector<std::string>{"Пылесос", "Утюг", "Чайник электрический"}));
  EXPECT_EQ(goodsAfter,
            (std::vector<std::string>{"", "Пылесос", "Утюг", "Чайник электрический"}));
  EXPECT_EQ(goodsAfterKeys,
            (std::vector<std::string>{"", "", "Пылесос", "Утюг", "Чайник электрический"}));
  // Each new object shows its own code: Товары's followed by its next number.
  EXPECT_EQ(codesAfterKeys, (std::vector<std::string>{"00030004", "00030005", "00030003",
                                                      "00030002", "00030001"}));
  EXPECT_TRUE(gridHasKeys);
  EXPECT_EQ(rowAfterCommand, rowBeforeDown + 1);
  EXPECT_EQ(rowAfterEsc, rowBeforeDown);
}

}  // namespace
