#pragma once
// The program's run: installs the Qt services, shows the main frame, runs
// the event loop and takes the services down again at exit.
#include <QString>
#include <functional>

class QApplication;

namespace gui {

class CMFrame;

struct ShellOptions {
  QString settingsFile;                       // "" for the per-user default
  std::function<void(CMFrame&)> onStarted;    // runs once the frame is shown
};

int RunShell(QApplication& app, const ShellOptions& options = {});

}  // namespace gui
