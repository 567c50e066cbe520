#pragma once
// CTextWnd: a window of kind 1, one text edited in a multi-line editor. Opened
// from a cell of a table window (kinds 2 and 3) or a form (kind 5), it takes
// that cell's text when prepared and writes the edited text back at close
// (after asking) or at substitution (without asking). Opened without a cell
// (from the panel, say) it keeps the text itself for the next opening.
//
// What it keeps true:
// - Nothing typed is lost without a word: the changed marks are cleared only
//   after a store that succeeded or a No. A store that fails says so; when
//   the user closed the window, it stays open with its text and its mark,
//   otherwise (the caller, a reload, the exit) the message says the text
//   was not written.
// - An unchanged text is never written: the window's changed mark and the
//   editor's modified flag decide, never a comparison of texts.
// - The editor is reached only through plat::ITextEditor, attached while the
//   window has a view.
#include <string>

#include "core/Value.h"
#include "platform/TextEditor.h"
#include "wnd/WndBase.h"

class CTextWnd : public CWndBase {
 public:
  CTextWnd(int number = 0, int kind = 1) : CWndBase(number, kind) {}

  bool FindValue(const std::string& text, bool forward, bool ignoreCase, int* position) override;
  // Replaces the selection only when it is a match of find under the case
  // rule, as one step that can be undone; false otherwise.
  bool ReplaceValue(const std::string& find, const std::string& replace, bool ignoreCase,
                    int* position) override;
  bool Prepare(int mode) override;
  void Close() override;
  bool GoOut() override;
  bool Build(bool reset) override;
  int SaveLevel(int n) override;
  int GetLevelCount() override { return m_level; }
  void Refresh(bool repaint, bool newFont) override;
  void PasteText(const std::string& text) override;
  bool Substitute(bool run) override;
  int GetRowCount() override;
  bool QueryFrameClose() override;
  // The frame's copy takes the editor's selection.
  void GetCopyText(std::string& out) override;

  // Writes the text back into the caller's cell when it changed, asking
  // first when ask; false when a store failed (the marks then stay).
  bool WriteBack(bool ask);

  // The command a key gives in the editor, or 0 when the editor handles the
  // key itself (no command, the movements, Delete).
  int EditorKeyCommand(int key, bool ctrl, bool shift);
  // The caret's line and column become the current row and column.
  void UpdatePosition();

  // The view attaches its editor (null when it goes).
  void SetEditor(plat::ITextEditor* editor) { m_pEditor = editor; }
  plat::ITextEditor* Editor() const { return m_pEditor; }
  // The font the view shows: W_FONT, the default when it does not parse;
  // height in tenths of a point.
  plat::LogFont ViewFont() const;
  // What the view shows first: the text, with its read-only state.
  void InitEditor();

  CValue m_text;

 private:
  // The caller whose current cell is the text; null without one.
  CWndBase* CellCaller() const;
  bool StoreIntoCaller(const std::string& text);
  void ReportNotWritten(bool kept);

  int m_level = 1;
  plat::ITextEditor* m_pEditor = nullptr;
  bool m_textClosing = false;
  bool m_userClosing = false;
};
