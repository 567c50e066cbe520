#include "gui/QtFrameHost.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "gui/Accelerators.h"
#include "gui/ChildFrame.h"
#include "gui/FindDialog.h"
#include "gui/PreviewWnd.h"
#include "gui/QtText.h"
#include "gui/ViewWidgets.h"
#include "wnd/Frame.h"

namespace gui {

namespace {

constexpr int kLoopEnded = 0x7E57;  // the exit code of a loop whose run ended
constexpr plat::FrameHandle kRouted = -1;  // a posted command routed when it arrives
constexpr int kCmdHelp = 57670;

int CommandOf(const QAction* action) { return action ? action->data().toInt() : 0; }

// Where a placement may show: not empty, not inverted, on some screen.
bool Showable(const QRect& r) {
  if (r.width() <= 0 || r.height() <= 0) return false;
  for (const QScreen* s : QGuiApplication::screens())
    if (s->availableGeometry().intersects(r)) return true;
  return false;
}

const QEvent::Type kCommandEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class CommandEvent : public QEvent {
 public:
  CommandEvent(plat::FrameHandle frame, int command)
      : QEvent(kCommandEvent), frame(frame), command(command) {}
  plat::FrameHandle frame;
  int command;
};

// A client that answers nothing: the frames that measure the style.
struct ProbeClient : plat::IFrameClient {
  void OnFrameCommand(int) override {}
  void OnFrameClose() override {}
};

}  // namespace

// Receives the posted commands, all through one queue so that they arrive
// in the order posted, whatever their target.
class CQtFrameHost::Dispatcher : public QObject {
 public:
  explicit Dispatcher(CQtFrameHost& host) : host_(host) {}
  bool event(QEvent* event) override {
    if (event->type() != kCommandEvent) return QObject::event(event);
    auto* c = static_cast<CommandEvent*>(event);
    host_.Deliver(c->frame, c->command);
    // The passes that ran while the command waited saw the state before it.
    if (host_.onWake) host_.onWake();
    return true;
  }

