/*
 * Checks parts of the main window singly, without a run of the whole program: each test first
 * takes the shared application, then drives the object under test by direct calls or hand-made
 * events and reads the result back at once. A key's native mask becomes lock flags and then pane
 * texts, a palette becomes process-wide system colours, and the background rules become the brush
 * of the MDI area. The find dialog reports through its host to a recording client, and help mode
 * turns a click into an id handed to a callback. System colours outlive a test, so the test that
 * changes them must put them back.
 */
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

#include "gui/FindDialog.h"
#include "gui/HelpMode.h"
#include "gui/MFrame.h"
#include "gui/QtColor.h"
#include "gui/QtFrameHost.h"
#include "gui/QtText.h"
#include "platform/StringTable.h"
#include "platform/SysColors.h"
#include "gui_app.h"

namespace {

TEST(GuiMainFrame, TheLockPanesFollowTheStateAfterEachKey) {
  guitest::App();
  struct Case {
    QEvent::Type type;
    int key;
    quint32 native;  // X11: Lock 0x02, Mod2 (Num Lock) 0x10, before the key
    bool caps;
    bool num;
  };
  // The mask tells the state before the key, so a press of a lock key flips its own bit while its
  // release takes the bit as it stands: Caps Lock with 0x02 gives off on the press but on at the
  // release. 0x12 is 0x02 plus 0x10, both locks on.
  const Case cases[] = {
      {QEvent::KeyPress, Qt::Key_A, 0x00, false, false},
      {QEvent::KeyPress, Qt::Key_A, 0x02, true, false},
      {QEvent::KeyPress, Qt::Key_A, 0x12, true, true},
      {QEvent::KeyPress, Qt::Key_CapsLock, 0x00, true, false},   // switched on by this key
      {QEvent::KeyPress, Qt::Key_CapsLock, 0x02, false, false},  // and off
      {QEvent::KeyRelease, Qt::Key_CapsLock, 0x02, true, false},
      {QEvent::KeyPress, Qt::Key_NumLock, 0x10, false, false},
  };
  for (const Case& c : cases) {
    QKeyEvent key(c.type, c.key, Qt::NoModifier, 0, 0, c.native);
    // Both flags start as the opposite of what is expected, so a flag that LockStateAfter leaves
    // unwritten fails the case.
    bool caps = !c.caps, num = !c.num;
    gui::LockStateAfter(key, caps, num);
    EXPECT_EQ(caps, c.caps) << c.key << " " << c.native;
    EXPECT_EQ(num, c.num) << c.key << " " << c.native;
  }
  gui::CMFrame frame;
  EXPECT_TRUE(frame.Pane(gui::kPaneCaps)->text().isEmpty());  // blank until the first key
  frame.NoteKey(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0, 0, 0x12));
  EXPECT_EQ(frame.Pane(gui::kPaneCaps)->text(), QStringLiteral("CAP"));
  EXPECT_EQ(frame.Pane(gui::kPaneNum)->text(), QStringLiteral("NUM"));
  EXPECT_TRUE(frame.Pane(gui::kPaneOvr)->text().isEmpty());
}

TEST(GuiMainFrame, SystemColoursComeFromALightPaletteOnly) {
  guitest::App();
  QPalette light;
  light.setColor(QPalette::Base, QColor(250, 250, 240));
  light.setColor(QPalette::Text, QColor(10, 20, 30));
  light.setColor(QPalette::Highlight, QColor(0, 80, 200));
  light.setColor(QPalette::Button, QColor(220, 221, 222));
  gui::InstallPaletteColors(light);
  // The bytes run in the reverse order of QColor's arguments: (250, 250, 240) is FA, FA, F0 and
  // reads back as F0FAFA.
  EXPECT_EQ(plat::SysColor(plat::kColorWindow), 0xF0FAFAu);  // 0x00BBGGRR
  EXPECT_EQ(plat::SysColor(plat::kColorWindowText), 0x1E140Au);
  EXPECT_EQ(plat::SysColor(plat::kColorHighlight), 0xC85000u);
  EXPECT_EQ(plat::SysColor(plat::kColorBtnFace), 0xDEDDDCu);
  // A dark desktop: the stored black texts stay readable on classic colours.
  QPalette dark = light;
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  gui::InstallPaletteColors(dark);
  EXPECT_EQ(plat::SysColor(plat::kColorWindow), 0xFFFFFFu);
  // The dark palette still carries the light button colour (220, 221, 222). Getting C0C0C0 instead
  // shows that a dark palette is refused as a whole, not colour by colour.
  EXPECT_EQ(plat::SysColor(plat::kColorBtnFace), 0xC0C0C0u);
  // The colours belong to the process, so later tests would otherwise start from the ones
  // installed here.
  plat::ResetSysColors();
}

