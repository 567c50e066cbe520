/*
 * Serves the current local time from one replaceable function kept in a function-local static,
 * with the system clock used while that function is empty.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace plat {
namespace {

ClockSource& Source() {
  static ClockSource source;
  return source;
}

DateTime SystemNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  // Taken from the same reading as the seconds above, so all fields describe one instant; the
  // remainder keeps 0 to 999.
  d.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return d;
}

}  // namespace

DateTime Now() {
  const ClockSource& s = Source();
  return s ? s() : SystemNow();
}

ClockSource SetClock(ClockSource source) {
  return std::exchange(Source(), std::move(source));
}

}  // namespace plat
