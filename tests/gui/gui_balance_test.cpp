// The balances of the example March on the screen: the program on a new
// folder laid out from the default data set, the clock on 15 March 2004, the
// administrator logged in. "Банк" on the panel lists March's days of 51;
// Enter on 05.03 lists that day's posting with the running balance. The
// turnover sheet shows the month's totals; Enter on 51 lists its
// correspondences, Enter on 66 the one posting of that pair. After
// "Закрыть месяц" the opening balances of April show 51 at its March
// closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>

#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

using guitest::GridOf;
using guitest::Poll;

// Names the pane whose text gives the working month; it is how the test sees that closing March
// has taken effect.
constexpr int kPanePeriod = 102;
// Has to equal the data stored in the menu's action, since MenuItem finds the item by it.
constexpr int kCloseMonth = 33122;
// The panel's rows of the balance windows.
constexpr int kCashEntry = 4;
// These are positions counted from zero, not window numbers, so a new entry higher up in the panel
// shifts them.
constexpr int kBankEntry = 5;
constexpr int kSheetEntry = 6;
constexpr int kPlanSheetEntry = 7;
constexpr int kOpeningEntry = 8;

// Columns are looked up by their exact heading, so the tests don't depend on the column order. The
// first match counts.
int ColumnOf(CTblWnd& w, const std::string& heading) {
  for (int i = 0; i < w.GetColumnCount(); ++i)
    if (plat::AnsiToUtf8(w.m_columns[static_cast<std::size_t>(i)].m_heading) == heading) return i;
  return -1;
}

// Leaves row as the current one, so a caller that needs the old position sets it again. A wrong
// heading comes back as a readable text that then fails the comparison.
std::string Shown(CTblWnd& w, int row, const std::string& heading) {
  const int column = ColumnOf(w, heading);
  if (column < 0) return "<no column>";
  w.SetCurrentRow(row);
  std::string text;
  w.m_columns[static_cast<std::size_t>(column)].GetDisplayText(&text);
  return plat::AnsiToUtf8(plat::Trim(text));
}

// Reads the column's total without moving the current row. An empty result can mean that it has
// not been filled in yet.
std::string Footer(CTblWnd& w, const std::string& heading) {
  const int column = ColumnOf(w, heading);
  return column < 0 ? "<no column>" : plat::AnsiToUtf8(w.m_columns[static_cast<std::size_t>(column)].m_footer);
}

// The row whose base's field (trimmed) is text, -1 for none.
int RowWith(CTblWnd& w, const char* field, const std::string& text) {
  // Compares the table's stored value instead of the displayed one, so it can search fields that
  // have no column. The window stays on the row found, or on the last row if there is none.
  for (int row = 0; row < w.GetRowCount(); ++row) {
    w.SetCurrentRow(row);
    if (std::string(plat::Trim(w.m_pTable->GetFieldRawByName(field))) == text) return row;
  }
  return -1;
}

// Pending events are handled first so that the picture shows the current state. Queued keys would
// be delivered too, so save before posting the next key.
bool Save(gui::CMFrame& frame, const char* name) {
  QCoreApplication::processEvents();
  return frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/") + QString::fromLatin1(name));
}

// Needs a running program, as g_pSystemApp is used without a check; the result is null for a
// window of another type.
CTblWnd* Window(int number) { return dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(number)); }

// The user's hands on the main frame: what is shown, the keys pressed.
struct Hands {
  gui::CMFrame& frame;
  // Counts the arrow presses of the whole test, not of one walk.
  int moves = 0;
  // Whether the window is open, in the active child frame, with its grid.
  bool Shown(CWndBase* w) const {
    gui::CQtFrameHost* host = gui::ShellHost();
    return w->m_open && host->ActiveChild() && host->ActiveChild() == host->Child(w->m_frame) &&
           GridOf(frame, w);
  }
  void Key(CWndBase* w, int k) const { guitest::PressKey(frame, w, k); }
  // Presses Down or Up until the window stands on row; true once there.
  bool MoveTo(CTblWnd* w, int row) {
    // Called again in each tick until it answers true. From row 0 to row 5 it posts Down once per
    // call, and the call that finds row 5 posts nothing. A negative row never succeeds, so the
    // caller goes on waiting.
    if (row < 0 || w->m_curRow == row) return row >= 0;
    // Past 200 presses no more keys are sent, and the run's time limit ends a walk that doesn't
    // arrive.
    if (moves++ < 200) Key(w, w->m_curRow < row ? Qt::Key_Down : Qt::Key_Up);
    return false;
  }
};

