// The stream-file built-ins: opening by mode and sharing, reading and
// writing lines with their line ends, positions, wrong handles, and the
// streams the evaluator closes when it ends.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/FileLock.h"
#include "tests/builtins/file_fixture.h"

using namespace bitest;

namespace {

// Handles live in the public variables H and H2 between formulas, so each step of a test is a
// separate Eval call, and TearDown can close what a test, or an assertion that stopped it, left
// open.
class StreamBiTest : public FileBiFixture {
 protected:
  void SetUp() override {
    FileBiFixture::SetUp();
    ASSERT_TRUE(Logical("PUBLICS('H', 'H2')"));
    // The one evaluator of the test program may hold streams of other tests.
    before_ = Ev().m_openFiles.size();
  }
  // Closing comes first so that no stream of this test enters the before_ of the next one. A
  // handle the test has already closed does no harm here: FSCLOSE then just gives false.
  void TearDown() override {
    Eval("FSCLOSE(H), FSCLOSE(H2)");
    FileBiFixture::TearDown();
  }
  // Counts only the streams opened since SetUp: with 3 held from before and one opened here, 4 - 3
  // = 1. The subtraction is unsigned, so it holds only while the earlier streams stay open.
  std::size_t Opened() { return Ev().m_openFiles.size() - before_; }
  std::size_t before_ = 0;
};

}  // namespace

TEST_F(StreamBiTest, OnlyAValidModeOnAnExistingFileOpens) {
  Put("S.TXT", "x");
  Put("SUB/F.TXT", "");
  struct Case {
    const char* formula;
    bool opens;
    // True where message 541 about the missing file must appear; a bad mode or a folder gives -1
    // without a message.
    bool missingShown;
  } cases[] = {
      {"FSOPEN('T:\\MISSING.TXT', 'w')", false, true},
      {"FSOPEN('T:\\S.TXT', 'zz')", false, false},
      {"FSOPEN('T:\\S.TXT', 'rw')", false, false},
      {"FSOPEN('T:\\S.TXT', 'r++')", false, false},
      {"FSOPEN('T:\\S.TXT', 'btr')", false, false},
      {"FSOPEN('', 'r')", false, true},
      {"FSOPEN('T:\\SUB')", false, false},  // a folder is no stream
      {"FSOPEN('T:\\S.TXT')", true, false},
      {"FSOPEN('T:\\S.TXT', 'R+BT')", true, false},
      {"FSOPEN('T:\\S.TXT', 'a+')", true, false},
  };
  for (const Case& c : cases) {
    ui_->ClearRecords();
    // The assignment yields the handle, so one formula both returns it for the checks and keeps it
    // in H for FSCLOSE below.
    const double h = Num(std::string("H := ") + c.formula);
    EXPECT_EQ(h >= 0, c.opens) << c.formula;
    if (!c.opens) {
      EXPECT_EQ(h, -1) << c.formula;
    }
    EXPECT_EQ(ui_->messages.size(), c.missingShown ? 1u : 0u) << c.formula;
    // The size check above does not stop the test, hence the guard before messages[0]. Only the
    // start is compared, because message 541 is a template that the shown text fills with the file
    // name.
    if (c.missingShown && !ui_->messages.empty()) {
      EXPECT_EQ(ui_->messages[0].text.substr(0, 10), Msg(541).substr(0, 10));
    }
    // After a refused open H is -1 and the close does nothing, so a count above 0 would mean that
    // the refused open left a stream behind.
    Eval("FSCLOSE(H)");
    EXPECT_EQ(Opened(), 0u) << c.formula;
  }
  EXPECT_EQ(Get("S.TXT"), "x");
}

