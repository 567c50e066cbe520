#pragma once
// The grid port for tests and for runs without a display: every call is
// recorded as one line of text, in order ("lock 1", "rows-from 3", "send
// 32994", ...), and the answers come from settable values.
#include <string>
#include <vector>

#include "platform/GridView.h"

namespace plat {

class HeadlessGridView : public IGridView {
 public:
  std::vector<std::string> calls;
  int lockCount = 0;
  int topRow = 0;
  int visibleRows = 10;
  bool editorOpens = true;
  bool editorClosing = false;
  Rect contentRect;
  LogFont font;
  std::string pasted;  // what reached the editor by paste

  void ClearRecords() { calls.clear(); }
  // Whether a line was recorded.
  bool Called(std::string_view line) const;

  void RaisePaintLock() override;
  void LowerPaintLock() override;
  bool IsBusy() override { return lockCount > 0; }
  void InvalidateRowsFrom(int row) override;
  void InvalidateRow(int row) override;
  void InvalidateCurrentRow() override { Record("row-current"); }
  void PostViewCommand(int command) override;
  void SendViewCommand(int command) override;
  int GetTopRow() override { return topRow; }
  void SetTopRow(int row) override;
  int GetVisibleRows() override { return visibleRows; }
  void GrowScrollRange() override { Record("grow"); }
  void InvalidateFooter() override { Record("footer"); }
  void NotifyResized() override { Record("resized"); }
  void EnsureVisible() override { Record("ensure-visible"); }
  void RedrawNow() override { Record("redraw"); }
  void SetViewFont(const LogFont& f) override;
  Rect GetContentRect() override { return contentRect; }
  bool EditWithCombo() override;
  bool EditWithEdit() override;
  void CancelEdit() override { Record("edit-cancel"); }
  bool IsEditorClosing() override { return editorClosing; }
  void EditorCopy() override { Record("edit-copy"); }
  void EditorPaste(std::string_view text) override;

 private:
  void Record(std::string line) { calls.push_back(std::move(line)); }
};

}  // namespace plat
