// The menu bar in the running program, as a new user meets it: Окно →
// Колонки in the chart of accounts lists the chart's columns, and in the
// text editor the window's font and colours and Файл → Выход can be chosen,
// and Выход ends the program through the editor's question.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include "app/SystemApp.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/QtText.h"
#include "gui/Shell.h"
#include "gui/TxtView.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"
#include "wnd/TextWnd.h"

using namespace plat::literals;

namespace {

// The first four are window numbers for GetWindow, the next two are menu commands for MenuItem,
// and the last is a message number for LoadTemplate.
constexpr int kPanel = 1;
constexpr int kEditor = 7;
constexpr int kColumnList = 20;
constexpr int kChart = 25;
constexpr int kCmdColumns = 33038;
constexpr int kCmdExit = 33010;
constexpr int kMsgSaveText = 762;

using guitest::GridOf;
using guitest::MenuItem;

// The open flag alone is not enough, since a window stays open while another covers it. The
// separate test of ActiveChild keeps two null pointers from comparing as equal.
bool Active(CWndBase* w) {
  gui::CQtFrameHost* host = gui::ShellHost();
  return host && w->m_open && host->ActiveChild() && host->ActiveChild() == host->Child(w->m_frame);
}

// The headings that the column list holds, one a listed column (UTF-8).
std::vector<std::string> ListedHeadings(CTblWnd& list) {
  constexpr int kHeadingColumn = 2;
  std::vector<std::string> out;
  for (int row = 0; row < list.GetRowCount(); ++row) {
    // GetColumnValue reads from the current row, so the row has to be moved before each read.
    list.SetCurrentRow(row);
    CValue heading;
    list.GetColumnValue(heading, kHeadingColumn);
    out.push_back(plat::AnsiToUtf8(plat::Trim(heading.Deref().String())));
  }
  // Puts the list back on its first row, which the picture taken afterwards shows.
  list.SetCurrentRow(0);
  return out;
}

// The drop-down of the menu bar that holds item, opened as a click on the
// bar opens it: its items are brought up to date on the way.
QMenu* OpenMenuOf(gui::CMFrame& frame, QAction* item) {
  for (QAction* top : frame.menuBar()->actions())
    if (top->menu() && top->menu()->actions().contains(item)) {
      // Opens the drop-down and returns without waiting for it to close, so the caller looks at
      // the open menu in a later step.
      frame.menuBar()->setActiveAction(top);
      return top->menu();
    }
  return nullptr;
}

TEST(GuiMenus, ColumnsInTheChartListsTheChartsColumns) {
  // The results live outside the run and are checked after it. An ASSERT inside the body leaves
  // only the body, so a run cut short shows up here as done still false.
  std::vector<std::string> headings;
  int listed = -1;
  bool done = false;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    // Ends the run if a step waits for something that never comes.
    guitest::EndRunIn30Seconds(frame);
    auto* panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kPanel));
    auto* chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
    auto* list = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kColumnList));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(list, nullptr);
    QAction* columns = MenuItem(frame.menuBar(), kCmdColumns);
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0),
              QStringLiteral("Колонки"));
    // The steps go on after the body has returned, so its local pointers are captured by copy. The
    // state lives in the lambda itself; returning false asks for another call and true ends the
    // polling.
    guitest::Poll(&frame, [&, panel, chart, list, columns, state = 0]() mutable {
      switch (state) {
        case 0:
          if (!Active(panel) || !GridOf(frame, panel)) return false;
          panel->SetCurrentRow(1);  // the chart of accounts
          guitest::PostKey(GridOf(frame, panel), Qt::Key_Return, QStringLiteral("\r"));
          ++state;
          return false;
        case 1:
          if (!Active(chart) || chart->GetRowCount() == 0) return false;
          columns->trigger();
          ++state;
          return false;
        case 2: {
          // The list must be open, in its modal run, in front and filled; reading at an earlier
          // stage could give too few headings.
          if (!list->m_open || !list->m_modalRun || !Active(list) || list->GetRowCount() == 0)
            return false;
          listed = list->GetRowCount();
          headings = ListedHeadings(*list);
          QCoreApplication::processEvents();
          EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/columns_list.png")));
          guitest::PostKey(GridOf(frame, list), Qt::Key_Escape);
          ++state;
          return false;
        }
        case 3:
          // Waits until the list is gone and the chart is in front again, so done also proves that
          // Esc led back to the chart.
          if (list->m_open || !Active(chart)) return false;
          done = true;
          frame.close();
          return true;
        default:
          return true;
      }
    });
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(listed, 8);
  EXPECT_EQ(headings, (std::vector<std::string>{"Счет", "Номер", "Тип", "Наименование", "Аналитика",
                                                "Замена Д", "Замена К", "Заменять"}));
}

