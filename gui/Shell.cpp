#include "gui/Shell.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "app/Period.h"
#include "app/ProgramFolder.h"
#include "app/SystemApp.h"
#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "db/BaseRegister.h"
#include "gui/IdleDriver.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/QtSettings.h"
#include "gui/QtUi.h"
#include "platform/Settings.h"
#include "platform/Ui.h"

namespace gui {

int RunShell(QApplication& app, const ShellOptions& options) {
  QApplication::setApplicationName(QString::fromLatin1(kAppName));

  // Qt's own dialogs (files, colours, fonts) speak Russian when the
  // translations are installed.
  QTranslator qtRussian;
  const bool translated =
      qtRussian.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (translated) QApplication::installTranslator(&qtRussian);

  CQtSettings settings(options.settingsFile.isEmpty() ? CQtSettings::DefaultFile()
                                                      : options.settingsFile);
  plat::ISettings* previousSettings = plat::SetSettings(&settings);
  CQtUi ui;
  plat::SetUi(&ui);

  const std::string programFolder = options.programFolder.isEmpty()
                                        ? ChooseProgramFolder()
                                        : options.programFolder.toStdString();
  const QString dataSet = options.dataSetFolder.isEmpty()
                              ? QCoreApplication::applicationDirPath() + QStringLiteral("/data")
                              : options.dataSetFolder;
  int rc = 1;
  if (PrepareProgramFolder(programFolder, dataSet.toStdString())) {
    // The objects of the run, taken down in reverse order.
    CSystemApp application;
    CPeriod period;
    InstallBuiltins();
    CEvaluator evaluator;
    CBsReg openBases;
    CQtFrameHost host;
    plat::IFrameHost* previousHost = plat::SetFrameHost(&host);
    host.canClose = [&application] { return application.SaveAllModified(); };
    host.onMenuSelect = [&application](int id) { application.m_selectedMenuItem = id; };
    host.onMenuDelete = [&application](int id) { return application.OnMenuDelete(id); };
    CIdleDriver idle(application);
    if (application.InitInstance() && host.Frame()) {
      CMFrame& frame = *host.Frame();
      ui.SetMainWindow(&frame);
      if (options.onStarted) {
        QTimer::singleShot(0, &frame, [&frame, &options] { options.onStarted(frame); });
      }
      rc = app.exec();
    }
    application.ExitInstance();
    ui.SetMainWindow(nullptr);
    plat::SetFrameHost(previousHost);
  }

  settings.Flush();
  plat::SetUi(nullptr);
  plat::SetSettings(previousSettings);
  if (translated) QApplication::removeTranslator(&qtRussian);
  return rc;
}

}  // namespace gui