 private:
  CQtFrameHost& host_;
};

// Watches the rendered menus: the update pass before one opens, the item
// under the cursor, Delete, and the message line when one closes.
class CQtFrameHost::MenuWatcher : public QObject {
 public:
  explicit MenuWatcher(CQtFrameHost& host) : host_(host) {}
  void Watch(QMenu* menu) {
    menu->installEventFilter(this);
    QObject::connect(menu, &QMenu::hovered, menu, [this](QAction* a) {
      if (host_.onMenuSelect) host_.onMenuSelect(a->menu() ? 0 : CommandOf(a));
    });
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { host_.UpdateMenu(menu); });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [this] {
      if (host_.onMenuSelect) host_.onMenuSelect(0);
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (auto* bar = qobject_cast<QMenuBar*>(watched)) {
      // Esc reaches the bar itself only with no drop-down open: the bar
      // opened by keyboard is left, and the keys go back to the window.
      if (key->key() == Qt::Key_Escape)
        QTimer::singleShot(0, bar, [this] { host_.FocusActiveView(); });
      return false;
    }
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu) return false;
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
      // Help for the item under the keys or the pointer, the menu staying open.
      host_.RouteCommand(kCmdHelp);
      return true;
    }
    if (key->key() != Qt::Key_Delete || !host_.onMenuDelete) return false;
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

CQtFrameHost::CQtFrameHost()
    : watcher_(std::make_unique<MenuWatcher>(*this)),
      dispatcher_(std::make_unique<Dispatcher>(*this)) {}

CQtFrameHost::~CQtFrameHost() {
  while (cursorDepth_ > 0) EndWaitCursor();
  if (CFindDialog* d = FindDialog()) delete d;
  if (accelerators_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(accelerators_);
  DropFrames();
  frame_.reset();
}

// ---- child frames -----------------------------------------------------------------

CChildFrame* CQtFrameHost::Child(plat::FrameHandle frame) const {
  auto it = children_.find(frame);
  return it == children_.end() ? nullptr : it->second.data();
}

CChildFrame* CQtFrameHost::ActiveChild() const {
  if (!frame_) return nullptr;
  auto* child = qobject_cast<CChildFrame*>(frame_->MdiArea()->activeSubWindow());
  return child && !child->Closing() && Child(child->Handle()) == child ? child : nullptr;
}

plat::FrameHandle CQtFrameHost::CreateFrame(plat::IFrameClient& client, int window, int kind,
                                            const plat::Rect& rect,
                                            const plat::FrameStyle& style) {
  if (!frame_ || failNextCreate) {
    failNextCreate = false;
    return 0;
  }
  const plat::FrameHandle handle = nextHandle_++;
  auto* child = new CChildFrame(client, handle, window, style);
  children_[handle] = child;
  if (CFrame* f = child->Frame()) child->SetView(CreateViewWidget(*f, nullptr));
  (void)kind;
  child->onUserClose = [this](CChildFrame& c) {
    if (c.Client().OnFrameUserClose()) CloseFrame(c.Handle());
  };
  frame_->MdiArea()->addSubWindow(child);
  child->ShowPlaced(ToQRect(rect));
  return handle;
}

void CQtFrameHost::CloseFrame(plat::FrameHandle frame) {
  CChildFrame* child = Child(frame);
  if (!child || child->Closing()) return;
  child->SetClosing();
  child->Client().OnFrameClose();
  // The client may have made or closed frames meanwhile: look again.
  children_.erase(frame);
  if (child) {
    PassActivation(child);
    child->hide();
    child->deleteLater();
    std::erase_if(closed_, [](const QPointer<CChildFrame>& c) { return c.isNull(); });
    closed_.emplace_back(child);
  }
}

void CQtFrameHost::DropFrames() {
  // The MDI area tells of activations while its frames go: nobody hears.
  std::map<plat::FrameHandle, QPointer<CChildFrame>> open;
  open.swap(children_);
  for (QPointer<CChildFrame>& c : closed_) delete c.data();
  closed_.clear();
  for (auto& [handle, child] : open) delete child.data();
}

void CQtFrameHost::PostCommand(plat::FrameHandle frame, int command) {
  QCoreApplication::postEvent(dispatcher_.get(), new CommandEvent(frame, command));
  if (onWake) onWake();
}

void CQtFrameHost::PostRoutedCommand(int command) { PostCommand(kRouted, command); }

void CQtFrameHost::SendCommand(plat::FrameHandle frame, int command) { Deliver(frame, command); }

void CQtFrameHost::Deliver(plat::FrameHandle frame, int command) {
  if (frame == kRouted) {
    RouteCommand(command);
    return;
  }
  if (frame == 0) {
    if (command == plat::kCmdAppExit) {
      if (frame_) frame_->close();
    } else if (onMainCommand) {
      onMainCommand(command);
    }
    return;
  }
  CChildFrame* child = Child(frame);
  if (!child || child->Closing()) return;  // the frame has gone: dropped
  if (IViewWidget* view = ViewHooksOf(child->View()); view && view->OnViewCommand(command))
    return;
  child->Client().OnFrameCommand(command);
}

void CQtFrameHost::ActivateFrame(plat::FrameHandle frame) {
  CChildFrame* child = Child(frame);
  if (!child || child->Closing() || !frame_) return;
  if (frame_->MdiArea()->activeSubWindow() == child) {
    TellActivated(*child);
  } else {
    frame_->MdiArea()->setActiveSubWindow(child);
  }
}

void CQtFrameHost::TellActivated(CChildFrame& child) {
  ++told_;
  child.Client().OnFrameActivate();
}

void CQtFrameHost::OnSubWindowActivated(QMdiSubWindow* window) {
  ++activations_;
  if (!metricsMeasured_) return;  // the style's probes
  auto* child = qobject_cast<CChildFrame*>(window);
  if (child && !child->Closing() && Child(child->Handle()) == child && !passing_)
    TellActivated(*child);
  if (onWake) onWake();
}

void CQtFrameHost::PassActivation(CChildFrame* going) {
  // The current one, also while a box or a dialog has the main window
  // inactive.
  if (!frame_ || frame_->MdiArea()->currentSubWindow() != going) return;
  // Left to Qt, the hidden frame stays the MDI area's active one until it is
  // deleted, and the area then activates a frame in the order the frames
  // were made: the panel's, which closes its child windows. The activation
  // goes instead to the frame that was active before, the frame of the
  // window that opened this one.
  const QList<QMdiSubWindow*> history =
      frame_->MdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
  CChildFrame* next = nullptr;
  for (auto it = history.crbegin(); it != history.crend() && !next; ++it) {
    auto* c = qobject_cast<CChildFrame*>(*it);
    if (c && c != going && !c->Closing() && c->isVisible() && Child(c->Handle()) == c) next = c;
  }
  if (!next) return;
  ++passing_;
  frame_->MdiArea()->setActiveSubWindow(next);
  FocusActiveView();  // the focus must leave the frame before it hides
  --passing_;
  // Told once the close has run to its end: the window that opened the one
  // closing must see its child gone, or it would close it a second time and
  // not be shown again. Nothing is told when another frame was told first,
  // nor to a frame disabled by a modal run, whose end activates its caller.
  const long told = told_;
  QTimer::singleShot(0, next, [this, next, told] {
    if (told_ == told && ActiveChild() == next && next->isEnabled()) TellActivated(*next);
  });
}

int CQtFrameHost::EnableFrames(int keepWindow, bool enable) {
  int last = 0;
  for (auto& [handle, child] : children_) {
    if (!child || child->Window() == keepWindow) continue;
    child->setEnabled(enable);
    last = child->Window();
  }
  return last;
}

bool CQtFrameHost::IsFrame(plat::FrameHandle frame) { return Child(frame) != nullptr; }

void CQtFrameHost::SetCaption(plat::FrameHandle frame, std::string_view text) {
  if (CChildFrame* child = Child(frame)) child->setWindowTitle(ToQt(text));
}

void CQtFrameHost::Restyle(plat::FrameHandle frame, bool captionBar) {
  CChildFrame* child = Child(frame);
  if (!child) return;
  child->ApplyStyle(captionBar);
  child->InitialUpdate();
}

void CQtFrameHost::FitToWindow(plat::FrameHandle frame) {
  if (CChildFrame* child = Child(frame)) child->Client().OnFrameFit();
}

plat::Rect CQtFrameHost::MdiClientRect() {
  if (!frame_) return plat::HeadlessFrameHost::MdiClientRect();
  return ToRect(frame_->MdiArea()->viewport()->rect());
}

plat::FrameMetrics CQtFrameHost::Metrics() {
  if (metricsMeasured_ || !frame_) return metrics_;
  // Measured once on two frames of the style, one with and one without a
  // caption, before any window's frame is made.
  ProbeClient probe;
  for (bool caption : {true, false}) {
    plat::FrameStyle style;
    style.captionBar = caption;
    auto* p = new CChildFrame(probe, 0, 0, style);
    p->SetView(new QWidget);
    frame_->MdiArea()->addSubWindow(p);
    p->Place(QRect(0, 0, 200, 200));
    p->show();
    const QSize client = p->ClientSize();
    const QMargins m = p->ClientMargins();
    if (caption) {
      metrics_.borderX = m.left();
      metrics_.borderY = m.bottom();
      metrics_.caption = std::max(0, m.top() - m.bottom());
    } else {
      metrics_.thinBorderX = m.left();
      metrics_.thinBorderY = m.bottom();
    }
    (void)client;
    frame_->MdiArea()->removeSubWindow(p);
    delete p;
  }
  metrics_.scrollBar = frame_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  metricsMeasured_ = true;
  return metrics_;
}

plat::Rect CQtFrameHost::GetFrameRect(plat::FrameHandle frame) {
  CChildFrame* child = Child(frame);
  return child ? ToRect(child->geometry()) : plat::Rect{};
}

plat::Rect CQtFrameHost::GetFrameClientRect(plat::FrameHandle frame) {
  CChildFrame* child = Child(frame);
  if (!child) return {};
  const QSize s = child->ClientSize();
  return {0, 0, std::max(0, s.width()), std::max(0, s.height())};
}

void CQtFrameHost::MoveFrame(plat::FrameHandle frame, const plat::Rect& rect) {
  if (CChildFrame* child = Child(frame)) child->Place(ToQRect(rect));
}

void CQtFrameHost::RepaintFrame(plat::FrameHandle frame) {
  if (CChildFrame* child = Child(frame)) child->update();
}

bool CQtFrameHost::IsFrameMaximized(plat::FrameHandle frame) {
  CChildFrame* child = Child(frame);
  return child && child->isMaximized();
}

bool CQtFrameHost::IsFrameMinimized(plat::FrameHandle frame) {
  CChildFrame* child = Child(frame);
  return child && child->isMinimized();
}

// ---- the find dialog -------------------------------------------------------------

plat::FindDialogHandle CQtFrameHost::OpenFindDialog(plat::IFindClient& client,
                                                    const plat::FindDialogState& state) {
  if (!frame_ || failNextFindDialog) {
    failNextFindDialog = false;
    return 0;
  }
  if (IsFindDialog(findHandle_)) find_->End();
  find_ = new CFindDialog(frame_.get(), client, state);
  findObject_ = find_;
  find_->onEnded = [this](const plat::FindDialogState& s) { findEnded_ = s; };
  find_->show();
  return ++findHandle_;
}

CFindDialog* CQtFrameHost::FindDialog() const { return findObject_ ? find_ : nullptr; }

bool CQtFrameHost::IsFindDialog(plat::FindDialogHandle dialog) {
  return dialog != 0 && dialog == findHandle_ && FindDialog() && !find_->Ended();
}

plat::FindDialogState CQtFrameHost::GetFindDialogState(plat::FindDialogHandle dialog) {
  if (dialog == 0 || dialog != findHandle_) return {};
  return FindDialog() && !find_->Ended() ? find_->State() : findEnded_;
}

void CQtFrameHost::SetFindDialogCaption(plat::FindDialogHandle dialog, std::string_view text) {
  if (IsFindDialog(dialog)) find_->setWindowTitle(ToQt(text));
}

void CQtFrameHost::CloseFindDialog(plat::FindDialogHandle dialog) {
  if (IsFindDialog(dialog)) find_->End();
}

// ---- the main frame --------------------------------------------------------------

bool CQtFrameHost::CreateMainFrame(const plat::MainFrameParams& params) {
  if (!plat::HeadlessFrameHost::CreateMainFrame(params)) return false;
  params_ = params;
  frame_ = std::make_unique<CMFrame>();
  frame_->SetCloseCheck([this] { return !canClose || canClose(); });
  frame_->onCommand = [this](int command) { RouteCommand(command); };
  frame_->menuBar()->installEventFilter(watcher_.get());
  frame_->onActivate = [this](bool active) {
    frame_->Rules().OnActivate(active);
    if (!active) return;
    // Coming back after a box or a dialog: the active frame is activated
    // again, unless the MDI area is about to tell of another one.
    const long seen = activations_;
    QTimer::singleShot(0, frame_.get(), [this, seen] {
      if (activations_ != seen) return;
      if (CChildFrame* child = ActiveChild()) TellActivated(*child);
    });
  };
  QObject::connect(frame_->MdiArea(), &QMdiArea::subWindowActivated, frame_.get(),
                   [this](QMdiSubWindow* w) { OnSubWindowActivated(w); });
  frame_->Rules().SetBackground(params.color, params.pictureName);
  frame_->ApplyBackground();
  accelerators_ = new CAcceleratorFilter(frame_.get(), [this](int c) { PostRoutedCommand(c); });
  QCoreApplication::instance()->installEventFilter(accelerators_);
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
          // The keys go to the window again, the command already seeing its
          // view with the focus.
          FocusActiveView();
          RouteCommand(command);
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
  Metrics();
}

plat::MainFrameState CQtFrameHost::GetMainFrameState() {
  plat::MainFrameState state;
  state.color = params_.color;
  state.pictureName = params_.pictureName;
  if (!frame_) return state;
  state.color = frame_->Rules().Color();
  state.pictureName = frame_->Rules().PictureName();
  state.show = frame_->isMinimized()   ? plat::FrameShow::kMinimized
               : frame_->isMaximized() ? plat::FrameShow::kMaximized
                                       : plat::FrameShow::kNormal;
  const QRect r = frame_->isMaximized() || frame_->isMinimized() ? frame_->normalGeometry()
                                                                 : frame_->geometry();
  state.normal = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return state;
}

void CQtFrameHost::PostMainCommand(int command) { PostCommand(0, command); }

void CQtFrameHost::SetStatusText(std::string_view text) {
  statusText = std::string(text);
  if (frame_) frame_->SetMessageText(text);
}

void CQtFrameHost::ShowIdleMessage() {
  if (!frame_) return;
  CChildFrame* child = ActiveChild();
  CWndBase* window = child && child->Frame() ? child->Frame()->m_pWindow : nullptr;
  const std::string shown = FromQt(frame_->statusBar()->currentMessage());
  const std::string text = frame_->Rules().GetMessageString(57345, window, shown);
  SetStatusText(text);
}

void CQtFrameHost::EnableCloseItem(bool enable) { closeItemEnabled = enable; }

void CQtFrameHost::OpenMenuBar() {
  if (!frame_) return;
  QMenuBar* bar = frame_->menuBar();
  const QList<QAction*> top = bar->actions();
  if (top.isEmpty()) return;
  bar->setFocus();
  bar->setActiveAction(top.first());
  // Opened by keyboard: its first item that can be chosen is the active one.
  QPointer<QMenu> menu = top.first()->menu();
  QTimer::singleShot(0, bar, [menu] {
    if (!menu || !menu->isVisible()) return;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->isVisible() && a->isEnabled()) {
        menu->setActiveAction(a);
        break;
      }
  });
}

void CQtFrameHost::FocusActiveView() {
  CChildFrame* child = ActiveChild();
  if (!child || !child->isEnabled()) return;
  const QWidget* focus = QApplication::focusWidget();
  if (focus && child->isAncestorOf(focus)) return;
  // The widget that had the focus inside the frame (the grid, or its open
  // cell editor), else the view.
  QWidget* last = child->focusWidget();
  QWidget* to = last && child->isAncestorOf(last) ? last : child->View();
  if (to) to->setFocus(Qt::OtherFocusReason);
}

// ---- routing ---------------------------------------------------------------------

void CQtFrameHost::RouteCommand(int command) {
  if (CChildFrame* child = ActiveChild(); child && child->isEnabled()) {
    if (IViewWidget* view = ViewHooksOf(child->View()); view && view->OnViewCommand(command))
      return;
    if (CFrame* f = child->Frame()) {
      if (f->OnCommand(command)) return;
    } else {
      child->Client().OnFrameCommand(command);
      return;
    }
  }
  if (command == plat::kCmdAppExit) {
    if (frame_) frame_->close();
    return;
  }
  if (mainHandles && mainHandles(command) && onMainCommand) onMainCommand(command);
}

void CQtFrameHost::UpdateCommand(CCmdUi& ui, CChildFrame* child) {
  if (!child) child = ActiveChild();
  if (child && child->isEnabled()) {
    if (IViewWidget* view = ViewHooksOf(child->View()); view && view->OnUpdateViewCommand(ui))
      return;
    if (CFrame* f = child->Frame(); f && f->OnUpdateCommand(ui)) return;
  }
  ui.enabled = ui.id == plat::kCmdAppExit || (mainHandles && mainHandles(ui.id));
}

void CQtFrameHost::UpdateMenu(QMenu* menu, CChildFrame* child) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || a->menu()) continue;
    CCmdUi ui;
    ui.id = CommandOf(a);
    ui.fromMenu = true;
    ui.enabled = a->isEnabled();
    ui.checked = a->isChecked();
    ui.text = FromQt(a->text());
    UpdateCommand(ui, child);
    a->setEnabled(ui.enabled);
    if (ui.checked) a->setCheckable(true);
    a->setChecked(ui.checked);
    if (ui.textChanged) a->setText(ToQt(ui.text));
  }
}