TEST(GuiBalances, MarchIsWorkedFromTheSheetDownToAPostingAndAprilOpensAtItsClosings) {
  std::string bankCaption, fifth, dayFooter, sheetTurnover, sheetClosing, bankClosing;
  std::vector<std::string> pairs, postings;
  std::string opening51;
  bool done = false;
  std::vector<std::string> boxes;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    guitest::AcceptBoxes(&frame, &boxes);
    // The captured counters and the hands belong to the lambda and last from tick to tick. Each
    // state returns early until its window is ready, so its code may run many times before it
    // advances.
    Poll(&frame, [&, state = 0, downs = 0, target = -1, hands = Hands{frame}]() mutable {
      CTblWnd* panel = Window(1);
      CTblWnd* days = Window(34);
      CTblWnd* dayPostings = Window(35);
      CTblWnd* sheet = Window(37);
      CTblWnd* corr = Window(39);
      CTblWnd* journal = Window(41);
      CTblWnd* rests = Window(43);
      // Waits until every window the states use can be found, so no state has to check for null.
      if (!panel || !days || !dayPostings || !sheet || !corr || !journal || !rests) return false;
      auto shown = [&](CWndBase* w) { return hands.Shown(w); };
      auto key = [&](CWndBase* w, int k) { hands.Key(w, k); };
      auto moveTo = [&](CTblWnd* w, int row) { return hands.MoveTo(w, row); };
      if (QApplication::activeModalWidget()) return false;
      switch (state) {
        case 0:  // "Банк" on the panel
          // moveTo answers false while it is still walking, which brings the next tick back into
          // this same state.
          if (!shown(panel) || !moveTo(panel, kBankEntry)) return false;
          key(panel, Qt::Key_Return);
          ++state;
          return false;
        case 1:  // March's days of 51; down to 05.03 and Enter
          if (!shown(days) || days->GetRowCount() == 0) return false;
          // True only before the first Down, so the caption, the closing and the picture are taken
          // once, from the untouched list.
          if (downs == 0) {
            days->GetCaption(bankCaption, 1);
            // The last day's closing is the month's closing. Reading it moves the window to the
            // last row, hence the return to row 0 before the picture and the walk.
            bankClosing = Shown(*days, days->GetRowCount() - 1, "На конец дня");
            days->SetCurrentRow(0);
            EXPECT_TRUE(Save(frame, "daily_balances.png"));
          }
          // Index 5 is the sixth row; that it is 05.03 is checked afterwards through fifth. At
          // most 20 presses are sent.
          if (days->m_curRow < 5) {
            if (downs++ < 20) key(days, Qt::Key_Down);
            return false;
          }
          fifth = Shown(*days, days->m_curRow, "Дата");
          key(days, Qt::Key_Return);
          ++state;
          return false;
        case 2:  // the day's posting and its running balance
          if (!shown(dayPostings) || dayPostings->GetRowCount() == 0) return false;
          dayFooter = Footer(*dayPostings, "Содержание");
          // The running balance may come later than the rows, so an empty footer means another
          // tick.
          if (dayFooter.empty()) return false;
          EXPECT_TRUE(Save(frame, "day_postings.png"));
          key(dayPostings, Qt::Key_Escape);
          ++state;
          return false;
        case 3:
          // Escape was only queued, so both are checked: the inner window has closed and the list
          // beneath is active again.
          if (dayPostings->m_open || !shown(days)) return false;
          key(days, Qt::Key_Escape);
          ++state;
          return false;
        case 4:  // the turnover sheet from the panel
          target = -1;
          if (days->m_open || !shown(panel) || !moveTo(panel, kSheetEntry)) return false;
          key(panel, Qt::Key_Return);
          ++state;
          return false;
        case 5: {
          if (!shown(sheet) || sheet->GetRowCount() == 0) return false;
          // An empty sheetTurnover marks the first visit. Without this guard, each tick of the
          // walk would set the window back to row 0 and the target would never be reached.
          if (sheetTurnover.empty()) {
            sheetTurnover = Footer(*sheet, "Оборот Д");
            sheetClosing = Footer(*sheet, "Сальдо кон. Д");
            sheet->SetCurrentRow(0);
            EXPECT_TRUE(Save(frame, "turnover_sheet.png"));
            // The search leaves the window on the row found; going back to row 0 afterwards makes
            // the walk a real one, with keys.
            target = RowWith(*sheet, "N_COUNT", "51");
            sheet->SetCurrentRow(0);
          }
          if (!moveTo(sheet, target)) return false;
          key(sheet, Qt::Key_Return);
          ++state;
          return false;
        }
        case 6:  // the correspondences of 51; down to 66 and Enter
          if (!shown(corr) || corr->GetRowCount() == 0) return false;
          // Filled on the first visit only, as later ticks would append the same pairs again. That
          // visit ends by posting one Down.
          if (pairs.empty()) {
            for (int row = 0; row < corr->GetRowCount(); ++row)
              pairs.push_back(Shown(*corr, row, "Счет") + " " + Shown(*corr, row, "Сумма"));
            corr->SetCurrentRow(0);
            EXPECT_TRUE(Save(frame, "correspondences.png"));
            key(corr, Qt::Key_Down);
            return false;
          }
          // Account 66 is the second pair, so Enter waits until the Down has been handled; sent
          // too early it would open 62.
          if (corr->m_curRow != 1) return false;
          key(corr, Qt::Key_Return);
          ++state;
          return false;
        case 7:  // the one posting of 51 / 66
          if (!shown(journal) || journal->GetRowCount() == 0) return false;
          for (int row = 0; row < journal->GetRowCount(); ++row) {
            journal->SetCurrentRow(row);
            // Making a journal row current also positions table 30, whose key is read here. Each
            // row adds one element, so the comparison at the end also proves that the pair has a
            // single posting.
            postings.push_back(std::string(plat::TrimRight(GetTable(30)->GetFieldRawByName("B_CODE"))));
          }
          journal->SetCurrentRow(0);
          EXPECT_TRUE(Save(frame, "account_journal.png"));
          key(journal, Qt::Key_Escape);
          ++state;
          return false;
        case 8:
          if (journal->m_open || !shown(corr)) return false;
          key(corr, Qt::Key_Escape);
          ++state;
          return false;
        case 9:
          if (corr->m_open || !shown(sheet)) return false;
          key(sheet, Qt::Key_Escape);
          ++state;
          return false;
        case 10: {  // "Закрыть месяц" from the menu
          if (sheet->m_open || !shown(panel)) return false;
          QAction* item = guitest::MenuItem(frame.menuBar(), kCloseMonth);
          EXPECT_NE(item, nullptr);
          // Stops the polling when the item is missing; the frame then stays open until the time
          // limit closes it.
          if (!item) return true;
          item->trigger();
          guitest::PostKey(&frame, Qt::Key_Shift);
          ++state;
          return false;
        }
        case 11: {
          QLabel* pane = frame.Pane(kPanePeriod);
          // The month has been closed once the pane shows April and the panel is active again. Any
          // earlier, the opening balances would still be those of March.
          if (!pane || pane->text() != QStringLiteral("Апрель 2004 г.") || !shown(panel)) return false;
          if (!moveTo(panel, kOpeningEntry)) return false;
          key(panel, Qt::Key_Return);
          // target still holds the row of 51 in the turnover sheet. Unless it is cleared, the next
          // state would skip its own search and walk to that row in another window.
          target = -1;
          ++state;
          return false;
        }
        case 12: {  // April's openings
          if (!shown(rests) || rests->GetRowCount() == 0) return false;
          if (target < 0) {
            target = RowWith(*rests, "N_COUNT", "51");
            rests->SetCurrentRow(0);
          }
          // Down to 51, so that the screen shows it.
          if (!moveTo(rests, target)) return false;
          const int row = target;
          opening51 = row < 0 ? "<no row>" : Shown(*rests, row, "Дебет");
          EXPECT_TRUE(Save(frame, "opening_balances.png"));
          done = true;
          frame.close();
          return true;
        }
        default:
          return true;
      }
    });
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  // rfind with position 0 finds a match only at the very start, so this checks how the caption
  // begins and leaves the rest free.
  EXPECT_EQ(plat::AnsiToUtf8(bankCaption).rfind("Расчетные счета", 0), 0u) << plat::AnsiToUtf8(bankCaption);
  EXPECT_EQ(bankClosing, "309400.00");
  EXPECT_EQ(fifth, "05.03.04");
  EXPECT_EQ(dayFooter, "Остаток: 183800.00");
  EXPECT_EQ(sheetTurnover, "1188074.08");
  EXPECT_EQ(sheetClosing, "525530.00");
  // The order counts too: the walk above pressed Enter on the second of these rows.
  EXPECT_EQ(pairs, (std::vector<std::string>{"Счет 62 138000.00", "Счет 66 200000.00", "Счет 75 100000.00"}));
  EXPECT_EQ(postings, (std::vector<std::string>{"103020003"}));
  // The same sum as March's last closing in bankClosing, so the balance was carried over
  // unchanged.
  EXPECT_EQ(opening51, "309400.00");
}

