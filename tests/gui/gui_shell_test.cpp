#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "gui/KeyPoll.h"
#include "gui/MFrame.h"
#include "platform/Literal.h"
#include "gui_app.h"

namespace {

constexpr int kEsc = 27;

// Records the keys that reach it; F2 opens a modal box of its own.
class KeyRecorder : public QWidget {
 public:
  std::vector<int> keys;
  int boxResult = -1;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    keys.push_back(e->key());
    if (e->key() == Qt::Key_F2) {
      QDialog box(this);
      QTimer::singleShot(0, &box, [&box] {
        QCoreApplication::postEvent(&box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape,
                                                         Qt::NoModifier));
      });
      boxResult = box.exec();
    }
  }
};

void PostKey(QWidget* to, int key) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

TEST(GuiKeyPoll, TakesOnlyThePolledKeyAndKeepsTheOthersInOrder) {
  guitest::App();
  gui::CKeyPoller poller;
  KeyRecorder w;
  w.show();

  EXPECT_FALSE(poller.Poll(kEsc));  // nothing waiting

  // An Enter before the Esc reaches its window; the Esc waits for the next poll.
  PostKey(&w, Qt::Key_Return);
  PostKey(&w, Qt::Key_Escape);
  PostKey(&w, Qt::Key_A);
  EXPECT_FALSE(poller.Poll(kEsc));
  EXPECT_EQ(w.keys, std::vector<int>{Qt::Key_Return});
  EXPECT_TRUE(poller.Poll(kEsc));
  EXPECT_EQ(w.keys, std::vector<int>{Qt::Key_Return});  // the Esc never arrives
  EXPECT_FALSE(poller.Poll(kEsc));
  EXPECT_EQ(w.keys, (std::vector<int>{Qt::Key_Return, Qt::Key_A}));

  // A modal box opened by a dispatched key gets its own Esc.
  w.keys.clear();
  PostKey(&w, Qt::Key_F2);
  EXPECT_FALSE(poller.Poll(kEsc));
  EXPECT_EQ(w.boxResult, QDialog::Rejected);
  EXPECT_EQ(w.keys, std::vector<int>{Qt::Key_F2});

  // Without a poll running the Esc is an ordinary key.
  w.keys.clear();
  PostKey(&w, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.keys, std::vector<int>{Qt::Key_Escape});
}

TEST(GuiMainFrame, StartsWithTheTitleAndMdiAreaAndRendersCyrillic) {
  guitest::App();
  gui::CMFrame frame;
  frame.resize(640, 400);
  frame.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Tesk System+"));
  ASSERT_NE(frame.MdiArea(), nullptr);
  // The MDI area fills the centre above the second status bar.
  EXPECT_EQ(frame.MdiArea()->parentWidget(), frame.centralWidget());
  EXPECT_EQ(frame.SecondBar()->parentWidget(), frame.centralWidget());

  using namespace plat::literals;
  frame.SetMessageText("Готово: Ёлка, №5"_w);
  EXPECT_EQ(frame.statusBar()->currentMessage(), QStringLiteral("Готово: Ёлка, №5"));

  auto* label = new QLabel(QStringLiteral("Проверка кириллицы: АБВГДЕЁЖЗ абвгдеёжз"));
  label->setMargin(12);
  QMdiSubWindow* child = frame.MdiArea()->addSubWindow(label);
  child->setWindowTitle(QStringLiteral("Окно"));
  child->show();
  QCoreApplication::processEvents();

  const QImage shot = frame.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QStringLiteral(TESK_BUILD_DIR "/gui_main_window.png")));
  frame.close();
}

}  // namespace
