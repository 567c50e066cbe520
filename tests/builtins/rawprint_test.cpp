// The raw printer built-ins and the printer port stream over the headless
// spooler, and the choice of the application's printer among the queues.
#include "platform/CodePage.h"
#include "platform/HeadlessPrinter.h"
#include "platform/HeadlessRawSpooler.h"
#include "tests/builtins/bi_fixture.h"

using namespace bitest;
using namespace plat::literals;

namespace {

// Sends raw print jobs from formulas to a headless spooler that keeps the queue, name, bytes and
// closed state of each job. OPENPORT starts a job on the chosen queue, WRITEPORT and PAGE work on
// it, and CLOSEPORT ends it. FSOPEN on the printer port starts a separate job, written through a
// handle. The evaluator holds both kinds open between formulas, so a job lasts beyond the call
// that started it.
class RawPrintBiTest : public BiTest {
 protected:
  void SetUp() override {
    BiTest::SetUp();
    printer_->queues = {"Office", "Kitchen"};
    printer_->name = "Office";
  }
  void TearDown() override {
    // Ends a job a test left open while spooler_ still exists. The result is ignored, since the
    // port may be closed already.
    Eval("CLOSEPORT()");
    BiTest::TearDown();
  }
  plat::ScopedHeadlessPrinter printer_;
  plat::ScopedHeadlessRawSpooler spooler_;
};

}  // namespace

TEST_F(RawPrintBiTest, APortJobTakesTheBytesAsTheyAreWithItsLineEnds) {
  struct Case {
    const char* formula;
    bool result;
  } steps[] = {
      {"WRITEPORT('x')", false},  // before OPENPORT: nothing recorded
      {"PAGE()", false},
      {"OPENPORT('Док')", true},
      {"PAGE()", true},
      {"WRITEPORT('ab')", true},
      {"WRITEPORT('c', .F.)", true},
      {"WRITEPORT('', .F.)", false},  // nothing written
      {"WRITEPORT(5)", false},
      {"PAGE(.F.)", true},
      {"CLOSEPORT()", true},
      {"PAGE()", false},
      {"WRITEPORT('late')", false},
  };
  // The steps share one port, so their order is part of the test. The source text is UTF-8 and is
  // converted before evaluation; the failure text keeps the original.
  for (const Case& s : steps) EXPECT_EQ(Logical(plat::Utf8ToAnsi(s.formula)), s.result) << s.formula;
  ASSERT_EQ(spooler_->jobs.size(), 1u);
  EXPECT_EQ(spooler_->jobs[0].queue, "Office");
  EXPECT_EQ(spooler_->jobs[0].name, std::string("Док"_w));
  // 'ab' gets CR LF, 'c' with .F. does not, and the PAGE calls add no bytes of their own.
  EXPECT_EQ(spooler_->jobs[0].bytes, "ab\r\nc");
  EXPECT_TRUE(spooler_->jobs[0].closed);

  EXPECT_TRUE(Logical("OPENPORT()"));
  EXPECT_TRUE(Logical("OPENPORT(1)"));  // the open job ends first
  // One job comes from the steps above and two from these calls. A number is no job name, so both
  // new jobs carry the default one.
  ASSERT_EQ(spooler_->jobs.size(), 3u);
  EXPECT_EQ(spooler_->jobs[1].name, "Orvantis");
  EXPECT_TRUE(spooler_->jobs[1].closed);
  EXPECT_EQ(spooler_->jobs[2].name, "Orvantis");
}

TEST_F(RawPrintBiTest, AFailedWriteClosesThePortUntilItOpensAgain) {
  ASSERT_TRUE(Logical("OPENPORT('a')"));
  // One WRITEPORT makes two writes, the text and then the line end, so the second write from here
  // fails after 'x' is already in the job.
  spooler_->failWrite = spooler_->writes + 2;  // the CR LF of the first line
  EXPECT_FALSE(Logical("WRITEPORT('x')"));
  EXPECT_TRUE(spooler_->jobs[0].closed);
  EXPECT_FALSE(Logical("WRITEPORT('y')"));
  EXPECT_FALSE(Logical("PAGE()"));
  EXPECT_EQ(spooler_->jobs[0].bytes, "x");
  // A refused opening records no job and does not block the next one, which is why 'c' becomes
  // jobs[1].
  spooler_->refuseNextOpen = true;
  EXPECT_FALSE(Logical("OPENPORT('b')"));
  EXPECT_TRUE(Logical("OPENPORT('c')"));
  EXPECT_TRUE(Logical("WRITEPORT('z')"));
  ASSERT_EQ(spooler_->jobs.size(), 2u);
  EXPECT_EQ(spooler_->jobs[1].bytes, "z\r\n");
}

