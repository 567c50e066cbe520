#pragma once
// The frame host over Qt: the main frame is a gui::CMFrame with the menu bar
// rendered from the program's menus; each window's frame is a CChildFrame in
// its MDI area; the wait cursor is the application's override cursor and a
// modal run is a nested QEventLoop.
//
// Commands: whatever the user chooses (a menu item, a toolbar button, a key
// of the accelerator table) is routed to the active child frame (its view,
// then its CFrame), then to the main frame and the application; a command
// that nothing handles is disabled and does nothing. Posted commands travel
// as events, in the order posted; one whose frame has closed meanwhile is
// dropped. Sent commands are direct calls.
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "gui/MFrame.h"
#include "platform/HeadlessFrameHost.h"

class QAction;
class QEventLoop;
class QMenu;
class QMdiSubWindow;
struct CCmdUi;

namespace gui {

class CAcceleratorFilter;
class CChildFrame;
class CFindDialog;

class CQtFrameHost : public plat::HeadlessFrameHost {
 public:
  CQtFrameHost();
  ~CQtFrameHost() override;

  CMFrame* Frame() const { return frame_.get(); }
  // The commands that the main frame and the application handle: asked by
  // the update passes and by the routing after the active frame.
  std::function<bool(int)> mainHandles;
  // Runs such a command (also the commands posted to the main frame other
  // than its exit).
  std::function<void(int)> onMainCommand;
  // Asked when the main frame is to close; false keeps it open.
  std::function<bool()> canClose;
  // A command item of a menu is under the mouse or the keys (0: none).
  std::function<void(int)> onMenuSelect;
  // Delete pressed on a menu item; true makes the item chosen.
  std::function<bool(int)> onMenuDelete;
  // A command was posted or has run, or a frame became active: the idle
  // passes run again, so that the bars show what the command did and the
  // active window's position and prompt.
  std::function<void()> onWake;

  // ---- child frames ------------------------------------------------------------
  plat::FrameHandle CreateFrame(plat::IFrameClient& client, int window, int kind,
                                const plat::Rect& rect, const plat::FrameStyle& style) override;
  void CloseFrame(plat::FrameHandle frame) override;
  void PostCommand(plat::FrameHandle frame, int command) override;
  void SendCommand(plat::FrameHandle frame, int command) override;
  void ActivateFrame(plat::FrameHandle frame) override;
  int EnableFrames(int keepWindow, bool enable) override;
  bool IsFrame(plat::FrameHandle frame) override;
  void SetCaption(plat::FrameHandle frame, std::string_view text) override;
  void Restyle(plat::FrameHandle frame, bool captionBar) override;
  void FitToWindow(plat::FrameHandle frame) override;
  plat::Rect MdiClientRect() override;
  plat::FrameMetrics Metrics() override;
  plat::Rect GetFrameRect(plat::FrameHandle frame) override;
  plat::Rect GetFrameClientRect(plat::FrameHandle frame) override;
  void MoveFrame(plat::FrameHandle frame, const plat::Rect& rect) override;
  void RepaintFrame(plat::FrameHandle frame) override;
  bool IsFrameMaximized(plat::FrameHandle frame) override;
  bool IsFrameMinimized(plat::FrameHandle frame) override;

  // ---- the find dialog ---------------------------------------------------------
  plat::FindDialogHandle OpenFindDialog(plat::IFindClient& client,
                                        const plat::FindDialogState& state) override;
  bool IsFindDialog(plat::FindDialogHandle dialog) override;
  plat::FindDialogState GetFindDialogState(plat::FindDialogHandle dialog) override;
  void SetFindDialogCaption(plat::FindDialogHandle dialog, std::string_view text) override;
  void CloseFindDialog(plat::FindDialogHandle dialog) override;
  CFindDialog* FindDialog() const;

  // ---- the main frame ----------------------------------------------------------
  bool CreateMainFrame(const plat::MainFrameParams& params) override;
  void SetMainMenu(const plat::Menu& bar, const plat::MenuSlots& subMenus) override;
  void ShowMainFrame() override;
  plat::MainFrameState GetMainFrameState() override;
  void PostMainCommand(int command) override;
  void SetStatusText(std::string_view text) override;
  void ShowIdleMessage() override;
  void EnableCloseItem(bool enable) override;
  void OpenMenuBar() override;
  // Gives the keys back to the active frame, to the widget inside it that
  // had them, unless they are there already: after a menu command, or when
  // the menu bar opened by keyboard is left.
  void FocusActiveView();
  int TrackPopupMenu(plat::FrameHandle frame, const plat::Menu& menu,
                     const plat::MenuSlots& subMenus) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  bool RunModalLoop(plat::FrameHandle frame, const bool& running) override;
  void RunPreview(plat::IPreviewClient& client) override;
  void QuitModalLoops() override;

  // ---- routing -----------------------------------------------------------------
  // A command chosen by the user, routed at once.
  void RouteCommand(int command);
  // Routed when the event loop comes to it (the accelerator keys).
  void PostRoutedCommand(int command);
  // How a command shows: the active frame's rules, else enabled when the
  // main frame or the application handles it.
  // The enabling asked of child, the active child when null.
  void UpdateCommand(CCmdUi& ui, CChildFrame* child = nullptr);
  // The update pass of a menu just before it opens.
  void UpdateMenu(QMenu* menu, CChildFrame* child = nullptr);
  // The update pass at idle: the toolbar's buttons.
  void IdleUpdate();
  // The background changed: the MDI area paints it anew.
  void SetBackground(std::uint32_t color, const std::string& pictureName,
                     const std::vector<std::uint8_t>& picture);

  // Deletes every frame widget now, those closed and waiting to go too: at
  // exit, before the windows that their views show are deleted.
  void DropFrames();

  CChildFrame* ActiveChild() const;
  CChildFrame* Child(plat::FrameHandle frame) const;
  // The rendered drop-down of a slot (tests), null when not rendered.
  QMenu* MenuOfSlot(int slot) const;

 private:
  class MenuWatcher;
  class Dispatcher;
  QMenu* Render(const plat::MenuSlots& subMenus, int slot);
  void Deliver(plat::FrameHandle frame, int command);
  void OnSubWindowActivated(QMdiSubWindow* window);
  // Tells the frame's client that it became the active one.
  void TellActivated(CChildFrame& child);
  // The active frame is about to go: the frame active before it comes
  // forward, its client told once the close has run.
  void PassActivation(CChildFrame* going);

  std::unique_ptr<CMFrame> frame_;
  plat::MainFrameParams params_;
  std::map<int, QMenu*> menus_;  // slot -> its one QMenu, owned by the bar
  std::unique_ptr<MenuWatcher> watcher_;
  std::unique_ptr<Dispatcher> dispatcher_;
  CAcceleratorFilter* accelerators_ = nullptr;  // owned by the main frame
  std::map<plat::FrameHandle, QPointer<CChildFrame>> children_;
  std::vector<QPointer<CChildFrame>> closed_;  // closed, deleted later
  plat::FrameHandle nextHandle_ = 1;
  bool metricsMeasured_ = false;
  plat::FrameMetrics metrics_;
  QPointer<QObject> findObject_;  // the open dialog's widget, watched
  CFindDialog* find_ = nullptr;
  plat::FindDialogHandle findHandle_ = 0;
  plat::FindDialogState findEnded_;  // the state of the last dialog that ended
  std::vector<QEventLoop*> loops_;  // the nested loops running, innermost last
  int cursorDepth_ = 0;
  long activations_ = 0;
  long told_ = 0;    // activations told to the clients
  int passing_ = 0;  // an activation handed on by a close: told later
};

}  // namespace gui
