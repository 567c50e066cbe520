// Raw printing, programs and office macros through the real launchers: lp
// through the Qt raw spooler (a stand-in lp at the front of the search
// path), a helper program through CQtUi::RunProgram, LibreOffice through
// MSMACRO, and the macro lists in the running program: the administrator
// runs DOMACRO(""), window 2 lists the example list, the keypad's plus shows
// its row in window 3, Esc goes back, and Ctrl+Enter chooses the list, whose
// row sends a line to the application's printer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "app/SystemApp.h"
#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtRawSpooler.h"
#include "gui/QtText.h"
#include "gui/QtUi.h"
#include "gui/Shell.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/HeadlessPrinter.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/Programs.h"
#include "wnd/TblWnd.h"

namespace {

using namespace plat::literals;

constexpr int kMacroLists = 2;
constexpr int kMacroRows = 3;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) ::setenv(name_, old_.c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WaitForFile(const QString& path, int ms) {
  for (int i = 0; i < ms / 20 && !QFileInfo::exists(path); ++i) QThread::msleep(20);
  return QFileInfo::exists(path);
}

// A stand-in lp in folder: its arguments one a line into lp_args, its
// standard input into lp_data.
void WriteStandInLp(const QString& folder) {
  const QString script = folder + QStringLiteral("/lp");
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + folder.toUtf8() + "/lp_args'\ncat > '" +
           folder.toUtf8() + "/lp_data'\n"));
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

std::string WithPathFront(const QString& folder) {
  const char* path = std::getenv("PATH");
  return folder.toStdString() + ":" + (path ? path : "");
}

}  // namespace

TEST(GuiFiles, TheRawSpoolerHandsLpTheQueueTheNameAndExactlyTheBytes) {
  guitest::App();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  WriteStandInLp(dir.path());
  ScopedEnv path("PATH", WithPathFront(dir.path()));
  gui::QtRawSpooler spooler;
  plat::IRawSpooler* previous = plat::SetRawSpooler(&spooler);
  plat::ScopedHeadlessPrinter printer;
  printer->queues = {"Office"};
  printer->name = "Office";
  InstallBuiltins();
  {
    CEvaluator ev;
    CValue r;
    ASSERT_TRUE(ev.EvalText("OPENPORT('Док') .and. WRITEPORT('a' + CHRS(0) + 'Ё') .and. "
                            "WRITEPORT('c', .F.) .and. CLOSEPORT()"_w,
                            &r));
    EXPECT_TRUE(r.GetLogical());
  }
  plat::SetRawSpooler(previous);
  EXPECT_EQ(QString::fromUtf8(ReadAll(dir.path() + QStringLiteral("/lp_args"))),
            QStringLiteral("-d\nOffice\n-o\nraw\n-t\nДок\n"));
  EXPECT_EQ(ReadAll(dir.path() + QStringLiteral("/lp_data")), QByteArray("a\0\xA8\r\nc", 6));
}

TEST(GuiFiles, RunProgramGivesEachArgumentAsItIsAndMapsTheMarkedPaths) {
  guitest::App();
  gui::CQtUi ui;
  plat::SetUi(&ui);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString helper = dir.path() + QStringLiteral("/helper");
  const QString out = dir.path() + QStringLiteral("/args");
  {
    QFile f(helper);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out.toUtf8() + ".tmp'\nmv '" + out.toUtf8() +
            ".tmp' '" + out.toUtf8() + "'\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  plat::SetDriveRoot('W', dir.path().toStdString());
  QDir(dir.path()).mkpath(QStringLiteral("WORK"));
  QFile(dir.path() + QStringLiteral("/WORK/a.txt")).open(QIODevice::WriteOnly);
  const std::vector<std::string> args = {"a b", "; rm x", "$(x)", "*", "W:\\WORK\\A.TXT",
                                         std::string("Файл"_w)};
  ASSERT_TRUE(plat::Ui().RunProgram(gui::FromQt(helper), args, {false, false, false, false, true, false}));
  ASSERT_TRUE(WaitForFile(out, 5000));
  const QStringList got = QString::fromUtf8(ReadAll(out)).split(QLatin1Char('\n'));
  ASSERT_GE(got.size(), 6);
  EXPECT_EQ(got[0], QStringLiteral("a b"));
  EXPECT_EQ(got[1], QStringLiteral("; rm x"));
  EXPECT_EQ(got[2], QStringLiteral("$(x)"));
  EXPECT_EQ(got[3], QStringLiteral("*"));
  EXPECT_EQ(got[4], dir.path() + QStringLiteral("/WORK/a.txt"));  // mapped, its own case found
  EXPECT_EQ(got[5], QStringLiteral("Файл"));
  plat::SetUi(nullptr);
}

// LibreOffice opens the document and runs a macro of the user's Standard
// library that writes a file and ends LibreOffice.
TEST(GuiFiles, MsMacroOpensTheDocumentInLibreOfficeAndRunsTheMacro) {
  if (plat::FindOnSearchPath("soffice").empty()) GTEST_SKIP() << "soffice is not on the search path";
  guitest::App();
  gui::CQtUi ui;
  plat::SetUi(&ui);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString home = dir.path();
  const QString config = home + QStringLiteral("/config");
  const QString marker = home + QStringLiteral("/marked.txt");
  ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("config")));  // else ~/.config is taken
  ScopedEnv plugin("SAL_USE_VCLPLUGIN", "svp");
  ScopedEnv homeEnv("HOME", home.toStdString());
  ScopedEnv configEnv("XDG_CONFIG_HOME", config.toStdString());
  // The profile is made once by LibreOffice itself, then the macro goes
  // into its Standard library.
  QProcess init;
  init.start(QStringLiteral("soffice"), {QStringLiteral("--headless"), QStringLiteral("--terminate_after_init")});
  ASSERT_TRUE(init.waitForFinished(60000));
  const QString module = config + QStringLiteral("/libreoffice/4/user/basic/Standard/Module1.xba");
  ASSERT_TRUE(QFileInfo::exists(module));
  {
    QFile f(module);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE script:module PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" \"module.dtd\">\n"
            "<script:module xmlns:script=\"http://openoffice.org/2000/script\" script:name=\"Module1\" "
            "script:language=\"StarBasic\">Sub Mark\n"
            "  Dim n As Integer\n  n = FreeFile\n  Open \"" + marker.toUtf8() + ".tmp\" For Output As #n\n"
            "  Print #n, ThisComponent.getURL()\n  Close #n\n"
            "  Name \"" + marker.toUtf8() + ".tmp\" As \"" + marker.toUtf8() + "\"\n"
            "  StarDesktop.terminate()\nEnd Sub\n"
            "</script:module>\n");
  }
  QFile doc(home + QStringLiteral("/letter.txt"));
  ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
  doc.write("Dear reader\n");
  doc.close();
  plat::SetDriveRoot('L', home.toStdString());
  InstallBuiltins();
  {
    CEvaluator ev;
    CValue r;
    ASSERT_TRUE(ev.EvalText("MSMACRO('Word', 'L:\\LETTER.TXT', 'Standard.Module1.Mark', .T.)", &r));
    EXPECT_TRUE(r.GetLogical());
  }
  EXPECT_TRUE(WaitForFile(marker, 60000)) << "the macro did not run";
  EXPECT_TRUE(QString::fromUtf8(ReadAll(marker)).contains(QStringLiteral("letter.txt")));
  // The macro ends LibreOffice; its profile is let go before the folder goes.
  const QString lock = config + QStringLiteral("/libreoffice/4/.lock");
  for (int i = 0; i < 1000 && QFileInfo::exists(lock); ++i) QThread::msleep(20);
  plat::SetUi(nullptr);
}

