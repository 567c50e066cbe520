// CValue: arithmetic of numbers, texts and dates.
#include <cmath>

#include "core/Value.h"
#include "core/ValueDetail.h"
#include "platform/Text.h"

using namespace valuedetail;

namespace {

// Pow has only an in-place form, Power; the other four also come as functions that return a new
// value.
enum class Op { Add, Sub, Mul, Div, Pow };

// A result that is no finite number shows as 0, as division by zero does.
double Finite(double d) { return std::isfinite(d) ? d : 0.0; }

// Each path ends in a finite number: 1e308 times 10 overflows to infinity and gives 0, and so does
// the power of -8 to 0.5, which is NaN.
double Compute(Op op, double a, double b) {
  switch (op) {
    case Op::Add: return Finite(a + b);
    case Op::Sub: return Finite(a - b);
    case Op::Mul: return Finite(a * b);
    case Op::Div: return b == 0.0 ? 0.0 : Finite(a / b);
    case Op::Pow: return Finite(std::pow(a, b));
  }
  return 0.0;
}

bool IsDate(const CValue& v) { return v.Type() == VT_DATE; }

// The date moved by days; the blank date (and anything outside the years a
// date can hold) gives the blank date.
std::string MovedDate(const CValue& date, long long days) {
  const std::string blank(8, ' ');
  int y = date.GetYear(), m = date.GetMonth(), d = date.GetDay();
  // DaysOf takes its date unchecked, so a blank or impossible date has to leave here.
  if (!ValidDate(y, m, d)) return blank;
  auto moved = DateOfDays(DaysOf(y, m, d) + days);
  return moved ? *moved : blank;
}

// b - a in days, or none when either is no real date.
bool DaysBetween(const CValue& a, const CValue& b, long long& out) {
  int ya = a.GetYear(), ma = a.GetMonth(), da = a.GetDay();
  int yb = b.GetYear(), mb = b.GetMonth(), db = b.GetDay();
  if (!ValidDate(ya, ma, da) || !ValidDate(yb, mb, db)) return false;
  // The first operand minus the second, so a later date on the left counts positive: 2024-03-01
  // against 2024-02-28 gives 2.
  out = DaysOf(ya, ma, da) - DaysOf(yb, mb, db);
  return true;
}

// Date +- number in either order; true when the operands were such a pair.
bool DateShift(const CValue& a, const CValue& b, bool add, CValue& out) {
  // Subtraction takes the pair in either order too: both a date minus 5 and 5 minus a date move
  // the date back five days.
  const CValue* date = IsDate(a) && b.IsNumber() ? &a : IsDate(b) && a.IsNumber() ? &b : nullptr;
  if (!date) return false;
  const CValue& num = date == &a ? b : a;
  long long days = num.GetInt();
  CValue r;
  r.SetTyped(MovedDate(*date, add ? days : -days).c_str(), 'D', 8);
  out = std::move(r);
  return true;
}

// The result starts as the number 0 and stays so for pairs that no branch handles, such as text
// times text or a difference with a blank date.
CValue NewValue(Op op, const CValue& ra, const CValue& rb) {
  const CValue& a = ra.Deref();
  const CValue& b = rb.Deref();
  CValue r(0.0);
  if (a.IsNumber() && b.IsNumber()) {
    // The result gets width 0 and two decimals whatever the operands have; InPlace keeps the
    // target's format instead.
    r.SetNumber(Compute(op, a.Number(), b.Number()), 0, 2);
  } else if (op == Op::Add && a.IsText() && b.IsText()) {
    std::string s(a.TextView());
    s.append(b.TextView());
    r.SetText(std::string_view(s));
  } else if (op == Op::Add || op == Op::Sub) {
    long long days = 0;
    if (DateShift(a, b, op == Op::Add, r)) {
    } else if (op == Op::Sub && IsDate(a) && IsDate(b) && DaysBetween(a, b, days)) {
      r.SetNumber(static_cast<double>(days), 0, 0);
    }
  }
  return r;
}

// The write goes through Deref, so a value that refers to another changes that other one. Pairs
// that no branch handles leave the target as it was, where NewValue would give 0.
void InPlace(Op op, CValue& self, const CValue& rb) {
  CValue& a = self.Deref();
  const CValue& b = rb.Deref();
  if (a.IsNumber() && b.IsNumber()) {
    int width = a.Length(), dec = a.Decimals();
    a.SetNumber(Compute(op, a.Number(), b.Number()), width, dec);
  } else if (op == Op::Add && a.IsText() && b.IsText()) {
    // Joined in a string of its own because both operands may be the same value, whose text must
    // stay readable until the sum is complete.
    std::string s(a.TextView());
    s.append(b.TextView());
    a.SetText(std::string_view(s));
  } else if (op == Op::Add || op == Op::Sub) {
    CValue r;
    long long days = 0;
    if (DateShift(a, b, op == Op::Add, r)) {
      // The target may change its type here: a number to which a date is added becomes a date, and
      // in the branch below a date becomes a number of days.
      a = std::move(r);
    } else if (op == Op::Sub && IsDate(a) && IsDate(b) && DaysBetween(a, b, days)) {
      a.SetNumber(static_cast<double>(days), 0, 0);
    }
  }
}

}  // namespace

