// The progress box over Qt: modal while its work runs, its caption, text
// and bar as the work sets them, Esc and the close box leave it open, and it
// closes when the work returns. The box is photographed in mid-run.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

#include "gui/MsgDlg.h"
#include "gui/QtText.h"
#include "gui/QtUi.h"
#include "gui_app.h"
#include "platform/Literal.h"
#include "platform/Ui.h"

namespace {

using namespace plat::literals;

TEST(GuiProgress, TheBoxIsModalWhileItsWorkRunsAndClosesAfter) {
  guitest::App();
  gui::CQtUi ui;
  plat::SetUi(&ui);
  bool ran = false;
  plat::Ui().RunProgressBox("Обновление Баз"_w, "", [&](plat::IProgressBox& box) {
    ran = true;
    auto* dialog = qobject_cast<gui::CMsgDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    box.SetCaption("Обновление Баз ООО \"Пример\""_w);
    box.SetText("c:\\work\\2004\\docnum.dbf");
    box.SetStep(1);
    for (int i = 0; i < 30; ++i) box.StepProgress();
    EXPECT_EQ(dialog->windowTitle(), gui::ToQt("Обновление Баз ООО \"Пример\""_w));
    EXPECT_EQ(dialog->Text()->text(), QStringLiteral("c:\\work\\2004\\docnum.dbf"));
    EXPECT_EQ(dialog->Bar()->value(), 30);
    // Esc is the work's to poll; neither it nor the close box ends the box.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &esc);
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());
    for (int i = 0; i < 80; ++i) box.StepProgress();
    EXPECT_EQ(dialog->Bar()->value(), 9);  // past the end it starts again
    for (int i = 0; i < 21; ++i) box.StepProgress();
    EXPECT_TRUE(dialog->grab().save(QStringLiteral(TESK_BUILD_DIR "/gui_progress_box.png")));
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  plat::SetUi(nullptr);
}

}  // namespace
