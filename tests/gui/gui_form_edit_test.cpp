// Editing a form in the running program: the administrator opens the
// chart's form from its forms list, adds cells from the menu, clicks the
// row's end and inserts rows with Enter there, selects two rows with F6, copies and pastes them
// with the program's copy and paste, moves a row with F7, deletes it with
// Ctrl+Delete, and opens the row parameters and the page setup dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>

#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "gui/BlankViewWidget.h"
#include "gui/ChildFrame.h"
#include "gui/GridWidget.h"
#include "gui/Shell.h"
#include "gui/FormDialogs.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/QtText.h"
#include "form_steps.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/FrameHost.h"
#include "wnd/TblWnd.h"

using guitest::Active;
using guitest::FormViewOf;

namespace {

constexpr int kChart = 25;
constexpr int kFormsList = 17;
constexpr int kFormWindow = 18;

// The command from the main menu when it has the item, else as the form's
// own menu sends it; posted either way, so that a dialog it opens runs its
// loop outside the step.
void Command(gui::CMFrame& frame, CWndBase* window, int id) {
  if (QAction* item = guitest::MenuItem(frame.menuBar(), id); item && item->isEnabled()) {
    QTimer::singleShot(0, item, [item] { item->trigger(); });
    return;
  }
  plat::FrameHost().PostCommand(window->m_frame, id);
}

// Every message box is recorded and answered Yes (OK where it has no Yes).
void AnswerYes(QObject& owner, std::vector<std::string>* texts) {
  auto* timer = new QTimer(&owner);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, &owner, [texts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    texts->push_back(plat::AnsiToUtf8(gui::FromQt(box->text())));
    for (QAbstractButton* button : box->buttons()) {
      if (box->buttonRole(button) == QMessageBox::YesRole) {
        button->click();
        return;
      }
    }
    box->accept();
  });
  timer->start();
}

std::string Texts(const CBlankWnd& form) {
  std::string out;
  for (const CBlankRow& row : form.m_rows) {
    out += '[';
    out += std::to_string(row.RealCellCount());
    out += row.m_selected ? "*]" : "]";
  }
  return out;
}

