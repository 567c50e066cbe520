// The engine's own windows in the running program on the default data set,
// logged in as the administrator: the panel, the DBF browser with its
// structure, the column list of a table window, and the password cell of
// the users window, which shows nothing of what is typed.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/SystemApp.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "platform/FrameHost.h"
#include "platform/Path.h"
#include "platform/Ui.h"
#include "platform/Text.h"
#include "tests/gui/grid_input.h"
#include "wnd/PanelView.h"
#include "wnd/TblWnd.h"

namespace {

using guitest::Press;
using guitest::Settle;

// The grid that shows window.
gui::CGridWidget* GridOf(gui::CMFrame& frame, CWndBase* window) {
  for (gui::CGridWidget* g : frame.findChildren<gui::CGridWidget*>())
    if (static_cast<CWndBase*>(g->View().m_pWnd) == window) return g;
  return nullptr;
}

void Save(gui::CMFrame& frame, const char* name) {
  Settle();
  EXPECT_TRUE(frame.grab().save(QString::fromUtf8(TESK_BUILD_DIR "/") + QString::fromUtf8(name)));
}

// The panel's row whose entry opens window number.
int EntryRow(CTblWnd& panel, int number) {
  for (int r = 0; r < panel.GetRowCount(); ++r) {
    panel.SetCurrentRow(r);
    CValue v;
    panel.GetColumnValue(v, 2);
    if (v.Deref().GetInt() == number) return r;
  }
  return -1;
}

// A small file of goods to browse, at Q:\GOODS.DBF.
void WriteGoods(const std::string& folder) {
  plat::SetDriveRoot('Q', folder);
  const CValue structure = dbi::MakeStructure({{"NAME", "C", 20, 0},
                                               {"QUANTITY", "N", 3, 0},
                                               {"PRICE", "N", 10, 2},
                                               {"DAY", "D", 8, 0},
                                               {"PAID", "L", 1, 0}});
  ASSERT_TRUE(CreateTable("Q:\\GOODS.DBF", &structure, false));
  CDbTable t;
  ASSERT_NE(t.Open("Q:\\GOODS", "GOODSFIX", false, false, 0), 0);
  const char* rows[][3] = {{"nails", "120", "0.15"}, {"bolts", "45", "1.20"}, {"screws", "300", "0.08"}};
  for (const auto& row : rows) {
    ASSERT_TRUE(t.Append(false, false, nullptr, nullptr));
    t.SetFieldTextByName("NAME", row[0]);
    t.SetFieldTextByName("QUANTITY", row[1]);
    t.SetFieldTextByName("PRICE", row[2]);
    t.SetFieldTextByName("DAY", "20040315");
    t.SetFieldTextByName("PAID", "T");
    ASSERT_TRUE(t.Commit(true));
  }
  t.Close();
}

void RunAsAdministrator(const std::function<void(gui::CMFrame&, const std::string&)>& check) {
  guitest::RunProgram([&check](gui::CMFrame& frame, const QString& folder) {
    frame.resize(1100, 760);
    check(frame, folder.toStdString());
    frame.close();
  });
}

TEST(GuiEngineViews, ThePanelOpensTheBrowserOnAFileItsStructureAndAWindowsColumnList) {
  RunAsAdministrator([](gui::CMFrame& frame, const std::string& folder) {
    auto* panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(1));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->m_open);
    // The administrator's tools are the second panel (once the start's
    // reload after the login has shown the first).
    Settle();
    ASSERT_TRUE(panel->View()->SwitchPanel());
    Settle();
    const int entry = EntryRow(*panel, 6);
    ASSERT_GE(entry, 0);
    panel->SetCurrentRow(entry);
    Save(frame, "panel.png");

    // The entry opens the browser on the file chosen for base 10.
    WriteGoods(folder);
    auto* browser = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(6));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->CreateViewHandler());
    ASSERT_NE(browser->m_scope.Find(10), nullptr);
    browser->m_scope.Find(10)->m_presetFile = "Q:\\GOODS.DBF";
    panel->DoAction(1);  // Enter on the entry
    Settle();
    ASSERT_TRUE(browser->m_open);
    EXPECT_EQ(browser->GetColumnCount(), 6);
    EXPECT_EQ(browser->GetRowCount(), 3);
    gui::CGridWidget* grid = GridOf(frame, browser);
    ASSERT_NE(grid, nullptr);
    // The widths counted in characters became pixels that hold the headings.
    EXPECT_GT(browser->m_columns[2].m_width, 8);
    Save(frame, "dbf_browse.png");

    // Going in shows the file's structure, a row a field.
    browser->DoAction(1);
    Settle();
    auto* structure = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(10));
    ASSERT_NE(structure, nullptr);
    ASSERT_TRUE(structure->m_open);
    EXPECT_EQ(structure->GetRowCount(), 5);
    structure->SetCurrentRow(1);
    CValue name;
    structure->GetColumnValue(name, 1);
    EXPECT_EQ(plat::Trim(name.Deref().PlainText()), "QUANTITY");
    structure->Close();
    Settle();

    // The column list of the browser, as its columns command opens it.
    QTimer::singleShot(300, [&frame] {
      CWndBase* list = g_pSystemApp->GetWindow(20);
      if (!list || !list->m_open || !list->m_frame) {
        ADD_FAILURE() << "the column list did not open";
        return;
      }
      EXPECT_EQ(list->GetRowCount(), 6);
      Save(frame, "column_list.png");
      plat::FrameHost().PostCommand(list->m_frame, list->KeyToCommand(plat::kVkEscape, false, false));
    });
    browser->EditColumns();
    Settle();
    browser->Close();
  });
}

TEST(GuiEngineViews, TypingInThePasswordCellShowsNothingOfWhatIsTyped) {
  RunAsAdministrator([](gui::CMFrame& frame, const std::string&) {
    CWndBase* panel = g_pSystemApp->GetWindow(1);
    ASSERT_TRUE(g_pSystemApp->OpenWindow(14, panel, false));
    Settle();
    auto* users = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(14));
    ASSERT_NE(users, nullptr);
    gui::CGridWidget* grid = GridOf(frame, users);
    ASSERT_NE(grid, nullptr);
    users->SetCurrentRow(0);
    users->m_curCol = 2;
    Settle();
    Press(grid, Qt::Key_Return, QStringLiteral("\r"));
    auto* editor = qobject_cast<QLineEdit*>(grid->ValueEditor());
    ASSERT_NE(editor, nullptr);
    for (const QChar c : QStringLiteral("secret"))
      Press(editor, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
    EXPECT_EQ(editor->text(), QStringLiteral("secret"));
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(editor->displayText().contains(QLatin1Char('s')));
    EXPECT_FALSE(editor->displayText().contains(QLatin1Char('e')));
    // Nor does the picture of the screen show it.
    Save(frame, "password_cell.png");
    Press(editor, Qt::Key_Escape);
    users->Close();
  });
}

}  // namespace
