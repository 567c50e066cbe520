// Texts, arrays, type conversions, loops and the running of code held as
// text or as a code block value.
#include <algorithm>
#include <cmath>
#include <string>

#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "platform/Text.h"
#include "platform/Ui.h"

namespace bi {

namespace {

// These numbers are returned to the caller or shown with ShowMessage; the quoted text says what
// the user reads for each.
constexpr int kMsgBadParams = 523;      // "Ошибочные параметры!"
constexpr int kMsgNoRoom = 533;         // "Мало памяти для переменных!"
constexpr int kMsgSystemName = 534;     // "Существует Системная переменная с таким именем!"
constexpr int kEscPollRounds = 500;
// About 0.00000012. 2.99999995 plus the nudge passes 3 and truncates to 3, while 2.999999 plus the
// nudge stays below 3 and gives 2.
constexpr double kNudge = 1.0 / 8388608.0;  // 2^-23

// The code of an argument: a code block's own array, or the text compiled
// into holder. Null when it is neither or the text does not compile.
CCodeArray* CodeOf(CEvaluator& ev, const CValue& v, CCodeArray& holder) {
  // The block's array is handed out without a copy and holder stays unused, so both the value and
  // holder must outlive the use of the returned pointer.
  if (CCodeArray* code = v.CodePtr()) return code;
  if (!v.IsText()) return nullptr;
  return ev.Compile(v.TextView(), holder) ? &holder : nullptr;
}

// Shared body of the three padding functions: align 0 fills on the left, 1 on the right, anything
// else on both sides. The width is compared as a double before it is narrowed to long, so a huge
// number is refused instead of overflowing the cast.
int Pad(CArgList& a, CValue& r, int align) {
  if (!IsNumberArg(a, 1)) return 0;  // the empty value
  const double width = Arg(a, 1).GetNumber();
  if (width > kMaxWidth) return kMsgBadArgs;
  const std::string fill = ArgText(a, 2);
  // One byte does the filling: "ab" fills with 'a', an empty text with spaces.
  const char f = fill.empty() ? ' ' : fill[0];
  // The view taken below may point into buf, so buf has to live until SetText has run.
  std::string buf;
  const std::string_view text = plat::Trim(ValueTextView(Arg(a, 0), buf));
  const long w = static_cast<long>(width);
  r.SetText(align == 0 ? plat::PadLeft(text, w, f)
            : align == 1 ? plat::PadRight(text, w, f) : plat::PadCenter(text, w, f));
  return 0;
}

// INT's whole part: nudged by 2^-23 away from zero, so that a value just
// below a whole number counts as that number.
double WholePart(double d) { return std::trunc(d + std::copysign(kNudge, d)); }

}  // namespace

// Gives the last argument; without arguments r stays as it came.
BI_HANDLER(FnList) {
  (void)ev;
  if (!a.empty()) r.Assign(*a[a.GetSize() - 1]);
  return 0;
}

BI_HANDLER(FnUpper) {
  (void)ev;
  // The text goes into the result slot first and is converted there, so the argument keeps its
  // case.
  r.SetText(ArgText(a, 0));
  r.Upper();
  return 0;
}

BI_HANDLER(FnLower) {
  (void)ev;
  r.SetText(ArgText(a, 0));
  r.Lower();
  return 0;
}

// Each number adds one byte, its low eight bits: 321 gives 65 ('A') and -1 gives 255. Texts are
// added whole, values of other types are skipped.
BI_HANDLER(FnChrs) {
  (void)ev;
  std::string out;
  for (int i = 0; i < a.GetSize(); ++i) {
    const CValue& v = Arg(a, i);
    // A code of 0 is kept as a zero byte: raw printer codes may hold one.
    if (v.IsNumber()) out += static_cast<char>(static_cast<unsigned>(v.GetInt()) & 0xFF);
    else if (v.Type() == VT_CHAR) out += v.TextView();
  }
  r.SetText(std::string_view(out));
  return 0;
}

// Joins texts in two layouts. With a text first, that text is the separator and the items start at
// 1; otherwise the separator is argument 1 and the items start at 2. For the items "a", "", "b"
// and the separator ",", the first layout gives "a,b" and the second "a,,b".
BI_HANDLER(FnAchrs) {
  (void)ev;
  std::string out;
  const int n = a.GetSize();
  if (n >= 2) {
    const bool sepFirst = IsTextArg(a, 0);
    const std::string sep = ArgText(a, sepFirst ? 0 : 1);
    for (int i = sepFirst ? 1 : 2; i < n; ++i) {
      // An item that is not a text counts as an empty one.
      const std::string_view item = plat::TrimRight(IsTextArg(a, i) ? Arg(a, i).TextView() : "");
      out += item;
      // With the separator first, an empty item takes its separator along.
      if (i != n - 1 && (!sepFirst || !item.empty())) out += sep;
    }
  }
  r.SetText(std::string_view(out));
  return 0;
}

BI_HANDLER(FnPadl) { (void)ev; return Pad(a, r, 0); }
BI_HANDLER(FnPadr) { (void)ev; return Pad(a, r, 1); }
BI_HANDLER(FnPadc) { (void)ev; return Pad(a, r, 2); }

// Runs code with up to five values and hands its error back as the return code instead of showing
// it. Code that cannot be had at all gives 523 with the detail "Exec()".
BI_HANDLER(FnExec) {
  CCodeArray holder;
  CCodeArray* code = a.empty() ? nullptr : CodeOf(ev, Arg(a, 0), holder);
  if (!code) {
    ev.m_detail = "Exec()";
    return kMsgBadParams;
  }
  // The value is collected aside and moved into r at the end, because running code can refill the
  // result slot.
  CValue value;
  // Cleared before the run, so that the error read afterwards belongs to this run and not to an
  // earlier one.
  ev.m_pendingError = 0;
  if (code->HasCode()) {
    // Slots without an argument stay null. The code itself is not counted: eight arguments leave
    // seven values, of which five are passed.
    CValue* x[5] = {};
    const int count = std::min(a.GetSize() - 1, 5);
    for (int i = 0; i < count; ++i) x[i] = a[i + 1];
    // The old setting is put back rather than true, so an Exec inside a quiet run leaves that run
    // quiet.
    const bool shown = ev.m_showErrors;
    ev.m_showErrors = false;
    ev.Execute(*code, &value, count, x[0], x[1], x[2], x[3], x[4]);
    ev.m_showErrors = shown;
  }
  const int error = ev.m_pendingError;
  r = std::move(value);
  return error;
}

// Replaces from left to right without overlaps, and inserted text is not searched again: "aaa"
// with "aa" replaced by "b" gives "ba". A missing third argument deletes the matches.
BI_HANDLER(FnReplace) {
  (void)ev;
  if (a.GetSize() < 2) return 0;
  std::string text = ValueText(Arg(a, 0));
  const std::string what = ValueText(Arg(a, 1));
  const std::string with = Given(a, 2) ? ValueText(Arg(a, 2)) : std::string();
  // An empty search text would be found at the same place for ever, since from would not advance;
  // the text is then returned unchanged.
  if (!what.empty()) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(what, from)) != std::string::npos; from = at + what.size()) {
      out.append(text, from, at - from);
      out += with;
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
  }
  r.SetText(std::string_view(text));
  return 0;
}

