// Commits reach the kernel at once and the disk within about a second; a
// station that dies after its commits loses none of them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine_fixture.h"
#include "platform/Text.h"

using namespace enginetest;

namespace {

// Waits for the deferred flushes to finish (due in half a second; a disk
// under load may take its time).
bool FlushesFinish() {
  for (int i = 0; i < 1000; ++i) {
    if (tbl::FlushesPending() == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Runs work in a forked child, which then waits to be killed (perhaps with
// flushes or held records outstanding); true when work succeeded.
bool RunThenKill(const std::function<bool()>& work) {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    const char c = work() ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char c = 0;
  const bool got = ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return got && c == 'y';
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
  // At most one waiting flush per file, however many commits: table, memo,
  // index (a slow machine may have flushed some already).
  EXPECT_GE(tbl::FlushesPending(), 1);
  EXPECT_LE(tbl::FlushesPending(), 3);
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
  ASSERT_TRUE(RunThenKill([&] {
    bool ok = tbl::Open(Path("K.DBF"), "K", 0) > 0 && tbl::OpenIndex(Path("K.NTX"));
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
    return ok;
  }));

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

namespace {

// The record count in the file's header and the file's length in records,
// as another program would see them.
struct OnDisk {
  std::uint32_t count = 0;
  std::size_t records = 0;
};
OnDisk ReadDisk(const std::string& file, std::size_t recLen) {
  const std::string bytes = ReadFileBytes(file);
  OnDisk d;
  if (bytes.size() < 12) return d;
  for (int i = 0; i < 4; ++i) d.count |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
  const std::size_t hdr = static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
  d.records = bytes.size() > hdr ? (bytes.size() - hdr) / recLen : 0;
  return d;
}

}  // namespace

TEST_F(EngineTest, ExclusiveAppendsReachTheFileBeforeAnythingNeedsThem) {
  ASSERT_TRUE(Make("X.DBF", {{"CODE", "C", 8, 0}}));
  const std::string file = Path("X.DBF");
  ASSERT_GT(tbl::Open(file, "X", 2), 0);
  const std::size_t len = static_cast<std::size_t>(tbl::RecordLength());
  auto add = [&](int from, int to) {
    for (int i = from; i <= to; ++i) ASSERT_TRUE(AddRow({"K" + std::to_string(i)}, i % 10 == 0));
  };
  struct Step {
    const char* what;
    std::function<bool()> run;
  };
  int next = 1;
  const std::vector<Step> steps = {
      {"commit", [] { return tbl::Commit() != 0; }},
      {"lock", [] { return tbl::LockRecord(1) != 0; }},
      {"index build", [&] { return tbl::CreateIndex(Path("X.NTX"), "CODE") != 0; }},
      {"reindex", [] { return tbl::Reindex() != 0; }},
      {"pack", [] { return tbl::Pack() != 0; }},
  };
  std::uint32_t live = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    add(next, next + 24);
    next += 25;
    // Read back while held: the area sees its own records.
    ASSERT_TRUE(tbl::GoTo(tbl::RecCount()));
    EXPECT_EQ(Record().substr(1, 8), ("K" + std::to_string(next - 1) + "       ").substr(0, 8));
    ASSERT_TRUE(s.run());
    const std::uint32_t count = static_cast<std::uint32_t>(tbl::RecCount());
    const OnDisk d = ReadDisk(file, len);
    EXPECT_EQ(d.count, count);
    EXPECT_GE(d.records, count);
    live = count;
  }
  // The index built and the pack saw every record: the deleted ones are gone,
  // each of the rest found by key.
  EXPECT_EQ(live, 125u - 12u);
  for (int i = 1; i < next; ++i)
    EXPECT_EQ(tbl::Seek("K" + std::to_string(i), tbl::kSeekExact) != 0, i % 10 != 0) << i;
  // Close writes what is still held.
  add(next, next + 9);
  ASSERT_TRUE(tbl::Close());
  EXPECT_EQ(ReadDisk(file, len).count, live + 10);
  EXPECT_TRUE(Reported::Codes().empty());
}

TEST_F(EngineTest, ExclusiveAreaKilledMidAppendKeepsWhatItCommitted) {
  ASSERT_TRUE(Make("M.DBF", {{"CODE", "C", 40, 0}}));
  const std::string file = Path("M.DBF");
  ASSERT_TRUE(RunThenKill([&] {
    bool ok = tbl::Open(file, "M", 2) > 0;
    // 20,000 records of 41 bytes: the held buffer fills and is written
    // several times; the last ones are still held when the kill comes.
    for (int i = 1; ok && i <= 20000; ++i) {
      ok = AddRow({"R" + std::to_string(i)});
      if (i == 12345) ok = ok && tbl::Commit();
    }
    return ok;
  }));

  ASSERT_GT(tbl::Open(file, "M", 2), 0);
  const long count = tbl::RecCount();
  EXPECT_GE(count, 12345);
  EXPECT_LT(count, 20000);
  const OnDisk d = ReadDisk(file, static_cast<std::size_t>(tbl::RecordLength()));
  EXPECT_EQ(d.count, static_cast<std::uint32_t>(count));
  EXPECT_GE(d.records, static_cast<std::size_t>(count));
  for (long r = 1; r <= count; r += 997) {
    ASSERT_TRUE(tbl::GoTo(r));
    EXPECT_EQ(plat::Trim(Record().substr(1)), "R" + std::to_string(r));
  }
  ASSERT_TRUE(tbl::GoTo(count));
  EXPECT_EQ(plat::Trim(Record().substr(1)), "R" + std::to_string(count));
  EXPECT_TRUE(Reported::Codes().empty());
}
