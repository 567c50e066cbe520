/*
 * Runs the real program inside a test process and works it from within its own event loop.
 * RunProgram blocks in gui::RunShell, so the helpers act from timers and posted key events while
 * that call is running. They find windows by number through g_pSystemApp and send keys to the grid
 * that shows them. A posted key takes effect after the helper has returned, so a test waits for
 * the resulting state in a later tick. RunOnMarch2004 adds a fixed clock and a time limit around
 * the same path.
 */
#include "gui_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/QtText.h"
#include "gui/Shell.h"
#include "wnd/TblWnd.h"
#include "platform/Clock.h"
#include "window_text.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/FrameHost.h"
#include "platform/Ui.h"
#include "wnd/WndBase.h"

namespace guitest {
namespace {

// QApplication keeps referring to argc and argv for as long as it lives, so these have static
// storage instead of being locals of App().
int g_argc = 1;
char g_arg0[] = "gui_tests";
char* g_argv[] = {g_arg0, nullptr};
QApplication* g_app = nullptr;

class AppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { App(); }
  // The application is deleted here, after the last test, and not during static destruction.
  // Deleting null is harmless if it was never made.
  void TearDown() override {
    delete g_app;
    g_app = nullptr;
  }
};

// The variable exists for its initializer, which registers the environment before main runs the
// tests. googletest takes ownership of the object, so nothing here deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

// Creates the application on the first call and returns the same one afterwards. The platform is
// set before the constructor, because QApplication picks its platform plugin there; a later change
// would have no effect.
QApplication& App() {
  if (!g_app) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_app = new QApplication(g_argc, g_argv);
  }
  return *g_app;
}

gui::ShellOptions DataSetOptions(const QString& folder) {
  gui::ShellOptions options;
  options.settingsFile = folder + QStringLiteral("/settings.ini");
  options.programFolder = folder + QStringLiteral("/home");
  options.dataSetFolder = QStringLiteral(TESK_DATA_DIR);
  return options;
}

// Two independent timers watch for the two modal windows. Polling is used because both windows
// come up inside RunShell, where the test has no other point at which to act.
void AnswerUserChoice(QObject* context) {
  auto* watch = new QTimer(context);
  watch->setInterval(10);
  QObject::connect(watch, &QTimer::timeout, watch, [watch] {
    CWndBase* users = g_pSystemApp ? g_pSystemApp->GetWindow(14) : nullptr;
    if (!users || !users->m_open || !users->m_modalRun || !users->m_forChoice || !users->m_frame)
      return;
    // Stopped before the command is posted, so a window still open at the next tick, 10 ms later,
    // is not answered a second time.
    watch->stop();
    plat::FrameHost().PostCommand(users->m_frame, users->KeyToCommand(plat::kVkReturn, true, false));
  });
  watch->start();
  // The first start shows the organisation's properties (window 9) before
  // anybody logs in: closed as they are.
  auto* first = new QTimer(context);
  first->setInterval(10);
  // If window 9 does not come up, this watch keeps ticking without effect until context is
  // destroyed.
  QObject::connect(first, &QTimer::timeout, first, [first] {
    CWndBase* items = g_pSystemApp ? g_pSystemApp->GetWindow(9) : nullptr;
    if (!items || !items->m_open || !items->m_modalRun || !items->m_frame) return;
    first->stop();
    plat::FrameHost().PostCommand(items->m_frame, items->KeyToCommand(plat::kVkEscape, false, false));
  });
  first->start();
}

// Qt owns posted events and deletes them after delivery, so they must come from new. The press is
// queued before the release, and neither has been handled when this returns.
void PostKey(QWidget* to, int key, const QString& text) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void PostKey(QWidget* to, int key) { PostKey(to, key, QString()); }

// These events carry no text, so a key that has to type a character goes through the QString
// overload.
void PostKey(QWidget* to, int key, int modifiers) {
  const Qt::KeyboardModifiers held(modifiers);
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, held));
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, held));
}

// The first call comes a tick later, not from inside Poll. Whatever step holds by reference must
// therefore live until it answers true or owner is destroyed. The timer keeps one copy of step, so
// a mutable lambda's counters last from tick to tick.
void Poll(QObject* owner, std::function<bool()> step) {
  auto* timer = new QTimer(owner);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, owner, [timer, step] {
    if (step()) timer->stop();
  });
  timer->start();
}

void RunProgram(const std::function<void(gui::CMFrame&, const QString& folder)>& started) {
  RunProgram(started, nullptr);
}

