#include <QApplication>

#include "builtins/Builtins.h"
#include "gui/Shell.h"

int main(int argc, char** argv) {
  // Before any evaluator is built, so that it enters the built-in functions.
  InstallBuiltins();
  QApplication app(argc, argv);
  return gui::RunShell(app);
}
