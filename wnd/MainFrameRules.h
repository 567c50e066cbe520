#pragma once
// The main frame's rules, kept apart from the widgets that show them: the
// texts of the four panes of the second status bar, the message line, the
// background of the MDI area and its commands, and the help ids of the bars.
//
// What it keeps true:
// - While the panes are frozen (until the application has shown the frame)
//   none of them changes.
// - The background is a picture, or a colour (0: none), or neither; a
//   picture that does not load leaves the background, its name included,
//   as it was, so a bad file is not tried again at the next start.
#include <cstdint>
#include <functional>
#include <string>

#include "forms/Dib.h"

class CWndBase;

inline constexpr int kPaneFirm = 101;
inline constexpr int kPanePeriod = 102;
inline constexpr int kPaneCaption = 103;
inline constexpr int kPanePosition = 104;
inline constexpr int kCmdIdleMessage = 57345;
inline constexpr int kMsgHelpMode = 57346;
inline constexpr int kCmdNoBackground = 32991;
inline constexpr int kCmdBackColor = 32899;
inline constexpr int kMsgPictureFailed = 549;
inline constexpr int kBarMain = 59393;     // the main status bar
inline constexpr int kBarSecond = 59408;   // the second status bar

class CMainFrameRules {
 public:
  struct Panes {
    std::string firm;      // 101
    std::string period;    // 102
    std::string caption;   // 103
    std::string position;  // 104
  };

  // Updates panes for the active child's window (null: none).
  void UpdatePanes(CWndBase* active, Panes& panes);
  // The message line's text for id; firstPane is what the line shows now.
  std::string GetMessageString(int id, CWndBase* active, const std::string& firstPane);
  // The main window became active (or not); a find dialog with the focus
  // counts as not.
  void OnActivate(bool active);

  // The background commands 32899..32991; true when the background changed.
  bool OnBackground(int id);
  // The background at start: a colour, or a picture (loaded when it can be).
  void SetBackground(std::uint32_t color, const std::string& pictureName);
  std::uint32_t Color() const { return m_color; }
  const std::string& PictureName() const { return m_pictureName; }
  const CDib& Picture() const { return m_picture; }

  // Help ids of the bars: a pane (0 for none) of bar, a toolbar button.
  int StatusBarHelpId(int bar, int pane);
  int ToolBarHelpId(int command);

  bool m_panesFrozen = true;
  bool m_printPreview = false;
  bool m_keyboardMenu = false;
  // The active cell editor's status text; false when no editor with a
  // window is active.
  std::function<bool(std::string&)> m_editorStatus;

 private:
  std::uint32_t m_color = 0;
  std::string m_pictureName;
  CDib m_picture;
};
