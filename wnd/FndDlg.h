#pragma once
// CFndDlg: the modeless find and replace dialog of one frame, as the program
// sees it. The dialog itself belongs to the frame host; this object keeps
// what the searching needs between the dialog's buttons and drives the
// window's find and replace operations.
//
// What it keeps true:
// - Restart is set at the start and whenever the current column changes
//   under the dialog, and cleared by a successful search: Find Next then
//   first steps past the row of the last match.
// - Replace works only right after a match.
// - Replace All replaces each record (each row, for rows that are not
//   records; each later place, in a text) at most once, so a replacement
//   that holds the find text cannot make it run for ever.
// - When the dialog ends, the application remembers its texts and the
//   match-case flag, and the frame forgets the dialog.
#include <string>

#include "platform/FrameHost.h"

class CFrame;
class CWndBase;

class CFndDlg : public plat::IFindClient {
 public:
  CFndDlg() = default;
  CFndDlg(const CFndDlg&) = delete;
  CFndDlg& operator=(const CFndDlg&) = delete;

  // The table window's caption: "Поиск: Поле " or "Замена: Поле " and the
  // current column's heading; resets the search position.
  void UpdateCaption();
  // The caption follows the current column; true when it changed.
  bool FollowColumn();

  void OnFindAction(plat::FindAction action) override;
  void OnFindPointer() override { FollowColumn(); }

  CWndBase* Window() const;

  bool m_restart = true;
  bool m_replaceMode = false;
  int m_searchPos = 0;
  bool m_found = false;
  CFrame* m_pOwner = nullptr;
  int m_column = 0;
  bool m_tableWindow = false;
  plat::FindDialogHandle m_handle = 0;
  std::string m_caption;

 private:
  void FindNext(const plat::FindDialogState& state);
  void Replace(const plat::FindDialogState& state);
  void ReplaceAll(const plat::FindDialogState& state);
  // A forward search from the current place.
  bool SearchForward(const plat::FindDialogState& state);
  void End();

  int m_savedRow = 0;
  int m_savedCol = 0;
};

// Opens dialog for frame (the find dialog, or the replace dialog when
// replace is set) with the remembered texts; false when it could not be
// made (then the dialog object is deleted).
bool ShowFindDialog(CFndDlg* dialog, CFrame* frame, bool replace);
