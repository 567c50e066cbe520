// The organisations and the fixed assets on the screen: the program on a new
// folder laid out from the default data set, the clock on 15 March 2004, the
// administrator logged in. From the panel: the organisations, the asset
// groups, then all the cards with the laptop and, by keypad plus, its
// amortization schedule. And the laptop moved on screen into a new group of
// the fixed assets, as a user moves it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QStatusBar>

#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "window_text.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

using guitest::GridOf;
using guitest::Poll;
using guitest::ColumnText;
using guitest::RowShowing;
using guitest::Save;
using guitest::Shown;

// RunOnMarch2004 returns only after the program has ended, so the lambdas can fill these strings
// by reference and the checks stand after it. A run that gets stuck leaves done false and the
// later strings empty.
TEST(GuiAssets, OrganisationsAssetGroupsAndCardsShowFromThePanel) {
  std::string firms, groups, cards, cardTotals, schedule, scheduleSums;
  bool done = false;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    // A small state machine: each tick looks at one state, which answers false until its window is
    // ready, then acts and moves on. state is held inside the lambda and so survives between
    // ticks.
    Poll(&frame, [&, state = 0]() mutable {
      auto window = guitest::TableWindow;
      auto shown = [&](CWndBase* w) { return guitest::ShownActive(frame, w); };
      auto key = [&](CWndBase* w, int k) { guitest::PressKey(frame, w, k); };
      auto goIn = [&](CWndBase* w) { guitest::PostKey(GridOf(frame, w), Qt::Key_Plus, Qt::KeypadModifier); };
      auto enter = [&](const std::string& name) { return guitest::OpenPanelEntry(frame, name); };
      // Nothing in this test answers message boxes, so an unexpected one stalls the states until
      // the time limit ends the run.
      if (QApplication::activeModalWidget()) return false;
      switch (state) {
        case 0:
          if (enter("Организации")) ++state;
          return false;
        case 1: {
          CTblWnd* w = window(27);
          // Being shown isn't enough: the texts are read only once the window has rows.
          if (!shown(w) || w->GetRowCount() == 0) return false;
          firms = ColumnText(*w, 0) + "|" + ColumnText(*w, 2);
          EXPECT_TRUE(Save(frame, "organisations.png"));
          // The key is only queued. The next state waits by itself, since OpenPanelEntry answers
          // false until the panel is the active child again.
          key(w, Qt::Key_Escape);
          ++state;
          return false;
        }
        case 2:
          if (enter("Группы основных средств")) ++state;
          return false;
        case 3: {
          CTblWnd* w = window(76);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          groups = ColumnText(*w, 0) + "|" + ColumnText(*w, 1);
          EXPECT_TRUE(Save(frame, "asset_groups.png"));
          key(w, Qt::Key_Escape);
          // There are no cases 4 and 5, so this has to jump; a plain increment would leave the
          // machine in a state that does nothing.
          state = 6;
          return false;
        }
        case 6:
          if (enter("Основные средства")) ++state;
          return false;
        case 7: {
          CTblWnd* w = window(77);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          cards = ColumnText(*w, 0) + "|" + ColumnText(*w, 1) + "|" + ColumnText(*w, 2);
          cardTotals = ColumnText(*w, 6) + "|" + ColumnText(*w, 7);
          EXPECT_TRUE(Save(frame, "asset_cards.png"));
          // Keypad plus works on the current row, and the list holds a single card, so this goes
          // into the laptop.
          goIn(w);
          ++state;
          return false;
        }
        case 8: {
          CTblWnd* w = window(79);
          if (!shown(w) || w->GetRowCount() == 0) return false;
          // The first two columns of the first and of the last row are joined into one range, so a
          // schedule that starts or ends in the wrong month shows in a single comparison.
          schedule = Shown(*w, 0, 0) + Shown(*w, 0, 1) + "-" + Shown(*w, w->GetRowCount() - 1, 0) +
                     Shown(*w, w->GetRowCount() - 1, 1);
          scheduleSums = Shown(*w, 0, 3) + ";" + Shown(*w, w->GetRowCount() - 1, 3);
          EXPECT_TRUE(Save(frame, "asset_schedule.png"));
          done = true;
          // Closing the frame ends RunShell, and answering true stops the polling.
          frame.close();
          return true;
        }
      }
      return false;
    });
  });
  EXPECT_TRUE(done);
  // The codes are compared exactly, as the part before the bar; of the names after it, only one is
  // looked for.
  EXPECT_EQ(firms.substr(0, firms.find('|')), "00000;00001;00002;00003;00004;00005;");
  EXPECT_NE(firms.find("\"Гамма\""), std::string::npos) << firms;
  EXPECT_EQ(groups, "Без группы;Основные средства;Нематериальные активы;|0000;O***;N***;");
  EXPECT_EQ(cards, "O00001;|Ноутбук;|O001;");
  EXPECT_EQ(cardTotals, "25000.00;|36;");
  // May 2004 to April 2007 is 8 + 12 + 12 + 4 = 36 months, the number the card shows in its
  // totals.
  EXPECT_EQ(schedule, "200405-200704");
  // 25000.00 over 36 months is 694.44 when rounded. Thirty-five such months make 24305.40, and the
  // last one takes the remaining 694.60, so the schedule adds up to the full cost.
  EXPECT_EQ(scheduleSums, "694.44;694.60");
}