TEST_F(StreamBiTest, LinesGoOutWithDosLineEndsAndComeBackWithout) {
  Put("W.TXT", "old contents");
  ASSERT_GE(Num("H := FSOPEN('T:\\W.TXT', 'w')"), 0);
  EXPECT_DOUBLE_EQ(Num("FSGETPOS(H)"), 0);
  EXPECT_TRUE(Logical("FSWRITES(H, 'one')"));
  // The .F. leaves out the line end, so this text and the 'o' of the next call form one line.
  EXPECT_TRUE(Logical("FSWRITES(H, 'tw', .F.)"));
  EXPECT_TRUE(Logical("FSWRITES(H, 'o')"));
  // 'one' with CR LF is 5 bytes, 'tw' 2 and 'o' with CR LF 3: 10 in all.
  EXPECT_DOUBLE_EQ(Num("FSGETPOS(H)"), 10);
  EXPECT_DOUBLE_EQ(Num("FSLEN(H)"), 10);
  EXPECT_TRUE(Logical("FSCLOSE(H)"));
  EXPECT_EQ(Get("W.TXT"), "one\r\ntwo\r\n");

  // A last line without its line end; an LF alone ends a line as well.
  Put("R.TXT", "first\r\nsecond\nlast");
  ASSERT_GE(Num("H := FSOPEN('T:\\R.TXT')"), 0);
  EXPECT_EQ(Str("FSREADS(H)"), "first");
  // The position counts bytes on the disk: 5 letters plus CR and LF, though the returned text has
  // neither.
  EXPECT_DOUBLE_EQ(Num("FSGETPOS(H)"), 7);
  EXPECT_FALSE(Logical("FSEOF(H)"));
  EXPECT_EQ(Str("FSREADS(H)"), "second");
  EXPECT_EQ(Str("FSREADS(H)"), "last");
  // A read at the end gives the same empty text as an empty line would; FSEOF tells the two apart.
  EXPECT_EQ(Str("FSREADS(H)"), "");
  EXPECT_TRUE(Logical("FSEOF(H)"));
  EXPECT_TRUE(Logical("FSSETPOS(H, 7)"));
  EXPECT_DOUBLE_EQ(Num("FSGETPOS(H)"), 7);
  // Moving back also ends the end-of-file state, so reading can go on from byte 7, the start of
  // 'second'.
  EXPECT_FALSE(Logical("FSEOF(H)"));
  EXPECT_EQ(Str("FSREADS(H)"), "second");
  EXPECT_FALSE(Logical("FSSETPOS(H, -1)"));
  // 7 bytes for 'first' with CR LF, 7 for 'second' with LF and 4 for 'last'.
  EXPECT_DOUBLE_EQ(Num("FSLEN(H)"), 18);
  EXPECT_TRUE(Logical("FSCLOSE(H)"));

  // In binary mode a line ends at LF and its CR stays.
  ASSERT_GE(Num("H := FSOPEN('T:\\R.TXT', 'rb')"), 0);
  EXPECT_EQ(Str("FSREADS(H)"), "first\r");
  EXPECT_TRUE(Logical("FSCLOSE(H)"));
  ASSERT_GE(Num("H := FSOPEN('T:\\W.TXT', 'ab')"), 0);
  EXPECT_DOUBLE_EQ(Num("FSGETPOS(H)"), 0);  // recorded, not the stream's
  // The text lands after the 10 bytes already there despite the reported position 0, and binary
  // mode ends it with LF alone.
  EXPECT_TRUE(Logical("FSWRITES(H, 'z')"));
  EXPECT_TRUE(Logical("FSCLOSE(H)"));
  EXPECT_EQ(Get("W.TXT"), "one\r\ntwo\r\nz\n");
}

TEST_F(StreamBiTest, TwoStreamsKeepTheirOwnHandlesAndPositions) {
  Put("A.TXT", "a1\na2\n");
  Put("B.TXT", "b1\nb2\n");
  const double a = Num("H := FSOPEN('T:\\A.TXT')");
  const double b = Num("H2 := FSOPEN('T:\\B.TXT')");
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(Str("FSREADS(H)"), "a1");
  EXPECT_TRUE(Logical("FSCLOSE(H)"));
  EXPECT_FALSE(Logical("FSCLOSE(H)"));  // already closed
  EXPECT_EQ(Str("FSREADS(H2)"), "b1");
  EXPECT_EQ(Str("FSREADS(H2)"), "b2");
  // Two lines of 2 letters and an LF each; closing H has not moved this stream.
  EXPECT_DOUBLE_EQ(Num("FSGETPOS(H2)"), 6);
}

