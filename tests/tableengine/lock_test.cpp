// Two processes on one table. The child forks before it opens anything and
// follows a script of steps; the two sides take turns through pipes.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine_fixture.h"

using namespace enginetest;

namespace {

class Peer {
 public:
  // Runs child(step) in a forked process for each step the parent asks;
  // child returns a number that the parent receives.
  explicit Peer(std::function<int(int)> child) {
    if (::pipe(toChild_) != 0 || ::pipe(toParent_) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild_[1]);
      ::close(toParent_[0]);
      int step;
      while (::read(toChild_[0], &step, sizeof step) == sizeof step) {
        int r = child(step);
        if (::write(toParent_[1], &r, sizeof r) != sizeof r) break;
      }
      ::_exit(0);
    }
    ::close(toChild_[0]);
    ::close(toParent_[1]);
  }
  ~Peer() {
    ::close(toChild_[1]);
    ::close(toParent_[0]);
    int st;
    ::waitpid(pid_, &st, 0);
  }
  int Ask(int step) {
    int r = -999;
    if (::write(toChild_[1], &step, sizeof step) != sizeof step) return r;
    if (::read(toParent_[0], &r, sizeof r) != sizeof r) return -998;
    return r;
  }

 private:
  int toChild_[2]{};
  int toParent_[2]{};
  pid_t pid_ = -1;
};

}  // namespace

TEST_F(EngineTest, TwoProcessesShareUseRecordAndFileLocks) {
  ASSERT_TRUE(Make("L.DBF", {{"CODE", "C", 4, 0}, {"NOTE", "M", 10, 0}}));
  const std::string file = Path("L.DBF");
  Peer peer([&](int step) -> int {
    switch (step) {
      case 1: return tbl::Open(file, "L", 2);          // exclusive
      case 2: return tbl::Close();
      case 3: return tbl::Open(file, "L", 0);          // shared
      case 4: return tbl::LockRecord(1);
      case 5: return tbl::LockFile();
      case 6: return tbl::AppendBlank();
      case 7: return static_cast<int>(tbl::RecCount());
      case 8: {  // change record 1
        tbl::GoTo(1);
        std::string r(static_cast<std::size_t>(tbl::RecordLength()), ' ');
        tbl::ReadRecord(r.data());
        r.replace(1, 4, "KID!");
        return tbl::LockRecord(1) && tbl::WriteRecord(r.data()) && tbl::Unlock(1);
      }
      case 9: {  // memos appended at the same time as the parent's
        int ok = 1;
        for (int i = 0; i < 200; ++i) {
          tbl::GoTo(2);
          ok &= tbl::MemoWrite("NOTE", 3072, "child memo " + std::to_string(i));
        }
        return ok;
      }
      case 10: return tbl::Unlock(0);
      case 11: return tbl::LockRecord(static_cast<std::uint32_t>(tbl::RecCount()));  // the last one
      default: return -1;
    }
  });

  // The use lock: the child's exclusive open refuses ours with 1800.
  ASSERT_GT(peer.Ask(1), 0);
  EXPECT_EQ(tbl::Open(file, "L", 0), 0);
  EXPECT_EQ(Reported::Codes(), std::vector<int>{tbl::kErrOpen});
  ASSERT_EQ(peer.Ask(2), 1);
  ASSERT_GT(tbl::Open(file, "L", 0), 0);
  ASSERT_GT(peer.Ask(3), 0);
  // Mutual shared opens are fine; the child's exclusive one would not be.

  // Appends are seen across processes, and so are writes.
  ASSERT_EQ(tbl::AppendBlank(), -1);
  EXPECT_EQ(peer.Ask(7), 1);
  EXPECT_EQ(peer.Ask(6), -1);
  EXPECT_EQ(tbl::RecCount(), 2);
  EXPECT_EQ(peer.Ask(8), 1);
  tbl::GoTo(1);
  EXPECT_EQ(Record().substr(1, 4), "KID!");

  // A record lock held here is refused there; our second lock and our
  // file lock stay ours.
  ASSERT_TRUE(tbl::LockRecord(1));
  ASSERT_TRUE(tbl::LockRecord(1));
  ASSERT_TRUE(tbl::LockRecord(2));
  EXPECT_EQ(peer.Ask(4), 0);
  EXPECT_EQ(peer.Ask(5), 0);
  ASSERT_TRUE(tbl::LockFile());
  // Releasing a record lock inside the file lock keeps the whole file locked.
  ASSERT_TRUE(tbl::Unlock(1));
  EXPECT_EQ(peer.Ask(4), 0);
  EXPECT_EQ(peer.Ask(6), 0);  // an append is refused under another's file lock
  EXPECT_EQ(Reported::Codes().size(), 1u);  // the refusal reached the child's callback, not ours
  // Our own record locks, writes and appends succeed under our file lock.
  ASSERT_TRUE(tbl::LockRecord(1));
  ASSERT_EQ(tbl::AppendBlank(), -1);
  ASSERT_TRUE(tbl::Unlock(0));
  EXPECT_EQ(peer.Ask(4), 1);
  EXPECT_EQ(tbl::LockRecord(1), 0);
  EXPECT_EQ(tbl::LockFile(), 0);
  ASSERT_EQ(peer.Ask(10), 1);

  // Memo blocks allocated at once by both never overlap.
  tbl::GoTo(3);
  int child = 0;
  {
    // The child writes while we write.
    pid_t p = ::fork();
    if (p == 0) ::_exit(peer.Ask(9) == 1 ? 0 : 1);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(tbl::MemoWrite("NOTE", 3072, "parent memo " + std::to_string(i)));
    int st = 0;
    ::waitpid(p, &st, 0);
    child = WIFEXITED(st) ? WEXITSTATUS(st) : 2;
  }
  EXPECT_EQ(child, 0);
  tbl::GoTo(3);
  const char* mine = tbl::MemoRead("NOTE");
  ASSERT_NE(mine, nullptr);
  EXPECT_STREQ(mine, "parent memo 199");
  tbl::MemoRelease(mine);
  tbl::GoTo(2);
  const char* theirs = tbl::MemoRead("NOTE");
  ASSERT_NE(theirs, nullptr);
  EXPECT_STREQ(theirs, "child memo 199");
  tbl::MemoRelease(theirs);

  // An append leaves the new record and the header free for the others,
  // and every lock this station held before it held.
  ASSERT_EQ(tbl::AppendBlank(), -1);
  EXPECT_EQ(peer.Ask(11), 1);
  EXPECT_EQ(peer.Ask(6), -1);
  ASSERT_EQ(peer.Ask(10), 1);
  ASSERT_TRUE(tbl::LockRecord(1));
  ASSERT_EQ(tbl::AppendBlank(), -1);
  EXPECT_EQ(peer.Ask(4), 0);
  EXPECT_EQ(peer.Ask(11), 1);
  EXPECT_EQ(peer.Ask(6), -1);
  ASSERT_EQ(peer.Ask(10), 1);
  ASSERT_TRUE(tbl::Unlock(0));
}