TEST(GuiFormEdit, AFormIsEditedWithKeysMenusAndItsTwoDialogs) {
  std::vector<std::string> boxes;
  std::string afterKeys, afterPaste, afterMove, afterDelete, status, turnedBottom;
  int bottomMargin = 0;
  bool repeatEnabled = false, landscapeShown = false, paramsShown = false, setupShown = false;
  char function = 0;
  int repeat = -1, paperWidth = 0, paperHeight = 0;
  gui::CBlankViewWidget* view = nullptr;
  CBlankWnd* form = nullptr;
  CTblWnd* chart = nullptr;
  CTblWnd* list = nullptr;
  QWidget* keys = nullptr;
  const auto key = [&](int k, int modifiers = Qt::NoModifier) { guitest::PostKey(keys, k, modifiers); };
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
    list = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kFormsList));
    form = dynamic_cast<CBlankWnd*>(g_pSystemApp->GetWindow(kFormWindow));
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(form, nullptr);
    guitest::EndRunIn30Seconds(frame);
    AnswerYes(frame, &boxes);
    std::vector<std::function<bool()>> steps = guitest::ChartFormsListSteps(frame, chart);
    steps.insert(
        steps.end(),
        {guitest::EnterListedForm(frame, list, "T1"),
         [&] {
           if (!Active(form) || !(view = FormViewOf(frame, form))) return false;
           keys = view;
           view->setFocus();
           if (form->m_rows.size() != 1) ADD_FAILURE() << "a new form has " << form->m_rows.size() << " rows";
           // Two cells from the menu, then Enter on the row end twice: two rows after it.
           Command(frame, form, kCmdFormAddCell);
           Command(frame, form, kCmdFormAddCell);
           return true;
         },
         [&] {
           if (form->m_rows.front().RealCellCount() < 2) return false;
           // A click on the row's end, then Enter there.
           const plat::Rect end = view->View().CellRect(0, 2);
           const QPoint at((end.left + end.right) / 2 - view->horizontalScrollBar()->value(),
                           (end.top + end.bottom) / 2 - view->verticalScrollBar()->value());
           guitest::PostMouse(view->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
           guitest::PostMouse(view->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
           return true;
         },
         [&] {
           if (form->m_curCol != 2) return false;
           key(Qt::Key_Return);
           key(Qt::Key_Return);
           return true;
         },
         [&] {
           if (form->m_rows.size() < 3) return false;
           key(Qt::Key_Home, Qt::ControlModifier);
           key(Qt::Key_Right);
           key(Qt::Key_F6);
           key(Qt::Key_F6);
           return true;
         },
         [&] {
           if (form->m_selCount < 2) return false;
           afterKeys = Texts(*form);
           Command(frame, form, 57634);  // copy
           return true;
         },
         [&] {
           if (form->m_selCount != 0) return false;
           Command(frame, form, 57637);  // paste
           return true;
         },
         [&] {
           if (form->m_rows.size() < 5) return false;
           afterPaste = Texts(*form);
           QCoreApplication::processEvents();
           status = plat::AnsiToUtf8(gui::FromQt(frame.statusBar()->currentMessage()));
           if (status.rfind("сверху", 0) != 0) return false;  // the idle pass shows it
           EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/form_edit.png")));
           // The first pasted row (row 3) goes to the top with F7 and Enter.
           key(Qt::Key_F6);
           key(Qt::Key_F7);
           key(Qt::Key_Home, Qt::ControlModifier);
           key(Qt::Key_Return);
           return true;
         },
         [&] {
           if (form->m_statusMode != 0 || !form->m_rows.front().m_selected) return false;
           afterMove = Texts(*form);
           key(Qt::Key_Delete, Qt::ControlModifier);
           return true;
         },
         [&] {
           if (form->m_rows.size() != 4) return false;
           afterDelete = Texts(*form);
           Command(frame, form, kCmdFormRowParams);
           // The steps wait while a dialog is up: this one is worked by a poll.
           guitest::Poll(&frame, [&] {
           auto* dialog = dynamic_cast<gui::CRowParamDlgView*>(QApplication::activeModalWidget());
           if (!dialog) return false;
           paramsShown = true;
           auto* functions = dialog->findChild<QComboBox*>(QStringLiteral("function"));
           auto* count = dialog->findChild<QLineEdit*>(QStringLiteral("repeat"));
           if (!functions || !count) {
             ADD_FAILURE() << "the dialog lacks its list or its count";
             dialog->reject();
             return true;
           }
           functions->setFocus();
           guitest::PostKey(functions, Qt::Key_Down);
           guitest::PostKey(functions, Qt::Key_Down);
           guitest::Poll(dialog, [&frame, dialog, functions, count, &repeatEnabled] {
             if (functions->currentIndex() != 2 || !count->isEnabled()) return false;
             repeatEnabled = true;
             count->setFocus();
             count->selectAll();
             guitest::PostKey(count, Qt::Key_3, QStringLiteral("3"));
             guitest::Poll(dialog, [&frame, dialog, count] {
               if (count->text() != QStringLiteral("3")) return false;
               QCoreApplication::processEvents();
               EXPECT_TRUE(guitest::WithDialog(frame, *dialog).save(QStringLiteral(TESK_BUILD_DIR "/row_params.png")));
               guitest::PostKey(count, Qt::Key_Return);
               return true;
             });
             return true;
           });
           return true;
           });
           return true;
         },
         [&] {
           if (QApplication::activeModalWidget() || form->m_rows.front().m_function == ' ') return false;
           function = form->m_rows.front().m_function;
           repeat = form->m_rows.front().m_repeat;
           Command(frame, form, kCmdFormPageSetup);
           guitest::Poll(&frame, [&] {
           auto* dialog = dynamic_cast<gui::CPageSetupDlgView*>(QApplication::activeModalWidget());
           if (!dialog) return false;
           setupShown = true;
           auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"));
           if (!landscape) {
             ADD_FAILURE() << "no landscape button";
             dialog->reject();
             return true;
           }
           // 20 mm typed as the left margin turns with the paper into the bottom one.
           auto* left = dialog->findChild<QLineEdit*>(QStringLiteral("left"));
           auto* bottom = dialog->findChild<QLineEdit*>(QStringLiteral("bottom"));
           left->setFocus();
           left->selectAll();
           guitest::PostKey(left, Qt::Key_2, QStringLiteral("2"));
           guitest::PostKey(left, Qt::Key_0, QStringLiteral("0"));
           guitest::Poll(dialog, [&frame, &landscapeShown, &turnedBottom, dialog, left, bottom, landscape] {
             if (left->text() != QStringLiteral("20")) return false;
             landscape->click();
             landscapeShown = landscape->isChecked();
             turnedBottom = bottom->text().toStdString();
             QCoreApplication::processEvents();
             EXPECT_TRUE(guitest::WithDialog(frame, *dialog).save(QStringLiteral(TESK_BUILD_DIR "/page_setup.png")));
             dialog->accept();
             return true;
           });
           return true;
           });
           return true;
         },
         [&] {
           if (QApplication::activeModalWidget() || form->m_paperWidth < form->m_paperHeight) return false;
           paperWidth = form->m_paperWidth;
           paperHeight = form->m_paperHeight;
           bottomMargin = form->m_formMargins.bottom;
           QCoreApplication::processEvents();
           EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/form_edit_landscape.png")));
           gui::ShellHost()->ActiveChild()->close();
           return true;
         }});
    const auto closing = guitest::FormsListClosingSteps(frame, form, list);
    steps.insert(steps.end(), closing.begin(), closing.end());
    guitest::RunSteps(frame, std::move(steps));
  });
  // Two cells in row 0, two rows added; rows 0 and 1 selected.
  EXPECT_EQ(afterKeys, "[2*][0*][0]");
  EXPECT_EQ(afterPaste, "[2][0][0][2][0]");
  EXPECT_EQ(status.rfind("сверху", 0), 0u) << status;
  EXPECT_NE(status.find("мм   слева"), std::string::npos) << status;
  EXPECT_EQ(afterMove, "[2*][2][0][0][0]");
  EXPECT_EQ(afterDelete, "[2][0][0][0]");
  EXPECT_TRUE(paramsShown);
  EXPECT_TRUE(repeatEnabled);
  EXPECT_EQ(function, '#');
  EXPECT_EQ(repeat, 3);
  EXPECT_TRUE(setupShown);
  EXPECT_TRUE(landscapeShown);
  EXPECT_EQ(paperWidth, 29700);
  EXPECT_EQ(paperHeight, 21000);
  EXPECT_EQ(turnedBottom, "20.00");
  EXPECT_EQ(bottomMargin, 2000);
  // Closing the changed form offers to save it.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "Бланк был изменен и не записан\n Записать?");
}

}  // namespace