void CQtFrameHost::IdleUpdate() {
  if (!frame_) return;
  for (QAction* a : frame_->ToolBar()->actions()) {
    if (a->isSeparator()) continue;
    CCmdUi ui;
    ui.id = CommandOf(a);
    ui.enabled = a->isEnabled();
    UpdateCommand(ui);
    if (a->isEnabled() != ui.enabled) a->setEnabled(ui.enabled);
  }
  CChildFrame* child = ActiveChild();
  CMainFrameRules::Panes panes;
  CMainFrameRules& rules = frame_->Rules();
  panes.caption = FromQt(frame_->Pane(kPaneCaption)->text());
  rules.UpdatePanes(child && child->Frame() ? child->Frame()->m_pWindow : nullptr, panes);
  if (!rules.m_panesFrozen) frame_->SetPanes(panes);
}

void CQtFrameHost::SetBackground(std::uint32_t color, const std::string& pictureName,
                                 const std::vector<std::uint8_t>&) {
  if (!frame_) return;
  frame_->Rules().SetBackground(color, pictureName);
  frame_->ApplyBackground();
}

// ---- the wait cursor and the modal loops -------------------------------------------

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

void CQtFrameHost::RunPreview(plat::IPreviewClient& client) {
  if (frame_ && !quitting) RunPreviewIn(*frame_, client, quitting);
  if (client.IsOpen()) client.Command(plat::IPreviewClient::kClose);
}

void CQtFrameHost::QuitModalLoops() {
  quitting = true;
  for (QEventLoop* loop : loops_) loop->exit(1);
}

}  // namespace gui
