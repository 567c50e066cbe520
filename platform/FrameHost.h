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
  // The user asks the frame to close (its close box): false keeps it open.
  virtual bool OnFrameUserClose() { return true; }
  // The frame became the active one, or the main window came back to it.
  virtual void OnFrameActivate() {}
  // The user moved or sized the frame to rect (MDI-area coordinates).
  virtual void OnFrameMoved(const Rect& /*rect*/) {}
  // The frame is to fit its window (the host's FitToWindow).
  virtual void OnFrameFit() {}
};

// How a frame is made: its caption bar, its minimize box, and whether the
// user may close it.
struct FrameStyle {
  bool captionBar = true;
  bool minimizeBox = true;
  bool closable = true;
};

// What placing a frame needs to know of the style, in pixels: the sizing
// border, the thin border of a frame without caption, the caption bar and
// the scroll bar's extent.
struct FrameMetrics {
  int borderX = 4;
  int borderY = 4;
  int thinBorderX = 3;
  int thinBorderY = 3;
  int caption = 19;
  int scrollBar = 16;
};

// The modeless find and replace dialog. Its client is told of every button;
// the dialog keeps its texts and flags where the client reads them.
enum class FindAction { kFindNext, kReplace, kReplaceAll, kTerminate };

struct FindDialogState {
  std::string findText;
  std::string replaceText;
  bool matchCase = false;
  bool down = true;
  bool replaceMode = false;
};

struct IFindClient {
  virtual ~IFindClient() = default;
  virtual void OnFindAction(FindAction action) = 0;
  // The pointer entered the dialog.
  virtual void OnFindPointer() {}
};

using FindDialogHandle = int;

// Commands of the main frame and of the frames that the window layer uses.
inline constexpr int kCmdReloadWindows = 32992;  // main frame: rebuild every window
inline constexpr int kCmdFrameShown = 32894;     // frame: the window is shown again
inline constexpr int kCmdUpdateStatus = 32891;   // frame: update the status text

inline constexpr int kCmdAppExit = 57665;  // main frame: close the program

// What the main frame is made with: its background, and how it is shown.
struct MainFrameParams {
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

class ISurface;

// The print preview as its client drives it: the host shows, in place of the
// work area, the page the client draws at the client's zoom, with a toolbar
// of the client's commands, and runs a nested loop until the client is no
// longer open; every input goes to the client and the page is drawn again.
struct IPreviewClient {
  static constexpr int kClose = 58112;
  static constexpr int kNext = 58114;
  static constexpr int kPrev = 58115;
  static constexpr int kPrint = 58116;
  static constexpr int kZoomIn = 58117;
  static constexpr int kZoomOut = 58118;
  static constexpr int kWholePage = 0;  // the zooms: the whole page,
  static constexpr int kPageWidth = 1;  // the page's width filling the window,
  static constexpr int kTwiceWidth = 2; // and twice that

  virtual ~IPreviewClient() = default;
  // The sheet in device units and the resolution it is drawn at.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
  virtual int DpiX() const = 0;
  virtual int DpiY() const = 0;
  virtual int CurrentPage() const = 0;
  virtual int Zoom() const = 0;
  virtual bool IsOpen() const = 0;
  // Draws the current page from the sheet's corner.
  virtual void DrawPage(ISurface& surface) = 0;
  virtual bool IsEnabled(int command) const = 0;
  // A toolbar button, a key's command or a menu command.
  virtual void Command(int command) = 0;
  // The right button over the page.
  virtual void ContextMenu() = 0;
};

struct IFrameHost {
  virtual ~IFrameHost() = default;

  // A frame for client: shown, its view given its first update. rect is in
  // pixels. Returns 0 when no frame could be made.
  virtual FrameHandle CreateFrame(IFrameClient& client, int window, int kind, const Rect& rect,
                                  const FrameStyle& style) = 0;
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
  // Fits the frame to its window's rectangle and contents (its client's
  // OnFrameFit does the work).
  virtual void FitToWindow(FrameHandle frame) = 0;

  // Placement. Rectangles of frames are in MDI-area coordinates.
  virtual Rect MdiClientRect() = 0;
  virtual FrameMetrics Metrics() = 0;
  virtual Rect GetFrameRect(FrameHandle frame) = 0;
  // The frame's content area, at the origin.
  virtual Rect GetFrameClientRect(FrameHandle frame) = 0;
  // Places the frame by the program (not a user's move: no OnFrameMoved).
  virtual void MoveFrame(FrameHandle frame, const Rect& rect) = 0;
  virtual void RepaintFrame(FrameHandle frame) = 0;
  virtual bool IsFrameMaximized(FrameHandle frame) = 0;
  virtual bool IsFrameMinimized(FrameHandle frame) = 0;

  // The find dialog, owned by the main frame; 0 when it could not be made.
  // Closing it tells its client kTerminate, as its own Cancel does.
  virtual FindDialogHandle OpenFindDialog(IFindClient& client, const FindDialogState& state) = 0;
  virtual bool IsFindDialog(FindDialogHandle dialog) = 0;
  virtual FindDialogState GetFindDialogState(FindDialogHandle dialog) = 0;
  virtual void SetFindDialogCaption(FindDialogHandle dialog, std::string_view text) = 0;
  virtual void CloseFindDialog(FindDialogHandle dialog) = 0;

  // Opens the menu bar by keyboard, its first drop-down shown.
  virtual void OpenMenuBar() {}
  // Tracks menu as a popup owned by the main frame, centred on the frame
  // (right-aligned, centred vertically there); its sub-menu items open the
  // slots of subMenus. Returns the command chosen, 0 when none was.
  virtual int TrackPopupMenu(FrameHandle /*frame*/, const Menu& /*menu*/,
                             const MenuSlots& /*subMenus*/) {
    return 0;
  }

  // Shows the preview and runs its loop until the client closes; the main
  // frame is in its preview mode meanwhile. Without a display it closes.
  virtual void RunPreview(IPreviewClient& client) { client.Command(IPreviewClient::kClose); }

  // The main frame. Made once, before it is shown; false when it cannot be.
  virtual bool CreateMainFrame(const MainFrameParams& params) = 0;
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
