// What a user types into the chart of accounts reaches it: the grid's
// editor is driven by the keys a user presses (Enter opens it, the text is
// typed, Enter stores it), never by setting a column's value; an editor
// opened on a cell the bars scrolled away brings the cell into sight. A new own
// number renumbers the account, a type chosen from the list is set down
// the account's sub-accounts, and a section typed into Аналитика is stored
// when the analytic plan holds it and refused with the chart's message
// when it does not. The file is read after the program has ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollBar>

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "gui/ChildFrame.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/Path.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

constexpr int kPanel = 1;
constexpr int kChart = 25;
constexpr int kNumberColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kSectionColumn = 4;

using guitest::ColumnTexts;
using guitest::GridOf;
using guitest::PostKey;
using guitest::RowOf;
using guitest::ShownActive;

// Characters typed one by one into the widget that has the focus.
void Type(const QString& text) {
  for (QChar c : text) {
    QWidget* to = QApplication::focusWidget();
    ASSERT_NE(to, nullptr);
    PostKey(to, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
  }
}

void KeyToFocus(int key, const QString& text = QString()) {
  QWidget* to = QApplication::focusWidget();
  ASSERT_NE(to, nullptr);
  PostKey(to, key, text);
}

struct Account {
  std::string type;
  std::string section;
};

// The accounts of COUNTS.DBF by number: their type and section as stored.
std::map<std::string, Account> StoredAccounts(const QString& folder) {
  std::map<std::string, Account> out;
  CEvaluator evaluator;
  plat::SetDriveRoot('Q', (folder + QStringLiteral("/home")).toStdString());
  CDbTable t;
  if (t.Open("Q:\\WORK\\COUNTS", "COUNTSCHK", true, true, 0) == 0) return out;
  for (t.GoTop(); !t.IsEof(); t.Skip(1)) {
    if (t.IsDeleted()) continue;
    out[std::string(plat::TrimRight(t.GetFieldRawByName("N_COUNT")))] = {
        std::string(plat::Trim(t.GetFieldRawByName("TYPE_C"))),
        std::string(plat::TrimRight(t.GetFieldRawByName("C_ACH")))};
  }
  t.Close();
  return out;
}

TEST(GuiChartTyping, ANumberATypeAndASectionTypedIntoTheChartAreStored) {
  std::vector<std::string> boxes, topAfterNumber, typesOf60, subTypesOf60, sectionsAfter,
      sectionsAfterRefusal;
  std::map<std::string, Account> stored;
  std::string section41;
  bool ended = false;
  // What the steps use lives as long as the run.
  CTblWnd* panel = nullptr;
  CTblWnd* chart = nullptr;
  gui::CMFrame* main = nullptr;
  auto editor = [&]() -> QWidget* {
    gui::CGridWidget* grid = GridOf(*main, chart);
    return grid ? grid->ValueEditor() : nullptr;
  };
  auto list = [&]() -> QComboBox* {
    gui::CGridWidget* grid = GridOf(*main, chart);
    return grid ? qobject_cast<QComboBox*>(grid->CodeList()) : nullptr;
  };
  // Goes to the cell of key's row in column as a user does: Ctrl+Home,
  // then Down and Right.
  auto goTo = [&](const std::string& key, int column) {
    QWidget* grid = GridOf(*main, chart);
    const int row = RowOf(*chart, key);
    EXPECT_GE(row, 0) << key;
    PostKey(grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < row; ++i) PostKey(grid, Qt::Key_Down);
    for (int i = 0; i < column; ++i) PostKey(grid, Qt::Key_Right);
  };
  // Once the keys have brought the cell there, Enter.
  auto enterAt = [&](const std::string& key, int column) {
    if (chart->m_curRow != RowOf(*chart, key) || chart->m_curCol != column || chart->m_deferredAction)
      return false;
    PostKey(GridOf(*main, chart), Qt::Key_Return, QStringLiteral("\r"));
    return true;
  };
  guitest::RunProgram(
      [&](gui::CMFrame& frame, const QString&) {
        main = &frame;
        panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kPanel));
        chart = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kChart));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(chart, nullptr);
        guitest::EndRunIn30Seconds(frame);
        guitest::AcceptBoxes(&frame, &boxes);
        guitest::RunSteps(frame, {
          [&] { return guitest::OpenPanelEntry(frame, 1); },  // the chart's entry
          // Номер of 04: Enter, 6, Enter.
          [&] {
            if (!ShownActive(frame, chart) || chart->GetRowCount() == 0) return false;
            goTo("04", kNumberColumn);
            return true;
          },
          [&] { return enterAt("04", kNumberColumn); },
          [&] {
            if (!editor() || QApplication::focusWidget() != editor()) return false;
            Type(QStringLiteral("6"));
            KeyToFocus(Qt::Key_Return, QStringLiteral("\r"));
            return true;
          },
          [&] {
            if (chart->m_editing) return false;
            topAfterNumber = ColumnTexts(*chart, 0);
            // Тип of 60, a group: Enter, Пассивный chosen in the list, Enter.
            goTo("60", kTypeColumn);
            return true;
          },
          [&] { return enterAt("60", kTypeColumn); },
          [&] {
            QComboBox* box = list();
            if (!box || !box->view()->isVisible()) return false;
            // The dropped list takes the keys.
            PostKey(box->view(), Qt::Key_Up);  // from Активно-пассивный to Пассивный
            PostKey(box->view(), Qt::Key_Return, QStringLiteral("\r"));
            return true;
          },
          [&] {
            if (chart->m_editing) return false;
            typesOf60 = {ColumnTexts(*chart, kTypeColumn)[static_cast<std::size_t>(RowOf(*chart, "60"))]};
            // Аналитика of 41: Enter, 0002, Enter.
            goTo("41", kSectionColumn);
            return true;
          },
          [&] {
            if (chart->m_curRow != RowOf(*chart, "41") || chart->m_curCol != kSectionColumn ||
                chart->m_deferredAction)
              return false;
            // The bars scroll the cell out of sight (the cell stays current).
            gui::CGridWidget* grid = GridOf(*main, chart);
            grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
            grid->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
            return true;
          },
          [&] { return enterAt("41", kSectionColumn); },
          [&] {
            if (!editor() || QApplication::focusWidget() != editor()) return false;
            // The editor shows where the user types.
            const QRect shown = GridOf(*main, chart)->viewport()->rect();
            EXPECT_TRUE(shown.contains(editor()->geometry())) << editor()->x() << "," << editor()->y();
            Type(QStringLiteral("0002"));
            KeyToFocus(Qt::Key_Return, QStringLiteral("\r"));
            return true;
          },
          [&] {
            if (chart->m_editing) return false;
            sectionsAfter = ColumnTexts(*chart, kSectionColumn);
            section41 = sectionsAfter[static_cast<std::size_t>(RowOf(*chart, "41"))];
            // A section the plan does not hold.
            PostKey(GridOf(*main, chart), Qt::Key_Return, QStringLiteral("\r"));
            return true;
          },
          [&] {
            if (!editor() || QApplication::focusWidget() != editor()) return false;
            Type(QStringLiteral("0009"));
            KeyToFocus(Qt::Key_Return, QStringLiteral("\r"));
            return true;
          },
          [&] {
            if (boxes.empty()) return false;
            // The refused text stays in the editor; Esc gives it up.
            if (editor() && QApplication::focusWidget() == editor()) KeyToFocus(Qt::Key_Escape);
            return true;
          },
          [&] {
            if (chart->m_editing) return false;
            sectionsAfterRefusal = ColumnTexts(*chart, kSectionColumn);
            // For the picture: the window system gives the main window back
            // after the box (the offscreen one does not), the chart fills a
            // larger main window, and Home, Right show the row from its
            // number on.
            frame.resize(1280, 1000);
            frame.activateWindow();
            gui::ShellHost()->Child(chart->m_frame)->showMaximized();
            PostKey(GridOf(*main, chart), Qt::Key_Home);
            PostKey(GridOf(*main, chart), Qt::Key_Right);
            return true;
          },
          [&] {
            if (chart->m_curCol != kNumberColumn || chart->m_deferredAction) return false;
            QCoreApplication::processEvents();
            EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/chart_typed.png")));
            // Into 60 from its key: the sub-accounts took its type.
            goTo("60", 0);
            return true;
          },
          [&] { return enterAt("60", 0); },
          [&] {
            if (chart->m_levelPath.empty()) return false;
            subTypesOf60 = ColumnTexts(*chart, kTypeColumn);
            ended = true;
            return true;
          },
        });
      },
      [&](const QString& folder) { stored = StoredAccounts(folder); });
  EXPECT_TRUE(ended);
  // The new number shows in the tree in its place, the old one has gone.
  EXPECT_EQ(std::count(topAfterNumber.begin(), topAfterNumber.end(), "06"), 1);
  EXPECT_EQ(std::count(topAfterNumber.begin(), topAfterNumber.end(), "04"), 0);
  EXPECT_TRUE(std::is_sorted(topAfterNumber.begin(), topAfterNumber.end()));
  EXPECT_EQ(typesOf60, std::vector<std::string>{"Пассивный"});
  EXPECT_EQ(subTypesOf60, (std::vector<std::string>{"Пассивный", "Пассивный"}));
  EXPECT_EQ(boxes, std::vector<std::string>{"Не найден раздел в Плане Аналитических Счетов для Счета 41"});
  EXPECT_EQ(section41, "0002");
  EXPECT_EQ(sectionsAfter, sectionsAfterRefusal);
  // The file holds what was typed.
  EXPECT_EQ(stored.count("04"), 0u);
  ASSERT_EQ(stored.count("06"), 1u);
  ASSERT_EQ(stored.count("60.2"), 1u);
  EXPECT_EQ(stored["60"].type, "2");
  EXPECT_EQ(stored["60.1"].type, "2");
  EXPECT_EQ(stored["60.2"].type, "2");
  EXPECT_EQ(stored["41"].section, "0002");
  EXPECT_EQ(stored["41.1"].section, "0003");  // a sub-account keeps its own
}

}  // namespace
