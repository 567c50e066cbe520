/*
 * Shows a print preview inside the main window until its client closes. Toolbar buttons and the
 * paging and Esc keys go through Run to the client; Refresh then sizes the page, has the client
 * draw it into an image and updates the buttons. RunPreviewIn hides the frame's menu bar, toolbar
 * and MDI area, runs a nested event loop and afterwards restores what was visible.
 */
#include "gui/PreviewWnd.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

#include "gui/MFrame.h"
#include "gui/QtSurface.h"
#include "gui/QtText.h"
#include "platform/StringTable.h"

namespace gui {
namespace {

// String-table ids, not commands; the constructor pairs each with one of the client's commands.
constexpr int kMsgPrint = 2360;  // the toolbar's buttons
constexpr int kMsgNext = 2361;
constexpr int kMsgPrev = 2362;
constexpr int kMsgZoomIn = 2363;
constexpr int kMsgZoomOut = 2364;
constexpr int kMsgClose = 2365;

}  // namespace

// The page: white paper with a shadow. The client draws it at the zoom into
// an image outside any paint event, since laying a page out runs the form's
// code, which may open a box or move the linked window; the paint event only
// shows that image.
class CPreviewWnd::Page : public QWidget {
 public:
  Page(CPreviewWnd& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setObjectName(QStringLiteral("previewPage"));
  }
  // The paper's size in pixels for a viewport.
  QSize PaperSize(const QSize& viewport) const {
    const plat::IPreviewClient& c = owner_.client_;
    const double w = std::max(1, c.PageWidth());
    const double h = std::max(1, c.PageHeight());
    const int margin = 2 * kGap;
    // For a 1600 by 4000 page in an 824 by 1024 viewport the margin of 24 leaves 800 by 1000. The
    // whole page takes min(0.5, 0.25) and gives 400 by 1000, the page width takes 0.5 for 800 by
    // 2000, and any other zoom doubles that to 1600 by 4000.
    double scale = 0;
    switch (c.Zoom()) {
      case plat::IPreviewClient::kWholePage:
        scale = std::min((viewport.width() - margin) / w, (viewport.height() - margin) / h);
        break;
      case plat::IPreviewClient::kPageWidth: scale = (viewport.width() - margin) / w; break;
      default: scale = 2.0 * (viewport.width() - margin) / w; break;
    }
    // A viewport smaller than the margin would make the scale negative; the floor keeps it
    // positive.
    scale = std::max(scale, 0.01);
    return {std::max(1, static_cast<int>(w * scale)), std::max(1, static_cast<int>(h * scale))};
  }
  void Fit(const QSize& viewport) {
    const QSize paper = PaperSize(viewport);
    // At least as large as the viewport, so the grey fills it; beyond that the scroll area can
    // scroll.
    resize(std::max(viewport.width(), paper.width() + 2 * kGap),
           std::max(viewport.height(), paper.height() + 2 * kGap));
    paper_ = paper;
  }
  // The client's page drawn into the image.
  void Render() {
    plat::IPreviewClient& c = owner_.client_;
    // DrawPage may run an event loop of its own and so bring a nested Refresh here; that one is
    // turned away, and the old image stays until the outer drawing is done.
    if (rendering_ || !c.IsOpen() || paper_.isEmpty()) return;
    rendering_ = true;
    QImage image(paper_, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The surface reports the printer's resolution; the painter scales it down.
    image.setDotsPerMeterX(static_cast<int>(c.DpiX() / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(c.DpiY() / 0.0254 + 0.5));
    {
      // The scope ends the painter before the image is moved from.
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.scale(static_cast<double>(paper_.width()) / std::max(1, c.PageWidth()),
                    static_cast<double>(paper_.height()) / std::max(1, c.PageHeight()));
      QtSurface surface(painter, true);
      c.DrawPage(surface);
    }
    image_ = std::move(image);
    rendering_ = false;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter out(this);
    out.fillRect(rect(), QColor(128, 128, 128));
    if (!owner_.client_.IsOpen() || image_.isNull()) return;
    const int x = std::max(kGap, (width() - paper_.width()) / 2);
    // Drawn before the paper, which covers all of the shadow but a strip of 4 pixels at the right
    // and below.
    out.fillRect(QRect(x + 4, kGap + 4, paper_.width(), paper_.height()), Qt::black);
    // Fit may have changed paper_ since the last drawing; the old image is then stretched to it.
    out.drawImage(QRect(QPoint(x, kGap), paper_), image_);
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    owner_.client_.ContextMenu();
    owner_.Refresh();
    event->accept();
  }

 private:
  static constexpr int kGap = 12;
  CPreviewWnd& owner_;
  QSize paper_;
  QImage image_;
  bool rendering_ = false;
};

CPreviewWnd::CPreviewWnd(plat::IPreviewClient& client, QWidget* parent)
    : QWidget(parent), client_(client) {
  using C = plat::IPreviewClient;
  setObjectName(QStringLiteral("preview"));
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("previewBar"));
  // Each button's text is "caption\ntooltip".
  const std::pair<int, int> buttons[] = {{C::kPrint, kMsgPrint},     {C::kNext, kMsgNext},
                                         {C::kPrev, kMsgPrev},       {C::kZoomIn, kMsgZoomIn},
                                         {C::kZoomOut, kMsgZoomOut}, {C::kClose, kMsgClose}};
  for (const auto& [command, text] : buttons) {
    const QStringList parts = ToQt(plat::LoadString(text)).split(QLatin1Char('\n'));
    QAction* action = bar->addAction(parts.front());
    if (parts.size() > 1) action->setToolTip(parts.back());
    action->setObjectName(QStringLiteral("preview%1").arg(command));
    connect(action, &QAction::triggered, this, [this, command = command] { Run(command); });
    actions_.emplace_back(action, command);
  }
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("previewArea"));
  // Fit sets the page's size; with a resizable widget the scroll area would override it.
  scroll_->setWidgetResizable(false);
  page_ = new Page(*this, scroll_);
  scroll_->setWidget(page_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(scroll_, 1);
  setFocusPolicy(Qt::StrongFocus);
}

// After a close command this object still exists, because RunPreviewIn deletes it only once its
// loop has returned, so Refresh can still run.
void CPreviewWnd::Run(int command) {
  client_.Command(command);
  Refresh();
}

void CPreviewWnd::UpdateActions() {
  for (const auto& [action, command] : actions_) action->setEnabled(client_.IsEnabled(command));
}

void CPreviewWnd::Refresh() {
  // The size must be set first, since Render makes its image as large as paper_.
  page_->Fit(scroll_->viewport()->size());
  page_->Render();
  UpdateActions();  // drawing may have found more pages
  page_->update();
}

void CPreviewWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Drawn again once the layout has given the area its new size.
  QTimer::singleShot(0, this, &CPreviewWnd::Refresh);
}

void CPreviewWnd::keyPressEvent(QKeyEvent* event) {
  using C = plat::IPreviewClient;
  switch (event->key()) {
    case Qt::Key_PageDown: Run(C::kNext); break;
    case Qt::Key_PageUp: Run(C::kPrev); break;
    case Qt::Key_Escape: Run(C::kClose); break;
    // Other keys are left unaccepted by the base class, so the parent gets its turn.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void RunPreviewIn(CMFrame& frame, plat::IPreviewClient& client, const bool& quitting) {
  auto* layout = qobject_cast<QBoxLayout*>(frame.centralWidget()->layout());
  QMdiArea* mdi = frame.MdiArea();
  // Remembered so that a toolbar already hidden stays hidden afterwards.
  const bool barShown = frame.ToolBar()->isVisible();
  frame.menuBar()->hide();
  frame.ToolBar()->hide();
  mdi->hide();
  auto* preview = new CPreviewWnd(client, frame.centralWidget());
  // Index 0 with stretch 1 gives the preview the place of the hidden MDI area, above the second
  // status bar.
  if (layout) layout->insertWidget(0, preview, 1);
  frame.Rules().m_printPreview = true;
  preview->show();
  preview->setFocus();
  preview->Refresh();
  QEventLoop loop;
  // Checked whenever the queue has emptied: the loop ends once the client closed.
  const auto check = QObject::connect(QAbstractEventDispatcher::instance(),
                                      &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
                                        // quitting is a reference, so a change made while the loop
                                        // runs is seen here; hiding the frame ends the loop too.
                                        if (!client.IsOpen() || quitting || !frame.isVisible())
                                          loop.exit(0);
                                      });
  loop.exec();
  QObject::disconnect(check);
  frame.Rules().m_printPreview = false;
  delete preview;
  mdi->show();
  frame.menuBar()->show();
  if (barShown) frame.ToolBar()->show();
}

}  // namespace gui
