#include "builtins/AmountWords.h"

#include <cmath>
#include <string_view>

#include "core/Value.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "platform/Text.h"

namespace {

using namespace plat::literals;

// The national text of the largest amount, "999 999 999 999 999.99", read as
// five groups of three digits, each followed by one separator, then the two
// decimals.
constexpr std::size_t kTextWidth = 22;
constexpr int kGroups = 5;
constexpr double kOutOfRange = 1e15;

// Index: digit + 10 x position (0 hundreds, 1 tens, 2 units) + 10 for a teen.
constexpr std::string_view kNumberWords[40] = {
    "", "сто "_w, "двести "_w, "триста "_w, "четыреста "_w, "пятьсот "_w, "шестьсот "_w,
    "семьсот "_w, "восемьсот "_w, "девятьсот "_w,
    "", "", "двадцать "_w, "тридцать "_w, "сорок "_w, "пятьдесят "_w, "шестьдесят "_w,
    "семьдесят "_w, "восемьдесят "_w, "девяносто "_w,
    "", "один "_w, "два "_w, "три "_w, "четыре "_w, "пять "_w, "шесть "_w, "семь "_w,
    "восемь "_w, "девять "_w,
    "десять "_w, "одиннадцать "_w, "двенадцать "_w, "тринадцать "_w, "четырнадцать "_w,
    "пятнадцать "_w, "шестнадцать "_w, "семнадцать "_w, "восемнадцать "_w, "девятнадцать "_w,
};

// Row by the group's unit number (0 hundredths ... 5 trillions; 6 and 7 the
// hundredths and units of dollars), form: 0 for one, 1 for two to four, 2
// for the rest.
constexpr std::string_view kUnitWords[8][3] = {
    {" копейка"_w, " копейки"_w, " копеек"_w},
    {"рубль "_w, "рубля "_w, "рублей "_w},
    {"тысяча "_w, "тысячи "_w, "тысяч "_w},
    {"миллион "_w, "миллиона "_w, "миллионов "_w},
    {"миллиард "_w, "миллиарда "_w, "миллиардов "_w},
    {"триллион "_w, "триллиона "_w, "триллионов "_w},
    {" цент"_w, " цента"_w, " центов"_w},
    {"доллар "_w, "доллара "_w, "долларов "_w},
};

struct CWordsState {
  CAmountMode mode;
  bool feminine;
  bool minusDue;  // a negative amount whose minus is not written yet
  std::string out;
};

// One group of three characters (blanks for missing digits) with its unit
// number: its words, then its unit word.
void AppendGroup(CWordsState& s, std::string_view group, int unit) {
  std::string words;
  bool teen = false;
  for (int pos = 0; pos < 3; ++pos) {
    const char c = group[static_cast<std::size_t>(pos)];
    if (c < '0' || c > '9') continue;
    const int digit = c - '0';
    if (pos == 1 && digit == 1) {
      teen = true;
    } else if (unit == 0) {
      if (pos == 2) words += group.substr(1, 2);  // the hundredths as digits
    } else if (pos == 2 && !teen && (digit == 1 || digit == 2) &&
               (unit == 2 || (unit == 1 && s.mode == CAmountMode::kNumber && s.feminine))) {
      words += digit == 1 ? "одна "_w : "две "_w;
    } else {
      words += kNumberWords[digit + 10 * pos + (teen ? 10 : 0)];
    }
  }
  // Whole thousands or millions still end with the currency word.
  if (words.empty() && !(unit == 1 && !s.out.empty())) return;
  if (!words.empty() && s.minusDue) {
    s.out += "Минус "_w;
    s.minusDue = false;
  }
  s.out += words;
  const char last = group[2];
  const int form = teen ? 2 : (last >= '2' && last <= '4') ? 1 : last == '1' ? 0 : 2;
  int row = unit;
  if (s.mode == CAmountMode::kDollars && unit <= 1) row = unit + 6;
  if (s.mode == CAmountMode::kNumber && row <= 1) return;
  s.out += kUnitWords[row][form];
}

}  // namespace

std::string AmountInWords(double amount, CAmountMode mode, bool feminine) {
  const double value = std::fabs(amount);
  if (!(value < kOutOfRange)) return {};
  std::string text = FormatNumberNational(value, 0, 2, false, '.', 2);
  if (text == " ") {
    // Below one kopeck before rounding; what still rounds up to one is
    // written plainly (it has no groups).
    text = plat::FormatNumber(value, 0, 2);
    if (text.find_first_of("123456789") == std::string::npos) return {};
  }
  text = std::string(plat::Trim(text));
  if (text.size() > kTextWidth) return {};
  text.insert(0, kTextWidth - text.size(), ' ');

  CWordsState s{mode, feminine, amount < 0, {}};
  for (int g = 0; g < kGroups; ++g)
    AppendGroup(s, std::string_view(text).substr(static_cast<std::size_t>(g) * 4, 3), kGroups - g);
  if (mode != CAmountMode::kNumber) {
    const std::string hundredths = " " + text.substr(kTextWidth - 2);
    AppendGroup(s, hundredths, 0);
  }
  if (!s.out.empty()) s.out[0] = static_cast<char>(plat::UpperAnsiChar(static_cast<unsigned char>(s.out[0])));
  return s.out;
}
