#pragma once
// The keys of the accounting documents and periods, and the default date of
// a new document.
//
// The period key is up to five digits: the quarter (one digit), the month
// (two) and the day (two), each present only when the parts before it are.
// The document code key (B_CODE) is the period key of the document's date
// with month and day, then the document's number right-aligned in four
// characters filled with '0' ("0000" for none): always nine characters.
#include <string>
#include <string_view>

#include "core/Value.h"

// Quarter, month and day, 0 for none. With neither quarter nor month the
// working period's are taken; a month fixes its own quarter. A negative
// part, a quarter above 4, a month above 12 or a day above 31 gives "".
std::string FormatPeriodKey(int quarter, int month, int day);
// The key of a date's month and day; the blank date gives the working period's.
std::string FormatValueKey(const CValue& date);
// The code key of a date and a code (a text or a number; null or empty for
// none). No key (out the empty text, false) from a value that is not a date,
// the blank date, or a code longer than four characters.
bool MakeCodeKey(CValue* out, const CValue& date, const CValue* code);
// The date of a key's month (characters 2-3) and day (4-5) in year (0: the
// working year). A key that gives no date gives the blank date and false.
bool MakeDateFromDayMonth(CValue* out, std::string_view key, int year);
// Today (the day the program started) when it lies in the working period,
// else the period's first day.
void SetPeriodBound(CValue* out);