TEST_F(StreamBiTest, AnExclusiveOpenWaitsForNoOtherHolder) {
  Put("L.TXT", "x");
  // A descriptor opened outside the evaluator plays the other station: it holds a shared use lock
  // until it is closed.
  const int fd = plat::OpenDiskFile(Disk("L.TXT"), O_RDWR);
  ASSERT_TRUE(plat::TakeUseLock(fd, false));  // another station reads it
  EXPECT_DOUBLE_EQ(Num("H := FSOPEN('T:\\L.TXT', 'r', .F.)"), -1);
  // Mode 'w' empties a file, so the lock has to be refused before the contents are touched.
  EXPECT_DOUBLE_EQ(Num("H := FSOPEN('T:\\L.TXT', 'w', .F.)"), -1);
  EXPECT_EQ(Get("L.TXT"), "x");  // not emptied by the refused open
  ASSERT_GE(Num("H := FSOPEN('T:\\L.TXT', 'r')"), 0);  // shared with it
  EXPECT_TRUE(Logical("FSCLOSE(H)"));
  ::close(fd);
  // The other holder's descriptor is closed and its lock gone with it, so the open that failed
  // above now succeeds.
  ASSERT_GE(Num("H := FSOPEN('T:\\L.TXT', 'r', .F.)"), 0);
  EXPECT_TRUE(plat::IsFileInUse(Disk("L.TXT")));
  EXPECT_EQ(Opened(), 1u);
}

TEST_F(StreamBiTest, WrongArgumentsAndUnknownHandlesGiveTheirResults) {
  struct Case {
    const char* formula;
    int error;
    // How the evaluator's error detail must begin: the name of the function that was called
    // wrongly.
    const char* detail;
  } errors[] = {
      {"FSOPEN()", 523, "FSOPEN()"},       {"FSREADS()", 523, "FSREADS()"},
      {"FSSETPOS(1)", 523, "FSSETPOS()"},  {"FSCLOSE('a')", 523, "FSCLOSE()"},
      {"FSWRITES(1)", 523, "FSWRITES()"},  {"FSEOF()", 523, "FSEOF()"},
      {"FSGETPOS()", 523, "FSGETPOS()"},   {"FSLEN()", 523, "FSLEN()"},
  };
  for (const Case& c : errors) {
    EXPECT_EQ(Error(c.formula), c.error) << c.formula;
    EXPECT_TRUE(Ev().m_detail.starts_with(c.detail)) << c.formula << ": " << Ev().m_detail;
  }
  Put("K.TXT", "k\n");
  ASSERT_GE(Num("H := FSOPEN('T:\\K.TXT')"), 0);
  // -1 is what a failed FSOPEN returns, so these are also the results a formula gets when it goes
  // on without checking its handle.
  for (const char* h : {"-1", "12345"}) {
    const std::string n(h);
    EXPECT_FALSE(Logical("FSCLOSE(" + n + ")")) << h;
    EXPECT_FALSE(Logical("FSWRITES(" + n + ", 'x')")) << h;
    EXPECT_EQ(Str("FSREADS(" + n + ")"), "") << h;
    // True for an unknown handle, so a loop that reads until FSEOF ends instead of running for
    // ever.
    EXPECT_TRUE(Logical("FSEOF(" + n + ")")) << h;
    EXPECT_DOUBLE_EQ(Num("FSGETPOS(" + n + ")"), -1) << h;
    EXPECT_FALSE(Logical("FSSETPOS(" + n + ", 0)")) << h;
    EXPECT_DOUBLE_EQ(Num("FSLEN(" + n + ")"), -1) << h;
  }
  EXPECT_EQ(Str("FSREADS(H)"), "k");  // the open stream untouched
  EXPECT_FALSE(Logical("FSWRITES(H, 'x')"));  // opened for reading
}

TEST_F(StreamBiTest, TheEvaluatorClosesTheStreamsLeftOpen) {
  Put("E.TXT", "e");
  {
    CEvaluator own;
    CValue r;
    // Opened exclusively, so the lock shows in IsFileInUse while the evaluator lives, and would
    // still show after the block if its destructor left the stream open.
    ASSERT_TRUE(own.EvalText("FSOPEN('T:\\E.TXT', 'r', .F.)", &r));
    ASSERT_GE(r.GetNumber(), 0);
    EXPECT_TRUE(plat::IsFileInUse(Disk("E.TXT")));
  }
  EXPECT_FALSE(plat::IsFileInUse(Disk("E.TXT")));
  EXPECT_TRUE(Logical("FERASE('T:\\E.TXT')"));
  EXPECT_FALSE(std::filesystem::exists(Disk("E.TXT")));
}
