// Dates: built from numbers and texts, taken apart, written by style; the
// clock's time of day; month and quarter names. "Today" and the time of day
// come from the one clock of the program, so tests can set them.
#include <cctype>
#include <climits>
#include <cstdio>
#include <ctime>
#include <string>

#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "builtins/WorkingYear.h"
#include "core/Format.h"
#include "platform/Clock.h"

namespace bi {

namespace {

// The leading integer of a text, as the C library reads one (blanks, a
// sign, digits), held within the int range.
int LeadingInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool minus = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) minus = s[i++] == '-';
  long long n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (n < INT_MAX) n = n * 10 + (s[i] - '0');
  if (n > INT_MAX) n = INT_MAX;
  return static_cast<int>(minus ? -n : n);
}

// The month an argument names: a number, a text's leading integer, a date's
// month; other for any other value, today's month without an argument.
int MonthOf(const CArgList& a, int other) {
  if (a.empty()) return plat::Now().month;
  const CValue& v = Arg(a, 0);
  if (v.IsNumber()) return v.GetInt();
  if (v.IsText()) return LeadingInt(v.TextView());
  if (v.Type() == VT_DATE) return v.GetMonth();
  return other;
}

void SetToday(CValue& r) {
  const plat::DateTime now = plat::Now();
  r.SetDate(now.year, now.month, now.day);
}

// A date value read from a text as a date field reads it.
void ReadDate(CValue& r, std::string_view text) {
  const std::string s(text);
  r.SetTyped(s.c_str(), 'D', static_cast<int>(s.size()));
}

std::string TwoDigits(int n) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

// Only a date value is taken apart; anything else gives 0.
int DatePart(const CArgList& a, CValue& r, int (CValue::*part)() const noexcept) {
  const CValue& v = Arg(a, 0);
  r = CValue(v.Type() == VT_DATE ? (v.*part)() : 0);
  return 0;
}

}  // namespace

BI_HANDLER(FnDate) {
  (void)ev;
  if (a.empty()) {
    SetToday(r);
    return 0;
  }
  // Straight from the numbers with the calendar check: the text reader's
  // limits on the year do not bind here.
  r.SetDate(ArgInt(a, 2, WorkingYear()), ArgInt(a, 1, 1), ArgInt(a, 0, 1));
  return 0;
}

BI_HANDLER(FnCtod) {
  (void)ev;
  ReadDate(r, IsTextArg(a, 0) ? Arg(a, 0).TextView() : std::string_view());
  return 0;
}

BI_HANDLER(FnDtoStr) {
  (void)ev;
  CValue date;
  if (a.empty()) SetToday(date);
  else if (IsTextArg(a, 0)) ReadDate(date, Arg(a, 0).TextView());
  else if (Arg(a, 0).Type() == VT_DATE) date.Assign(Arg(a, 0));
  r.SetText(date.FormatDate(ArgInt(a, 1, 0)));
  return 0;
}

BI_HANDLER(FnYear) {
  (void)ev;
  return DatePart(a, r, &CValue::GetYear);
}

BI_HANDLER(FnMonth) {
  (void)ev;
  return DatePart(a, r, &CValue::GetMonth);
}

BI_HANDLER(FnDay) {
  (void)ev;
  return DatePart(a, r, &CValue::GetDay);
}

BI_HANDLER(FnDtos) {
  (void)ev;
  const CValue& v = Arg(a, 0);
  r.SetText(plat::Dtos(v.Type() == VT_DATE ? v.DateChars() : std::string_view()));
  return 0;
}

BI_HANDLER(FnTime) {
  (void)ev;
  (void)a;
  const plat::DateTime now = plat::Now();
  r.SetText(TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second));
  return 0;
}

BI_HANDLER(FnSeconds) {
  (void)ev;
  (void)a;
  // Universal time, not local time: formulas written for it rely on that,
  // though a duration measured across midnight UTC comes out negative.
  const plat::DateTime now = plat::Now();
  std::tm local{};
  local.tm_year = now.year - 1900;
  local.tm_mon = now.month - 1;
  local.tm_mday = now.day;
  local.tm_hour = now.hour;
  local.tm_min = now.minute;
  local.tm_sec = now.second;
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  std::tm utc{};
  double seconds = 0;
  if (t != static_cast<std::time_t>(-1) && gmtime_r(&t, &utc))
    seconds = utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec + now.millisecond * 0.001;
  r.SetNumber(seconds, 0, 2);
  return 0;
}

BI_HANDLER(FnDispMonth) {
  (void)ev;
  r.SetText(MonthName(MonthOf(a, -1), ArgLogical(a, 1, false)));
  return 0;
}

BI_HANDLER(FnDispKv) {
  (void)ev;
  int quarter = -1;
  const CValue& v = Arg(a, 0);
  // A number or a text names the quarter itself; a date or today its month.
  if (a.empty()) quarter = QuarterOfMonth(plat::Now().month);
  else if (v.IsNumber()) quarter = v.GetInt();
  else if (v.IsText()) quarter = LeadingInt(v.TextView());
  else if (v.Type() == VT_DATE) quarter = QuarterOfMonth(v.GetMonth());
  r.SetText(QuarterName(quarter));
  return 0;
}

BI_HANDLER(FnGetNkv) {
  (void)ev;
  r = CValue(QuarterOfMonth(MonthOf(a, 0)));
  return 0;
}

}  // namespace bi
