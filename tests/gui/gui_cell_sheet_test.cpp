// The cell parameters sheet in the running program: the administrator opens
// the chart's form from its forms list, clicks a cell, chooses "Параметры
// ячейки…" in the form's context menu and changes the cell's border and fill
// page by page; then selects three cells with Shift and centres them all.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include "app/SystemApp.h"
#include "forms/BlankRow.h"
#include "forms/BlankWnd.h"
#include "gui/BlankViewWidget.h"
#include "gui/FormDialogs.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/Shell.h"
#include "form_steps.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "wnd/TblWnd.h"

using guitest::Active;
using guitest::FormViewOf;

namespace {

// Changes form cells through the parameters sheet using mouse and key events, as a user would. The
// test hands RunSteps a list of steps; each returns false until the program has reached the state
// it needs, then acts and returns true. The context menu and the modal sheet run their own event
// loops, so OpenSheet sets up polling before it asks for the menu, and the sheet is worked from a
// callback. Each callback sets a done flag that the following step waits for. Results are gathered
// in locals and mostly compared after the program has ended.
constexpr int kChart = 25;
constexpr int kFormsList = 17;
constexpr int kFormWindow = 18;

// A point inside the form's cell (row, cell) in the view's viewport.
QPoint CellPoint(gui::CBlankViewWidget* view, int row, int cell) {
  // CellRect does not account for scrolling, so the scroll bar values are subtracted. With a cell
  // from 20 to 40 and the view scrolled down by 10, y is 30 - 10 = 20.
  const plat::Rect r = view->View().CellRect(row, cell);
  return QPoint(r.left + 5 - view->horizontalScrollBar()->value(),
                (r.top + r.bottom) / 2 - view->verticalScrollBar()->value());
}

// A click on the form's cell (row, cell), with Shift held when shift.
void ClickCell(gui::CBlankViewWidget* view, int row, int cell, bool shift) {
  const QPointF at(CellPoint(view, row, cell));
  const QPointF global = view->viewport()->mapToGlobal(at);
  const Qt::KeyboardModifiers keys = shift ? Qt::ShiftModifier : Qt::NoModifier;
  // Qt reports the buttons held after the event, so the release carries NoButton. Posted events
  // belong to the queue and are handled later, so callers wait for the form's state to change.
  for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                      std::pair{QEvent::MouseButtonRelease, Qt::NoButton}})
    QCoreApplication::postEvent(view->viewport(),
                                new QMouseEvent(type, at, global, Qt::LeftButton, buttons, keys));
}

// The form's context menu at its current cell; once it shows, its item
// "Параметры ячейки…", then, once the sheet shows, sheetShown.
void OpenSheet(gui::CMFrame& frame, gui::CBlankViewWidget* view, bool* menuShown,
               std::function<void(gui::CCellParamSheetView&)> sheetShown) {
  // Started before the menu is requested. The pointer and the callback are captured by value
  // because OpenSheet returns before the menu appears.
  guitest::Poll(&frame, [&frame, menuShown, sheetShown] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    // The mnemonic ampersand and anything after a tab, where a shortcut stands, are cut off before
    // comparing.
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
      if (a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) ==
          QStringLiteral("Параметры ячейки…"))
        item = a;
    // Without the item the menu is closed and polling ends, so sheetShown never runs and the
    // caller's done flag stays false.
    if (!item) {
      ADD_FAILURE() << "no item for the cell parameters";
      menu->close();
      return true;
    }
    *menuShown = item->isEnabled();
    menu->setActiveAction(item);
    guitest::PostKey(menu, Qt::Key_Return);
    // The Return key is only posted, so this second poll is in place before the item opens the
    // modal sheet.
    guitest::Poll(&frame, [sheetShown] {
      auto* sheet = dynamic_cast<gui::CCellParamSheetView*>(QApplication::activeModalWidget());
      if (!sheet || !sheet->isVisible()) return false;
      QCoreApplication::processEvents();
      sheetShown(*sheet);
      return true;
    });
    return true;
  });
  // The menu is requested over cell (0, 0) whatever the current cell is; both uses in the test
  // have that cell among the clicked ones.
  const QPoint at = CellPoint(view, 0, 0);
  QCoreApplication::postEvent(view->viewport(),
                              new QContextMenuEvent(QContextMenuEvent::Mouse, at,
                                                    view->viewport()->mapToGlobal(at)));
}

