// The document and period keys, the dates made from them, and the default
// document date.
#include <gtest/gtest.h>

#include "acct/DocKeys.h"
#include "tests/acct/acct_fixture.h"

namespace accttest {
namespace {

using DocKeysTest = AcctTest;

// A key is the quarter digit, then two digits each of month and day: month 11, day 7 gives
// "41107". The month decides the quarter, so quarter 3 with month 5 gives "205". With all three
// zero the working period supplies the key: "103" for March, "2" for the second quarter, empty for
// a year. Month 13, day 32, quarter 5 or a negative quarter gives an empty key.
TEST_F(DocKeysTest, ThePeriodKeyOfQuarterMonthAndDay) {
  struct Case {
    int quarter, month, day;
    int periodQuarter;  // the working period: a quarter (month 0), or -1 for March, 0 the year
    const char* key;
  } cases[] = {
      {0, 0, 0, -1, "103"}, {0, 0, 0, 2, "2"},     {0, 0, 0, 0, ""},
      {0, 11, 7, -1, "41107"}, {0, 12, 31, -1, "41231"}, {0, 3, 5, -1, "10305"},
      {3, 0, 0, -1, "3"},   {3, 5, 0, -1, "205"},  {0, 13, 1, -1, ""},
      {5, 0, 0, -1, ""},    {0, 1, 32, -1, ""},    {-1, 0, 0, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.quarter) + " " + std::to_string(c.month) + " " +
                 std::to_string(c.day) + " in " + std::to_string(c.periodQuarter));
    // The period is global, so each case sets its own instead of inheriting the one before.
    if (c.periodQuarter < 0) g_pPeriod->SetPeriod(3, 0, 0, false, true);
    else if (c.periodQuarter > 0) g_pPeriod->SetPeriod(0, c.periodQuarter, 0, false, true);
    else g_pPeriod->SetPeriod(0, 0, 2004, false, true);
    EXPECT_EQ(FormatPeriodKey(c.quarter, c.month, c.day), c.key);
  }
}

TEST_F(DocKeysTest, TheValueKeyOfADateAndOfTheBlankDate) {
  EXPECT_EQ(FormatValueKey(Date(2004, 11, 7)), "41107");
  CValue blank;
  blank.SetBlankDate();
  // A blank date falls back on the working period, as FormatPeriodKey does for three zeros in
  // March.
  EXPECT_EQ(FormatValueKey(blank), "103");
}

// The key is the five-character date key and the code padded to four digits: 5 March with 12 gives
// "10305" and "0012". A null or empty code counts as 0000 and blanks around a code are dropped.
// Five characters do not fit, and a blank date or a date given as text makes no key.
TEST_F(DocKeysTest, TheCodeKeyOfADateAndACode) {
  CValue blank;
  blank.SetBlankDate();
  const CValue twelve(12);
  const CValue text345("345");
  const CValue padded(" 7 ");
  const CValue tooLong("12345");
  const CValue empty("");
  struct Case {
    CValue date;
    const CValue* code;
    const char* key;  // "" for no key
  } cases[] = {
      {Date(2004, 3, 5), &twelve, "103050012"},   {Date(2004, 3, 15), nullptr, "103150000"},
      {Date(2004, 3, 15), &empty, "103150000"},   {Date(2004, 11, 7), &text345, "411070345"},
      {Date(2004, 12, 31), &padded, "412310007"}, {Date(2004, 3, 5), &tooLong, ""},
      {blank, &twelve, ""},                       {CValue("05.03.2004"), &twelve, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The old text proves that a refusal also overwrites the result, with an empty character
    // value.
    CValue out("stale");
    EXPECT_EQ(MakeCodeKey(&out, c.date, c.code), *c.key != 0);
    EXPECT_EQ(out.Type(), VT_CHAR);
    EXPECT_EQ(out.PlainText(), c.key);
  }
}

// Only the month and day places of the key are read, "03" and "05" in "103050012"; the year comes
// from the argument, and 0 gives 2004 here. "102290000" is a date in 2004 but not in 2003, which
// has no 29 February. On failure the result is still of date type, only blank.
TEST_F(DocKeysTest, TheDateOfAKeysMonthAndDay) {
  struct Case {
    const char* key;
    int year;
    const char* date;  // "" for none
  } cases[] = {{"103050012", 2004, "05.03.2004"}, {"103050012", 0, "05.03.2004"},
               {"102290000", 2004, "29.02.2004"}, {"102290000", 2003, ""},
               {"103000012", 2004, ""},           {"1030", 2004, ""},
               {"1AB050012", 2004, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.year));
    CValue out;
    EXPECT_EQ(MakeDateFromDayMonth(&out, c.key, c.year), *c.date != 0);
    EXPECT_EQ(out.Type(), VT_DATE);
    if (*c.date) EXPECT_EQ(Dmy(out), c.date);
    else EXPECT_FALSE(out.GetDate().has_value());
  }
}

// The expected dates rest on a today of 15.03.2004. March and the year 2004 contain it; the second
// quarter and 2005 do not, so they give 01.04.2004 and 01.01.2005.
TEST_F(DocKeysTest, TheDefaultDocumentDateIsTodayInsideThePeriodElseItsFirstDay) {
  struct Case {
    int month, quarter, year;
    const char* date;
  } cases[] = {{3, 0, 0, "15.03.2004"}, {0, 2, 0, "01.04.2004"},
               {0, 0, 2004, "15.03.2004"}, {0, 0, 2005, "01.01.2005"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    if (c.year) g_pPeriod->SetPeriod(0, 0, c.year, false, true);
    else g_pPeriod->SetPeriod(c.month, c.quarter, 0, false, true);
    CValue out;
    SetPeriodBound(&out);
    EXPECT_EQ(Dmy(out), c.date);
  }
}

}  // namespace
}  // namespace accttest