// Texts are measured in bytes and arrays in elements; the empty value gives 0.
BI_HANDLER(FnLen) {
  (void)ev;
  const CValue& v = Arg(a, 0);
  int n = 0;
  if (v.IsText()) n = static_cast<int>(v.TextView().size());
  else if (v.Type() == VT_ARRAY) n = v.ArrayCount();
  else if (v.Type() != VT_EMPTY) n = v.Length();
  r = CValue(n);
  return 0;
}

BI_HANDLER(FnTrim) {
  (void)ev;
  const CValue& v = Arg(a, 0);
  const bool display = ArgLogical(a, 1, false);
  // A zero is "" only without the display flag.
  if (display && v.IsNumber() && plat::NumEqual(v.GetNumber(), 0.0)) r.SetText("0");
  else r = v.ShortText(display);
  return 0;
}

BI_HANDLER(FnAlltrim) {
  (void)ev;
  r.SetText(plat::Trim(ValueText(Arg(a, 0))));
  return 0;
}

BI_HANDLER(FnSubstr) {
  (void)ev;
  // The same rule as SUBSTR in index keys.
  const CValue& s = Arg(a, 1);
  const CValue& n = Arg(a, 2);
  // Clamped before the cast, so that a huge number still fits a long. Fractions are cut, 2.9 to 2;
  // a missing start means 1 and a missing count is passed on as 0.
  const long start = s.IsNumber() ? static_cast<long>(std::clamp(std::trunc(s.GetNumber()), -1e9, 1e9)) : 1;
  const long count = n.IsNumber() ? static_cast<long>(std::clamp(std::trunc(n.GetNumber()), -1e9, 1e9)) : 0;
  std::string buf;
  r.SetText(plat::SubStrView(ValueTextView(Arg(a, 0), buf), start, count));
  return 0;
}