// The order of the locals matters: dir is declared first and destroyed last, so the folder
// outlives the shell and afterExit, while the watches end with this call.
void RunProgram(const std::function<void(gui::CMFrame&, const QString& folder)>& started,
                const std::function<void(const QString& folder)>& afterExit) {
  App();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  gui::ShellOptions options = DataSetOptions(dir.path());
  QObject watch;
  AnswerUserChoice(&watch);
  bool ran = false;
  options.onStarted = [&](gui::CMFrame& frame) {
    ran = true;
    started(frame, dir.path());
  };
  // Blocks until the program ends, which is why onStarted can capture locals by reference. These
  // checks don't return on failure, so afterExit still runs.
  EXPECT_EQ(gui::RunShell(*qApp, options), 0);
  EXPECT_TRUE(ran);
  if (afterExit) afterExit(dir.path());
}

// At most one step is called per tick, and next advances only when it answers true. With three
// steps, next goes from 0 to 3 and the tick that finds 3 closes the frame. The keys posted by the
// last step thus get one more interval to be handled.
void RunSteps(gui::CMFrame& frame, std::vector<std::function<bool()>> steps) {
  auto* timer = new QTimer(&frame);
  timer->setInterval(30);
  QObject::connect(timer, &QTimer::timeout, &frame,
                   [&frame, timer, steps = std::move(steps), next = std::size_t{0}, busy = false]() mutable {
if (busy || QApplication::activeModalWidget()) return;
                     // An empty list closes the frame at the first tick.
                     if (next >= steps.size()) {
                       timer->stop();
                       frame.close();
                       return;
                     }
                     // A step may run a nested loop: the timer must not enter it again.
                     busy = true;
                     const bool done = steps[next]();
                     busy = false;
                     if (done) ++next;
                   });
  timer->start();
}

// Keeps watching for as long as owner lives, so several boxes in a row are each recorded; texts
// must live as long.
void AcceptBoxes(QObject* owner, std::vector<std::string>* texts) {
  auto* timer = new QTimer(owner);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, owner, [texts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Modal windows other than message boxes fail the cast and stay open.
    if (!box) return;
    texts->push_back(plat::AnsiToUtf8(gui::FromQt(box->text())));
    box->accept();
  });
  timer->start();
}

// A cell's text comes from the current record, so each row is made current before reading. The
// column isn't checked against m_columns and must be a valid index. Texts are converted from the
// program's code page to compare with UTF-8 literals.
std::vector<std::string> ColumnTexts(CTblWnd& w, int column) {
  std::vector<std::string> out;
  const int current = w.m_curRow;
  for (int row = 0; row < w.GetRowCount(); ++row) {
    w.SetCurrentRow(row);
    std::string text;
    w.m_columns[static_cast<std::size_t>(column)].GetDisplayText(&text);
    out.push_back(plat::AnsiToUtf8(plat::Trim(text)));
  }
  w.SetCurrentRow(current);
  return out;
}

int RowOf(CTblWnd& w, const std::string& key) {
  const std::vector<std::string> keys = ColumnTexts(w, 0);
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return static_cast<int>(i);
  return -1;
}

// Rows are filtered on B_CODE after SetCurrentRow has moved the table under the window. A record
// with debit 51, no debit analytic, credit 62 with analytic 0001 and sum 100.00 gives "51:/62:0001
// 100.00".
std::vector<std::string> JournalRows(CTblWnd& journal, const std::string& key) {
  std::vector<std::string> out;
  CDbTable& t = *journal.m_pTable;
  auto field = [&t](const char* name) { return plat::AnsiToUtf8(plat::Trim(t.GetFieldStringByName(name))); };
  const int current = journal.m_curRow;
  for (int row = 0; row < journal.GetRowCount(); ++row) {
    journal.SetCurrentRow(row);
    if (field("B_CODE") != key) continue;
    out.push_back(field("D_COUNT") + ":" + field("LD_CODE") + "/" + field("C_COUNT") + ":" + field("LC_CODE") + " " +
                  field("SUM_VALUE"));
  }
  journal.SetCurrentRow(current);
  return out;
}

// The result starts at the top visible row, not at row 0: with m_topRow 10, five visible rows and
// 12 rows in all, it holds rows 10 and 11. A row without texts still adds an empty string, which
// keeps the positions aligned.
std::vector<std::string> PaintedRowTexts(gui::CGridWidget* grid, int column) {
  std::vector<std::string> out;
  if (!grid) return out;
  grid->viewport()->grab();
  const CTblView& view = grid->View();
  const int rows = view.m_pWnd ? view.m_pWnd->GetRowCount() : 0;
  for (int row = view.m_topRow; row < rows && row < view.m_topRow + view.m_visibleRows; ++row) {
    const CRowSlot* slot = view.m_cache.Slot(row);
    const bool shown = slot && column >= 0 && column < static_cast<int>(slot->m_texts.size());
    out.push_back(shown ? plat::AnsiToUtf8(plat::Trim(slot->m_texts[static_cast<std::size_t>(column)]))
                        : std::string());
  }
  return out;
}

