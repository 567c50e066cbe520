/*
 * Logs what a table window asks of its grid and answers from settable fields, so the order of
 * calls can be checked without a widget.
 */
#include "platform/HeadlessGridView.h"

#include <algorithm>

namespace plat {

// Compares whole lines: "lock" does not match "lock 1".
bool HeadlessGridView::Called(std::string_view line) const {
  return std::find(calls.begin(), calls.end(), line) != calls.end();
}

void HeadlessGridView::RaisePaintLock() {
  ++lockCount;
  Record("lock " + std::to_string(lockCount));
}

// Two raises and two lowerings record "lock 1", "lock 2", "unlock 1", "paint". Only the log shows
// the paint, as nothing is drawn.
void HeadlessGridView::LowerPaintLock() {
  --lockCount;
  Record(lockCount <= 0 ? std::string("paint") : "unlock " + std::to_string(lockCount));
}

void HeadlessGridView::InvalidateRowsFrom(int row) { Record("rows-from " + std::to_string(row)); }

void HeadlessGridView::InvalidateRow(int row) { Record("row " + std::to_string(row)); }

void HeadlessGridView::PostViewCommand(int command) { Record("post " + std::to_string(command)); }

void HeadlessGridView::SendViewCommand(int command) { Record("send " + std::to_string(command)); }

void HeadlessGridView::SetTopRow(int row) {
  topRow = row;
  Record("top " + std::to_string(row));
}

void HeadlessGridView::SetViewFont(const LogFont& f) {
  font = f;
  Record(std::string("font ") + f.faceName);
}

// A refused opening is recorded too, with " failed" added, so a fallback to the other editor can
// be followed.
bool HeadlessGridView::EditWithCombo() {
  Record(editorOpens ? "edit-combo" : "edit-combo failed");
  return editorOpens;
}

bool HeadlessGridView::EditWithEdit() {
  Record(editorOpens ? "edit-field" : "edit-field failed");
  return editorOpens;
}

void HeadlessGridView::EditorPaste(std::string_view text) {
  pasted.assign(text);
  Record("edit-paste");
}

}  // namespace plat