// A click on tab index of the sheet, as the mouse gives it.
void ClickTab(gui::CCellParamSheetView& sheet, int index) {
  QTabBar* bar = sheet.Tabs()->tabBar();
  const QPoint at = bar->tabRect(index).center();
  // Sent rather than posted, so the page has been switched by the time the caller looks for
  // widgets on it.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, QPointF(at), bar->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
  }
  QCoreApplication::processEvents();
}

// Sends presses without releases. Each is handled before the call returns, so the widget's new
// state can be read at once.
void Keys(QWidget* to, int key, int times) {
  to->setFocus();
  for (int i = 0; i < times; ++i) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
  }
}

QStringList TabTexts(const gui::CCellParamSheetView& sheet) {
  QStringList texts;
  for (int i = 0; i < sheet.Tabs()->count(); ++i) texts << sheet.Tabs()->tabText(i);
  return texts;
}

// Matches the whole caption exactly and gives null when no button has it, so callers test the
// result before clicking.
QPushButton* ButtonOf(QWidget& dialog, const QString& text) {
  for (auto* b : dialog.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Pending events are handled first so that the picture shows the latest clicks. The result is
// false when the file could not be written.
bool Save(gui::CMFrame& frame, QWidget& sheet, const char* name) {
  QCoreApplication::processEvents();
  return guitest::WithDialog(frame, sheet).save(QStringLiteral(TESK_BUILD_DIR "/") +
                                                 QString::fromLatin1(name));
}

TEST(GuiCellSheet, TheDesignerChangesACellAndAGroupInTheSheet) {
  std::vector<std::string> boxes;
  QStringList oneTabs, groupTabs;
  bool oneMenu = false, groupMenu = false, oneDone = false, groupDone = false;
  bool groupTicked = false;
  std::uint32_t backShown = 0;
  gui::CBlankViewWidget* view = nullptr;
  CBlankWnd* form = nullptr;
  CTblWnd* chart = nullptr;
  CTblWnd* list = nullptr;
  CBlankCell before;
  std::vector<CBlankCell> after;
  std::vector<int> groupAligns;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
    list = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kFormsList));
    form = dynamic_cast<CBlankWnd*>(g_pSystemApp->GetWindow(kFormWindow));
    // This leaves only the lambda, not the test; the checks after the run then fail on the values
    // never filled in.
    ASSERT_TRUE(chart && list && form);
    guitest::EndRunIn30Seconds(frame);
    guitest::AcceptBoxes(&frame, &boxes);
    std::vector<std::function<bool()>> steps = guitest::ChartFormsListSteps(frame, chart);
    steps.insert(
        steps.end(),
        {guitest::EnterListedForm(frame, list, "2501"),
         [&] {
           // view is set here and used by the later steps, so this step repeats until the form is
           // active and its view exists.
           if (!Active(form) || !(view = FormViewOf(frame, form))) return false;
           before = form->m_rows[0].m_cells[0];
           ClickCell(view, 0, 0, false);
           return true;
         },
         [&] {
           if (form->m_curRow != 0 || form->m_curCol != 0) return false;
           OpenSheet(frame, view, &oneMenu, [&](gui::CCellParamSheetView& sheet) {
             oneTabs = TabTexts(sheet);
             EXPECT_TRUE(Save(frame, sheet, "cell_params.png"));
             // Tabs count from 0: for a single cell, 2 is the border page and 3 the fill page.
             ClickTab(sheet, 2);
             if (auto* around = sheet.findChild<QCheckBox*>(QStringLiteral("box1048")))
               around->click();
             EXPECT_TRUE(Save(frame, sheet, "cell_border.png"));
             ClickTab(sheet, 3);
             auto* back = sheet.findChild<QComboBox*>(QStringLiteral("backColor"));
             auto* pattern = sheet.findChild<QComboBox*>(QStringLiteral("pattern"));
             if (back && pattern) {
               Keys(back, Qt::Key_Up, 4);
               Keys(pattern, Qt::Key_Down, 3);
               // The chosen colour is read from the list instead of being written into the test,
               // and compared with the cell afterwards.
               backShown = back->currentData().toUInt();
             }
             EXPECT_TRUE(Save(frame, sheet, "cell_fill.png"));
             if (QPushButton* ok = ButtonOf(sheet, QStringLiteral("OK"))) ok->click();
             // Set only if OK really closed the sheet; otherwise the next step keeps waiting.
             oneDone = !sheet.isVisible();
           });
           return true;
         },
         [&] {
           if (!oneDone) return false;
           // A copy of the cell, so the group change that follows cannot alter what is checked for
           // the first one.
           after = {form->m_rows[0].m_cells[0]};
           EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/cell_changed.png")));
           // Three cells: a click, then two more with Shift.
           ClickCell(view, 0, 1, false);
           ClickCell(view, 0, 0, true);
           ClickCell(view, 1, 0, true);
           return true;
         },
         [&] {
           std::vector<CBlankCell*> selected;
           // The clicks were posted, so the step waits until all three cells are counted and
           // listed as selected.
           if (form->m_selectedCells < 3 || form->GetSelectedCells(selected) != 3) return false;
           OpenSheet(frame, view, &groupMenu, [&](gui::CCellParamSheetView& sheet) {
             groupTabs = TabTexts(sheet);
             // The alignment page comes first for a group, so no tab has to be clicked. The box
             // starts unticked, and one click must leave it ticked.
             auto* horizontal = sheet.findChild<QCheckBox*>(QStringLiteral("box1095"));
             if (horizontal) {
               horizontal->click();
               groupTicked = horizontal->isChecked();
             }
             for (auto* radio : sheet.findChildren<QRadioButton*>())
               if (radio->text() == QStringLiteral("По центру")) {
                 radio->click();  // the horizontal group comes first
                 break;
               }
             EXPECT_TRUE(Save(frame, sheet, "cell_group.png"));
             if (QPushButton* ok = ButtonOf(sheet, QStringLiteral("OK"))) ok->click();
             groupDone = !sheet.isVisible();
           });
           return true;
         },
         [&] {
           if (!groupDone) return false;
           std::vector<CBlankCell*> selected;
           // The selection outlives the sheet, so the same three cells are read back here.
           form->GetSelectedCells(selected);
           for (const CBlankCell* c : selected) groupAligns.push_back(c->m_hAlign);
           EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/cell_group_changed.png")));
           // The form has unsaved changes, so closing it brings up the question about saving,
           // which AcceptBoxes answers and records in boxes.
           gui::ShellHost()->ActiveChild()->close();
           return true;
         }});
    const auto closing = guitest::FormsListClosingSteps(frame, form, list);
    steps.insert(steps.end(), closing.begin(), closing.end());
    guitest::RunSteps(frame, std::move(steps));
  });
  EXPECT_TRUE(oneMenu);
  EXPECT_EQ(oneTabs, (QStringList{QStringLiteral("Параметры"), QStringLiteral("Выравнивание"),
                                  QStringLiteral("Рамка"), QStringLiteral("Заливка")}));
  // Stops here when the first sheet was never finished, since after[0] would not exist.
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(before.m_borders, 0);
  EXPECT_EQ(after[0].m_borders, 15);
  EXPECT_EQ(after[0].m_pattern, 3);
  // Without this check the next one could pass even if the Up keys had changed nothing.
  EXPECT_NE(backShown, before.m_bkColor);
  EXPECT_EQ(after[0].m_bkColor, backShown);
  EXPECT_EQ(after[0].m_formula, before.m_formula);
  EXPECT_TRUE(groupMenu);
  // For a group the parameters page moves from first to last, so the tab indexes used for one cell
  // do not fit here.
  EXPECT_EQ(groupTabs, (QStringList{QStringLiteral("Выравнивание"), QStringLiteral("Рамка"),
                                    QStringLiteral("Заливка"), QStringLiteral("Параметры")}));
  EXPECT_TRUE(groupTicked);
  EXPECT_EQ(groupAligns, (std::vector<int>{2, 2, 2}));
  // The exact list also shows that no other box came up during the run.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Бланк был изменен и не записан\n Записать?"}));
}

}  // namespace
