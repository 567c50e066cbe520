#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Tesk System+"));
  w.setCentralWidget(new QMdiArea(&w));
  w.show();
  return app.exec();
}