TEST(GuiMainFrame, TheBackgroundIsThePictureStretchedOrTheColourOrQtsOwn) {
  guitest::App();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(4, 2, QImage::Format_RGB32);
  picture.fill(QColor(255, 0, 0));
  // One blue pixel in the last corner makes a flipped or mirrored load visible; a plain red
  // picture would pass either way.
  picture.setPixel(3, 1, qRgb(0, 0, 255));
  const QString file = dir.path() + QStringLiteral("/back.bmp");
  ASSERT_TRUE(picture.save(file, "BMP"));

  gui::CMFrame frame;
  frame.resize(640, 480);
  frame.show();
  QCoreApplication::processEvents();
  // Kept before any rule is applied, to compare with at the end.
  const QBrush qtOwn = frame.MdiArea()->background();
  frame.Rules().SetBackground(0, file.toStdString());
  frame.ApplyBackground();
  const QImage& drawn = frame.BackgroundImage();
  ASSERT_FALSE(drawn.isNull());
  // The frame keeps the picture at its own 4 by 2 size; only the brush holds the stretched copy,
  // so a resize can stretch from the source again.
  EXPECT_EQ(drawn.size(), QSize(4, 2));
  EXPECT_EQ(drawn.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(drawn.pixelColor(3, 1), QColor(0, 0, 255));
  // Stretched over the whole area, again at every size.
  EXPECT_EQ(frame.MdiArea()->background().textureImage().size(),
            frame.MdiArea()->viewport()->size());
  frame.resize(700, 520);
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.MdiArea()->background().textureImage().size(),
            frame.MdiArea()->viewport()->size());
  // A colour when there is no picture; neither gives Qt's own background.
  frame.Rules().SetBackground(0x00FF00, "");
  frame.ApplyBackground();
  EXPECT_EQ(frame.MdiArea()->background().color(), QColor(0, 255, 0));
  // Colour 0 with no file means that nothing is set, not black, so the brush saved at the start
  // must come back.
  frame.Rules().SetBackground(0, "");
  frame.ApplyBackground();
  EXPECT_EQ(frame.MdiArea()->background(), qtOwn);
}

// A find dialog's client that writes down what it is told.
struct FindRecorder : plat::IFindClient {
  // Kept in order and with repeats, so a test can check both the sequence and that an action was
  // told only once.
  std::vector<plat::FindAction> actions;
  int pointer = 0;
  void OnFindAction(plat::FindAction a) override { actions.push_back(a); }
  void OnFindPointer() override { ++pointer; }
};

