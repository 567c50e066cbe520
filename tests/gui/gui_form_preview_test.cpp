// The print options and the preview in the running program. In the chart of
// accounts the toolbar's "Параметры печати" opens the dialog. The chart's
// list form, opened in its window from the chart's forms list, is previewed:
// its page shows in the main window with the preview's own toolbar in place
// of the bars, "Следующая" turns to the second page, the right button opens
// the preview's menu, whose "Границы полей" draws the margins, and Esc gives
// the form window back. Previewed straight from the chart's menu, the list
// form's window is opened for the preview only and goes with it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include "app/SystemApp.h"
#include "forms/BlankWnd.h"
#include "forms/PrintPreview.h"
#include "gui/GridWidget.h"
#include "form_steps.h"
#include "gui/MFrame.h"
#include "gui_app.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kChart = 25;
constexpr int kFormsList = 17;
constexpr int kFormWindow = 18;
constexpr int kCmdPrintParams = 33042;
constexpr int kCmdFormPreview = 33040;

// Toolbar actions carry their command number in data(). An action without one reads as 0 and so
// can't match the non-zero commands asked for here. Null means that no button has the command.
QAction* ToolAction(gui::CMFrame& frame, int command) {
  for (QAction* a : frame.ToolBar()->actions())
    if (a->data().toInt() == command) return a;
  return nullptr;
}

// Saves the main window with what shows over it.
bool Save(gui::CMFrame& frame, QWidget* over, const char* name) {
  const QString path = QStringLiteral(TESK_BUILD_DIR "/") + QString::fromLatin1(name);
  return (over ? guitest::WithDialog(frame, *over) : frame.grab().toImage()).save(path);
}

// findChild also finds hidden widgets, so a preview window that exists but isn't on the screen
// counts as absent. The steps below use the null to answer "not yet".
QWidget* PreviewWnd(gui::CMFrame& frame) {
  auto* wnd = frame.findChild<QWidget*>(QStringLiteral("preview"));
  return wnd && wnd->isVisible() ? wnd : nullptr;
}

// The right button over the page, as the user clicks it.
void RightClickPage(QWidget* wnd) {
  auto* page = wnd->findChild<QWidget*>(QStringLiteral("previewPage"));
  if (!page) return;
  const QPoint at = page->rect().center();
  // The event is posted, not sent: the handler opens a menu, and the step that calls this must be
  // able to return first. The event queue owns the event and deletes it, so it has to come from
  // new.
  QCoreApplication::postEvent(
      page, new QContextMenuEvent(QContextMenuEvent::Mouse, at, page->mapToGlobal(at)));
}

bool BarsShown(gui::CMFrame& frame) {
  return frame.menuBar()->isVisible() && frame.ToolBar()->isVisible() &&
         frame.MdiArea()->isVisible();
}

