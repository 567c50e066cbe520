/*
 * Keeps an edited text in memory with no window. Text coming in has CR LF and lone CR turned into
 * LF, and text going out has each LF turned into CR LF, so offsets, search and line counts all
 * work on the LF form. Search and replacement share the selection in start_ and end_: a hit
 * becomes the selection, and a replacement acts on it after saving the state for Undo.
 */
#include <algorithm>

#include "platform/CodePage.h"
#include "platform/TextEditor.h"

namespace plat {

std::string ToEditorBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // A CR gives one LF and swallows an LF right after it, so "a\r\nb\rc" becomes "a\nb\nc".
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ToDataBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

int FindInText(std::string_view hay, std::string_view text, int from, bool forward, bool matchCase) {
  if (text.empty() || text.size() > hay.size()) return -1;
  const int last = static_cast<int>(hay.size() - text.size());
  auto matches = [&](int at) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto a = static_cast<unsigned char>(hay[static_cast<std::size_t>(at) + i]);
      const auto b = static_cast<unsigned char>(text[i]);
      if (matchCase ? a != b : UpperAnsiChar(a) != UpperAnsiChar(b)) return false;
    }
    return true;
  };
  if (forward) {
    for (int at = std::max(from, 0); at <= last; ++at)
      if (matches(at)) return at;
  } else {
    // Backward, a hit must end at or before from: with from 5 and a text of 2 the first start
    // tried is 3.
    for (int at = std::min(from - static_cast<int>(text.size()), last); at >= 0; --at)
      if (matches(at)) return at;
  }
  return -1;
}

std::string HeadlessTextEditor::GetText() const { return ToDataBreaks(text_); }

void HeadlessTextEditor::SetText(std::string_view text) {
  text_ = ToEditorBreaks(text);
  start_ = end_ = 0;
  undo_.clear();
  modified_ = false;
}

void HeadlessTextEditor::GetSelection(int& start, int& end) const {
  start = start_;
  end = end_;
}

void HeadlessTextEditor::SetSelection(int start, int end) {
  const int size = static_cast<int>(text_.size());
  // Reversed ends are swapped and both are clamped, so 9, 2 on a text of 5 selects 2 to 5; the
  // substr and replace calls rely on this order and range.
  start_ = std::clamp(std::min(start, end), 0, size);
  end_ = std::clamp(std::max(start, end), 0, size);
}

std::string HeadlessTextEditor::SelectedText() const {
  return ToDataBreaks(text_.substr(static_cast<std::size_t>(start_),
                                   static_cast<std::size_t>(end_ - start_)));
}

bool HeadlessTextEditor::Find(std::string_view text, bool forward, bool matchCase) {
  const std::string wanted = ToEditorBreaks(text);
  // Searching on from the far edge of the selection keeps a repeated search from finding the same
  // hit again.
  const int at = FindInText(text_, wanted, forward ? end_ : start_, forward, matchCase);
  if (at < 0) return false;
  start_ = at;
  end_ = at + static_cast<int>(wanted.size());
  return true;
}

void HeadlessTextEditor::ReplaceSelection(std::string_view text) {
  const std::string put = ToEditorBreaks(text);
  // The whole text and the selection are saved before the change, so one Undo brings both back.
  undo_.push_back({text_, start_, end_});
  text_.replace(static_cast<std::size_t>(start_), static_cast<std::size_t>(end_ - start_), put);
  start_ = end_ = start_ + static_cast<int>(put.size());
  modified_ = true;
}

void HeadlessTextEditor::Type(std::string_view text) {
  // Only typing respects readOnly_; ReplaceSelection itself does not look at it.
  if (!readOnly_) ReplaceSelection(text);
}

bool HeadlessTextEditor::Undo() {
  if (undo_.empty()) return false;
  const Step step = undo_.back();
  undo_.pop_back();
  text_ = step.text;
  start_ = step.start;
  end_ = step.end;
  modified_ = true;
  return true;
}

int HeadlessTextEditor::LineCount() const {
  return 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
}

void HeadlessTextEditor::CaretPosition(int& line, int& column) const {
  const std::string_view before(text_.data(), static_cast<std::size_t>(start_));
  line = static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lineStart = before.rfind('\n');
  column = static_cast<int>(lineStart == std::string_view::npos ? before.size()
                                                                : before.size() - lineStart - 1);
}

void HeadlessTextEditor::SetFont(const LogFont& f, bool keepMargins) {
  font = f;
  marginsKept = keepMargins;
  ++fontsSet;
}

}  // namespace plat
