#include "gui/QtFrameHost.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "gui/QtText.h"

namespace gui {

namespace {

constexpr int kLoopEnded = 0x7E57;  // the exit code of a loop whose run ended

int CommandOf(const QAction* action) { return action ? action->data().toInt() : 0; }

// Where a placement may show: not empty, not inverted, on some screen.
bool Showable(const QRect& r) {
  if (r.width() <= 0 || r.height() <= 0) return false;
  for (const QScreen* s : QGuiApplication::screens())
    if (s->availableGeometry().intersects(r)) return true;
  return false;
}

}  // namespace

// Watches the rendered menus for the item under the cursor and for Delete.
class CQtFrameHost::MenuWatcher : public QObject {
 public:
  explicit MenuWatcher(CQtFrameHost& host) : host_(host) {}
  void Watch(QMenu* menu) {
    menu->installEventFilter(this);
    QObject::connect(menu, &QMenu::hovered, menu, [this](QAction* a) {
      if (host_.onMenuSelect) host_.onMenuSelect(CommandOf(a));
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || key->key() != Qt::Key_Delete || !host_.onMenuDelete) return false;
    QAction* action = menu->activeAction();
    if (!action || action->menu() || !host_.onMenuDelete(CommandOf(action))) return false;
    // Chosen as Enter would choose it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
    return true;
  }

 private:
  CQtFrameHost& host_;
};

CQtFrameHost::CQtFrameHost() : watcher_(std::make_unique<MenuWatcher>(*this)) {}

CQtFrameHost::~CQtFrameHost() {
  while (cursorDepth_ > 0) EndWaitCursor();
  frame_.reset();
}

bool CQtFrameHost::CreateMainFrame(const plat::MainFrameParams& params) {
  if (!plat::HeadlessFrameHost::CreateMainFrame(params)) return false;
  params_ = params;
  frame_ = std::make_unique<CMFrame>();
  frame_->SetCloseCheck([this] { return !canClose || canClose(); });
  return true;
}

QMenu* CQtFrameHost::Render(const plat::MenuSlots& subMenus, int slot) {
  if (auto it = menus_.find(slot); it != menus_.end()) return it->second;
  const plat::Menu* menu = slot >= 0 ? subMenus.At(static_cast<std::size_t>(slot)) : nullptr;
  if (!menu) return nullptr;
  auto* q = new QMenu(frame_->menuBar());
  menus_[slot] = q;
  watcher_->Watch(q);
  for (const plat::MenuItem& item : menu->Items()) {
    switch (item.kind) {
      case plat::MenuItem::Kind::kCommand: {
        QAction* a = q->addAction(ToQt(item.text));
        a->setData(item.command);
        const int command = item.command;
        QObject::connect(a, &QAction::triggered, q, [this, command] {
          if (onMainCommand) onMainCommand(command);
        });
        break;
      }
      case plat::MenuItem::Kind::kSeparator: q->addSeparator(); break;
      case plat::MenuItem::Kind::kSubMenu:
        if (QMenu* sub = Render(subMenus, item.slot)) {
          // An action of its own, so a shared sub-menu keeps each caption.
          auto* a = new QAction(ToQt(item.text), q);
          a->setMenu(sub);
          q->addAction(a);
        }
        break;
    }
  }
  return q;
}

void CQtFrameHost::SetMainMenu(const plat::Menu& bar, const plat::MenuSlots& subMenus) {
  plat::HeadlessFrameHost::SetMainMenu(bar, subMenus);
  if (!frame_) return;
  QMenuBar* menuBar = frame_->menuBar();
  menuBar->clear();
  for (auto& [slot, menu] : menus_) menu->deleteLater();
  menus_.clear();
  for (const plat::MenuItem& item : bar.Items()) {
    if (item.kind != plat::MenuItem::Kind::kSubMenu) continue;
    if (QMenu* menu = Render(subMenus, item.slot)) {
      auto* a = new QAction(ToQt(item.text), menuBar);
      a->setMenu(menu);
      menuBar->addAction(a);
    }
  }
}

QMenu* CQtFrameHost::MenuOfSlot(int slot) const {
  auto it = menus_.find(slot);
  return it == menus_.end() ? nullptr : it->second;
}

void CQtFrameHost::ShowMainFrame() {
  plat::HeadlessFrameHost::ShowMainFrame();
  if (!frame_) return;
  const plat::Rect& p = params_.placement;
  const QRect placement(p.left, p.top, p.Width(), p.Height());
  if (params_.maximized || !Showable(placement)) {
    frame_->showMaximized();
  } else {
    frame_->setGeometry(placement);
    frame_->show();
  }
}

plat::MainFrameState CQtFrameHost::GetMainFrameState() {
  plat::MainFrameState state;
  state.color = params_.color;
  state.pictureName = params_.pictureName;
  if (!frame_) return state;
  state.show = frame_->isMinimized()   ? plat::FrameShow::kMinimized
               : frame_->isMaximized() ? plat::FrameShow::kMaximized
                                       : plat::FrameShow::kNormal;
  const QRect r = frame_->isMaximized() || frame_->isMinimized() ? frame_->normalGeometry()
                                                                 : frame_->geometry();
  state.normal = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return state;
}

void CQtFrameHost::PostMainCommand(int command) {
  QObject* target = frame_ ? static_cast<QObject*>(frame_.get()) : QCoreApplication::instance();
  QMetaObject::invokeMethod(
      target,
      [this, command] {
        if (command == plat::kCmdAppExit) {
          if (frame_) frame_->close();
        } else if (onMainCommand) {
          onMainCommand(command);
        }
      },
      Qt::QueuedConnection);
}

void CQtFrameHost::PostCommand(plat::FrameHandle frame, int command) {
  plat::HeadlessFrameHost::PostCommand(frame, command);
  // Delivered from the event loop, as the platform's posting promises.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this] {
        DeliverPosted();
        ClearRecords();  // nobody reads the record of a real run
      },
      Qt::QueuedConnection);
}

void CQtFrameHost::SetStatusText(std::string_view text) {
  statusText = std::string(text);
  if (frame_) frame_->SetMessageText(text);
}

void CQtFrameHost::BeginWaitCursor() {
  if (cursorDepth_++ == 0) {
    ++waitShown;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  waitDepth = cursorDepth_;
}

void CQtFrameHost::EndWaitCursor() {
  if (cursorDepth_ == 0) return;
  if (--cursorDepth_ == 0) QApplication::restoreOverrideCursor();
  waitDepth = cursorDepth_;
}

bool CQtFrameHost::RunModalLoop(plat::FrameHandle frame, const bool& running) {
  if (quitting) return false;
  if (!running || (frame != 0 && !IsFrame(frame))) return true;
  QEventLoop loop;
  loops_.push_back(&loop);
  // Checked each time the queue has emptied: the run ends once its flag is
  // cleared or its frame has gone, without any polling.
  const auto check = QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
      [&loop, &running, frame, this] {
        if (!running || (frame != 0 && !IsFrame(frame))) loop.exit(kLoopEnded);
      });
  const int rc = loop.exec();
  QObject::disconnect(check);
  loops_.erase(std::find(loops_.begin(), loops_.end(), &loop));
  if (rc != kLoopEnded) quitting = true;
  return !quitting;
}

void CQtFrameHost::QuitModalLoops() {
  quitting = true;
  for (QEventLoop* loop : loops_) loop->exit(1);
}

}  // namespace gui
