// Two copies of the program on one settings file: the program itself runs
// as a child process beside the copy the test starts. A child that was
// killed leaves the start flag set, and the next start goes on without a
// question and reindexes what the child left open; a child that still runs
// makes the start ask whether this is a second copy.
#include <signal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/MFrame.h"
#include "gui/QtText.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "platform/StringTable.h"

namespace {

constexpr int kMsgSecondCopy = 544;
constexpr int kMsgReindexCaption = 742;

// The test's own options, with the settings file where a copy started
// without options finds it when its config folder is folder/config.
gui::ShellOptions CopyOptions(const QString& folder) {
  gui::ShellOptions options = guitest::DataSetOptions(folder);
  options.settingsFile = folder + QStringLiteral("/config/tesk/settings.ini");
  return options;
}

bool Working(const QString& settingsFile) {
  QSettings saved(settingsFile, QSettings::IniFormat);
  for (const QString& k : saved.allKeys())
    if (k.endsWith(QStringLiteral("Start/Worked"))) return saved.value(k).toString() == QStringLiteral("int:1");
  return false;
}

// The program itself on the folder's settings and program folder, killed
// with SIGKILL when the object goes.
class ChildCopy {
 public:
  explicit ChildCopy(const QString& folder) : settingsFile_(CopyOptions(folder).settingsFile) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TESK_HOME"), CopyOptions(folder).programFolder);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    process_.setProcessEnvironment(env);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start(QStringLiteral(TESK_BUILD_DIR "/gui/tesk"), QStringList());
  }
  ~ChildCopy() { Kill(); }

  // Once the start flag is written the copy holds its lock and waits for
  // somebody to log in.
  bool WaitRunning() {
    for (int i = 0; i < 1200; ++i) {
      if (process_.state() == QProcess::NotRunning) return false;
      if (Working(settingsFile_)) return true;
      QThread::msleep(50);
    }
    return false;
  }
  void Kill() {
    if (process_.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished();
  }

 private:
  QString settingsFile_;
  QProcess process_;
};

// Sees every dialog as it shows: the reindex box runs its work at once.
class ShownDialogs : public QObject {
 public:
  QStringList captions;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
        captions << dialog->windowTitle();
    return false;
  }
};

struct Start {
  int rc = -1;
  bool started = false;
  std::vector<std::string> questions;  // the texts of the message boxes (UTF-8), in order
  bool reindexed = false;
};

// Starts a copy in this process, answers each message box with the button
// of answer, and closes the main window once it shows.
Start StartHere(const QString& folder, QMessageBox::ButtonRole answer) {
  guitest::App();
  Start seen;
  gui::ShellOptions options = CopyOptions(folder);
  QObject watch;
  guitest::AnswerUserChoice(&watch);
  auto* boxes = new QTimer(&watch);
  boxes->setInterval(10);
  QObject::connect(boxes, &QTimer::timeout, &watch, [&seen, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen.questions.push_back(box->text().toStdString());
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == answer) {
        b->click();
        return;
      }
    box->buttons().front()->click();
  });
  boxes->start();
  ShownDialogs dialogs;
  qApp->installEventFilter(&dialogs);
  options.onStarted = [&seen](gui::CMFrame& frame) {
    seen.started = true;
    frame.close();
  };
  seen.rc = gui::RunShell(*qApp, options);
  qApp->removeEventFilter(&dialogs);
  seen.reindexed = dialogs.captions.contains(gui::ToQt(plat::LoadString(kMsgReindexCaption)));
  return seen;
}

TEST(GuiStartCopy, AKilledCopyAsksNothingNextTimeAndItsBasesAreReindexed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The first start done, so that the copies start as a user's every day.
  const Start first = StartHere(dir.path(), QMessageBox::NoRole);
  ASSERT_TRUE(first.started);
  EXPECT_FALSE(first.reindexed);
  {
    ChildCopy child(dir.path());
    ASSERT_TRUE(child.WaitRunning());
    child.Kill();
  }
  const Start next = StartHere(dir.path(), QMessageBox::YesRole);
  EXPECT_EQ(next.rc, 0);
  EXPECT_TRUE(next.started);
  EXPECT_EQ(next.questions, std::vector<std::string>());
  EXPECT_TRUE(next.reindexed);
}

TEST(GuiStartCopy, ACopyThatRunsMakesTheStartAskAndYesEndsIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(StartHere(dir.path(), QMessageBox::NoRole).started);
  ChildCopy child(dir.path());
  ASSERT_TRUE(child.WaitRunning());
  const std::vector<std::string> asked{gui::ToQt(plat::LoadString(kMsgSecondCopy)).toStdString()};

  const Start yes = StartHere(dir.path(), QMessageBox::YesRole);
  EXPECT_EQ(yes.questions, asked);
  EXPECT_FALSE(yes.started);
  EXPECT_NE(yes.rc, 0);

  const Start no = StartHere(dir.path(), QMessageBox::NoRole);
  EXPECT_EQ(no.questions, asked);
  EXPECT_TRUE(no.started);
  EXPECT_EQ(no.rc, 0);
}

}  // namespace
