#pragma once
// An amount of money in Russian words, for the sum line of an invoice or a
// payment order: "Одна тысяча двести рублей 05 копеек".
//
// The amount is written with two decimals in the national form with blank
// groups ("1 234 567.89"), and every group of three digits (trillions down to
// units) becomes words followed by its unit word in the form its last digit
// asks for; the hundredths are written as two digits. The words are built
// from the amount without its sign: a negative amount puts "Минус " before
// the first group that gives words. An amount of 10^15 or more, which the
// groups cannot hold, and an amount that is 0 to two decimals give "".
//
// The text is CP1251, every letter Cyrillic (banks' systems check it); the
// first letter is upper case, and a text that ends with a word keeps its
// trailing blank. Nothing here reads or changes IsBusy.
#include <string>

enum class CAmountMode {
  kRoubles = 0,  // roubles and kopecks
  kDollars = 1,  // dollars and cents
  kNumber = 2,   // the whole number alone: no currency word, no hundredths
};

// feminine: in kNumber mode the units group says "одна", "две" (for a count
// of feminine things); thousands always do.
std::string AmountInWords(double amount, CAmountMode mode, bool feminine);
