#pragma once
// The program's run: installs the Qt services, prepares the program folder,
// shows the main frame, runs the event loop and takes the services down again
// at exit. A program folder that cannot be prepared ends the run before any
// window, with exit code 1.
#include <QString>
#include <functional>

class QApplication;
class QTranslator;

namespace gui {

class CMFrame;
class CQtFrameHost;

struct ShellOptions {
  QString settingsFile;                       // "" for the per-user default
  QString programFolder;                      // "" for TESK_HOME or the XDG default
  QString dataSetFolder;                      // "" for the data set beside the program
  std::function<void(CMFrame&)> onStarted;    // runs once the frame is shown
};

int RunShell(QApplication& app, const ShellOptions& options = {});

// Loads Qt's own Russian texts (its dialogs' buttons and labels) into
// translator from Qt's translations folder; false when they are not there.
bool LoadQtRussian(QTranslator& translator);

// The frame host of the run, null outside RunShell.
CQtFrameHost* ShellHost();

}  // namespace gui