TEST(GuiFormPreview, AFormOpenedFromTheFormsListIsPreviewedPagedAndGivenBackWithEsc) {
  // The steps capture these by reference, so they are declared outside the callback and can still
  // be read by the checks after RunProgram. Each starts at a value that fails its check, so a step
  // that is never reached shows up as a failure.
  std::vector<std::string> boxes;
  bool optionsShown = false, menuShown = false, barsHidden = false, formBack = false;
  bool barsBack = false, guidesOn = false;
  int pageAfterNext = 0;
  CTblWnd* chart = nullptr;
  CTblWnd* list = nullptr;
  CBlankWnd* form = nullptr;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    // The cast gives null both for a missing window and for one of another type. ASSERT_NE leaves
    // only this callback; the checks at the end of the test still run.
    chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
    list = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kFormsList));
    form = dynamic_cast<CBlankWnd*>(g_pSystemApp->GetWindow(kFormWindow));
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(form, nullptr);
    guitest::EndRunIn30Seconds(frame);
    guitest::AcceptBoxes(&frame, &boxes);
    std::vector<std::function<bool()>> steps{
        [&] { return guitest::OpenPanelEntry(frame, 1); },
        [&] {
          // A step that isn't ready returns false and does nothing, so it can be tried again.
          // Being active is not enough here: the chart must also have at least 5 rows loaded.
          if (!guitest::ShownActive(frame, chart) || chart->GetRowCount() < 5) return false;
          // The watcher is set up before the button is triggered. A modal dialog holds up
          // trigger() until it closes, so nothing placed after that call could reject it.
          guitest::Poll(&frame, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return false;
            optionsShown = true;
            EXPECT_TRUE(Save(frame, dialog, "print_params.png"));
            dialog->reject();
            return true;
          });
          QAction* options = ToolAction(frame, kCmdPrintParams);
          EXPECT_NE(options, nullptr);
          if (options) options->trigger();
          return true;
        },
        [&] {
          // The key goes out only after the dialog has been seen and rejected; otherwise the modal
          // dialog would keep it from the grid.
          if (!optionsShown) return false;
          guitest::PostKey(guitest::GridOf(frame, chart), Qt::Key_F12);
          return true;
        },
        guitest::EnterListedForm(frame, list, "2501"),
        [&] {
          if (!guitest::Active(form)) return false;
          // As the form's own menu sends it.
          plat::FrameHost().PostCommand(form->m_frame, kCmdFormPreview);
          return true;
        },
        [&] {
          QWidget* wnd = PreviewWnd(frame);
          if (!CMyPrev::Running() || !wnd) return false;
          // All three must be hidden. Writing !BarsShown(frame) would be weaker, since it already
          // holds when just one of them is gone.
          barsHidden = !frame.menuBar()->isVisible() && !frame.ToolBar()->isVisible() &&
                       !frame.MdiArea()->isVisible();
          // A missing action isn't reported here; the page then doesn't turn and the check for
          // page 2 fails. The page is read straight after trigger(), so the turn has to be
          // finished when that call returns.
          if (auto* next = wnd->findChild<QAction*>(QStringLiteral("preview58114")))
            next->trigger();
          pageAfterNext = CMyPrev::Running()->CurrentPage();
          // Set up before the right click, like the dialog's watcher, so that it is already
          // waiting when the popup opens.
          guitest::Poll(&frame, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return false;
            menuShown = true;
            EXPECT_TRUE(Save(frame, menu, "preview_menu.png"));
            // Return chooses the highlighted item, so the guides' item is made active first. If no
            // item has that command, the guides stay off and the next step never passes.
            for (QAction* a : menu->actions())
              if (a->data().toInt() == CMyPrev::kCmdPageGuides) menu->setActiveAction(a);
            guitest::PostKey(menu, Qt::Key_Return);
            return true;
          });
          RightClickPage(wnd);
          return true;
        },
        [&] {
          // Once the menu's choice has reached the preview.
          QWidget* wnd = PreviewWnd(frame);
          const CBlankView* view = CMyPrev::Running() ? CMyPrev::Running()->View() : nullptr;
          // Waiting for the popup to be gone matters as much as the guides: an open menu would
          // show in the picture and take the Esc meant for the preview.
          if (!wnd || !view || !view->m_pageGuides || QApplication::activePopupWidget())
            return false;
          guidesOn = true;
          QApplication::processEvents();
          EXPECT_TRUE(Save(frame, nullptr, "print_preview.png"));
          guitest::PostKey(wnd, Qt::Key_Escape);
          return true;
        },
        [&] {
          // Both conditions are needed: the preview object must be gone and the form active again
          // before the bars are looked at.
          if (CMyPrev::Running() || !guitest::Active(form)) return false;
          formBack = true;
          barsBack = BarsShown(frame);
          // The form was just found active, so the active child closed here is the form's window.
          gui::ShellHost()->ActiveChild()->close();
          return true;
        }};
    // These go after the test's own steps, because they close what is left once the form's window
    // has been told to close.
    for (auto& step : guitest::FormsListClosingSteps(frame, form, list)) steps.push_back(step);
    guitest::RunSteps(frame, std::move(steps));
  });
  // The message is built only when the check fails, so front() isn't called on an empty list.
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_TRUE(optionsShown);
  EXPECT_TRUE(barsHidden);
  EXPECT_EQ(pageAfterNext, 2);  // the chart fills more than one page
  EXPECT_TRUE(menuShown);
  EXPECT_TRUE(guidesOn);
  EXPECT_TRUE(formBack);
  EXPECT_TRUE(barsBack);
}

// Here the form's window is never opened by hand. The preview command goes to the chart itself,
// and the test checks that after Esc the chart is active and the form's window is closed.
TEST(GuiFormPreview, TheChartPreviewedFromItsMenuOpensItsListFormForThePreviewOnly) {
  std::vector<std::string> boxes;
  bool previewShown = false, formGone = false, barsBack = false;
  int pageAfterNext = 0;
  CTblWnd* chart = nullptr;
  CWndBase* form = nullptr;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
    form = g_pSystemApp->GetWindow(kFormWindow);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(form, nullptr);
    guitest::EndRunIn30Seconds(frame);
    guitest::AcceptBoxes(&frame, &boxes);
    guitest::RunSteps(
        frame,
        {[&] { return guitest::OpenPanelEntry(frame, 1); },
         [&] {
           if (!guitest::ShownActive(frame, chart) || chart->GetRowCount() < 5) return false;
           // A zero timer triggers the item from the event loop after this step has returned, so
           // the preview doesn't start inside the step.
           QTimer::singleShot(0, guitest::MenuItem(frame.menuBar(), kCmdFormPreview),
                              &QAction::trigger);
           return true;
         },
         [&] {
           QWidget* wnd = PreviewWnd(frame);
           if (!CMyPrev::Running() || !wnd) return false;
           previewShown = true;
           if (auto* next = wnd->findChild<QAction*>(QStringLiteral("preview58114")))
             next->trigger();
           pageAfterNext = CMyPrev::Running()->CurrentPage();
           guitest::PostKey(wnd, Qt::Key_Escape);
           return true;
         },
         [&] {
           if (CMyPrev::Running() || !guitest::ShownActive(frame, chart)) return false;
           // The window object outlives its closing, so m_open is what tells whether the form's
           // window is still there.
           formGone = !form->m_open;
           barsBack = BarsShown(frame);
           return true;
         }});
  });
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_TRUE(previewShown);
  EXPECT_EQ(pageAfterNext, 2);
  EXPECT_TRUE(formGone);
  EXPECT_TRUE(barsBack);
}

}  // namespace
