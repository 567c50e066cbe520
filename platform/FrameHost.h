#pragma once
// The frames that show windows, and the main frame around them. A frame is
// named by a handle (0: none). Whatever reaches a frame, a command posted or
// sent to it, or its closing, goes to its client, so the platform knows no
// window classes. Posted commands are delivered later, in the order posted;
// sent ones at once. Closing a frame always tells its client first, whether
// the program or the user closes it; a frame that is closing ignores a
// second close. The GUI installs its host with SetFrameHost; until then (and
// in tests) the headless one records.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Menu.h"
#include "platform/Rect.h"

namespace plat {

using FrameHandle = int;

struct IFrameClient {
  virtual ~IFrameClient() = default;
  // A command posted or sent to the client's frame.
  virtual void OnFrameCommand(int command) = 0;
  // The frame is closing (the handle is still a frame while this runs).
  virtual void OnFrameClose() = 0;
};

// Commands of the main frame and of the frames that the window layer uses.
inline constexpr int kCmdReloadWindows = 32992;  // main frame: rebuild every window
inline constexpr int kCmdFrameShown = 32894;     // frame: the window is shown again
inline constexpr int kCmdUpdateStatus = 32891;   // frame: update the status text

inline constexpr int kCmdAppExit = 57665;  // main frame: close the program

// What the main frame is made with: its background, and how it is shown.
struct MainFrameSpec {
  std::uint32_t color = 0;             // background colour 0x00BBGGRR; 0 for none
  std::string pictureName;             // the background picture's file
  std::vector<std::uint8_t> picture;   // that picture loaded: header, colours, bits
  bool maximized = true;
  Rect placement;                      // the normal rectangle (pixels)
};

enum class FrameShow { kNormal, kMaximized, kMinimized };

// The main frame as it stands, read at exit to be saved.
struct MainFrameState {
  FrameShow show = FrameShow::kMaximized;
  Rect normal;  // the rectangle it has when neither maximised nor minimised
  std::uint32_t color = 0;
  std::string pictureName;
};

struct IFrameHost {
  virtual ~IFrameHost() = default;

  // A frame for client: shown, its view given its first update. rect is in
  // pixels. Returns 0 when no frame could be made.
  virtual FrameHandle CreateFrame(IFrameClient& client, int window, int kind, const Rect& rect,
                                  bool captionBar) = 0;
  virtual void CloseFrame(FrameHandle frame) = 0;
  virtual void PostCommand(FrameHandle frame, int command) = 0;
  virtual void SendCommand(FrameHandle frame, int command) = 0;
  virtual void ActivateFrame(FrameHandle frame) = 0;
  // Enables (or disables) every frame but those of window keepWindow; returns
  // the window number of the last frame touched, 0 when none.
  virtual int EnableFrames(int keepWindow, bool enable) = 0;
  virtual bool IsFrame(FrameHandle frame) = 0;
  virtual void SetCaption(FrameHandle frame, std::string_view text) = 0;
  // Switches the caption bar and runs the view's first update again.
  virtual void Restyle(FrameHandle frame, bool captionBar) = 0;
  // Fits the frame to its window's rectangle and contents.
  virtual void FitToWindow(FrameHandle frame) = 0;

  // The main frame. Made once, before it is shown; false when it cannot be.
  virtual bool CreateMainFrame(const MainFrameSpec& spec) = 0;
  // The menu bar: the drop-downs are the sub-menu items of bar. Given again
  // after every rebuild; the host copies what it needs.
  virtual void SetMainMenu(const Menu& bar, const MenuSlots& subMenus) = 0;
  // Shows the frame maximised, or at its placement (maximised when the
  // placement is empty or lies off every screen).
  virtual void ShowMainFrame() = 0;
  virtual MainFrameState GetMainFrameState() = 0;
  virtual void PostMainCommand(int command) = 0;
  virtual void SetStatusText(std::string_view text) = 0;
  virtual void ShowIdleMessage() = 0;
  virtual void EnableCloseItem(bool enable) = 0;

  // The wait cursor, counted: it shows while begins outnumber ends.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;

  // Runs a nested loop of the user interface while running stays true and
  // the frame is there; frame is the frame of the window that runs modally.
  // False when the program's quit ended it: every loop around it ends too.
  virtual bool RunModalLoop(FrameHandle frame, const bool& running) = 0;
  // Ends every nested loop as a quit does.
  virtual void QuitModalLoops() = 0;
};

// The installed host; the headless one until SetFrameHost is called.
IFrameHost& FrameHost();
// Installs host (not owned); nullptr goes back to the headless default.
// Returns what was installed before (nullptr for the default).
IFrameHost* SetFrameHost(IFrameHost* host);

// Shows the wait cursor of the installed host for the life of the object,
// so that every way out of a long operation ends it; nested ones show one.
class WaitCursor {
 public:
  WaitCursor() { FrameHost().BeginWaitCursor(); }
  ~WaitCursor() { FrameHost().EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace plat
