#include "gui/MFrame.h"

#include <QMdiArea>
#include <QStatusBar>

#include "gui/QtText.h"

namespace gui {

CMFrame::CMFrame(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromLatin1(kAppName));
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("mdiClient"));
  setCentralWidget(mdi_);
  statusBar()->setSizeGripEnabled(false);
  resize(1000, 700);
}

CMFrame::~CMFrame() = default;

void CMFrame::SetMessageText(std::string_view ansi) {
  statusBar()->showMessage(ToQt(ansi));
}

}  // namespace gui
