#include "gui_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "app/SystemApp.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/Shell.h"
#include "wnd/TblWnd.h"
#include "platform/Clock.h"
#include "platform/FrameHost.h"
#include "platform/Ui.h"
#include "wnd/WndBase.h"

namespace guitest {
namespace {

int g_argc = 1;
char g_arg0[] = "gui_tests";
char* g_argv[] = {g_arg0, nullptr};
QApplication* g_app = nullptr;

class AppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { App(); }
  void TearDown() override {
    delete g_app;
    g_app = nullptr;
  }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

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

void AnswerUserChoice(QObject* context) {
  auto* watch = new QTimer(context);
  watch->setInterval(10);
  QObject::connect(watch, &QTimer::timeout, watch, [watch] {
    CWndBase* users = g_pSystemApp ? g_pSystemApp->GetWindow(14) : nullptr;
    if (!users || !users->m_open || !users->m_modalRun || !users->m_forChoice || !users->m_frame)
      return;
    watch->stop();
    plat::FrameHost().PostCommand(users->m_frame, users->KeyToCommand(plat::kVkReturn, true, false));
  });
  watch->start();
  // The first start shows the organisation's properties (window 9) before
  // anybody logs in: closed as they are.
  auto* first = new QTimer(context);
  first->setInterval(10);
  QObject::connect(first, &QTimer::timeout, first, [first] {
    CWndBase* items = g_pSystemApp ? g_pSystemApp->GetWindow(9) : nullptr;
    if (!items || !items->m_open || !items->m_modalRun || !items->m_frame) return;
    first->stop();
    plat::FrameHost().PostCommand(items->m_frame, items->KeyToCommand(plat::kVkEscape, false, false));
  });
  first->start();
}

void PostKey(QWidget* to, int key, const QString& text) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void PostKey(QWidget* to, int key) { PostKey(to, key, QString()); }

void Poll(QObject* owner, std::function<bool()> step) {
  auto* timer = new QTimer(owner);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, owner, [timer, step] {
    if (step()) timer->stop();
  });
  timer->start();
}

void RunProgram(const std::function<void(gui::CMFrame&, const QString& folder)>& started) {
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
  EXPECT_EQ(gui::RunShell(*qApp, options), 0);
  EXPECT_TRUE(ran);
}

void EndRunIn30Seconds(gui::CMFrame& frame) {
  QTimer::singleShot(30000, &frame, [&frame] {
    ADD_FAILURE() << "the run did not end by itself";
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    frame.close();
  });
}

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

gui::CGridWidget* GridOf(gui::CMFrame& frame, CWndBase* window) {
  for (gui::CGridWidget* g : frame.findChildren<gui::CGridWidget*>())
    if (static_cast<CWndBase*>(g->View().m_pWnd) == window) return g;
  return nullptr;
}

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

QImage WithDialog(gui::CMFrame& frame, QWidget& dialog) {
  QImage shot = frame.grab().toImage();
  QPainter painter(&shot);
  const QPoint at = dialog.frameGeometry().topLeft() - frame.frameGeometry().topLeft();
  painter.drawPixmap(at, dialog.grab());
  return shot;
}

}  // namespace guitest