BI_HANDLER(FnCnvt) {
  (void)ev;
  // The flag defaults to true here, while FnTrim's defaults to false.
  r.SetText(Arg(a, 0).PlainText(ArgLogical(a, 1, true)));
  return 0;
}

// Really runs the text, with up to three values, so its side effects happen; the result tells
// whether EvalRunText succeeded.
BI_HANDLER(FnSyntax) {
  if (!IsTextArg(a, 0)) {
    r.SetLogical(false);
    return 0;
  }
  // EvalRunText is given no evaluator, so the global one is switched to ev for the call and put
  // back after it.
  CEvaluator* const current = g_pEvaluator;
  g_pEvaluator = &ev;
  // A copy of its own, so the text stays intact even if the code it runs changes the argument.
  const std::string text = Arg(a, 0).String();
  const bool ok = EvalRunText(text, Given(a, 1) ? a[1] : nullptr, Given(a, 2) ? a[2] : nullptr,
                              Given(a, 3) ? a[3] : nullptr);
  g_pEvaluator = current;
  r.SetLogical(ok);
  return 0;
}

// Declares each text argument as a variable and stops at the first failure; names declared before
// the failure stay declared.
BI_HANDLER(FnPublics) {
  int message = 0;
  for (int i = 0; i < a.GetSize() && message == 0; ++i) {
    if (!IsTextArg(a, i)) continue;
    // Ten bytes of a name count: "CustomerName1" and "CustomerName2" both become "CustomerNa" and
    // share one variable.
    const std::string_view name = plat::Trim(Arg(a, i).TextView()).substr(0, 10);
    if (name.empty()) continue;
    int index = -1;
    // A symbol comes back when the name is new. Null with a negative index means there was no
    // room; null with an index means the name exists, and its flag then marks a system variable.
    if (CSymbol* s = ev.AddSymbol(name, &index, 0)) {
      s->kind = SYM_VARIABLE;
      s->value.Clear();
    } else if (index < 0) {
      message = kMsgNoRoom;
    } else if (ev.Symbol(index)->flag) {
      message = kMsgSystemName;
    }
    // A name declared before keeps its value.
  }
  // The message is shown here and the call still returns 0, so the calling code goes on with
  // false.
  if (message) ShowMessage(nullptr, message);
  r.SetLogical(message == 0);
  return 0;
}

BI_HANDLER(FnEmpty) {
  (void)ev;
  r.SetLogical(a.empty() || Arg(a, 0).IsEmpty());
  return 0;
}

// The width defaults to 10 and the decimals to 0; a value that is not a number is written as 0.
// Too large a width is refused while still a double, before GetInt.
BI_HANDLER(FnStr) {
  (void)ev;
  const CValue& w = Arg(a, 1);
  if (w.IsNumber() && w.GetNumber() > kMaxWidth) return kMsgBadArgs;
  const double value = Arg(a, 0).IsNumber() ? Arg(a, 0).GetNumber() : 0.0;
  r.SetText(plat::Str(value, w.IsNumber() ? w.GetInt() : 10, ArgInt(a, 2, 0)));
  return 0;
}

