#include <QApplication>

#include "gui/Shell.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return gui::RunShell(app);
}
