#include "gui/MFrame.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMdiArea>
#include <QStatusBar>

#include "core/Units.h"
#include "gui/QtText.h"

namespace gui {

CMFrame::CMFrame(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromLatin1(kAppName));
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("mdiClient"));
  setCentralWidget(mdi_);
  mdi_->viewport()->installEventFilter(this);
  statusBar()->setSizeGripEnabled(false);
  resize(1000, 700);
}

CMFrame::~CMFrame() = default;

bool CMFrame::eventFilter(QObject* watched, QEvent* event) {
  // The first paint of the MDI area gives the screen resolution that the
  // conversions between tenths of a millimetre and pixels use.
  if (event->type() == QEvent::Paint && watched == mdi_->viewport() && g_ScreenDpiX == 0) {
    SetScreenResolution(mdi_->viewport()->logicalDpiX(), mdi_->viewport()->logicalDpiY());
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMFrame::closeEvent(QCloseEvent* event) {
  if (closeCheck_ && !closeCheck_()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void CMFrame::SetMessageText(std::string_view ansi) {
  statusBar()->showMessage(ToQt(ansi));
}

}  // namespace gui