CValue CValue::Add(const CValue& a, const CValue& b) { return NewValue(Op::Add, a, b); }
CValue CValue::Sub(const CValue& a, const CValue& b) { return NewValue(Op::Sub, a, b); }
CValue CValue::Mul(const CValue& a, const CValue& b) { return NewValue(Op::Mul, a, b); }
CValue CValue::Div(const CValue& a, const CValue& b) { return NewValue(Op::Div, a, b); }

// These return the object itself and not the value it refers to, so calls can be chained on it.
CValue& CValue::AddTo(const CValue& b) { InPlace(Op::Add, *this, b); return *this; }
CValue& CValue::SubFrom(const CValue& b) { InPlace(Op::Sub, *this, b); return *this; }
CValue& CValue::MulBy(const CValue& b) { InPlace(Op::Mul, *this, b); return *this; }
CValue& CValue::DivBy(const CValue& b) { InPlace(Op::Div, *this, b); return *this; }
CValue& CValue::Power(const CValue& b) { InPlace(Op::Pow, *this, b); return *this; }

// Adds 1 to the number without touching its width or decimals, or moves a date to the next day;
// other types stay as they are.
CValue& CValue::Increment() {
  CValue& a = Deref();
  if (a.IsNumber()) a.m_u.num = Finite(a.m_u.num + 1);
  else if (IsDate(a)) a.SetDateChars(MovedDate(a, 1));
  return *this;
}

// The counterpart of Increment. One day before 0100-01-01 lies outside the years a date can hold
// and gives the blank date.
CValue& CValue::Decrement() {
  CValue& a = Deref();
  if (a.IsNumber()) a.m_u.num = Finite(a.m_u.num - 1);
  else if (IsDate(a)) a.SetDateChars(MovedDate(a, -1));
  return *this;
}

CValue& CValue::Round(int decimals) {
  CValue& a = Deref();
  if (a.IsNumber()) {
    a.m_u.num = plat::RoundTo(a.m_u.num, decimals);
    // The rounding gets the count as given, but the stored decimals stop at 0: Round(-2) stores 0.
    a.m_dec = static_cast<std::int16_t>(decimals < 1 ? 0 : decimals);
  }
  return *this;
}

// Values that are not text, and empty texts, give the number 0.
CValue CValue::Val() const {
  const CValue& a = Deref();
  CValue r(0);
  if (a.IsText()) {
    std::string_view t = a.TextView();
    if (!t.empty()) r.SetTyped(t.data(), 'N', static_cast<int>(t.size()));
  }
  return r;
}