TEST(GuiMacroLists, TheExampleListIsShownWithItsRowAndPrintsWhenChosen) {
  guitest::App();
  QTemporaryDir bin;
  ASSERT_TRUE(bin.isValid());
  WriteStandInLp(bin.path());
  ScopedEnv path("PATH", WithPathFront(bin.path()));
  // The application's printer is the queue "Office".
  plat::HeadlessPrinter printer;
  printer.queues = {"Office"};
  printer.name = "Office";

  bool listsShown = false, rowsShown = false, chosen = false, result = false;
  std::vector<std::string> listNames, rowFormulas, boxes;
  CTblWnd* lists = nullptr;
  CTblWnd* rows = nullptr;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    plat::SetPrinter(&printer);
    lists = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kMacroLists));
    rows = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kMacroRows));
    ASSERT_NE(lists, nullptr);
    ASSERT_NE(rows, nullptr);
    guitest::EndRunIn30Seconds(frame);
    guitest::AcceptBoxes(&frame, &boxes);
    guitest::RunSteps(
        frame,
        {[&] {
           CWndBase* panel = g_pSystemApp->GetWindow(1);
           if (!guitest::ShownActive(frame, panel)) return false;
           // DOMACRO runs window 2 in a nested loop: the next steps run in it.
           QTimer::singleShot(0, &frame, [&] {
             CValue r;
             g_pEvaluator->EvalText("DOMACRO('')", &r);
             result = r.Type() == VT_LOGICAL && r.GetLogical();
             chosen = true;
           });
           return true;
         },
         [&] {
           if (!guitest::ShownActive(frame, lists) || lists->GetRowCount() < 1) return false;
           listsShown = true;
           listNames = guitest::ColumnTexts(*lists, 0);
           EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/macro_lists.png")));
           lists->SetCurrentRow(0);
           guitest::PostKey(guitest::GridOf(frame, lists), Qt::Key_Plus, Qt::KeypadModifier);
           return true;
         },
         [&] {
           if (!guitest::ShownActive(frame, rows) || rows->GetRowCount() < 1) return false;
           rowsShown = true;
           rowFormulas = guitest::ColumnTexts(*rows, 2);
           EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/macro_rows.png")));
           guitest::PostKey(guitest::GridOf(frame, rows), Qt::Key_Escape);
           return true;
         },
         [&] {
           if (!guitest::ShownActive(frame, lists)) return false;
           guitest::PostKey(guitest::GridOf(frame, lists), Qt::Key_Return, Qt::ControlModifier);
           return true;
         },
         [&] { return chosen; }});
  });
  EXPECT_TRUE(listsShown);
  EXPECT_TRUE(rowsShown);
  EXPECT_EQ(listNames, std::vector<std::string>{"Проверка принтера"});
  EXPECT_EQ(rowFormulas,
            std::vector<std::string>{"OPENPORT('Проверка') .and. WRITEPORT('Tesk System+') .and. CLOSEPORT()"});
  EXPECT_TRUE(result);
  QFile args(bin.path() + QStringLiteral("/lp_args"));
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(args.readAll()), QStringLiteral("-d\nOffice\n-o\nraw\n-t\nПроверка\n"));
  QFile data(bin.path() + QStringLiteral("/lp_data"));
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  EXPECT_EQ(data.readAll(), QByteArray("Tesk System+\r\n"));
  for (const auto& b : boxes) ADD_FAILURE() << b;
}
