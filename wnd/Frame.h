#pragma once
// CFrame: the frame that shows one window object on the screen. It is the
// frame host's client for its frame: every command that reaches the frame,
// its activation, the user's moves and its closing come here and become
// calls of the window object. The window object outlives its frames; a frame
// lives from its creation until it closes and is then only a shell that
// nothing reaches (the host drops what is posted to a closed frame).
//
// What it keeps true:
// - Closing runs once: the closing flag makes a second close, and the status
//   update, do nothing.
// - The window's rectangle follows the user's moves and sizes at once, in
//   MDI-area coordinates, and marks the layout changed; the frame's own
//   placing never does.
// - Nothing fits the frame before its first activation.
#include <string>

#include "platform/FrameHost.h"
#include "platform/Rect.h"

class CFndDlg;
class CMenuCmd;
class CWndBase;

// Command numbers the frames serve or rule.
inline constexpr int kCmdFirstAction = 32771;   // window actions: 32770 + action
inline constexpr int kCmdLastAction = 32814;
inline constexpr int kCmdFind = 32896;
inline constexpr int kCmdReplace = 32897;
inline constexpr int kCmdPostBlock = 32998;
inline constexpr int kCmdCalculator = 32999;
inline constexpr int kCmdFirstMenu = 33000;     // run-time menu commands
inline constexpr int kCmdLastMenu = 34000;
inline constexpr int kCmdEditCopy = 57634;
inline constexpr int kCmdEditPaste = 57637;
inline constexpr int kCmdWindowFont = 33027;
inline constexpr int kCmdExclusive = 33010;     // refused during a modal run
inline constexpr int kHelpIdCommand = 0x10000;  // help id of a command: id + this
inline constexpr int kHelpIdPopup = 99536;      // help id of a popup: this + its number

// What an update pass asks of one command: whether it is enabled, its check
// mark and, for a menu item, its text.
struct CCmdUi {
  int id = 0;
  bool fromMenu = false;  // the pass runs just before a menu opens
  bool hasItem = true;    // a menu item or a control shows the command
  bool enabled = true;
  bool checked = false;
  std::string text;       // the item's text (CP1251); written back when changed
  bool textChanged = false;
};

class CFrame : public plat::IFrameClient {
 public:
  explicit CFrame(CWndBase* window) : m_pWindow(window) {}
  ~CFrame() override;
  CFrame(const CFrame&) = delete;
  CFrame& operator=(const CFrame&) = delete;

  // The frame's rectangle and style for its window, before it is made:
  // scales the window once, removes what the window may not have, sizes an
  // autosized table window and keeps it inside the MDI area.
  void PreCreateWindow(plat::Rect& rect, plat::FrameStyle& style);
  // Moves and sizes the frame to its window's contents or client size.
  void FitToWindow();

  // The command table: true when the frame served the command.
  bool OnCommand(int id);
  // The update rules: true when the frame rules the command (ui then says
  // how it shows); false when the frame knows nothing of it.
  bool OnUpdateCommand(CCmdUi& ui);
  void OnUpdateMenuCommand(CCmdUi& ui);
  // The calculator, its result substituted into the window when chosen.
  void OnCalculator();
  void OnUpdateFind(CCmdUi& ui);
  void OnUpdateWindowAction(CCmdUi& ui);

  // Activation: the frame became the active one.
  void OnSetFocus();
  // The user asks to close the frame; false keeps it (window 1).
  bool CanUserClose() const;
  // Help for the frame: requested is an id the caller asks for (0: none).
  // Returns the id opened, 0 when none.
  int OnCommandHelp(int requested);
  // The help id the frame answers in the help mode.
  int OnHelpHitTest();

  // ---- the frame host's client ------------------------------------------------
  void OnFrameCommand(int command) override { OnCommand(command); }
  void OnFrameClose() override;
  bool OnFrameUserClose() override;
  void OnFrameActivate() override { OnSetFocus(); }
  void OnFrameMoved(const plat::Rect& rect) override;
  void OnFrameFit() override { FitToWindow(); }

  CWndBase* m_pWindow = nullptr;  // not owned
  plat::FrameHandle m_handle = 0;
  bool m_closing = false;
  int m_popupNumber = 0;          // the popup the window tracks over the frame
  bool m_firstActivation = true;  // pending until the first activation
  CFndDlg* m_pFindDlg = nullptr;  // owned while the dialog is open
  bool m_findDlgOpen = false;
};

// The new text of a menu item that shows a value: the text up to its first
// tab or brace, then "\t{" (after a tab) or "{", the value's display text
// and "}". A text with neither stays as it is.
std::string ExpandMenuText(const std::string& text, const std::string& value);