BI_HANDLER(FnInt) {
  (void)ev;
  const CValue& v = Arg(a, 0);
  r.SetNumber(v.IsNumber() ? WholePart(v.GetNumber()) : 0.0, 0, 0);
  return 0;
}

// The rest after FnInt's whole part, so the two add up to the value: 2.75 gives 0.75, and
// 2.99999995, whose whole part is 3, gives a tiny negative rest. An infinite value would leave
// infinity minus infinity, hence the 0.
BI_HANDLER(FnDec) {
  (void)ev;
  const CValue& v = Arg(a, 0);
  const double d = v.IsNumber() ? v.GetNumber() : 0.0;
  r.SetNumber(std::isfinite(d) ? d - WholePart(d) : 0.0, 0, 2);
  return 0;
}

BI_HANDLER(FnFormat) {
  if (a.empty()) {
    r.SetText("");
    return 0;
  }
  // The decimals are set on a copy, so the argument keeps its own format.
  CValue copy(Arg(a, 0));
  char point = '.';
  bool money = false;
  CSymbol* busy = ev.Symbol(ev.IsBusyIndex());
  // IsBusy (the grouping style) comes back on every way out.
  struct Restore {
    // Stays null until the style is replaced, so the destructor leaves IsBusy alone when nothing
    // was changed.
    CSymbol* sym;
    CValue saved;
    ~Restore() {
      if (sym) {
        sym->value.Clear();
        sym->value = std::move(saved);
      }
    }
  } restore{nullptr, {}};
  if (copy.IsNumber()) {
    copy.SetNumberFormat(0, IsNumberArg(a, 1) ? Arg(a, 1).GetInt() : copy.Decimals());
    const std::string p = ArgText(a, 2);
    if (!p.empty()) point = p[0];
    money = ArgLogical(a, 3, false);
    // The grouping style travels through the IsBusy variable and not as a parameter, so it must be
    // set before FormatTo and restored after it.
    if (IsNumberArg(a, 4) && busy) {
      restore.sym = busy;
      restore.saved = CValue(busy->value);
      busy->value.Clear();
      busy->value.SetNumber(Arg(a, 4).GetInt(), 0, 0);
    }
  }
  std::string out;
  copy.FormatTo(out, money, true, point);
  r.SetText(std::string_view(out));
  return 0;
}

BI_HANDLER(FnVal) {
  (void)ev;
  if (IsTextArg(a, 0)) r = Arg(a, 0).Val();
  else r = CValue(0);
  return 0;
}

BI_HANDLER(FnArray) {
  (void)ev;
  CValue out;
  out.MakeArray(0);
  for (int i = 0; i < a.GetSize(); ++i) out.ArrayAdd(CValue(*a[i]));
  r = std::move(out);
  return 0;
}

BI_HANDLER(FnAadd) {
  (void)ev;
  if (a.GetSize() < 2) return kMsgBadArgs;
  // Works on the variable behind a reference, so that the caller's own array grows.
  CValue& target = a[0]->Deref();
  // Must come before the type test: an empty variable turns into an array here and then passes it.
  if (target.Type() == VT_EMPTY) target.MakeArray(0);
  if (target.Type() != VT_ARRAY) return kMsgBadArgs;
  // The value may be the array itself: copy first.
  const CValue item(*a[1]);
  r = CValue(target.ArrayAdd(item));
  return 0;
}

// Indexes start at 0. An index outside the array deletes nothing, and the result is the count
// afterwards: of three elements, index 2 leaves 2 and index 3 leaves 3.
BI_HANDLER(FnAdel) {
  (void)ev;
  if (a.GetSize() < 2) return kMsgBadArgs;
  CValue& target = a[0]->Deref();
  if (target.Type() != VT_ARRAY) return kMsgBadArgs;
  const CValue& index = Arg(a, 1);
  if (index.IsNumber()) {
    const int i = index.GetInt();
    if (i >= 0 && i < target.ArrayCount()) target.ArrayDelete(i);
  }
  r = CValue(target.ArrayCount());
  return 0;
}

