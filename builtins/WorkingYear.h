#pragma once
// The year of the working period: the year a date without one takes.
namespace bi {
int WorkingYear();
}