// "Касса" lists the days of 50 without asking for an account; the analytic
// sheet shows the plan's sections with their quantities, and Enter on the
// goods section goes into it.
TEST(GuiBalances, TheCashAndTheAnalyticSheetOpenFromThePanel) {
  std::string cashClosing, goods, kettleQuantity;
  std::vector<std::string> boxes;
  bool done = false;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    guitest::AcceptBoxes(&frame, &boxes);
    // Works like the test above, with target at -1 until the goods section has been looked up.
    Poll(&frame, [&, state = 0, target = -1, hands = Hands{frame}]() mutable {
      CTblWnd* panel = Window(1);
      CTblWnd* days = Window(34);
      CTblWnd* sheet = Window(40);
      if (!panel || !days || !sheet) return false;
      auto shown = [&](CWndBase* w) { return hands.Shown(w); };
      auto key = [&](CWndBase* w, int k) { hands.Key(w, k); };
      auto moveTo = [&](CTblWnd* w, int row) { return hands.MoveTo(w, row); };
      if (QApplication::activeModalWidget()) return false;
      switch (state) {
        case 0:
          if (!shown(panel) || !moveTo(panel, kCashEntry)) return false;
          key(panel, Qt::Key_Return);
          ++state;
          return false;
        case 1:
          if (!shown(days) || days->GetRowCount() == 0) return false;
          // Again the last row gives the month's closing, and the window goes back to the top for
          // the picture.
          cashClosing = Shown(*days, days->GetRowCount() - 1, "На конец дня");
          days->SetCurrentRow(0);
          EXPECT_TRUE(Save(frame, "daily_cash.png"));
          key(days, Qt::Key_Escape);
          ++state;
          return false;
        case 2:
          if (days->m_open || !shown(panel) || !moveTo(panel, kPlanSheetEntry)) return false;
          key(panel, Qt::Key_Return);
          ++state;
          return false;
        case 3:
          if (!shown(sheet) || sheet->GetRowCount() == 0) return false;
          if (target < 0) {
            target = RowWith(*sheet, "NODE", "0003");
            // Read before going in, because afterwards the same window lists what is inside the
            // section and this row is gone.
            goods = Shown(*sheet, target, "Сальдо кон. Д");
            sheet->SetCurrentRow(0);
          }
          if (!moveTo(sheet, target)) return false;
          key(sheet, Qt::Key_Return);
          ++state;
          return false;
        case 4: {
          // Window 40 stays open when Enter goes into the section, so being shown proves nothing
          // here; a level path that is no longer empty does.
          if (!shown(sheet) || sheet->m_levelPath.empty() || sheet->GetRowCount() == 0) return false;
          // Codes inside a section begin with the section's own: 0003 followed by 0001 gives
          // 00030001.
          const int kettle = RowWith(*sheet, "NODE", "00030001");
          kettleQuantity = kettle < 0 ? "<no row>" : Shown(*sheet, kettle, "Кол-во кон. Д");
          sheet->SetCurrentRow(0);
          EXPECT_TRUE(Save(frame, "analytic_sheet.png"));
          done = true;
          frame.close();
          return true;
        }
        default:
          return true;
      }
    });
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(cashClosing, "8230.00");
  EXPECT_EQ(goods, "31500.00");
  // Compared as displayed text, so the three decimals of a quantity are part of the check.
  EXPECT_EQ(kettleQuantity, "5.000");
}

}  // namespace