BI_HANDLER(FnExtNpp) {
  (void)ev;
  if (a.empty()) {
    r.SetText("");
    return 0;
  }
  // Counted up on a copy; the argument keeps its number.
  CValue v(Arg(a, 0));
  v.NextNumber();
  r = std::move(v);
  return 0;
}

// Runs the body while the condition gives a logical true and returns the number of body runs,
// including one that failed. A failed run ends the loop but is not reported in the return code.
BI_HANDLER(FnWhile) {
  if (a.GetSize() != 2) return kMsgBadArgs;
  CCodeArray condHolder, bodyHolder;
  CCodeArray* cond = CodeOf(ev, Arg(a, 0), condHolder);
  // The body is compiled after the condition succeeded, so a null body stands for a failure of
  // either.
  CCodeArray* body = cond ? CodeOf(ev, Arg(a, 1), bodyHolder) : nullptr;
  if (!body) return kMsgBadArgs;
  long long count = 0;
  CValue test, discard;
  bool ok = ev.Execute(*cond, &test);
  // Any other type ends the loop, even the number 1.
  while (ok && test.Deref().Type() == VT_LOGICAL && test.Deref().GetLogical()) {
    ok = ev.Execute(*body, &discard);
    ++count;
    if (!ok) break;
    // Esc is looked at after rounds 500, 1000 and so on; a shorter loop does not notice it.
    if (count % kEscPollRounds == 0 && IsKeyPressed(plat::kVkEscape)) break;
    ok = ev.Execute(*cond, &test);
  }
  r.SetNumber(static_cast<double>(count), 0, 0);
  return 0;
}

// Both bounds are included: 1 to 3 runs the body three times. A start above the end runs nothing
// and gives true; false means that a run failed.
BI_HANDLER(FnFor) {
  if (a.GetSize() != 3 || !IsNumberArg(a, 0) || !IsNumberArg(a, 1)) return kMsgBadArgs;
  CCodeArray holder;
  CCodeArray* body = CodeOf(ev, Arg(a, 2), holder);
  if (!body) return kMsgBadArgs;
  // Wider than int, so that i + 1 does not overflow when the end is the largest int.
  long long i = Arg(a, 0).GetInt();
  const long long to = Arg(a, 1).GetInt();
  bool ok = true;
  if (i <= to) {
    CValue discard;
    for (;;) {
      // Made afresh from i each round, so a body that changes its parameter does not disturb the
      // loop.
      CValue counter(i);
      ok = ev.Execute(*body, &discard, 1, &counter);
      if (!ok || i + 1 > to) break;
      ++i;
    }
  }
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnFile) {
  (void)ev;
  if (!IsTextArg(a, 0)) return kMsgBadArgs;
  const std::string_view path = Arg(a, 0).TextView();
  // No file name holds a zero byte.
  r.SetLogical(path.find('\0') == std::string_view::npos && FileExists(path, false));
  return 0;
}

BI_HANDLER(FnAt) {
  (void)ev;
  if (a.GetSize() < 2) return kMsgBadArgs;
  // The first argument is looked for in the second.
  r = CValue(Arg(a, 1).Find(Arg(a, 0), ArgInt(a, 2, 0)));
  return 0;
}

// Turns a text into a code block value without running it. When it is not a text, does not compile
// or holds no code, r stays as it came.
BI_HANDLER(FnReadBlock) {
  if (!IsTextArg(a, 0)) return 0;
  CCodeArray code;
  const bool shown = ev.m_showErrors;
  // The second argument decides about error boxes for this one compilation; without it the present
  // setting holds.
  ev.m_showErrors = ArgLogical(a, 1, shown);
  const bool ok = ev.Compile(Arg(a, 0).TextView(), code);
  ev.m_showErrors = shown;
  if (ok && code.HasCode()) r.SetCode(code);
  return 0;
}

}  // namespace bi
