// The grid in a frame of the running program, on a copy of the default data
// set with one blank form added: a click, Enter, typing and Enter reach the
// base's file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <string>

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "tests/gui/grid_input.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/Text.h"
#include "wnd/BlankListView.h"
#include "wnd/TblWnd.h"

using namespace plat::literals;

namespace {

using guitest::Click;
using guitest::Press;
using guitest::Settle;

constexpr int kFormsWindow = 17;

// The F_LABEL of the last record of BLANKS.DBF in folder (drive root 'Q').
std::string FirstLabel(const std::string& folder) {
  CEvaluator evaluator;
  plat::SetDriveRoot('Q', folder);
  CDbTable t;
  if (t.Open("Q:\\BLANKS", "BLANKSCHK", false, true, 0) == 0) return "(no file)";
  // The form the test added, after the delivered ones.
  t.GoBottom();
  const std::string label(plat::TrimRight(t.GetFieldString(t.FieldIndex("F_LABEL"))));
  t.Close();
  return label;
}

TEST(GuiGridShell, ATableWindowShowsAsAGridAndWhatIsTypedReachesItsBase) {
  guitest::App();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path data = std::filesystem::path(dir.path().toStdString()) / "data";
  std::filesystem::copy(TESK_DATA_DIR, data, std::filesystem::copy_options::recursive);
  {
    // One form in the copy, so that the window has a row.
    CEvaluator evaluator;
    plat::SetDriveRoot('Q', data.string());
    CDbTable t;
    ASSERT_NE(t.Open("Q:\\BLANKS", "BLANKSADD", false, false, 2), 0);
    ASSERT_TRUE(t.Append(false, false, nullptr, nullptr));
    t.SetFieldText(t.FieldIndex("CODE"), "01");
    t.SetFieldText(t.FieldIndex("N_OBJ"), "01");
    t.SetFieldText(t.FieldIndex("F_LABEL"), std::string("Счёт"_w));
    ASSERT_TRUE(t.Commit(true));
    t.Close();
    // The forms' name column made editable in the copy.
    CDbTable columns;
    ASSERT_NE(columns.Open("Q:\\COLUMNS", "COLUMNSADD", false, false, 0), 0);
    bool found = false;
    for (columns.GoTop(); !columns.IsEof(); columns.Skip(1)) {
      if (plat::TrimRight(columns.GetFieldString(columns.FieldIndex("T_ID"))) == "17" &&
          plat::TrimRight(columns.GetFieldString(columns.FieldIndex("CM_NAME"))) == "F_LABEL") {
        columns.SetFieldText(columns.FieldIndex("CM_NEDIT"), "F");
        ASSERT_TRUE(columns.Commit(true));
        found = true;
      }
    }
    columns.Close();
    ASSERT_TRUE(found);
  }
  gui::ShellOptions options;
  options.settingsFile = dir.path() + QStringLiteral("/settings.ini");
  options.programFolder = dir.path() + QStringLiteral("/home");
  options.dataSetFolder = QString::fromStdString(data.string());
  bool ran = false;
  QObject watch;
  guitest::AnswerUserChoice(&watch);
  options.onStarted = [&](gui::CMFrame& frame) {
    ran = true;
    struct Closer {
      gui::CMFrame& f;
      ~Closer() { f.close(); }
    } closer{frame};
    // A box that would wait for the user fails the test and is closed.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a box: " << box->metaObject()->className() << " "
                      << static_cast<QMessageBox*>(box)->text().toStdString();
        box->close();
      }
    });
    boxes.start(200);
    CWndBase* window = g_pSystemApp->GetWindow(kFormsWindow);
    ASSERT_NE(window, nullptr);
    // The forms list shows for a request: window 1's forms, for export.
    ASSERT_TRUE(window->CreateViewHandler());
    auto* request = dynamic_cast<CBlankListView*>(window->View());
    ASSERT_NE(request, nullptr);
    request->m_windowCode = 1;
    request->m_export = true;
    ASSERT_TRUE(OpenWindow(window, nullptr, false, false, nullptr, false));
    Settle();
    gui::CGridWidget* shown = nullptr;
    for (gui::CGridWidget* g : frame.findChildren<gui::CGridWidget*>())
      if (static_cast<CWndBase*>(g->View().m_pWnd) == window) shown = g;
    ASSERT_NE(shown, nullptr);
    gui::CGridWidget& grid = *shown;
    CTblView& v = grid.View();
    ASSERT_GE(window->GetRowCount(), 1);
    // The name of the first form: a click, Enter, a new name, Enter.
    const QPoint at(v.RightOfColumn(1) - 10, v.m_data.top + std::max(6, v.LineHeight() / 2));
    Click(grid.viewport(), at);
    EXPECT_EQ(window->m_curCol, 1);
    Press(&grid, Qt::Key_Return, QStringLiteral("\r"));
    QWidget* editor = grid.ValueEditor();
    ASSERT_NE(editor, nullptr);
    Press(editor, Qt::Key_A, QStringLiteral("А"));  // the whole old name is selected
    Press(editor, Qt::Key_B, QStringLiteral("кт"));
    Press(editor, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(grid.ValueEditor(), nullptr);
    Settle();
    EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/gui_grid_frame.png")));
  };
  EXPECT_EQ(gui::RunShell(*qApp, options), 0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(FirstLabel(dir.path().toStdString() + "/home"), std::string("Акт"_w));
}

}  // namespace
