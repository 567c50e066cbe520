// The value editor's rules: templates, filtering, validation, keys.
#include "wnd/CellEdit.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/Evaluator.h"
#include "core/Messages.h"
#include "core/Value.h"
#include "platform/Literal.h"
#include "platform/Ui.h"
#include "wnd/Calculator.h"
#include "wnd/WndBase.h"

using namespace plat::literals;

namespace {

constexpr int kMsgBadDate = 779;
constexpr const char* kDateTemplate = "  .  .  ";

std::string WithoutBlanks(std::string_view part) {
  std::string out;
  for (char c : part) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

// The part [from, from + length) without blanks, padded on the left with
// fill to its length (its first characters when longer).
void PadPart(std::string& text, int from, int length, char fill) {
  if (from < 0 || length <= 0 || from + length > static_cast<int>(text.size())) return;
  std::string part = WithoutBlanks(std::string_view(text).substr(from, length));
  if (static_cast<int>(part.size()) > length) part.resize(length);
  // With fill '0' the part "5 " becomes "05" and a blank part "00"; with a blank fill "12   "
  // becomes "   12".
  part.insert(0, length - part.size(), fill);
  text.replace(from, length, part);
}

}  // namespace

namespace {
CCellEdit* g_pActiveEditor = nullptr;
// The editors alive, so that a previous editor that went is never made
// active again.
std::vector<CCellEdit*>& LiveEditors() {
  static std::vector<CCellEdit*> live;
  return live;
}
}  // namespace

CCellEdit::CCellEdit(ICellEditHost* host) : m_pHost(host) { LiveEditors().push_back(this); }

CCellEdit::~CCellEdit() {
  auto& live = LiveEditors();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // An active editor that is destroyed leaves none active; the previous one returns only through
  // OnKillFocus.
  if (g_pActiveEditor == this) g_pActiveEditor = nullptr;
}

CCellEdit* CCellEdit::Active() { return g_pActiveEditor; }

void CCellEdit::OnSetFocus() {
  // A repeated focus notice must not record the editor as its own predecessor.
  if (g_pActiveEditor == this) return;
  m_pPrevEditor = g_pActiveEditor;
  g_pActiveEditor = this;
}

void CCellEdit::OnKillFocus() {
  if (g_pActiveEditor != this) return;
  const auto& live = LiveEditors();
  // The saved pointer is only compared with the live list, not followed, since its editor may be
  // gone.
  const bool prevLives = std::find(live.begin(), live.end(), m_pPrevEditor) != live.end();
  g_pActiveEditor = prevLives ? m_pPrevEditor : nullptr;
}

void CCellEdit::Beep() {
  if (m_pHost) m_pHost->Beep();
}

void CCellEdit::SetSelection(int start, int end) {
  const int n = static_cast<int>(m_text.size());
  // Ordered and clamped ends keep 0 <= start <= end <= text size, which ReplaceSelection needs for
  // its range.
  m_selStart = std::clamp(std::min(start, end), 0, n);
  m_selEnd = std::clamp(std::max(start, end), 0, n);
}

void CCellEdit::TakeWidgetState(const std::string& text, int selStart, int selEnd) {
  m_text = text;
  SetSelection(selStart, selEnd);
}

void CCellEdit::SetText(const std::string& text) {
  m_text = text;
  SetSelection(m_selStart, m_selEnd);
}

void CCellEdit::SetValue(const CValue& value, char type, int width, int decimals) {
  m_type = type;
  m_width = std::max(width, 0);
  m_decimals = type == 'N' ? std::max(decimals, 0) : 0;
  if (type == 'D') {
    m_sep1 = 2;
    m_sep2 = 5;
    m_template = kDateTemplate;
    m_width = 8;
  } else if (type == 'N' && m_decimals > 0) {
    // A width with no room for an integer place gets no template: the
    // filter alone applies, within the width.
    if (m_width > m_decimals + 1) {
      // Width 8 with two decimals puts the dot at 5 and gives the template "     .00".
      m_sep1 = m_width - m_decimals - 1;
      m_template.assign(static_cast<std::size_t>(m_sep1), ' ');
      m_template += '.';
      m_template.append(static_cast<std::size_t>(m_decimals), '0');
    } else {
      // Width 3 with two decimals ends up here, while width 4 still gets one integer place.
      m_sep1 = -1;
      m_template.clear();
    }
    m_sep2 = -1;
  }
  const CValue& v = value.Deref();
  std::string shown;
  // An empty value shows the bare template, so the separators are in place before the first key.
  if (v.IsEmpty() && m_sep1 > 0) {
    shown = m_template;
  } else {
    std::string stored = v.IsText() ? v.String() : v.PlainText(false);
    while (!stored.empty() && stored.back() == ' ') stored.pop_back();
    shown = stored;
  }
  if (TextLimit() > 0 && static_cast<int>(shown.size()) > TextLimit()) shown.resize(TextLimit());
  m_text = shown;
  // All is selected, so the first typed character replaces the old value.
  SetSelection(0, static_cast<int>(m_text.size()));
  m_modified = false;
  m_changed = false;
}

void CCellEdit::OnCalculator() {
  if (!RunCalculator(true, m_pOwner)) return;
  // A template's entry is replaced whole and put back in its form.
  if (HasTemplate()) SetSelection(0, static_cast<int>(m_text.size()));
  // Without a template only the selection is replaced, so the result can go into the middle of the
  // text.
  ReplaceSelection(CalculatorResult().Text(false));
  ApplyTemplate(true);
}

void CCellEdit::ReplaceSelection(const std::string& with) {
  m_text.replace(static_cast<std::size_t>(m_selStart),
                 static_cast<std::size_t>(m_selEnd - m_selStart), with);
  const int caret = m_selStart + static_cast<int>(with.size());
  SetSelection(caret, caret);
  m_modified = true;
}

void CCellEdit::DefaultChar(char ch) {
  if (ch == '\b') {
    if (m_selStart == m_selEnd) {
      if (m_selStart == 0) return;
      // With nothing selected, the character before the caret is taken into the selection and
      // removed with it.
      --m_selStart;
    }
    ReplaceSelection("");
    return;
  }
  const int limit = TextLimit();
  // Selected characters count as already gone: a full entry of 8 with 3 selected comes to 8 - 3 +
  // 1 = 6 and is accepted.
  if (limit > 0 &&
      static_cast<int>(m_text.size()) - (m_selEnd - m_selStart) + 1 > limit) {
    Beep();
    return;
  }
  ReplaceSelection(std::string(1, ch));
}

void CCellEdit::DeleteForward() {
  if (m_selStart == m_selEnd) {
    if (m_selEnd >= static_cast<int>(m_text.size())) return;
    ++m_selEnd;
  }
  ReplaceSelection("");
}

void CCellEdit::OnChar(char ch) {
  if (!Filters()) {
    if (ch == '\t' || ch == '\r' || ch == '\n' || ch == '\x1b') return;
    DefaultChar(ch);
    return;
  }
  // A comma serves as the decimal point or date separator.
  if (ch == ',') ch = '.';
  const std::string_view allowed = m_type == 'N' ? "0123456789.+-" : "0123456789.";
  bool ok = ch == '\b' || (ch != '\0' && allowed.find(ch) != std::string_view::npos);
  if (ch == '.' && m_type == 'N' && m_decimals == 0) ok = false;
  if (!ok) {
    if (ch != '\t' && ch != '\r' && ch != '\n' && ch != '\x1b') Beep();
    return;
  }
  if (!HasTemplate()) {
    DefaultChar(ch);
    return;
  }
  if (ch == '\b') {
    // Backspace is done as Left and Delete so that it steps over a separator: in "12.  .  " with
    // the caret at 3, it passes the dot, removes the 2 and leaves "1 .  .  ".
    OnKeyDown(plat::kVkLeft);
    OnKeyDown(plat::kVkDelete);
    return;
  }
  if (ch == '.') {
    // A typed dot inserts nothing but jumps to the next separator. In "5 .  .  " with the caret at
    // 1 it moves to 2; the merge then pads the day to "05" and puts the caret at 3.
    const std::size_t dot = m_template.find('.', static_cast<std::size_t>(m_selStart));
    if (dot == std::string::npos) {
      Beep();
      return;
    }
    SetSelection(static_cast<int>(dot), static_cast<int>(dot));
    ApplyTemplate(false);
    return;
  }
  // Inside a template the control inserts without a limit; the merge cuts.
  ReplaceSelection(std::string(1, ch));
  // The merge restores the form after the insertion: typing 2 after "1" in a blank date gives "12.
  // .  " with the caret past the dot.
  ApplyTemplate(false);
}

void CCellEdit::InsertTyped(const std::string& text) {
  // Each character passes the same filter as a key press, so "12,5" enters a number with decimals
  // as 12.5.
  for (char ch : text) {
    if (ch == '\r' || ch == '\n') continue;
    OnChar(ch);
  }
}

void CCellEdit::ApplyTemplate(bool caretToEnd) {
  if (!HasTemplate()) return;
  // The entry is laid over a fresh template, so places it does not fill keep the template's blanks
  // or zeros. In "     .00" the text "3.5" first gives "3    .50", and padding then makes it "
  // 3.50".
  std::string out = m_template;
  const std::size_t width = std::min(out.size(), static_cast<std::size_t>(std::max(m_width, 0)));
  std::size_t i = 0;
  std::size_t t = 0;
  while (i < m_text.size() && t < width) {
    if (out[t] == '.') {
      // The template has reached its separator, so text before the entry's next dot is surplus and
      // dropped; without such a dot the rest is dropped too.
      const std::size_t dot = m_text.find('.', i);
      i = dot == std::string::npos ? m_text.size() : dot + 1;
      ++t;
    } else if (m_text[i] == '.') {
      // The entry's dot came early, so the template skips ahead to its own dot, leaving the places
      // between unfilled.
      const std::size_t dot = m_template.find('.', t);
      t = dot == std::string::npos ? width : dot;
    } else {
      out[t++] = m_text[i++];
    }
  }
  const int caret = caretToEnd ? m_width : m_selStart;
  const bool date = m_type == 'D';
  // A part is padded only once the caret has reached its end, so a half-typed part is left alone.
  if (caret >= m_sep1) PadPart(out, 0, m_sep1, date ? '0' : ' ');
  if (date && m_sep2 > 0 && caret >= m_sep2) {
    PadPart(out, m_sep1 + 1, m_sep2 - m_sep1 - 1, '0');
    // The last date part has no separator after it, so only a caret at the full width completes
    // it.
    if (caret == m_width) PadPart(out, m_sep2 + 1, m_width - m_sep2 - 1, '0');
  }
  // Padding turns a blank date into zeros; it goes back to the blank form, which Validate accepts
  // without parsing.
  if (date && out == "00.00.00") out = kDateTemplate;
  m_text = out;
  int at = std::clamp(caret, 0, static_cast<int>(m_text.size()));
  // The caret does not rest on a separator but moves past it, ready for the next part.
  if (at < static_cast<int>(m_text.size()) && m_text[static_cast<std::size_t>(at)] == '.') ++at;
  SetSelection(at, at);
  m_changed = true;
}

bool CCellEdit::Validate() {
  bool ok = true;
  if (m_type == 'D' && m_text != kDateTemplate) {
    CValue date(m_text.c_str(), 'D');
    if (!date.GetDate()) {
      ShowMessage(nullptr, kMsgBadDate);
      ok = false;
    }
  }
  // A validation function takes precedence; the stored code runs only without one.
  if (ok && m_validFunc) {
    ok = m_validFunc(m_text);
  } else if (ok && m_pValidCode && EvalHasCode(*m_pValidCode)) {
    CValue entry(m_text.c_str(), m_type);
    CValue result;
    bool ran;
    // With an owner the code receives the owner and then the entry, otherwise the entry alone.
    if (m_pOwner) {
      CValue owner(m_pOwner);
      ran = EvalCode(*m_pValidCode, &result, 2, &owner, &entry);
    } else {
      ran = EvalCode(*m_pValidCode, &result, 1, &entry);
    }
    // Code that fails to run rejects the entry, just as a false result does.
    ok = ran && result.Deref().GetLogical();
  }
  // A refused entry is selected whole, so that typing replaces it.
  if (!ok) SetSelection(0, static_cast<int>(m_text.size()));
  return ok;
}

bool CCellEdit::OnKeyDown(int key) {
  if (key == plat::kVkTab || key == plat::kVkReturn) {
    if (HasTemplate()) {
      // ApplyTemplate sets the changed mark even when the text stays the same, so the mark is
      // restored; otherwise each Tab through a dialog field would count as an edit.
      const bool changed = m_changed;
      ApplyTemplate(true);
      m_changed = changed;
    }
    // The key counts as handled even when the entry is refused.
    if (!Validate()) return true;
    // Set before the host is told, because that call may end the editor.
    m_accepted = true;
    if (m_inDialog) {
      if (m_modified || m_changed) {
        // Both marks are cleared before the notice, so another Tab without an edit just moves on.
        m_changed = false;
        m_modified = false;
        if (m_pHost) m_pHost->SendToParent(kCmdEditAccept);
      }
      if (m_pHost) m_pHost->NextDialogControl();
    } else if (m_pHost) {
      m_pHost->SendToParent(kCmdEditAccept);  // may end the editor: nothing after
    }
    return true;
  }
  if (key == plat::kVkEscape) {
    if (m_pHost) {
      // Escape skips validation; inside a dialog it goes to the dialog instead of cancelling this
      // editor.
      if (m_inDialog) {
        m_pHost->EscapeToDialog();
      } else {
        m_pHost->SendToParent(kCmdEditCancel);
      }
    }
    return true;
  }
  if (key == plat::kVkF11) {
    OnCalculator();
    return true;
  }
  if (!Filters()) return false;
  if (HasTemplate()) {
    const int caret = Caret();
    // An unused separator is -1, so negative positions are ruled out first.
    const auto isSep = [this](int p) { return p >= 0 && (p == m_sep1 || p == m_sep2); };
    if (key == plat::kVkLeft && m_selStart == m_selEnd && isSep(caret - 1)) {
      // This puts the caret on the separator and the switch below moves it once more, so Left goes
      // from 3 to 1 in a date.
      SetSelection(caret - 1, caret - 1);
    } else if (key == plat::kVkRight && m_selStart == m_selEnd && isSep(caret + 1)) {
      SetSelection(caret + 1, caret + 1);
    }
  }
  const int n = static_cast<int>(m_text.size());
  switch (key) {
    case plat::kVkLeft: {
      // With a selection, Left only drops it and stays at its start; Right likewise stays at its
      // end.
      const int at = m_selStart != m_selEnd ? m_selStart : std::max(m_selStart - 1, 0);
      SetSelection(at, at);
      return true;
    }
    case plat::kVkRight: {
      const int at = m_selStart != m_selEnd ? m_selEnd : std::min(m_selEnd + 1, n);
      SetSelection(at, at);
      return true;
    }
    case plat::kVkHome:
      SetSelection(0, 0);
      return true;
    case plat::kVkEnd:
      SetSelection(n, n);
      return true;
    case plat::kVkDelete:
      DeleteForward();
      if (HasTemplate()) ApplyTemplate(false);
      return true;
    default:
      return false;
  }
}

void CCellEdit::GetStatusText(std::string& out) const {
  std::string_view prefix;
  if (m_type == 'C') prefix = "Строка: "_w;
  if (m_type == 'N') prefix = "Число: "_w;
  if (m_type == 'D') prefix = "Дата: "_w;
  if (prefix.empty()) {
    out.clear();
    return;
  }
  char tail[48];
  // The pair is the selection's end and the field width, such as "3 / 8".
  std::snprintf(tail, sizeof tail, "%u / %u", static_cast<unsigned>(m_selEnd),
                static_cast<unsigned>(m_width));
  out = std::string(prefix) + tail;
}

void CCellEdit::OnFind() {
  if (!m_pSearchCode || !m_pOwner) return;
  CValue owner(m_pOwner);
  // One piece of code answers four questions, told apart by the number passed: 1 the window to
  // open, 2 its start value, 3 the text to insert and 4 where to put it. The entry is passed from
  // step 2 on.
  const auto step = [&](int n, CValue& result) {
    CValue number(n);
    if (n == 1) return EvalCode(*m_pSearchCode, &result, 2, &owner, &number);
    CValue entry(m_text.c_str(), m_type);
    return EvalCode(*m_pSearchCode, &result, 3, &owner, &number, &entry);
  };
  CValue window;
  if (!step(1, window)) return;
  CValue start;
  if (!step(2, start)) return;
  // Steps 3 and 4 run only after the child window reports success, so until then the entry is
  // untouched.
  if (!m_pOwner->OpenChildWindow(window.Deref().GetInt(), &start.Deref(), false)) return;
  CValue text;
  if (!step(3, text)) return;
  CValue where;
  // A failure here is ignored: with no answer the text goes in at the current selection.
  step(4, where);
  const CValue& w = where.Deref();
  // Only a logical false replaces the whole entry.
  if (w.TypeLetter() == 'L' && !w.GetLogical()) SetSelection(0, static_cast<int>(m_text.size()));
  ReplaceSelection(text.Deref().PlainText());
}