TEST(GuiFindDialog, ButtonsReachTheClientAndTheTextsOutliveTheDialog) {
  guitest::App();
  gui::CQtFrameHost host;
  // The main frame has to exist first, because the dialog takes it as its parent.
  ASSERT_TRUE(host.CreateMainFrame({}));
  FindRecorder client;
  plat::FindDialogState start;
  start.findText = gui::FromQt(QStringLiteral("Иванов"));
  start.matchCase = true;
  const plat::FindDialogHandle h = host.OpenFindDialog(client, start);
  ASSERT_NE(h, 0);
  gui::CFindDialog* dlg = host.FindDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Найти"));
  EXPECT_FALSE(dlg->isModal());
  EXPECT_EQ(dlg->parentWidget(), host.Frame());
  EXPECT_EQ(dlg->ReplaceButton(), nullptr);
  EXPECT_TRUE(host.GetFindDialogState(h).down);  // down is the default

  auto* what = dlg->findChild<QLineEdit*>();
  ASSERT_NE(what, nullptr);
  EXPECT_EQ(what->text(), QStringLiteral("Иванов"));
  what->clear();
  EXPECT_FALSE(dlg->FindNextButton()->isEnabled());  // nothing to find
  what->setText(QStringLiteral("Петров"));
  EXPECT_TRUE(dlg->FindNextButton()->isEnabled());
  dlg->FindNextButton()->click();
  // Comparing the whole list also shows that clearing and retyping the text told the client
  // nothing.
  ASSERT_EQ(client.actions, std::vector<plat::FindAction>{plat::FindAction::kFindNext});

  host.SetFindDialogCaption(h, gui::FromQt(QStringLiteral("Поиск: Поле Фамилия")));
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Поиск: Поле Фамилия"));

  // Esc ends it as Cancel does; the texts can still be read.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dlg, &esc);
  EXPECT_EQ(client.actions.back(), plat::FindAction::kTerminate);
  // The handle stops naming a live dialog but still gives access to its last state: the text typed
  // later, not the one it was opened with.
  EXPECT_FALSE(host.IsFindDialog(h));
  EXPECT_EQ(gui::ToQt(host.GetFindDialogState(h).findText), QStringLiteral("Петров"));
  EXPECT_TRUE(host.GetFindDialogState(h).matchCase);
  host.CloseFindDialog(h);  // ended already: told once
  EXPECT_EQ(std::count(client.actions.begin(), client.actions.end(),
                       plat::FindAction::kTerminate),
            1);
  QCoreApplication::processEvents();
  // processEvents leaves deferred deletions waiting, so they are delivered by hand; otherwise the
  // dialog would still exist at the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(host.FindDialog(), nullptr);  // deleted later, not in its handler

  // The replace dialog, closed by the program.
  FindRecorder replacer;
  plat::FindDialogState r;
  r.replaceMode = true;
  r.findText = "a";
  r.replaceText = "b";
  const plat::FindDialogHandle h2 = host.OpenFindDialog(replacer, r);
  gui::CFindDialog* rd = host.FindDialog();
  ASSERT_NE(rd, nullptr);
  EXPECT_EQ(rd->windowTitle(), QStringLiteral("Заменить"));
  EXPECT_EQ(rd->ReplaceButton()->text(), QStringLiteral("Заменить"));
  EXPECT_EQ(rd->ReplaceAllButton()->text(), QStringLiteral("Заменить все"));
  rd->ReplaceAllButton()->click();
  // Closing from the program tells the client kTerminate just as Esc does, so the client needs one
  // ending path only.
  host.CloseFindDialog(h2);
  EXPECT_EQ(replacer.actions, (std::vector<plat::FindAction>{plat::FindAction::kReplaceAll,
                                                             plat::FindAction::kTerminate}));
  EXPECT_EQ(host.GetFindDialogState(h2).replaceText, "b");
}

TEST(GuiHelpMode, AClickAsksTheWidgetUnderThePointerThenItsParents) {
  guitest::App();
  gui::CMFrame frame;
  frame.resize(800, 600);
  frame.show();
  QCoreApplication::processEvents();
  gui::CHelpMode help(frame);
  std::vector<int> asked;
  help.onHelp = [&asked](int id) { asked.push_back(id); };

  QToolButton* copy = nullptr;
  // The button is found by the command number in its action's data, which does not depend on its
  // place or caption.
  for (QToolButton* b : frame.ToolBar()->findChildren<QToolButton*>())
    if (b->defaultAction() && b->defaultAction()->data().toInt() == 57634) copy = b;
  ASSERT_NE(copy, nullptr);
  const QPoint any;
  // The offset tells the kinds of id apart: commands and panes get 0x10000, bars 0x50000. The copy
  // button gives 57634 + 65536 = 123170.
  EXPECT_EQ(help.HitTest(copy, any), 57634 + 0x10000);
  EXPECT_EQ(help.HitTest(frame.Pane(kPaneFirm), any), kPaneFirm + 0x10000);
  EXPECT_EQ(help.HitTest(frame.Pane(gui::kPaneCaps), any), gui::kPaneCaps + 0x10000);
  EXPECT_EQ(help.HitTest(frame.SecondBar(), any), kBarSecond + 0x50000);
  EXPECT_EQ(help.HitTest(frame.statusBar(), any), kBarMain + 0x50000);
  EXPECT_EQ(help.HitTest(frame.MdiArea()->viewport(), any), -1);  // nobody answers

  // The mode: its message, then a click ends it with the id found.
  frame.SetMessageText("before");
  // The message set just before must return when the mode ends, so Start has to remember it.
  help.Start();
  EXPECT_TRUE(help.Active());
  EXPECT_EQ(frame.statusBar()->currentMessage(), gui::ToQt(plat::LoadString(kMsgHelpMode)));
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
  const QPoint at = copy->rect().center();
  QMouseEvent click(QEvent::MouseButtonPress, at, copy->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(copy, &click);
  EXPECT_FALSE(help.Active());
  EXPECT_EQ(asked, std::vector<int>{57634 + 0x10000});
  EXPECT_EQ(frame.statusBar()->currentMessage(), QStringLiteral("before"));
  // Null means that the override was taken off again; one left behind would keep the help cursor
  // over the whole application.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Esc ends it without help.
  help.Start();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent to the MDI area, not to the frame, since the mode must catch Esc whichever widget
  // receives it.
  QApplication::sendEvent(frame.MdiArea(), &esc);
  EXPECT_FALSE(help.Active());
  EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