TEST_F(RawPrintBiTest, ThePrinterPortIsAStreamIntoOneJob) {
  const double h = Num("FSOPEN('lpt1')");
  ASSERT_GE(h, 1000000);
  // Converted to long first, since to_string on a double would add a point and six zeros to the
  // handle in the formula.
  const std::string n = std::to_string(static_cast<long>(h));
  EXPECT_TRUE(Logical("FSWRITES(" + n + ", 'line 1')"));
  EXPECT_TRUE(Logical("FSWRITES(" + n + ", 'line 2')"));
  ASSERT_EQ(spooler_->jobs.size(), 1u);
  // Both lines went into the same job, which stays open until FSCLOSE.
  EXPECT_FALSE(spooler_->jobs[0].closed);
  EXPECT_TRUE(Logical("FSCLOSE(" + n + ")"));
  EXPECT_EQ(spooler_->jobs[0].queue, "Office");
  EXPECT_EQ(spooler_->jobs[0].bytes, "line 1\r\nline 2\r\n");
  EXPECT_TRUE(spooler_->jobs[0].closed);
  EXPECT_TRUE(ui_->messages.empty());  // no existence test for the port
}

TEST_F(RawPrintBiTest, TheEvaluatorEndsTheJobsItHolds) {
  {
    // A separate evaluator in its own block, so that its destructor runs before the last checks.
    // The port and the stream each hold a job, hence two.
    CEvaluator own;
    CValue r;
    ASSERT_TRUE(own.EvalText("OPENPORT('a'), WRITEPORT('x'), FSOPEN('LPT1')", &r));
    ASSERT_EQ(spooler_->jobs.size(), 2u);
    EXPECT_FALSE(spooler_->jobs[0].closed);
    EXPECT_FALSE(spooler_->jobs[1].closed);
  }
  EXPECT_TRUE(spooler_->jobs[0].closed);
  EXPECT_TRUE(spooler_->jobs[1].closed);
}

TEST_F(RawPrintBiTest, WithoutAQueueNothingOpens) {
  // First no printer is present at all, then the chosen name is missing from the queues. OPENPORT
  // reports this as false, FSOPEN as -1 and PRINTER as an empty name.
  for (bool present : {false, true}) {
    printer_->present = present;
    printer_->name = present ? "PDF" : "Office";  // the PDF printer is no queue
    EXPECT_FALSE(Logical("OPENPORT()"));
    EXPECT_DOUBLE_EQ(Num("FSOPEN('LPT1')"), -1);
    EXPECT_EQ(Str("PRINTER()"), "");
  }
  EXPECT_TRUE(spooler_->jobs.empty());
}

TEST_F(RawPrintBiTest, PrinterNamesTheQueueAndChoosesOnlyAListedOne) {
  struct Case {
    const char* formula;
    // PRINTER returns the name in force before the call, so choosing Kitchen still answers Office.
    // An unlisted or empty name changes nothing.
    const char* result;
    const char* after;
  } cases[] = {
      {"PRINTER()", "Office", "Office"},
      {"PRINTER('Office')", "Office", "Office"},
      {"PRINTER('Nowhere')", "Office", "Office"},
      {"PRINTER('')", "Office", "Office"},
      {"PRINTER('Kitchen')", "Office", "Kitchen"},
      {"PRINTER()", "Kitchen", "Kitchen"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Str(c.formula), c.result) << c.formula;
    EXPECT_EQ(printer_->name, c.after) << c.formula;
  }
  EXPECT_TRUE(Logical("OPENPORT()"));
  // The next job opened goes to the newly chosen queue.
  EXPECT_EQ(spooler_->jobs.back().queue, "Kitchen");
}
