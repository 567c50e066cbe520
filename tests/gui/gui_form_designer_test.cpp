// Designing a form in the running program: the administrator opens the
// chart of accounts, presses F12 for its forms list, goes into the chart's
// form with Enter and works in the form window: clicks a cell, drags the
// row's bottom border down, and chooses "Добавить ячейку" in the form's
// context menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "forms/BlankRow.h"
#include "forms/BlankWnd.h"
#include "gui/BlankViewWidget.h"
#include "gui/ChildFrame.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/QtText.h"
#include "gui/Shell.h"
#include "form_steps.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

using guitest::Active;
using guitest::FormViewOf;
using guitest::PostMouse;

namespace {

// Runs the whole program and works it through a list of steps, each returning false until the
// state it waits for is reached and true once it has done its part. Input is posted rather than
// sent, so the effect of one step is read at the start of the next. The steps fill local variables
// by reference, and the expectations compare them after RunProgram has returned. The context menu
// is worked by polls of its own, and the closing steps come last, when the added cell has been
// seen.
constexpr int kChart = 25;
constexpr int kFormsList = 17;
constexpr int kFormWindow = 18;

TEST(GuiFormDesigner, AFormOfTheFormsListIsEditedWithTheMouseAndTheContextMenu) {
  // These outlive the setup lambda on purpose: the steps capture them by reference and run after
  // it has returned.
  std::vector<std::string> boxes;
  std::string formCode, listCode;
  bool listShown = false, viewMade = false, editable = false, popupShown = false;
  int clickedRow = -1, clickedCell = -1, heightBefore = 0, heightAfter = 0;
  int cellsBefore = 0, cellsAfter = 0;
  bool added = false;
  gui::CBlankViewWidget* view = nullptr;
  CBlankWnd* form = nullptr;
  CTblWnd* chart = nullptr;
  CTblWnd* list = nullptr;
  QPoint cellPoint, borderFrom;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
    list = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kFormsList));
    form = dynamic_cast<CBlankWnd*>(g_pSystemApp->GetWindow(kFormWindow));
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(form, nullptr);
    guitest::EndRunIn30Seconds(frame);
    // Collects the text of the boxes met on the way, so that the last expectation can show that
    // only the offer to save appeared.
    guitest::AcceptBoxes(&frame, &boxes);
    std::vector<std::function<bool()>> steps = guitest::ChartFormsListSteps(frame, chart);
    steps.insert(
        steps.end(),
        {[&] {
           // False means not yet: the step is tried again until the list is the active window.
           if (!guitest::ShownActive(frame, list)) return false;
           listShown = true;
           const int row = guitest::RowOf(*list, "T1");
           // Without the row, later steps would wait for a form that never opens, so the failure
           // is recorded and the program closed. True keeps this step from running again.
           if (row < 0) {
             ADD_FAILURE() << "the form is not listed";
             frame.close();
             return true;
           }
           list->SetCurrentRow(row);
           listCode = plat::AnsiToUtf8(std::string(plat::Trim(list->m_pTable->GetFieldStringByName("CODE"))));
           // Enter edits the form's name here: the keypad's plus goes in.
           guitest::PostKey(guitest::GridOf(frame, list), Qt::Key_Plus, Qt::KeypadModifier);
           return true;
         },
         [&] {
           if (!Active(form)) return false;
           view = FormViewOf(frame, form);
           // The form can be active before its view is found, so this is a reason to wait and not
           // a failure.
           if (!view) return false;
           viewMade = form->m_pView != nullptr;
           formCode = plat::AnsiToUtf8(std::string(plat::Trim(form->m_code)));
           editable = !form->m_readOnly;
           CBlankView& v = view->View();
           // CellRect counts from the start of the form, while mouse events count from the
           // viewport's corner, so the scroll positions are subtracted. With r.left 100 and sx 30,
           // the click lands at x 75, inside the cell, and the border is taken at x 60, left of
           // the cell and level with the row's bottom.
           const plat::Rect r = v.CellRect(0, 0);
           const int sx = view->horizontalScrollBar()->value();
           const int sy = view->verticalScrollBar()->value();
           cellPoint = QPoint(r.left + 5 - sx, (r.top + r.bottom) / 2 - sy);
           borderFrom = QPoint(r.left - 10 - sx, r.bottom - sy);
           // Read before any mouse event is posted, so it is the height the drag starts from.
           heightBefore = form->m_rows.front().m_height;
           PostMouse(view->viewport(), QEvent::MouseButtonPress, cellPoint, Qt::LeftButton);
           PostMouse(view->viewport(), QEvent::MouseButtonRelease, cellPoint, Qt::NoButton);
           return true;
         },
         [&] {
           // The click was only posted in the previous step; its result can be read now.
           clickedRow = form->m_curRow;
           clickedCell = form->m_curCol;
           // Makes sure the drag starts on the row's border; otherwise a missed border would show
           // up only as an unchanged height.
           const CBlankHit hit = view->View().HitTest(borderFrom.x(), borderFrom.y());
           EXPECT_EQ(hit.kind, 6) << "no row border at " << borderFrom.x() << "," << borderFrom.y();
           const QPoint to = borderFrom + QPoint(0, 40);
           PostMouse(view->viewport(), QEvent::MouseButtonPress, borderFrom, Qt::LeftButton);
           // The drag goes through a halfway point, 20 pixels and then 40, with the left button
           // held as in a real drag.
           PostMouse(view->viewport(), QEvent::MouseMove, borderFrom + QPoint(0, 20), Qt::LeftButton);
           PostMouse(view->viewport(), QEvent::MouseMove, to, Qt::LeftButton);
           PostMouse(view->viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton);
           return true;
         },
         [&] {
           heightAfter = form->m_rows.front().m_height;
           // Counted before the menu opens; both the inner poll and the last check compare with
           // this number.
           cellsBefore = static_cast<int>(form->m_rows.front().m_cells.size());
           QCoreApplication::processEvents();
           EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/form_view.png")));
           // The poll is set up before the menu is asked for, because the menu's own loop then
           // holds the program and only a poll can reach it.
           guitest::Poll(&frame, [&] {
           auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
           if (!menu) return false;
           popupShown = true;
           QAction* add = nullptr;
           // The caption is compared without its mnemonic mark and without the shortcut after the
           // tab, so "&Добавить ячейку\tIns" would match as "Добавить ячейку".
           for (QAction* a : menu->actions())
             if (a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) ==
                 QStringLiteral("Добавить ячейку"))
               add = a;
           QCoreApplication::processEvents();
           EXPECT_TRUE(guitest::WithDialog(frame, *menu).save(QStringLiteral(TESK_BUILD_DIR "/form_menu.png")));
           // The menu has to be closed here, or its loop would go on waiting for a choice.
           if (!add) {
             ADD_FAILURE() << "no item to add a cell";
             menu->close();
             return true;
           }
           EXPECT_TRUE(add->isEnabled());
           // Return triggers the active item, so the item is made active first.
           menu->setActiveAction(add);
           guitest::PostKey(menu, Qt::Key_Return);
           // The command takes effect after the key is handled, so a second poll waits until the
           // cell count differs and no popup is left, and only then takes the picture.
           guitest::Poll(&frame, [&] {
             cellsAfter = static_cast<int>(form->m_rows.front().m_cells.size());
             if (cellsAfter == cellsBefore || QApplication::activePopupWidget()) return false;
             QCoreApplication::processEvents();
             EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/form_view_added.png")));
             added = true;
             return true;
           });
           return true;
         });
           // Posted: the menu's own loop must not run inside this step.
           QCoreApplication::postEvent(
               view->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, cellPoint,
                                                       view->viewport()->mapToGlobal(cellPoint)));
           return true;
         },
         [&] {
           // Holds back the closing until the inner poll has seen the new cell.
           if (!added) return false;
           // The forms list runs its own loop: the form and the list close first.
           gui::ShellHost()->ActiveChild()->close();
           return true;
         }});
    // Appended after the test's own steps, since they deal with the windows that the last of those
    // begins to close.
    const auto closing = guitest::FormsListClosingSteps(frame, form, list);
    steps.insert(steps.end(), closing.begin(), closing.end());
    guitest::RunSteps(frame, std::move(steps));
  });
  EXPECT_TRUE(listShown);
  EXPECT_EQ(listCode, "T1");
  EXPECT_TRUE(viewMade);
  EXPECT_EQ(formCode, "T1");
  EXPECT_TRUE(editable);
  EXPECT_EQ(clickedRow, 0);
  EXPECT_EQ(clickedCell, 0);
  // The drag is measured in pixels and the height in the form's units, so only growth is asked
  // for, not an exact value.
  EXPECT_GT(heightAfter, heightBefore);
  EXPECT_TRUE(popupShown);
  EXPECT_EQ(cellsAfter, cellsBefore + 1);
  // Closing the changed form offers to save it; nothing else is said.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Бланк был изменен и не записан\n Записать?"}));
}

}  // namespace