TEST(GuiMenus, ExitCanBeChosenInTheTextEditorAndEndsThroughItsQuestion) {
  // Each flag starts as the opposite of the expected value, so one that no step writes fails its
  // check.
  bool exitEnabled = false, printEnabled = true;
  bool fontEnabled = false, coloursEnabled = false, columnsEnabled = true;
  std::string question;
  std::string kept;
  bool asked = false;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    guitest::EndRunIn30Seconds(frame);
    CWndBase* panel = g_pSystemApp->GetWindow(kPanel);
    auto* editor = dynamic_cast<CTextWnd*>(g_pSystemApp->GetWindow(kEditor));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(editor, nullptr);
    QAction* exit = MenuItem(frame.menuBar(), kCmdExit);
    QAction* print = MenuItem(frame.menuBar(), 33039);
    QAction* font = MenuItem(frame.menuBar(), 33027);
    QAction* colours = MenuItem(frame.menuBar(), 33028);
    QAction* columns = MenuItem(frame.menuBar(), kCmdColumns);
    for (QAction* a : {exit, print, font, colours, columns}) ASSERT_NE(a, nullptr);
    guitest::Poll(&frame, [&, panel, editor, exit, print, font, colours, columns,
                           state = 0]() mutable {
      gui::CTxtView* view = nullptr;
      // Looked up anew at each step, because the editor's view may not exist until the window
      // opens; view stays null until then.
      for (gui::CTxtView* v : frame.findChildren<gui::CTxtView*>())
        if (editor->Editor() == v) view = v;
      switch (state) {
        case 0:
          if (!Active(panel) || !GridOf(frame, panel)) return false;
          panel->SetCurrentRow(0);  // the text editor
          guitest::PostKey(GridOf(frame, panel), Qt::Key_Return, QStringLiteral("\r"));
          ++state;
          return false;
        case 1:
          if (!Active(editor) || !view || !view->isVisible()) return false;
          view->setFocus();
          // One key event carries all three letters: the editor inserts the event's text, not the
          // key's name.
          guitest::PostKey(view, Qt::Key_A, QStringLiteral("Акт"));
          ++state;
          return false;
        // The even states open a menu and the odd ones read it: 2 opens the one with the font for
        // 3, and 4 opens the one with the exit for 5. Waiting for no active popup keeps 4 from
        // starting before the first menu has closed.
        case 2:
        case 4: {
          // Окно, then Файл, opened as a click on the bar opens them.
          if (view->toPlainText() != QStringLiteral("Акт") || QApplication::activePopupWidget())
            return false;
          if (!OpenMenuOf(frame, state == 2 ? font : exit)) {
            // An ASSERT returns nothing and cannot stand in a lambda that returns bool, so the
            // failure is added by hand and the run closed.
            ADD_FAILURE() << "no menu holds " << (state == 2 ? "the font" : "Выход");
            frame.close();
            return true;
          }
          ++state;
          return false;
        }
        case 3: {
          QMenu* window = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          if (!window || !window->actions().contains(font)) return false;
          // Read while the menu is open, since opening it is what brings the enabled states up to
          // date.
          fontEnabled = font->isEnabled();
          coloursEnabled = colours->isEnabled();
          columnsEnabled = columns->isEnabled();
          window->close();
          ++state;
          return false;
        }
        case 5: {
          QMenu* file = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          if (!file || !file->actions().contains(exit)) return false;
          exitEnabled = exit->isEnabled();
          printEnabled = print->isEnabled();
          // The drop-down is a window of its own: drawn over the frame.
          QCoreApplication::processEvents();
          QPixmap shot = frame.grab();
          {
            // The inner block ends the painter before the pixmap is saved.
            QPainter painter(&shot);
            painter.drawPixmap(frame.mapFromGlobal(file->pos()), file->grab());
          }
          EXPECT_TRUE(shot.save(QStringLiteral(TESK_BUILD_DIR "/text_file_menu.png")));
          file->close();
          // A disabled action ignores trigger, so an exit greyed out here would bring no question
          // and leave asked false.
          exit->trigger();
          ++state;
          return false;
        }
        case 6: {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (!box) return false;
          question = gui::FromQt(box->text());
          asked = true;
          // Chosen by role, so the button's caption does not matter.
          for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::YesRole) b->click();
          ++state;
          return false;
        }
        // This step neither closes the frame nor ends the polling: the exit command itself must
        // end the program. The text is read again at each call, so kept holds the last value seen
        // before the end, whenever Yes stores it.
        default:
          // The program ends; until then the text is what Yes kept.
          if (editor->m_text.Deref().IsText()) kept = editor->m_text.String();
          return false;
      }
    });
  });
  EXPECT_TRUE(exitEnabled);
  EXPECT_FALSE(printEnabled);  // printing stays the table windows'
  EXPECT_TRUE(fontEnabled);
  EXPECT_TRUE(coloursEnabled);
  EXPECT_FALSE(columnsEnabled);
  EXPECT_TRUE(asked);
  // Both sides are in the program's own code page, so unlike the headings they are compared
  // without a conversion to UTF-8. The template is filled with the window's title.
  EXPECT_EQ(question, plat::LoadTemplate(kMsgSaveText, {std::string("Текст"_w)}));
  EXPECT_EQ(kept, std::string("Акт"_w));
}

}  // namespace
