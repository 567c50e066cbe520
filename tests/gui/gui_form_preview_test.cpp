// The print options and the preview in the running program: the toolbar's
// "Параметры печати" over the analytic plan opens the dialog; the plan's
// form previewed shows its page in the main window with the preview's own
// toolbar, pages on, shows the margin guides and its menu, and Esc gives
// the main window back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include "app/SystemApp.h"
#include "forms/BlankWnd.h"
#include "forms/PrintPreview.h"
#include "gui/MFrame.h"
#include "gui_app.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kPlan = 26;
constexpr int kCmdPrintParams = 33042;
constexpr int kCmdFormPreview = 33040;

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

}  // namespace

TEST(GuiFormPreview, PrintOptionsFromTheToolbarAndTheFormPreviewedInTheMainWindow) {
  std::vector<std::string> boxes;
  bool optionsShown = false, previewShown = false, menuShown = false, closed = false;
  bool barsHidden = false, barsBack = false;
  int pageAfterNext = 0;
  CTblWnd* plan = nullptr;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    guitest::EndRunIn30Seconds(frame);
    guitest::AcceptBoxes(&frame, &boxes);
    guitest::RunSteps(
        frame,
        {[&] { return guitest::OpenPanelEntry(frame, 2); },
         [&] {
           plan = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kPlan));
           if (!plan || !guitest::ShownActive(frame, plan) || plan->GetRowCount() < 5) return false;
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
           if (!optionsShown) return false;
           // Posted: the preview's loop runs until it closes.
           QTimer::singleShot(0, guitest::MenuItem(frame.menuBar(), kCmdFormPreview),
                              &QAction::trigger);
           return true;
         },
         [&] {
           CMyPrev* preview = CMyPrev::Running();
           auto* wnd = frame.findChild<QWidget*>(QStringLiteral("preview"));
           if (!preview || !wnd || !wnd->isVisible()) return false;
           previewShown = true;
           barsHidden = !frame.menuBar()->isVisible() && !frame.ToolBar()->isVisible() &&
                        !frame.MdiArea()->isVisible();
           if (QAction* next = wnd->findChild<QAction*>(QStringLiteral("preview58114"))) next->trigger();
           pageAfterNext = preview->CurrentPage();
           preview->Command(CMyPrev::kCmdPageGuides);
           wnd->update();
           return true;
         },
         [&] {
           auto* wnd = frame.findChild<QWidget*>(QStringLiteral("preview"));
           if (!wnd) return false;
           QApplication::processEvents();
           EXPECT_TRUE(Save(frame, nullptr, "print_preview.png"));
           guitest::Poll(&frame, [&] {
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             if (!menu) return false;
             menuShown = true;
             EXPECT_TRUE(Save(frame, menu, "preview_menu.png"));
             menu->close();
             return true;
           });
           CMyPrev::Running()->ContextMenu();
           return true;
         },
         [&] {
           if (!menuShown) return false;
           auto* wnd = frame.findChild<QWidget*>(QStringLiteral("preview"));
           if (!wnd) return false;
           guitest::PostKey(wnd, Qt::Key_Escape);
           return true;
         },
         [&] {
           if (CMyPrev::Running()) return false;
           closed = true;
           barsBack = frame.menuBar()->isVisible() && frame.MdiArea()->isVisible();
           frame.close();
           return true;
         }});
  });
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_TRUE(optionsShown);
  EXPECT_TRUE(previewShown);
  EXPECT_TRUE(barsHidden);
  EXPECT_EQ(pageAfterNext, 1);  // the plan fills one page: "Следующая" stays disabled
  EXPECT_TRUE(menuShown);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(barsBack);
}
