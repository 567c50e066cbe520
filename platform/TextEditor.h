#pragma once
// The multi-line editor a text window edits its text in. Texts are CP1251;
// positions count the editor's characters, a line break being one of them.
// The editor shows CR LF and LF breaks alike as lines and gives its text back
// with CR LF breaks, the form the data's memos keep. Lines are the text's own
// lines, never the wrapped screen lines, so that counts and the caret's line
// do not depend on the window's width.
//
// The modified flag is set by every change made through the editor (typing,
// ReplaceSelection) and cleared only by SetModified(false) and SetText.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Font.h"

namespace plat {

class ITextEditor {
 public:
  virtual ~ITextEditor() = default;

  // The whole text, breaks as CR LF.
  virtual std::string GetText() const = 0;
  // Replaces the text (no undo), the caret at the start; the modified flag
  // is cleared.
  virtual void SetText(std::string_view text) = 0;

  virtual void GetSelection(int& start, int& end) const = 0;
  virtual void SetSelection(int start, int end) = 0;
  virtual std::string SelectedText() const = 0;

  // Looks for text from the selection (onward from its end when forward,
  // back from its start otherwise) and selects the match; false when there
  // is none, the selection then unchanged.
  virtual bool Find(std::string_view text, bool forward, bool matchCase) = 0;
  // Replaces the selection by text, as one step the user can undo.
  virtual void ReplaceSelection(std::string_view text) = 0;
  virtual bool Undo() = 0;

  // The text's own lines: at least 1.
  virtual int LineCount() const = 0;
  // The line of the selection's start and its offset in that line, from 0.
  virtual void CaretPosition(int& line, int& column) const = 0;

  virtual bool IsModified() const = 0;
  virtual void SetModified(bool modified) = 0;
  virtual bool IsReadOnly() const = 0;
  virtual void SetReadOnly(bool readOnly) = 0;

  // font's height in tenths of a point; the text margins stay when asked.
  virtual void SetFont(const LogFont& font, bool keepMargins) = 0;
  // Redraws at once.
  virtual void Repaint() {}
};

// The editor over a string, for the tests: it records the fonts it is given
// and how often it was repainted.
class HeadlessTextEditor : public ITextEditor {
 public:
  std::string GetText() const override;
  void SetText(std::string_view text) override;
  void GetSelection(int& start, int& end) const override;
  void SetSelection(int start, int end) override;
  std::string SelectedText() const override;
  bool Find(std::string_view text, bool forward, bool matchCase) override;
  void ReplaceSelection(std::string_view text) override;
  bool Undo() override;
  int LineCount() const override;
  void CaretPosition(int& line, int& column) const override;
  bool IsModified() const override { return modified_; }
  void SetModified(bool modified) override { modified_ = modified; }
  bool IsReadOnly() const override { return readOnly_; }
  void SetReadOnly(bool readOnly) override { readOnly_ = readOnly; }
  void SetFont(const LogFont& font, bool keepMargins) override;
  void Repaint() override { ++repaints; }

  // What the user types: replaces the selection, as a key would.
  void Type(std::string_view text);
  // The text as the editor holds it, breaks as LF.
  const std::string& Raw() const { return text_; }

  LogFont font;
  bool marginsKept = false;
  int fontsSet = 0;
  int repaints = 0;

 private:
  struct Step {
    std::string text;
    int start = 0;
    int end = 0;
  };
  std::string text_;
  int start_ = 0;
  int end_ = 0;
  bool modified_ = false;
  bool readOnly_ = false;
  std::vector<Step> undo_;
};

// Breaks as LF: CR LF and a lone CR become LF.
std::string ToEditorBreaks(std::string_view text);
// LF breaks back to CR LF.
std::string ToDataBreaks(std::string_view text);
// Where text occurs in hay looking onward from from (forward) or ending at or
// before from (backward); -1 when it does not. Case compared through the
// program's own CP1251 tables unless matchCase.
int FindInText(std::string_view hay, std::string_view text, int from, bool forward, bool matchCase);

}  // namespace plat
