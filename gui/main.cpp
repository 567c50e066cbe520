#include <QApplication>

#include "gui/MFrame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  gui::CMFrame frame;
  frame.show();
  return app.exec();
}
