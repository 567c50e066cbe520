#pragma once
// The frame host for tests and for runs without a display. Every call is
// recorded as one line of text, in order ("create 5 kind=2 10,20,300,400
// caption=1", "post 5 32894", ...; frames are named by their window number).
// Posted commands wait until DeliverPosted, or until a modal loop turns.
// A modal loop runs the queued steps one at a time until its flag clears;
// with no step left it closes the frame of the innermost modal run, as Esc
// would.
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FrameHost.h"

namespace plat {

class HeadlessFrameHost : public IFrameHost {
 public:
  struct Frame {
    FrameHandle handle = 0;
    IFrameClient* client = nullptr;
    int window = 0;
    int kind = 0;
    Rect rect;
    bool captionBar = false;
    bool minimizeBox = true;
    bool closable = true;
    bool maximized = false;
    bool minimized = false;
    bool enabled = true;
    bool closing = false;
    std::string caption;
  };

  std::vector<std::string> calls;
  bool failNextCreate = false;
  // Receives the commands posted to the main frame; they are dropped without.
  IFrameClient* mainClient = nullptr;
  std::deque<std::function<void()>> modalSteps;
  int waitDepth = 0;
  int waitShown = 0;  // how often the cursor appeared (depth went from 0 to 1)
  bool closeItemEnabled = true;
  std::string statusText;
  FrameHandle activeFrame = 0;
  // The main frame: made with mainParams, its state as tests set it.
  bool failMainCreate = false;
  bool mainCreated = false;
  bool mainShown = false;
  MainFrameParams mainParams;
  MainFrameState mainState;
  Menu mainBar;
  // Placement answers.
  Rect mdiRect{0, 0, 1000, 700};
  FrameMetrics metrics;
  // The find dialogs made, open or ended.
  struct FindDialog {
    FindDialogHandle handle = 0;
    IFindClient* client = nullptr;
    FindDialogState state;
    std::string caption;
    bool open = true;
  };
  std::vector<FindDialog> findDialogs;
  bool failNextFindDialog = false;
  // The answers of the popups tracked, in order; an empty list chooses
  // nothing. Each popup is recorded as "popup <frame> <item count>".
  std::deque<int> popupAnswers;
  // The preview: each step works the client as the user would, and the page
  // is drawn again after it on previewPage (600 dpi, fresh each time); the
  // run closes the client when the steps run out. previewMode is the main
  // frame's preview mode while a run lasts.
  std::deque<std::function<void(IPreviewClient&)>> previewSteps;
  std::vector<std::string> previewPage;
  int previewRuns = 0;
  bool previewMode = false;
  // The open find dialog, null when none.
  FindDialog* OpenDialog();
  Frame* FindFrame(FrameHandle frame) { return FindMutable(frame); }

  const Frame* Find(FrameHandle frame) const;
  // The frame of window, 0 when it has none.
  FrameHandle FrameOf(int window) const;
  std::size_t FrameCount() const { return frames_.size(); }
  std::size_t PostedCount() const { return posted_.size(); }
  // Delivers the posted commands in order, those posted meanwhile too;
  // commands to a frame that has gone are dropped. Returns how many reached
  // a client.
  int DeliverPosted();
  void ClearRecords() { calls.clear(); }

  FrameHandle CreateFrame(IFrameClient& client, int window, int kind, const Rect& rect,
                          const FrameStyle& style) override;
  void CloseFrame(FrameHandle frame) override;
  void PostCommand(FrameHandle frame, int command) override;
  void SendCommand(FrameHandle frame, int command) override;
  void ActivateFrame(FrameHandle frame) override;
  int EnableFrames(int keepWindow, bool enable) override;
  bool IsFrame(FrameHandle frame) override { return Find(frame) != nullptr; }
  void SetCaption(FrameHandle frame, std::string_view text) override;
  void Restyle(FrameHandle frame, bool captionBar) override;
  void FitToWindow(FrameHandle frame) override;
  bool CreateMainFrame(const MainFrameParams& params) override;
  void SetMainMenu(const Menu& bar, const MenuSlots& subMenus) override;
  void ShowMainFrame() override;
  MainFrameState GetMainFrameState() override { return mainState; }
  Rect MdiClientRect() override { return mdiRect; }
  FrameMetrics Metrics() override { return metrics; }
  Rect GetFrameRect(FrameHandle frame) override;
  Rect GetFrameClientRect(FrameHandle frame) override;
  void MoveFrame(FrameHandle frame, const Rect& rect) override;
  void RepaintFrame(FrameHandle frame) override;
  bool IsFrameMaximized(FrameHandle frame) override;
  bool IsFrameMinimized(FrameHandle frame) override;
  FindDialogHandle OpenFindDialog(IFindClient& client, const FindDialogState& state) override;
  bool IsFindDialog(FindDialogHandle dialog) override;
  FindDialogState GetFindDialogState(FindDialogHandle dialog) override;
  void SetFindDialogCaption(FindDialogHandle dialog, std::string_view text) override;
  void CloseFindDialog(FindDialogHandle dialog) override;
  void OpenMenuBar() override { Record("menu bar"); }
  int TrackPopupMenu(FrameHandle frame, const Menu& menu, const MenuSlots& subMenus) override;
  void RunPreview(IPreviewClient& client) override;
  void PostMainCommand(int command) override;
  void SetStatusText(std::string_view text) override;
  void ShowIdleMessage() override;
  void EnableCloseItem(bool enable) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  bool RunModalLoop(FrameHandle frame, const bool& running) override;
  // The loops running end, and any started later returns at once.
  void QuitModalLoops() override;
  bool quitting = false;

 private:
  Frame* FindMutable(FrameHandle frame);
  std::string Name(FrameHandle frame) const;
  void Record(std::string line) { calls.push_back(std::move(line)); }

  std::vector<Frame> frames_;                      // in creation order
  std::deque<std::pair<FrameHandle, int>> posted_;  // handle 0: the main frame
  FrameHandle next_ = 1;
};

// Installs a fresh HeadlessFrameHost for the life of the object (tests),
// then puts back what was installed before.
class ScopedHeadlessFrameHost {
 public:
  ScopedHeadlessFrameHost();
  ~ScopedHeadlessFrameHost();
  ScopedHeadlessFrameHost(const ScopedHeadlessFrameHost&) = delete;
  ScopedHeadlessFrameHost& operator=(const ScopedHeadlessFrameHost&) = delete;
  HeadlessFrameHost& operator*() { return host_; }
  HeadlessFrameHost* operator->() { return &host_; }

 private:
  HeadlessFrameHost host_;
  IFrameHost* previous_;
};

}  // namespace plat
