// Commits reach the kernel at once and the disk within about a second; a
// station that dies after its commits loses none of them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine_fixture.h"

using namespace enginetest;

namespace {

// Waits up to two seconds for the deferred flushes to finish.
bool FlushesFinish() {
  for (int i = 0; i < 200; ++i) {
    if (tbl::FlushesPending() == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

TEST_F(EngineTest, CommitFlushesWithinASecondAndCloseAtOnce) {
  ASSERT_TRUE(Make("D.DBF", {{"CODE", "C", 4, 0}, {"NOTE", "M", 10, 0}}));
  ASSERT_GT(tbl::Open(Path("D.DBF"), "D", 0), 0);
  ASSERT_TRUE(tbl::CreateIndex(Path("D.NTX"), "CODE"));
  ASSERT_TRUE(FlushesFinish());
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(AddRow({std::to_string(i)}));
    ASSERT_EQ(tbl::MemoWrite("NOTE", 3072, "memo " + std::to_string(i)), 1);
    ASSERT_TRUE(tbl::Commit());
  }
  // One waiting flush per file, however many commits: table, memo, index.
  EXPECT_EQ(tbl::FlushesPending(), 3);
  EXPECT_TRUE(FlushesFinish());
  ASSERT_TRUE(tbl::Commit(1));
  EXPECT_EQ(tbl::FlushesPending(), 0);

  ASSERT_TRUE(AddRow({"LAST"}));
  ASSERT_TRUE(tbl::Commit());
  EXPECT_GT(tbl::FlushesPending(), 0);
  ASSERT_TRUE(tbl::Close());
  EXPECT_EQ(tbl::FlushesPending(), 0);
  // The closed table opens exclusively at once: no descriptor of ours
  // keeps its use lock.
  ASSERT_GT(tbl::Open(Path("D.DBF"), "D", 2), 0);
  EXPECT_EQ(tbl::RecCount(), 51);
  EXPECT_TRUE(Reported::Codes().empty());
}

TEST_F(EngineTest, StationKilledAfterItsCommitsLosesNone) {
  ASSERT_TRUE(Make("K.DBF", {{"CODE", "C", 6, 0}}));
  {
    ASSERT_GT(tbl::Open(Path("K.DBF"), "K", 0), 0);
    ASSERT_TRUE(tbl::CreateIndex(Path("K.NTX"), "CODE"));
    ASSERT_TRUE(tbl::Close());
  }
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    int ok = tbl::Open(Path("K.DBF"), "K", 0) > 0 && tbl::OpenIndex(Path("K.NTX"));
    for (int i = 0; ok && i < 500; ++i) {
      ok = AddRow({"C" + std::to_string(i)}) && tbl::Commit();
      if (i % 100 == 99) {
        // A change to a record it appended before: record 49 becomes R49.
        const int r = i - 50;
        tbl::GoTo(r);
        std::string rec = Record();
        rec.replace(1, 6, ("R" + std::to_string(r) + "     ").substr(0, 6));
        ok = ok && tbl::LockRecord(r) && tbl::WriteRecord(rec.data()) && tbl::Commit() && tbl::Unlock(r);
      }
    }
    const char c = ok ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    for (;;) ::pause();  // killed here, its flushes perhaps still waiting
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(c, 'y');

  ASSERT_GT(tbl::Open(Path("K.DBF"), "K", 2), 0);
  ASSERT_TRUE(tbl::OpenIndex(Path("K.NTX")));
  EXPECT_EQ(tbl::RecCount(), 500);
  for (int r = 1; r <= 500; ++r) {
    const std::string code = r % 100 == 49 ? "R" + std::to_string(r) : "C" + std::to_string(r - 1);
    ASSERT_TRUE(tbl::Seek(code, tbl::kSeekExact)) << code;
    EXPECT_EQ(tbl::RecNo(), r);
  }
  EXPECT_TRUE(Reported::Codes().empty());
}
