#pragma once
// The frame host over Qt: the main frame is a gui::CMFrame with the menu bar
// rendered from the program's menus, the wait cursor is the application's
// override cursor and a modal run is a nested QEventLoop. Child frames
// answer as the headless host's do (a handle, nothing shown) until they get
// windows of their own.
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

namespace gui {

class CQtFrameHost : public plat::HeadlessFrameHost {
 public:
  CQtFrameHost();
  ~CQtFrameHost() override;

  CMFrame* Frame() const { return frame_.get(); }
  // Commands posted to the main frame other than its exit, and the items
  // chosen in its menus.
  std::function<void(int)> onMainCommand;
  // Asked when the main frame is to close; false keeps it open.
  std::function<bool()> canClose;
  // A command item of a menu is under the mouse or the keys (0: none).
  std::function<void(int)> onMenuSelect;
  // Delete pressed on a menu item; true makes the item chosen.
  std::function<bool(int)> onMenuDelete;

  bool CreateMainFrame(const plat::MainFrameParams& params) override;
  void SetMainMenu(const plat::Menu& bar, const plat::MenuSlots& subMenus) override;
  void ShowMainFrame() override;
  plat::MainFrameState GetMainFrameState() override;
  void PostMainCommand(int command) override;
  void PostCommand(plat::FrameHandle frame, int command) override;
  void SetStatusText(std::string_view text) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  bool RunModalLoop(plat::FrameHandle frame, const bool& running) override;
  void QuitModalLoops() override;

  // The rendered drop-down of a slot (tests), null when not rendered.
  QMenu* MenuOfSlot(int slot) const;

 private:
  class MenuWatcher;
  QMenu* Render(const plat::MenuSlots& subMenus, int slot);

  std::unique_ptr<CMFrame> frame_;
  plat::MainFrameParams params_;
  std::map<int, QMenu*> menus_;  // slot -> its one QMenu, owned by the bar
  std::unique_ptr<MenuWatcher> watcher_;
  std::vector<QEventLoop*> loops_;  // the nested loops running, innermost last
  int cursorDepth_ = 0;
};

}  // namespace gui
