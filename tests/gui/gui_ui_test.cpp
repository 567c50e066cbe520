/*
 * Checks the Qt side of the platform services: message, choice, colour, font and file dialogs,
 * clipboard, program start, font metrics, the settings store and the shell that ties them
 * together. A modal call blocks its caller, so a dialog test first queues a zero-delay timer; its
 * lambda runs inside the dialog's own event loop, inspects the active modal widget and answers it,
 * and only then does the call return. The GuiUi tests reach the dialogs through plat::Ui(), while
 * the others build their objects directly. The last test runs the whole shell on a temporary
 * folder and looks at the saved state afterwards.
 */
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QSettings>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "gui/ChoiceDlg.h"
#include "gui/MFrame.h"
#include "gui/QtFontMetrics.h"
#include "gui/QtSettings.h"
#include "gui/QtText.h"
#include "gui/QtUi.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "app/UserHandler.h"
#include "core/Units.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/Ui.h"

namespace {

using namespace plat::literals;

// Installs a CQtUi for one test and takes it down again.
class GuiUi : public ::testing::Test {
 protected:
  void SetUp() override {
    guitest::App();
    plat::SetUi(&ui_);
  }
  // The global pointer is cleared because ui_ dies with the fixture and would otherwise be left
  // dangling.
  void TearDown() override { plat::SetUi(nullptr); }
  gui::CQtUi ui_;
};

// Sends the press alone, without a release: a dialog already acts on Enter and Esc when the key
// goes down.
void PressKey(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QCoreApplication::sendEvent(to, &press);
}

TEST_F(GuiUi, MessageBoxHasTheCaptionIconAndDefaultButton) {
  struct Case {
    plat::MsgButtons buttons;
    plat::MsgIcon icon;
    // Counts from zero within the button set: for YesNo, 0 is "Да" and 1 is "Нет".
    int defaultButton;
    int key;
    QString defaultCaption;
    plat::MsgResult expected;
  };
  // Enter takes the default button, whichever it is. Esc ignores the default and gives the
  // declining answer: No for YesNo even when "Да" is the default, Cancel for RetryCancel.
  const Case cases[] = {
      {plat::MsgButtons::Ok, plat::MsgIcon::Warning, 0, Qt::Key_Return, QStringLiteral("OK"),
       plat::MsgResult::Ok},
      {plat::MsgButtons::YesNo, plat::MsgIcon::Question, 0, Qt::Key_Return, QStringLiteral("Да"),
       plat::MsgResult::Yes},
      {plat::MsgButtons::YesNo, plat::MsgIcon::Question, 1, Qt::Key_Return, QStringLiteral("Нет"),
       plat::MsgResult::No},
      {plat::MsgButtons::YesNo, plat::MsgIcon::Question, 0, Qt::Key_Escape, QStringLiteral("Да"),
       plat::MsgResult::No},
      {plat::MsgButtons::RetryCancel, plat::MsgIcon::Error, 0, Qt::Key_Return,
       QStringLiteral("Повторить"), plat::MsgResult::Retry},
      {plat::MsgButtons::RetryCancel, plat::MsgIcon::Information, 0, Qt::Key_Escape,
       QStringLiteral("Повторить"), plat::MsgResult::Cancel},
  };
  // Indexed by the numeric value of plat::MsgIcon, so the order here must follow that enum; its
  // Error is shown as Qt's Critical.
  const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Information,
                                     QMessageBox::Question, QMessageBox::Critical};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    plat::MessageRequest r;
    // Caller text is shown as it stands: no format, no markup.
    r.text = std::string("Файл <b>%s</b> не найден"_w);
    r.icon = c.icon;
    r.buttons = c.buttons;
    r.defaultButton = c.defaultButton;
    // The expectations sit in a callback, so this flag proves that the callback found the box and
    // that the answer did not come about without one.
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen = true;
      EXPECT_EQ(box->windowTitle(), QStringLiteral("Tesk System+"));
      EXPECT_EQ(box->text(), QStringLiteral("Файл <b>%s</b> не найден"));
      EXPECT_EQ(box->textFormat(), Qt::PlainText);
      EXPECT_EQ(box->icon(), icons[static_cast<int>(c.icon)]);
      ASSERT_NE(box->defaultButton(), nullptr);
      EXPECT_EQ(box->defaultButton()->text(), c.defaultCaption);
      PressKey(box, c.key);
    });
    EXPECT_EQ(plat::Ui().MessageBox(r), c.expected);
    EXPECT_TRUE(seen);
  }
}

