// Document-number counters: the counter key, the number texts, numbers in
// use passed over, the end of the range, and two stations that never get one
// number twice.
#include <sys/wait.h>

#include <set>

#include "app/DocNumHandler.h"
#include "app/SystemApp.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"
#include "tests/app/app_fixture.h"

using namespace apptest;

namespace {

class DocNumTest : public AppTest {
 protected:
  // Registers base 17 for the counters and base 20 for a caller's documents, both shared. The
  // table files are not made here: each test writes those it needs before it draws a number.
  void SetUp() override {
    AppTest::SetUp();
    Row counters = Base("17", "DOCNUM", "|n| Sys_Dir + 'DOCNUM'");
    counters.push_back({"BS_SHARED", "T"});
    Row caller = Base("20", "DOCS", "|n| Sys_Dir + 'DOCS'");
    caller.push_back({"BS_SHARED", "T"});
    WriteBases({counters, caller});
    ASSERT_TRUE(app_.LoadBasesRegister());
    handler_ = dynamic_cast<CDocNumHandler*>(GetTable(17)->m_pHandler);
    ASSERT_NE(handler_, nullptr);
  }
  // Base 17 with D_CODE of width 3, the rows given, and optionally S_REST.
  void WriteCounters(const std::vector<Row>& rows, bool withRest = false) {
    // Makes the table afresh, so a loop over cases starts each one with just the rows given. The
    // index on D_CODE+D_DATE has a key of 3 + 6 characters.
    std::vector<TestField> fields = {{"D_CODE", "C", 3, 0}, {"D_DATE", "C", 6, 0},
                                     {"D_LAST", "N", 10, 0}, {"D_REST", "L", 1, 0}};
    if (withRest) fields.push_back({"S_REST", "C", 11, 0});
    MakeTable("C:\\DOCNUM.DBF", fields, rows);
    MakeIndex("C:\\DOCNUM.DBF", "C:\\DOCNUM.NTX", "D_CODE+D_DATE");
  }
  // The caller's table is indexed by NUM alone, so a drawn number can be looked up there to see
  // whether it is in use.
  void WriteDocuments(const std::vector<std::string>& numbers) {
    std::vector<Row> rows;
    for (const std::string& n : numbers) rows.push_back({{"NUM", n}});
    MakeTable("C:\\DOCS.DBF", {{"NUM", "C", 10, 0}}, rows);
    MakeIndex("C:\\DOCS.DBF", "C:\\DOCS.NTX", "NUM");
  }
  // The arguments of one draw, with defaults for a plain six-character number. An unset year and
  // period stand for blanks in the counter key.
  struct Draw {
    const char* code = "INV";
    CValue year;
    CValue period;
    std::string prefix;
    bool withCaller = false;
    int width = 6;
    bool failOnOverflow = true;
    std::string suffix;
  };
  // One draw with the fields of d. On failure the result stays empty, so the text comes back as
  // "", which the tests compare as well.
  bool Next(const Draw& d, std::string* text) {
    CValue result;
    const bool ok = handler_->NextNumber(d.code, &result, &d.year, &d.period, d.prefix,
                                         d.withCaller ? GetTable(20) : nullptr, d.width, 0,
                                         d.failOnOverflow, d.suffix);
    *text = result.PlainText();
    return ok;
  }
  // Reads the column from the file and not through the handler, so the tests see what was really
  // stored.
  std::vector<std::string> Counters(const char* field) { return Column("C:\\DOCNUM.DBF", field); }
  // Looks through the messages shown so far, so a test with several cases has to clear them
  // between cases.
  bool Shown538() {
    for (const auto& m : ui_->messages)
      if (m.text == Msg(kMsgNoMoreNumbers)) return true;
    return false;
  }

  CSystemApp app_;
  // Belongs to the table of base 17 in the register; the fixture borrows it and must not delete
  // it.
  CDocNumHandler* handler_ = nullptr;
};

}  // namespace

