#pragma once
// The program's run: installs the Qt services, prepares the program folder,
// shows the main frame, runs the event loop and takes the services down again
// at exit. A program folder that cannot be prepared ends the run before any
// window, with exit code 1.
#include <QString>
#include <functional>

class QApplication;

namespace gui {

class CMFrame;

struct ShellOptions {
  QString settingsFile;                       // "" for the per-user default
  QString programFolder;                      // "" for TESK_HOME or the XDG default
  QString dataSetFolder;                      // "" for the data set beside the program
  std::function<void(CMFrame&)> onStarted;    // runs once the frame is shown
};

int RunShell(QApplication& app, const ShellOptions& options = {});

}  // namespace gui