TEST_F(GuiUi, ChoiceBoxShowsTheQuestionAndAtMostFiveButtons) {
  std::vector<std::string> captions;
  // Seven captions, two more than the box has room for.
  for (int i = 1; i <= 7; ++i) captions.push_back("Вариант "_w.data() + std::to_string(i));
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<gui::CChoiceDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    seen = true;
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Выберите значение"));
    EXPECT_EQ(dlg->Question()->text(), QStringLiteral("Что делать?"));
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(dlg->Button(i)->isHidden()) << i;
    EXPECT_EQ(dlg->Button(5)->text(), QStringLiteral("Вариант 5"));
    // Counts the child widgets themselves: captions 6 and 7 get no button at all, not merely a
    // hidden one.
    EXPECT_EQ(dlg->findChildren<QPushButton*>().size(), 5);
    // The request's default 2 counts from zero and the dialog's buttons from one, so the focus is
    // on Button(3). Plus on the keypad chooses the focused button, and the call answers with its
    // one-based number, 3.
    ASSERT_EQ(dlg->focusWidget(), dlg->Button(3));
    PressKey(dlg->focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
  });
  EXPECT_EQ(plat::Ui().ChoiceBox("Выберите значение"_w, "Что делать?"_w, 2, captions), 3);
  EXPECT_TRUE(seen);
}

TEST_F(GuiUi, ClipboardKeepsCyrillic) {
  const std::string text(std::string("Сумма: 1 234,56 руб. №7"_w));
  ASSERT_TRUE(plat::Ui().SetClipboardText(text));
  // Checking Qt's clipboard directly shows that the text was converted to Unicode on the way in;
  // the round trip alone would also pass with a matching error in both directions.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Сумма: 1 234,56 руб. №7"));
  EXPECT_EQ(plat::Ui().ClipboardText(), text);
}

TEST_F(GuiUi, RunProgramPassesArgumentsWithoutAShell) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A shell would split this at the blanks and make "a" and "b;...".
  const QString name = dir.path() + QStringLiteral("/a b; $(x) Файл");
  ASSERT_TRUE(plat::Ui().RunProgram("touch", {gui::FromQt(name)}));
  // The started program runs on its own, so the file may appear after the call has returned. The
  // wait ends as soon as it exists, or after 200 rounds of 10 ms, about two seconds.
  for (int i = 0; i < 200 && !QFileInfo::exists(name); ++i) QThread::msleep(10);
  EXPECT_TRUE(QFileInfo::exists(name));
  EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/a")));
  EXPECT_FALSE(plat::Ui().RunProgram("", {}));
}

TEST_F(GuiUi, ColourDialogKeepsTheByteOrder) {
  // Red is the lowest byte: 0x00CCBBAA is red AA, green BB, blue CC. On the way back, red 11,
  // green 22, blue 33 must become 0x00332211.
  std::uint32_t rgb = 0x00CCBBAA;  // 0x00BBGGRR
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->currentColor(), QColor(0xAA, 0xBB, 0xCC));
    dlg->setCurrentColor(QColor(0x11, 0x22, 0x33));
    dlg->accept();
  });
  ASSERT_TRUE(plat::Ui().ChooseColor(rgb));
  EXPECT_EQ(rgb, 0x00332211u);

  // A dismissed dialog answers false and leaves the caller's colour as it was.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_FALSE(plat::Ui().ChooseColor(rgb));
  EXPECT_EQ(rgb, 0x00332211u);
}