TEST_F(DocNumTest, TheCounterKeyIsTheUpperCodeWithFourYearAndTwoPeriodCharacters) {
  struct Case {
    const char* name;
    CValue year, period;
    const char* date;
  };
  CValue yearWithDecimals;
  // Has two decimals; the key must still take 2004 and nothing of the fraction.
  yearWithDecimals.SetNumber(2004, 7, 2);
  CValue date;
  date.SetDate(2004, 3, 15);
  // The year fills four places and the period two. As texts, "04" is filled with blanks on the
  // right to "04  ", while "7" becomes "07"; "200499" is cut to "2004" and "123" to "12". Given as
  // a date, each argument yields its own part.
  const Case cases[] = {
      {"number and number", CValue(2004), CValue(3), "200403"},
      {"none", CValue(), CValue(), "      "},
      {"a year with decimals", yearWithDecimals, CValue(11), "200411"},
      {"texts", CValue("04"), CValue("7"), "04  07"},
      {"long texts are cut", CValue("200499"), CValue("123"), "200412"},
      {"a date gives its year and month", date, date, "200403"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteCounters({});
    Draw d;
    // Given in lower case, to be stored in upper case as "INV".
    d.code = "inv";
    d.year = c.year;
    d.period = c.period;
    std::string text;
    ASSERT_TRUE(Next(d, &text));
    // The counter did not exist: the draw makes its row and issues 1, filled with zeros to the
    // width of 6.
    EXPECT_EQ(text, "000001");
    EXPECT_EQ(Counters("D_CODE"), std::vector<std::string>{"INV"});
    const std::vector<std::string> dates = Counters("D_DATE");
    ASSERT_EQ(dates.size(), 1u);
    // Padded back to six characters, so that a blank date compares equal whether or not its
    // trailing blanks were read.
    EXPECT_EQ(plat::PadRight(dates[0], 6), c.date);
  }
}

TEST_F(DocNumTest, NumbersFollowTheCounterAndPassOverThoseInUse) {
  struct Case {
    const char* name;
    const char* last;
    std::string prefix;
    bool failOnOverflow;
    std::vector<std::string> used;
    std::string suffix;
    bool ok;
    const char* text;
    const char* lastAfter;
  };
  // With prefix AB and width 6, four digits remain: 9998 leads to AB9999, and after 9999 the draw
  // fails or starts again at 1. A prefix of six characters leaves no digit, which fails even when
  // overflow is allowed. With suffix /A, 000042/A is taken, but a plain 000043 does not block the
  // number 43, and the text returned has no suffix.
  const Case cases[] = {
      {"the next one", "41", "", true, {}, "", true, "000042", "42"},
      {"numbers in use are passed over for good", "41", "", true, {"000042", "000043"}, "", true,
       "000044", "44"},
      {"the seek takes the suffix", "41", "", true, {"000042/A", "000043"}, "/A", true, "000043",
       "43"},
      {"the prefix counts in the width", "9998", "AB", true, {}, "", true, "AB9999", "9999"},
      {"the end of the range starts again", "9999", "AB", false, {}, "", true, "AB0001", "1"},
      {"or fails", "9999", "AB", true, {}, "", false, "", "9999"},
      {"a prefix that leaves no digits", "5", "ABCDEF", false, {}, "", false, "", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_->ClearRecords();
    WriteCounters({{{"D_CODE", "INV"}, {"D_LAST", c.last}}});
    WriteDocuments(c.used);
    Draw d;
    d.prefix = c.prefix;
    d.failOnOverflow = c.failOnOverflow;
    d.withCaller = true;
    d.suffix = c.suffix;
    std::string text;
    EXPECT_EQ(Next(d, &text), c.ok);
    EXPECT_EQ(text, c.text);
    // Numbers passed over are used up, so 41 goes straight to 44, while a failed draw leaves the
    // counter as it was.
    EXPECT_EQ(Counters("D_LAST"), std::vector<std::string>{c.lastAfter});
    EXPECT_EQ(Shown538(), !c.ok);
  }
}

// From 4 the draw tries 5 to 9. With failOnOverflow it stops there; without it, it goes on from 1,
// and it has to notice that the whole range is taken instead of circling for ever.
TEST_F(DocNumTest, ACallersTableHoldingEveryNumberEndsTheDraw) {
  // One digit: the range holds 1 to 9, and every one of them is in use.
  for (bool failOnOverflow : {true, false}) {
    SCOPED_TRACE(failOnOverflow);
    ui_->ClearRecords();
    WriteCounters({{{"D_CODE", "INV"}, {"D_LAST", "4"}}});
    WriteDocuments({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    Draw d;
    d.width = 1;
    d.withCaller = true;
    d.failOnOverflow = failOnOverflow;
    std::string text;
    EXPECT_FALSE(Next(d, &text));
    EXPECT_EQ(Counters("D_LAST"), std::vector<std::string>{"4"});
    EXPECT_TRUE(Shown538());
  }
}

// D_CODE holds 3 characters. Cutting the code would give "INV" and mix two counters, so the draw
// is refused and no row is added.
TEST_F(DocNumTest, ACodeWiderThanTheFieldIssuesNothing) {
  WriteCounters({});
  Draw d;
  d.code = "INVOICE";
  std::string text;
  EXPECT_FALSE(Next(d, &text));
  EXPECT_TRUE(Counters("D_CODE").empty());
}

// The calls differ in the case of the code and in trailing blanks, yet both mean the key "INV2004
// ", so the second must find the row the first one made.
TEST_F(DocNumTest, FindCounterMakesTheRowOnceWithAZeroedFlagField) {
  WriteCounters({}, true);
  ASSERT_TRUE(handler_->FindCounter("inv", "2004  ", nullptr, nullptr));
  ASSERT_TRUE(handler_->FindCounter("INV", "2004", nullptr, nullptr));
  EXPECT_EQ(Counters("D_CODE"), std::vector<std::string>{"INV"});
  CDbTable t;
  ASSERT_NE(t.Open("C:\\DOCNUM.DBF", "CHECK", false, true, 0), 0);
  t.GoTop();
  // S_REST is 11 bytes wide, of which all but the first are zero. The length is given outright and
  // the field is read raw, because text handling could stop at a zero byte.
  std::string bits(2 + 9, '\0');
  bits[0] = static_cast<char>(70);
  EXPECT_EQ(t.GetFieldRawByName("S_REST"), bits);
  t.Close();
}

// The third argument receives the flag and the fourth sets it; a null pointer leaves that side
// out. The first call makes the row and sets the flag in one step.
TEST_F(DocNumTest, RestFlagReadsAndWritesDRestOfTheCounter) {
  WriteCounters({});
  const CValue on(true);
  ASSERT_TRUE(handler_->FindCounter("INV", "", nullptr, &on));
  CValue read;
  ASSERT_TRUE(handler_->FindCounter("INV", "", &read, nullptr));
  EXPECT_TRUE(read.GetLogical());
  EXPECT_EQ(Counters("D_REST"), std::vector<std::string>{"T"});
}

// Two processes start on an empty table, so they compete both for making the row and for raising
// its number.
TEST_F(DocNumTest, TwoStationsDrawingFromANewCounterNeverShareANumber) {
  WriteCounters({});
  constexpr int kDraws = 40;
  // Every busy question is answered "retry".
  for (int i = 0; i < 100000; ++i) ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  // Runs in a child and reports by its exit code. If the two block each other, alarm ends the
  // child by a signal, WIFEXITED is then false, and the test fails instead of hanging. The file is
  // closed on return, before _exit.
  auto station = [&](const std::string& out) {
    alarm(120);
    std::ofstream file(Disk("C:\\" + out));
    for (int i = 0; i < kDraws; ++i) {
      std::string text;
      if (!Next(Draw{}, &text)) return 1;
      file << text << "\n";
    }
    return 0;
  };
  const pid_t a = fork();
  // _exit skips destructors and exit handlers, so a child does not clean up the fixture that the
  // parent still uses.
  if (a == 0) _exit(station("A.TXT"));
  const pid_t b = fork();
  if (b == 0) _exit(station("B.TXT"));
  int status = 0;
  waitpid(a, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  waitpid(b, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::set<std::string> numbers;
  for (const char* name : {"A.TXT", "B.TXT"}) {
    std::ifstream in(Disk(std::string("C:\\") + name));
    // insert reports false for a number already in the set, whichever station drew it first.
    for (std::string line; std::getline(in, line);) EXPECT_TRUE(numbers.insert(line).second) << line;
  }
  // 80 different numbers, one counter row and a last number of 80 together show that none was
  // issued twice, none was skipped and the row was made once.
  EXPECT_EQ(numbers.size(), 2u * kDraws);
  EXPECT_EQ(Counters("D_CODE"), std::vector<std::string>{"INV"});
  EXPECT_EQ(Counters("D_LAST"), std::vector<std::string>{std::to_string(2 * kDraws)});
}
