#include "gui/Shell.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "app/ProgramFolder.h"
#include "gui/MFrame.h"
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
    CMFrame frame;
    ui.SetMainWindow(&frame);
    frame.show();
    if (options.onStarted) {
      QTimer::singleShot(0, &frame, [&frame, &options] { options.onStarted(frame); });
    }
    rc = app.exec();
  }

  settings.Flush();
  plat::SetUi(nullptr);
  plat::SetSettings(previousSettings);
  if (translated) QApplication::removeTranslator(&qtRussian);
  return rc;
}

}  // namespace gui