// From the panel into the fixed assets' groups: keypad plus goes into
// "Основные средства", F2 adds a group there that is named by typing, keypad
// plus on "Компьютерная техника" shows its cards; F7 takes the laptop to
// move, keypad minus goes back to the groups still moving, keypad plus on
// the new group shows its cards in moving mode (asset_moving.png), and
// Enter files the laptop there (asset_moved.png).
TEST(GuiAssets, TheLaptopIsMovedIntoANewGroupOnTheScreen) {
  constexpr int kGroups = 76;
  // The cards of one group have their own window; number 77 in the test above lists the cards of
  // all groups.
  constexpr int kCards = 78;
  std::string status, movedGroups, cardsThere, laptopNode, newGroup;
  int movingMode = 0, stage = 0;
  bool done = false;
  std::vector<std::string> boxes;
  // The steps run after the start's body has returned: what they use lives here.
  gui::CMFrame* main = nullptr;
  CTblWnd* panel = nullptr;
  CTblWnd* groups = nullptr;
  CTblWnd* cards = nullptr;
  // main is captured by reference and is null until the start's body sets it, so these helpers may
  // be called only from the steps.
  auto shown = [&](CWndBase* w) { return guitest::ShownActive(*main, w) && GridOf(*main, w); };
  // Sends no text with the key. Enter is therefore posted separately in the steps, with its "\r".
  auto press = [&](CWndBase* w, int key, int modifiers = Qt::NoModifier) {
    guitest::PostKey(GridOf(*main, w), key, modifiers);
  };
  // The letter travels in the event's text, and the key code is Key_A for every character.
  // "Оргтехника" becomes ten presses and ten releases, all queued to the widget that has the focus
  // now.
  auto typeIntoFocus = [](const QString& text) {
    for (QChar c : text) guitest::PostKey(QApplication::focusWidget(), Qt::Key_A, QString(c));
  };
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    main = &frame;
    guitest::EndRunIn30Seconds(frame);
    guitest::AcceptBoxes(&frame, &boxes);
    panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(1));
    groups = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kGroups));
    cards = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kCards));
    // A failed assertion leaves only this lambda: no steps are queued, and the time limit ends the
    // run.
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(cards, nullptr);
    std::vector<std::function<bool()>> steps = {
        [&] {
          if (!shown(panel)) return false;
          const int row = RowShowing(*panel, 1, "Группы основных средств");
          if (row < 0) return false;
          panel->SetCurrentRow(row);
          guitest::PostKey(GridOf(*main, panel), Qt::Key_Return, QStringLiteral("\r"));
          return true;
        },
        [&, waited = 0]() mutable {
          // The counter starts only once the three top groups are shown, because the conditions
          // before it cut the test short. Five more ticks then pass, and the sixth acts.
          if (!shown(groups) || groups->GetRowCount() != 3 || waited++ < 5) return false;
          groups->SetCurrentRow(RowShowing(*groups, 0, "Основные средства"));
          press(groups, Qt::Key_Plus, Qt::KeypadModifier);
          return true;
        },
        [&] {
          // The same window shows the top groups and the groups inside one, so the level is
          // recognised by a row that it must contain.
          if (!shown(groups) || RowShowing(*groups, 0, "Компьютерная техника") < 0) return false;
          press(groups, Qt::Key_F2);
          return true;
        },
        [&] {
          // The second row is the one F2 added. Its code is read while it is still the current
          // row, for comparison with the laptop's record at the end.
          if (!shown(groups) || groups->GetRowCount() != 2) return false;
          newGroup = Shown(*groups, groups->m_curRow, 1);
          // Enter works on the current cell, so the name column is chosen first.
          groups->m_curCol = 0;
          guitest::PostKey(GridOf(*main, groups), Qt::Key_Return, QStringLiteral("\r"));
          return true;
        },
        [&] {
          // The editor is taken to be open once the focus has left the grid; typing earlier would
          // send the letters to the grid.
          if (!QApplication::focusWidget() || QApplication::focusWidget() == GridOf(*main, groups)) return false;
          typeIntoFocus(QStringLiteral("Оргтехника"));
          guitest::PostKey(QApplication::focusWidget(), Qt::Key_Return, QStringLiteral("\r"));
          return true;
        },
        [&] {
          // The name showing in the list tells that the edit was stored. The current row then has
          // to go back to the old group, where the laptop still is.
          if (!shown(groups) || RowShowing(*groups, 0, "Оргтехника") < 0) return false;
          groups->SetCurrentRow(RowShowing(*groups, 0, "Компьютерная техника"));
          press(groups, Qt::Key_Plus, Qt::KeypadModifier);
          return true;
        },
        [&] {
          if (!shown(cards) || cards->GetRowCount() != 1) return false;
          press(cards, Qt::Key_F7);
          return true;
        },
        [&] {
          // Leaving before the moving mode has begun would merely go back to the groups, with
          // nothing taken along.
          if (!shown(cards) || cards->m_statusMode != 740) return false;
          press(cards, Qt::Key_Minus, Qt::KeypadModifier);
          return true;
        },
        [&] {
          if (!shown(groups)) return false;
          groups->SetCurrentRow(RowShowing(*groups, 0, "Оргтехника"));
          press(groups, Qt::Key_Plus, Qt::KeypadModifier);
          return true;
        },
        [&, waited = 0]() mutable {
          if (!shown(cards)) return false;
          // The new group has no cards whose arrival could be awaited, so a few ticks are given
          // before the mode and the status line are read.
          if (waited++ < 5) return false;
          movingMode = cards->m_statusMode;
          status = main->statusBar()->currentMessage().toStdString();
          EXPECT_TRUE(Save(*main, "asset_moving.png"));
          guitest::PostKey(GridOf(*main, cards), Qt::Key_Return, QStringLiteral("\r"));
          return true;
        },
        [&, waited = 0]() mutable {
          // Both signs are needed: the mode has ended and the card is listed in this group.
          if (!shown(cards) || cards->m_statusMode == 740 || cards->GetRowCount() != 1) return false;
          if (waited++ < 5) return false;
          cardsThere = ColumnText(*cards, 0) + "|" + ColumnText(*cards, 1);
          // The card's own record, under the window's row.
          cards->SetCurrentRow(0);
          // Reads the stored group code, so the move is proved in the table as well as on the
          // screen.
          laptopNode = plat::Trim(GetTable(64)->GetFieldStringByName("NODE"));
          EXPECT_TRUE(Save(*main, "asset_moved.png"));
          done = true;
          return true;
        }};
    // Wraps each step to note how far the run came. If the fourth step never answers true, the
    // failure message says 3 steps were done.
    for (std::size_t i = 0; i < steps.size(); ++i)
      steps[i] = [step = steps[i], i, &stage] {
        if (!step()) return false;
        stage = static_cast<int>(i) + 1;
        return true;
      };
    guitest::RunSteps(frame, std::move(steps));
  });
  EXPECT_TRUE(done) << "steps done: " << stage;
  // The message is evaluated only when the check fails, and then boxes has a first element.
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  // The laptop's old group is O001, so the group added beside it gets the next code.
  EXPECT_EQ(newGroup, "O002");
  EXPECT_EQ(movingMode, 740);
  EXPECT_EQ(status, "РЕЖИМ ПЕРЕМЕЩЕНИЯ:  <Enter> закончить, <Esc> отменить.");
  EXPECT_EQ(cardsThere, "O00001;|Ноутбук;");
  EXPECT_EQ(laptopNode, "O002");
}

}  // namespace
