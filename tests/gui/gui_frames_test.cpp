#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOption>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/ChildFrame.h"
#include "gui/QtFrameHost.h"
#include "gui_app.h"

namespace {

// A frame client that writes down what reaches it.
struct Recorder : plat::IFrameClient {
  std::vector<std::string>* log = nullptr;
  std::string name;
  std::vector<plat::Rect> moves;
  int closes = 0;
  int activations = 0;
  void OnFrameActivate() override { ++activations; }
  void OnFrameCommand(int command) override { log->push_back(name + " " + std::to_string(command)); }
  void OnFrameClose() override { ++closes; }
  void OnFrameMoved(const plat::Rect& r) override { moves.push_back(r); }
};

// A click where the caption bar's close button stands.
void ClickCloseButton(QWidget* frame) {
  QStyleOptionTitleBar bar;
  bar.initFrom(frame);
  bar.titleBarFlags = frame->windowFlags();
  bar.subControls = QStyle::SC_All;
  bar.rect = QRect(0, 0, frame->width(),
                   QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
  const QPoint at = QApplication::style()
                        ->subControlRect(QStyle::CC_TitleBar, &bar,
                                         QStyle::SC_TitleBarCloseButton, frame)
                        .center();
  QMouseEvent move(QEvent::MouseMove, at, frame->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(frame, &move);
  QMouseEvent press(QEvent::MouseButtonPress, at, frame->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, frame->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &release);
  QCoreApplication::processEvents();
}

class GuiFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    guitest::App();
    ASSERT_TRUE(host_.CreateMainFrame({}));
    host_.Frame()->resize(900, 700);
    host_.ShowMainFrame();
    QCoreApplication::processEvents();
    a_.log = b_.log = &log_;
    a_.name = "a";
    b_.name = "b";
  }
  gui::CQtFrameHost host_;
  std::vector<std::string> log_;
  Recorder a_, b_;
};

TEST_F(GuiFrames, PostedCommandsComeLaterInOrderAndThoseOfAClosedFrameAreDropped) {
  const plat::FrameHandle fa = host_.CreateFrame(a_, 2, 2, {10, 10, 300, 200}, {});
  const plat::FrameHandle fb = host_.CreateFrame(b_, 3, 2, {40, 40, 340, 240}, {});
  ASSERT_NE(fa, 0);
  ASSERT_NE(fb, 0);
  host_.PostCommand(fa, 1);
  host_.PostCommand(fb, 2);
  host_.PostCommand(fa, 3);
  host_.SendCommand(fb, 4);  // at once, before the posted ones
  EXPECT_EQ(log_, std::vector<std::string>{"b 4"});
  host_.PostCommand(fb, 5);
  host_.CloseFrame(fb);
  EXPECT_EQ(b_.closes, 1);
  host_.CloseFrame(fb);  // a second close does nothing
  EXPECT_EQ(b_.closes, 1);
  EXPECT_FALSE(host_.IsFrame(fb));
  QCoreApplication::processEvents();
  EXPECT_EQ(log_, (std::vector<std::string>{"b 4", "a 1", "a 3"}));
}

TEST_F(GuiFrames, FramesStandWhereToldAndReportOnlyTheUsersMoves) {
  const plat::FrameHandle f = host_.CreateFrame(a_, 2, 2, {20, 30, 320, 230}, {});
  gui::CChildFrame* child = host_.Child(f);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(host_.GetFrameRect(f), (plat::Rect{20, 30, 320, 230}));
  EXPECT_EQ(child->parentWidget(), host_.Frame()->MdiArea()->viewport());
  // The client area is the frame less its borders and caption.
  const plat::FrameMetrics m = host_.Metrics();
  EXPECT_GT(m.caption, 0);
  EXPECT_EQ(host_.GetFrameClientRect(f),
            (plat::Rect{0, 0, 300 - 2 * m.borderX, 200 - 2 * m.borderY - m.caption}));
  host_.MoveFrame(f, {0, 0, 200, 100});  // the program's placing
  EXPECT_TRUE(a_.moves.empty());
  child->setGeometry(50, 60, 250, 150);  // as the user's drag does
  ASSERT_EQ(a_.moves.size(), 1u);
  EXPECT_EQ(a_.moves[0], (plat::Rect{50, 60, 300, 210}));
  // Maximised and back: no move of the window's rectangle.
  child->showMaximized();
  child->showNormal();
  EXPECT_EQ(a_.moves.size(), 1u);
  // An empty rectangle still gives a usable frame.
  const plat::FrameHandle g = host_.CreateFrame(b_, 3, 2, {}, {});
  EXPECT_GE(host_.GetFrameRect(g).Width(), 100);
  EXPECT_GE(host_.GetFrameRect(g).Height(), 100);
}

TEST_F(GuiFrames, AFrameThatMayNotBeClosedIgnoresTheUser) {
  plat::FrameStyle style;
  style.closable = false;
  const plat::FrameHandle f = host_.CreateFrame(a_, 1, 2, {0, 0, 300, 200}, style);
  gui::CChildFrame* child = host_.Child(f);
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->windowFlags() & Qt::WindowCloseButtonHint);
  ClickCloseButton(child);
  EXPECT_TRUE(host_.IsFrame(f));
  for (QAction* a : child->systemMenu()->actions())
    EXPECT_NE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4)) << a->text().toStdString();
  child->close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(host_.IsFrame(f));
  EXPECT_EQ(a_.closes, 0);
  // The program's own close still works; a closable frame goes at the user's.
  host_.CloseFrame(f);
  EXPECT_EQ(a_.closes, 1);
  const plat::FrameHandle g = host_.CreateFrame(b_, 2, 2, {0, 0, 300, 200}, {});
  ClickCloseButton(host_.Child(g));
  EXPECT_EQ(b_.closes, 1);
  EXPECT_FALSE(host_.IsFrame(g));
}

