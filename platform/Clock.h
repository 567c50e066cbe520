#pragma once
// The one clock of the program: "today" and the time of day. The working
// period, the date built-ins and everything else that asks for the current
// date read it here, so that a test can set the day and the hour it runs on.
#include <functional>

namespace plat {

struct DateTime {
  int year = 0, month = 0, day = 0;         // calendar date
  int hour = 0, minute = 0, second = 0;     // local time of day
  int millisecond = 0;
};

// The local date and time: the installed source, else the system clock.
DateTime Now();

// Installs a source of the current date and time (tests); an empty function
// goes back to the system clock. Returns the previous source.
using ClockSource = std::function<DateTime()>;
ClockSource SetClock(ClockSource source);

// A fixed instant, for tests: SetClock(FixedClock({2004, 3, 15})).
inline ClockSource FixedClock(DateTime at) {
  return [at] { return at; };
}

}  // namespace plat
