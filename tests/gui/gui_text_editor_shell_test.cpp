// The text editor of the running program, as a new user meets it: the
// program starts on a new folder laid out from the default data set, the
// administrator logs in, the panel's "Текстовый редактор" opens the text
// window, what is typed is kept when the window closes with Yes, and the
// next opening shows it again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include "app/SystemApp.h"
#include "app/UserHandler.h"
#include "gui/ChildFrame.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/QtText.h"
#include "gui/Shell.h"
#include "gui/TxtView.h"
#include "gui_app.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "wnd/TextWnd.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace {

constexpr int kPanel = 1;
constexpr int kEditor = 7;

using guitest::GridOf;

gui::CTxtView* EditorOf(gui::CMFrame& frame, CTextWnd* window) {
  for (gui::CTxtView* v : frame.findChildren<gui::CTxtView*>())
    if (window->Editor() == v) return v;
  return nullptr;
}

TEST(GuiTextEditorShell, ThePanelsTextEditorKeepsWhatWasTypedForItsNextOpening) {
  const QString typed = QStringLiteral("Акт сверки\nподписан");
  const std::string kept("Акт сверки\r\nподписан"_w);
  std::string question;     // the text of the box asked at the close
  std::string shownAgain;   // what the editor shows at the second opening
  std::string keptText;     // the window's text after the first close
  bool done = false;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    ASSERT_NE(CUserHandler::Get(), nullptr);
    EXPECT_EQ(CUserHandler::Get()->UserCode(), "00");
    CWndBase* panel = g_pSystemApp->GetWindow(kPanel);
    auto* editor = dynamic_cast<CTextWnd*>(g_pSystemApp->GetWindow(kEditor));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(editor, nullptr);
    QTimer::singleShot(30000, &frame, [&frame] {
      ADD_FAILURE() << "the run did not end by itself";
      frame.close();
    });
    // One step at a time, each once what it waits for is on the screen.
    auto* step = new QTimer(&frame);
    step->setInterval(20);
    QObject::connect(step, &QTimer::timeout, &frame, [&, step, panel, editor, state = 0]() mutable {
      gui::CQtFrameHost* host = gui::ShellHost();
      if (!host) return;
      switch (state) {
        case 4:
          if (editor->m_open) return;
          keptText = editor->m_text.Deref().IsText() ? editor->m_text.String() : "-";
          [[fallthrough]];
        case 0: {
          // The panel's frame active, its first entry current: Enter.
          if (!host->ActiveChild() || host->ActiveChild() != host->Child(panel->m_frame)) return;
          gui::CGridWidget* grid = GridOf(frame, panel);
          if (!grid) return;
          EXPECT_EQ(panel->m_curRow, 0);
          guitest::PostKey(grid, Qt::Key_Return, QStringLiteral("\r"));
          state = state == 0 ? 1 : 5;
          return;
        }
        case 1: {
          gui::CTxtView* view = editor->m_open ? EditorOf(frame, editor) : nullptr;
          if (!view || !view->isVisible()) return;
          EXPECT_TRUE(view->toPlainText().isEmpty());  // nothing of the panel's row
          view->setFocus();
          for (const QChar c : typed) {
            if (c == QLatin1Char('\n')) guitest::PostKey(view, Qt::Key_Return, QStringLiteral("\r"));
            else guitest::PostKey(view, Qt::Key_A, QString(c));
          }
          ++state;
          return;
        }
        case 2: {
          gui::CTxtView* view = EditorOf(frame, editor);
          if (!view || view->toPlainText() != typed) return;
          QCoreApplication::processEvents();
          EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/text_editor_shell.png")));
          guitest::PostKey(view, Qt::Key_Escape);
          ++state;
          return;
        }
        case 3: {
          // The question of the close: Yes.
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (!box) return;
          question = gui::FromQt(box->text());
          for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::YesRole) b->click();
          ++state;
          return;
        }
        case 5: {
          gui::CTxtView* view = editor->m_open ? EditorOf(frame, editor) : nullptr;
          if (!view || !view->isVisible()) return;
          shownAgain = view->GetText();
          // Unchanged: Esc closes without a question.
          guitest::PostKey(view, Qt::Key_Escape);
          ++state;
          return;
        }
        case 6:
          if (QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a box at an unchanged close";
            QApplication::activeModalWidget()->close();
          }
          if (editor->m_open) return;
          step->stop();
          done = true;
          frame.close();
          return;
        default:
          return;
      }
    });
    step->start();
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(question, plat::LoadTemplate(762, {std::string("Текст"_w)}));
  EXPECT_EQ(keptText, kept);
  EXPECT_EQ(shownAgain, kept);
}

}  // namespace
