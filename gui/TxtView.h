#pragma once
// The view of a text window: a QPlainTextEdit that is the window's editor.
// It wraps words at its width; the lines it reports are the text's own.
// Keys go through the window's key map: those that give no command, the
// movements and Delete stay with the editor, the others go to the frame.
#include <QPlainTextEdit>

#include "gui/ViewWidgets.h"
#include "platform/TextEditor.h"

class CFrame;
class CTextWnd;

namespace gui {

class CTxtView : public QPlainTextEdit, public plat::ITextEditor, public IViewWidget {
  Q_OBJECT
 public:
  // frame (may be null) receives the commands the view posts.
  CTxtView(CTextWnd& window, CFrame* frame, QWidget* parent = nullptr);
  ~CTxtView() override;

  // ---- the frame's hooks --------------------------------------------------------
  void OnInitialUpdate() override;

  // ---- the editor -------------------------------------------------------------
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
  bool IsModified() const override;
  void SetModified(bool modified) override;
  bool IsReadOnly() const override { return isReadOnly(); }
  void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
  // A font without a face (W_FONT that does not read) gives the fixed font.
  void SetFont(const plat::LogFont& font, bool keepMargins) override;
  void Repaint() override;

  // The caret's line and column become the window's current row and column.
  void UpdatePosition();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PostFrameCommand(int command);

  CTextWnd* window_;
  CFrame* frame_;
};

}  // namespace gui