TEST_F(GuiUi, FontDialogGivesDeviceHeightAndTenthsOfAPoint) {
  plat::LogFont font;
  // Eleven characters and the terminating zero.
  std::memcpy(font.faceName, "DejaVu Sans", 12);
  font.height = -16;  // device units, as the caller converts them
  font.charSet = 204;
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    // The dialog works in points: 16 pixels of character height.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    // At 96 dpi, 16 pixels are 16 * 72 / 96 = 12 points. The tolerance leaves room for a rounded
    // point size.
    EXPECT_NEAR(dlg->currentFont().pointSizeF(), 16 * 72.0 / dpi, 0.6);
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSize(12);
    chosen.setBold(true);
    dlg->setCurrentFont(chosen);
    dlg->accept();
  });
  int tenths = 0;
  ASSERT_TRUE(plat::Ui().ChooseFont(font, true, tenths));
  EXPECT_EQ(tenths, 120);
  // The resolution is a global that a main frame sets, so it may or may not be filled by the time
  // this test runs; the expected value follows whichever source applies.
  const double dpi = g_ScreenDpiY > 0 ? g_ScreenDpiY : QGuiApplication::primaryScreen()->logicalDotsPerInchY();
  // 120 tenths at 96 dpi give 120 * 96 / 720 = 16, stored as -16, the negative sign marking a
  // character height. Adding 0.5 before the cast rounds to the nearest unit.
  EXPECT_EQ(font.height, -static_cast<int>(120 * dpi / 720 + 0.5));
  EXPECT_EQ(font.weight, 700);
  // The character set given by the caller survives the trip through the dialog.
  EXPECT_EQ(font.charSet, 204);
  EXPECT_STREQ(font.faceName, "DejaVu Sans");

  // A cancelled dialog must leave both the font and the tenths from the first choice untouched.
  const plat::LogFont before = font;
  QTimer::singleShot(0, [] { static_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
  EXPECT_FALSE(plat::Ui().ChooseFont(font, false, tenths));
  EXPECT_EQ(font.height, before.height);
  EXPECT_EQ(tenths, 120);
}

TEST_F(GuiUi, OpenFileDialogAnswersInTheProgramsForm) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ДАННЫЕ")));
  const QString file = dir.path() + QStringLiteral("/ДАННЫЕ/Счёт.dbf");
  {
    // The dialog is to pick an existing file, so an empty one is made; the block closes it before
    // the dialog opens.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Drive C: now stands for the temporary folder. The request spells the folder in lower case
  // while the disk has capitals, so opening in the right place needs a lookup that ignores case.
  plat::SetDriveRoot('C', dir.path().toStdString());
  plat::OpenFileRequest r;
  r.defaultExtension = "DBF";
  r.filter = std::string("Файлы DBF (*.dbf) |*.dbf|"_w);
  r.initialFolder = std::string("c:\\данные"_w);
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->directory().absolutePath(), QFileInfo(file).absolutePath());
    EXPECT_EQ(dlg->nameFilters(), QStringList{QStringLiteral("Файлы DBF (*.dbf)")});
    dlg->selectFile(file);
    // QFileDialog declares accept() protected, but it is public in QDialog; the call through the
    // base still reaches the override.
    static_cast<QDialog*>(dlg)->accept();
  });
  // The answer is a drive path with backslashes and the names spelled as on the disk.
  EXPECT_EQ(plat::Ui().OpenFileDialog(r), "C:\\ДАННЫЕ\\Счёт.dbf"_w);

  QTimer::singleShot(0, [] { static_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
  EXPECT_EQ(plat::Ui().OpenFileDialog(r), "");
  // The drive roots are global, so they are cleared before later tests could resolve C: to a
  // folder that is gone.
  plat::ClearDriveRoots();
}

TEST(GuiFilter, PairsBecomeQtFilters) {
  struct Case {
    std::string_view in;
    QString out;
  };
  // Input is label|pattern| pairs. A label that already shows its pattern in brackets stays as it
  // is; otherwise the pattern is added, so "Рисунки |*.bmp;*.dib|" becomes "Рисунки (*.bmp
  // *.dib)". Filters are joined by ";;", and a pair with an empty pattern is dropped.
  const Case cases[] = {
      {"Файлы DBF (*.dbf) |*.dbf|"_w, QStringLiteral("Файлы DBF (*.dbf)")},
      {"Рисунки |*.bmp;*.dib|Все файлы (*.*)|*.*|"_w,
       QStringLiteral("Рисунки (*.bmp *.dib);;Все файлы (*.*)")},
      {"", QString()},
      {"Без шаблона||"_w, QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(gui::ToQtFilter(c.in), c.out) << gui::ToQt(c.in).toStdString();
}

TEST(GuiFontMetrics, SizesFollowTenthsOfAPoint) {
  guitest::App();
  gui::CQtFontMetrics m;
  plat::LogFont f;
  std::memcpy(f.faceName, "DejaVu Sans", 12);
  f.weight = 700;
  f.italic = 1;
  // The height is positive here and counts tenths of a point: 100 is 10 points, and the second
  // measurement uses 20.
  f.height = 100;
  const std::string_view text = "АБВГДЕЁЖЗИЙ абвгдеёжзий"_w;
  int w10 = 0, h10 = 0, w20 = 0, h20 = 0;
  ASSERT_TRUE(m.TextExtent(f, text, w10, h10));
  f.height = 200;
  ASSERT_TRUE(m.TextExtent(f, text, w20, h20));
  EXPECT_GT(w10, 0);
  EXPECT_GT(h10, 0);
  // Glyph widths are rounded at each size, so doubling the height need not double the width
  // exactly; a fifth of the smaller width is allowed.
  EXPECT_NEAR(w20, 2 * w10, w10 / 5);
  EXPECT_GT(h20, h10);

  // f still holds the second height, so 200 is what must come back from the QFont.
  const plat::LogFont back = gui::FromQFont(gui::ToQFont(f));
  EXPECT_EQ(back.height, 200);
  EXPECT_EQ(back.weight, 700);
  EXPECT_EQ(back.italic, 1);
  EXPECT_STREQ(back.faceName, "DejaVu Sans");

  int bx = 0, by = 0;
  m.DialogBaseUnits(bx, by);
  EXPECT_GT(bx, 0);
  EXPECT_GT(by, bx);
}

TEST(GuiSettings, KeepsRegistryNamesTypesAndCaseAcrossRuns) {
  guitest::App();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.path() + QStringLiteral("/settings.ini");
  const std::string_view start = "Software\\Orvantis for Windows\\Main\\Start";
  {
    gui::CQtSettings s(file);
    EXPECT_FALSE(s.KeyExists(start));
    ASSERT_TRUE(s.WriteInt(start, "Worked", 1));
    ASSERT_TRUE(s.WriteText(start, "Picture", "C:\\КАРТИНКИ\\Фон.bmp"_w));
    // The empty name is the key's own unnamed value, stored beside the named ones.
    ASSERT_TRUE(s.WriteText(start, "", "по умолчанию"_w));
    ASSERT_TRUE(s.CreateKey("Software\\Orvantis for Windows\\Main\\Bars"));
  }
  // A second store on the same file, made after the first is destroyed, stands for the next run:
  // what it finds has been through the disk.
  gui::CQtSettings s(file);
  std::int64_t n = 0;
  std::string t;
  EXPECT_TRUE(s.KeyExists("software/ORVANTIS FOR WINDOWS/main/start"));
  EXPECT_TRUE(s.KeyExists("Software\\Orvantis for Windows\\Main\\Bars"));  // empty key
  // This key was never created itself; it exists because keys below it do.
  EXPECT_TRUE(s.KeyExists("Software\\Orvantis for Windows"));
  EXPECT_FALSE(s.KeyExists("Software\\Other"));
  ASSERT_TRUE(s.ReadInt("SOFTWARE\\orvantis for windows\\MAIN\\START", "worked", n));
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(s.ReadText(start, "PICTURE", t));
  EXPECT_EQ(t, "C:\\КАРТИНКИ\\Фон.bmp"_w);
  ASSERT_TRUE(s.ReadText(start, "", t));
  EXPECT_EQ(t, "по умолчанию"_w);
  EXPECT_FALSE(s.ReadText(start, "Worked", t));  // an int is not a text
  EXPECT_FALSE(s.ReadInt(start, "Picture", n));
  EXPECT_FALSE(s.ReadInt(start, "Missing", n));

  // Rewriting under another case keeps one value, spelled as first written.
  ASSERT_TRUE(s.WriteInt(start, "WORKED", 0));
  ASSERT_TRUE(s.ReadInt(start, "Worked", n));
  EXPECT_EQ(n, 0);
  ASSERT_TRUE(s.DeleteValue(start, "picture"));
  EXPECT_FALSE(s.ReadText(start, "Picture", t));
  // Deleting a value that is already gone fails, and the key outlives its deleted value.
  EXPECT_FALSE(s.DeleteValue(start, "Picture"));
  EXPECT_TRUE(s.KeyExists(start));

  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The raw text is read because the store ignores case and could not show which spelling was
  // written.
  const QString body = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(body.contains(QStringLiteral("Orvantis")));
  EXPECT_TRUE(body.contains(QStringLiteral("Worked=")));
  EXPECT_FALSE(body.contains(QStringLiteral("WORKED")));
}

TEST(GuiSettings, EveryStoreOnTheFileSeesTheOthersLockUntilItGoes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.path() + QStringLiteral("/settings.ini");
  // Each store opens the lock file afresh, as another process would.
  auto first = std::make_unique<gui::CQtSettings>(file);
  EXPECT_FALSE(first->OtherCopyRunning());
  EXPECT_FALSE(first->OtherCopyRunning());  // its own hold is no other copy
  {
    // The second store sees the first one's hold. Once the first is gone, its next question finds
    // nobody else, and from then on its own hold is what the third store sees.
    gui::CQtSettings second(file);
    EXPECT_TRUE(second.OtherCopyRunning());
    first.reset();
    EXPECT_FALSE(second.OtherCopyRunning());
    gui::CQtSettings third(file);
    EXPECT_TRUE(third.OtherCopyRunning());  // the second still runs
  }
  gui::CQtSettings last(file);
  EXPECT_FALSE(last.OtherCopyRunning());
  // The lock file stays behind after its holders. Its mere existence means nothing; the hold on it
  // decides.
  EXPECT_TRUE(QFile::exists(file + QStringLiteral(".running")));
}

TEST(GuiShell, TheMainFrameTakesTheScreenResolutionWhenItIsMade) {
  guitest::App();
  // The resolution is global and an earlier test may have set it, so it is zeroed to show that
  // making the frame fills it.
  SetScreenResolution(0, 0);
  EXPECT_EQ(TenthMmToDeviceX(254), 0);
  gui::CMFrame frame;  // neither shown nor painted
  EXPECT_GT(g_ScreenDpiX, 0);
  EXPECT_GT(g_ScreenDpiY, 0);
  // 254 tenths of a millimetre are one inch, so the conversion must give exactly the dots per
  // inch.
  EXPECT_EQ(TenthMmToDeviceX(254), g_ScreenDpiX);
}

TEST(GuiShell, StartsInstallsTheServicesAndExitsCleanly) {
  guitest::App();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  gui::ShellOptions options = guitest::DataSetOptions(dir.path());
  bool started = false;
  QObject watch;
  // Set up before RunShell, because the choice of user comes up during the start, while that call
  // is blocking.
  guitest::AnswerUserChoice(&watch);
  options.onStarted = [&](gui::CMFrame& frame) {
    started = true;
    // The administrator chose himself; the empty password asked nothing.
    ASSERT_NE(CUserHandler::Get(), nullptr);
    EXPECT_EQ(CUserHandler::Get()->UserCode(), "00");
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Tesk System+"));
    EXPECT_NE(dynamic_cast<gui::CQtUi*>(&plat::Ui()), nullptr);
    EXPECT_NE(dynamic_cast<gui::CQtSettings*>(&plat::Settings()), nullptr);
    // The menu bar of the delivered menus, the drop-downs in their order.
    QStringList bar;
    for (QAction* a : frame.menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{QStringLiteral("Файл"), QStringLiteral("Окно"),
                                QStringLiteral("Строки"), QStringLiteral("Сервис"),
                                QStringLiteral("Учёт"), QStringLiteral("Справка")}));
    EXPECT_TRUE(frame.grab().toImage().save(QStringLiteral(TESK_BUILD_DIR "/tesk_start.png")));
    // Closing the main window ends the event loop, which lets RunShell return.
    frame.close();
  };
  EXPECT_EQ(gui::RunShell(*qApp, options), 0);
  EXPECT_TRUE(started);
  // The close saved the state: not working any more, and the placement.
  QSettings saved(options.settingsFile, QSettings::IniFormat);
  QStringList worked, max;
  for (const QString& k : saved.allKeys()) {
    if (k.endsWith(QStringLiteral("Start/Worked"))) worked << saved.value(k).toString();
    if (k.endsWith(QStringLiteral("Start/Max"))) max << saved.value(k).toString();
  }
  EXPECT_EQ(worked, QStringList{QStringLiteral("int:0")});
  EXPECT_EQ(max.size(), 1);
  EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/home/BASES.DBF")));
  // plat::Ui() still gives an object after the shell has ended, but no longer the Qt one, which
  // the shell has taken down.
  EXPECT_EQ(dynamic_cast<gui::CQtUi*>(&plat::Ui()), nullptr);
  EXPECT_EQ(dynamic_cast<gui::CQtSettings*>(&plat::Settings()), nullptr);
}

}  // namespace