TEST_F(GuiFrames, TheActiveFrameIsActivatedAgainWhenTheMainWindowComesBack) {
  const plat::FrameHandle fa = host_.CreateFrame(a_, 2, 2, {10, 10, 300, 200}, {});
  host_.CreateFrame(b_, 3, 2, {40, 40, 340, 240}, {});
  QCoreApplication::processEvents();
  EXPECT_EQ(b_.activations, 1);  // made active as it was made
  // Back from a box or dialog: the main window is active again.
  QEvent back(QEvent::WindowActivate);
  QApplication::sendEvent(host_.Frame(), &back);
  QCoreApplication::processEvents();
  EXPECT_EQ(b_.activations, 2);
  // Activating another frame tells that one, once.
  const int before = a_.activations;
  host_.ActivateFrame(fa);
  QCoreApplication::processEvents();
  EXPECT_EQ(a_.activations, before + 1);
  EXPECT_EQ(host_.ActiveChild(), host_.Child(fa));
  // A disabled frame takes no commands routed by the user.
  host_.EnableFrames(3, false);
  EXPECT_FALSE(host_.Child(fa)->isEnabled());
  host_.RouteCommand(33001);
  EXPECT_TRUE(log_.empty());
  host_.EnableFrames(3, true);
  host_.RouteCommand(33001);
  EXPECT_EQ(log_, std::vector<std::string>{"a 33001"});
}

TEST_F(GuiFrames, ClosingTheActiveFrameBringsBackTheOneActiveBeforeToldOnceAfterTheClose) {
  // Made in this order, each active as it is made: the first frame, then a
  // frame opened from the second one.
  Recorder first;
  first.log = &log_;
  host_.CreateFrame(first, 1, 2, {0, 0, 300, 200}, {});
  const plat::FrameHandle fa = host_.CreateFrame(a_, 2, 2, {10, 10, 300, 200}, {});
  const plat::FrameHandle fb = host_.CreateFrame(b_, 3, 2, {40, 40, 340, 240}, {});
  QCoreApplication::processEvents();
  const int firstBefore = first.activations;
  const int aBefore = a_.activations;
  host_.CloseFrame(fb);
  EXPECT_EQ(host_.ActiveChild(), host_.Child(fa));
  EXPECT_EQ(a_.activations, aBefore);  // not while the close runs
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_EQ(host_.ActiveChild(), host_.Child(fa));
  EXPECT_EQ(a_.activations, aBefore + 1);
  EXPECT_EQ(first.activations, firstBefore);
}

TEST_F(GuiFrames, UpdatePassesDisableWhatNothingHandles) {
  plat::Menu bar;
  plat::MenuSlots subMenus;
  subMenus.Resize(1);
  plat::Menu* m = subMenus.Create(0);
  m->AppendCommand(33001, "Run");
  m->AppendCommand(32992, "Reload");
  bar.AppendSubMenu(0, "File");
  host_.SetMainMenu(bar, subMenus);
  host_.mainHandles = [](int id) { return id == 32992; };
  QMenu* menu = host_.MenuOfSlot(0);
  host_.UpdateMenu(menu);
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  EXPECT_TRUE(menu->actions()[1]->isEnabled());
  // Opened by keyboard: the first drop-down, its first item that can be
  // chosen active.
  host_.OpenMenuBar();
  QCoreApplication::processEvents();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->activeAction(), menu->actions()[1]);
  menu->close();
  // The toolbar at idle: the calculator has no handler.
  host_.IdleUpdate();
  for (QAction* a : host_.Frame()->ToolBar()->actions())
    if (a->data().toInt() == 32999) {
      EXPECT_FALSE(a->isEnabled());
    }
}

}  // namespace