// True means that Enter was queued, not that the entry's window is open yet; the next step has to
// wait for it.
bool OpenPanelEntry(gui::CMFrame& frame, int row) {
  auto* panel = g_pSystemApp ? dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(1)) : nullptr;
  if (!panel || !ShownActive(frame, panel)) return false;
  panel->SetCurrentRow(row);
  PostKey(GridOf(frame, panel), Qt::Key_Return, QStringLiteral("\r"));
  return true;
}

CTblWnd* TableWindow(int number) {
  return g_pSystemApp ? dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(number)) : nullptr;
}

void PressKey(gui::CMFrame& frame, CWndBase* window, int key) {
  if (key == Qt::Key_Return) PostKey(GridOf(frame, window), key, QStringLiteral("\r"));
  else PostKey(GridOf(frame, window), key);
}

// A missing name gives a negative row, which stops here before it could be made current, and the
// caller tries again.
bool OpenPanelEntry(gui::CMFrame& frame, const std::string& name) {
  CTblWnd* panel = TableWindow(1);
  if (!panel || !ShownActive(frame, panel)) return false;
  const int row = RowShowing(*panel, 1, name);
  return row >= 0 && OpenPanelEntry(frame, row);
}

// The match is on the whole trimmed text, and the first one wins. ColumnTexts puts the current row
// back, so without a match the window is left where it was.
bool GoIntoRow(gui::CMFrame& frame, CTblWnd& w, int column, const std::string& text) {
  const std::vector<std::string> texts = ColumnTexts(w, column);
  const auto it = std::find(texts.begin(), texts.end(), text);
  if (it == texts.end()) return false;
  w.SetCurrentRow(static_cast<int>(it - texts.begin()));
  PostKey(GridOf(frame, &w), Qt::Key_Plus, Qt::KeypadModifier);
  return true;
}

// ActiveChild() is tested on its own first, since two null pointers would otherwise compare as
// equal for a window without a child frame.
bool ShownActive(gui::CMFrame& frame, CWndBase* window) {
  gui::CQtFrameHost* host = gui::ShellHost();
  return host && window && window->m_open && host->ActiveChild() &&
         host->ActiveChild() == host->Child(window->m_frame) && GridOf(frame, window);
}

// With frame as the context, the call is dropped if the frame is destroyed earlier. An open modal
// window is closed first, because its nested loop would hold up the end of the run.
void EndRunIn30Seconds(gui::CMFrame& frame) {
  QTimer::singleShot(30000, &frame, [&frame] {
    ADD_FAILURE() << "the run did not end by itself";
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    frame.close();
  });
}

// The clock is set before the program starts, so start-up already sees the date, and the previous
// source is put back afterwards. Answering true after body makes Poll call it just once.
void RunOnMarch2004(const std::function<void(gui::CMFrame&)>& body) {
  const plat::ClockSource clock = plat::SetClock(plat::FixedClock({2004, 3, 15}));
  RunProgram([&body](gui::CMFrame& frame, const QString&) {
    EndRunIn30Seconds(frame);
    Poll(&frame, [&frame, &body] {
      gui::CQtFrameHost* host = gui::ShellHost();
      CWndBase* panel = g_pSystemApp ? g_pSystemApp->GetWindow(1) : nullptr;
      if (!host || !panel || !host->ActiveChild() || host->ActiveChild() != host->Child(panel->m_frame))
        return false;
      body(frame);
      return true;
    });
  });
  plat::SetClock(clock);
}

// Searches the frame's children at any depth and takes the first match. Pass a real window: null
// would match a grid that has none.
gui::CGridWidget* GridOf(gui::CMFrame& frame, CWndBase* window) {
  for (gui::CGridWidget* g : frame.findChildren<gui::CGridWidget*>())
    if (static_cast<CWndBase*>(g->View().m_pWnd) == window) return g;
  return nullptr;
}

// Goes through the menus breadth first, appending submenus to the list being walked; the outer
// loop uses an index because push_back may move the elements. An item without data reads as 0, so
// command 0 would match it.
QAction* MenuItem(QMenuBar* bar, int command) {
  std::vector<QMenu*> menus;
  for (QAction* a : bar->actions())
    if (a->menu()) menus.push_back(a->menu());
  for (std::size_t i = 0; i < menus.size(); ++i)
    for (QAction* a : menus[i]->actions()) {
      if (a->menu()) menus.push_back(a->menu());
      else if (a->data().toInt() == command) return a;
    }
  return nullptr;
}

// Grabbing the frame leaves out the dialog, a window of its own, so it is painted on top at its
// offset: a dialog at (300, 200) over a frame at (100, 50) lands at (200, 150).
QImage WithDialog(gui::CMFrame& frame, QWidget& dialog) {
  QImage shot = frame.grab().toImage();
  QPainter painter(&shot);
  const QPoint at = dialog.frameGeometry().topLeft() - frame.frameGeometry().topLeft();
  painter.drawPixmap(at, dialog.grab());
  return shot;
}

}  // namespace guitest
