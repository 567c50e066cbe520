// What one station sees of another's writes while it moves through a shared
// table: every move shows the records as the other station committed them,
// whatever this station had read before.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "engine_fixture.h"

using namespace enginetest;

TEST_F(EngineTest, MovesSeeAnotherStationsWritesAndAppends) {
  auto Code = [] { return Record().substr(1, 4); };
  ASSERT_TRUE(Make("V.DBF", {{"CODE", "C", 4, 0}}));
  const std::string file = Path("V.DBF");
  const int other = tbl::Open(file, "OTHER", 0);
  ASSERT_GT(other, 0);
  for (int i = 1; i <= 300; ++i) ASSERT_TRUE(AddRow({std::to_string(i)}));
  tbl::Commit();
  const int mine = tbl::Open(file, "MINE", 0);
  ASSERT_GT(mine, 0);
  tbl::GoTop();
  ASSERT_EQ(Code(), "1   ");
  ASSERT_TRUE(tbl::Skip(1));
  ASSERT_EQ(Code(), "2   ");

  // The other station changes the next record, deletes the one after it
  // and appends one; this one sees all three on its next moves.
  tbl::Select(other);
  ASSERT_TRUE(tbl::GoTo(3));
  std::string rec = Record();
  rec.replace(1, 4, "NEW ");
  ASSERT_TRUE(tbl::LockRecord(3) && tbl::WriteRecord(rec.data()) && tbl::Unlock(3));
  ASSERT_TRUE(tbl::GoTo(4));
  ASSERT_TRUE(tbl::Delete());
  ASSERT_TRUE(AddRow({"LAST"}));
  tbl::Commit();

  tbl::Select(mine);
  ASSERT_TRUE(tbl::Skip(1));
  EXPECT_EQ(Code(), "NEW ");
  ASSERT_TRUE(tbl::Skip(1));
  EXPECT_EQ(tbl::RecNo(), 5);  // the deleted one is hidden
  tbl::GoTo(300);
  ASSERT_TRUE(tbl::Skip(1));
  ASSERT_FALSE(tbl::Eof());
  EXPECT_EQ(Code(), "LAST");
  ASSERT_TRUE(tbl::Skip(1));
  EXPECT_TRUE(tbl::Eof());
  EXPECT_EQ(tbl::RecNo(), 302);
  ASSERT_TRUE(tbl::GoTo(301));
  EXPECT_EQ(Code(), "LAST");

  // Standing on a record, a lock makes the next read fresh: a commit
  // overlays its fields on what the other station wrote.
  tbl::Select(other);
  ASSERT_TRUE(tbl::GoTo(301));
  rec = Record();
  rec.replace(1, 4, "END ");
  ASSERT_TRUE(tbl::LockRecord(301) && tbl::WriteRecord(rec.data()) && tbl::Unlock(301));
  tbl::Select(mine);
  ASSERT_TRUE(tbl::LockRecord(301));
  EXPECT_EQ(Code(), "END ");
  tbl::Unlock(301);
  EXPECT_TRUE(Reported::Codes().empty());
}

namespace {

// Runs work in a forked child (another station) and waits for it to end.
bool InAnotherProcess(const std::function<bool()>& work) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work() ? 0 : 1);
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST_F(EngineTest, ReadsStayExactWhileAnotherProcessGrowsTheFile) {
  auto Code = [] { return Record().substr(1, 6); };
  ASSERT_TRUE(Make("G.DBF", {{"CODE", "C", 6, 0}}));
  const std::string file = Path("G.DBF");
  ASSERT_GT(tbl::Open(file, "MINE", 0), 0);
  for (int i = 1; i <= 10; ++i) ASSERT_TRUE(AddRow({std::to_string(i)}));
  tbl::Commit();
  tbl::GoTop();
  ASSERT_EQ(Code(), "1     ");
  // The other process rewrites a record this one has read and appends far
  // beyond the file's size when this one first read it.
  ASSERT_TRUE(InAnotherProcess([&] {
    if (tbl::Open(file, "OTHER", 0) <= 0 || !tbl::GoTo(2)) return false;
    std::string rec = Record();
    rec.replace(1, 6, "TWO   ");
    if (!tbl::LockRecord(2) || !tbl::WriteRecord(rec.data()) || !tbl::Unlock(2)) return false;
    for (int i = 11; i <= 30000; ++i)
      if (!AddRow({std::to_string(i)})) return false;
    return tbl::Commit() != 0 && tbl::Close() != 0;
  }));
  ASSERT_TRUE(tbl::Skip(1));
  EXPECT_EQ(Code(), "TWO   ");
  ASSERT_TRUE(tbl::GoTo(30000));
  EXPECT_EQ(Code(), "30000 ");
  ASSERT_TRUE(tbl::Skip(1));
  EXPECT_TRUE(tbl::Eof());
  EXPECT_TRUE(Reported::Codes().empty());

  // A file cut short behind the engine's back (no station of ours can) is
  // refused as damaged, never a crash and never made-up contents.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 32 * 2 + 2 + 7 * 10), 0);
  ::close(fd);
  tbl::GoTo(20000);
  std::string rec(7, '?');
  EXPECT_EQ(tbl::ReadRecord(rec.data()), 0);
  EXPECT_NE(std::find(Reported::Codes().begin(), Reported::Codes().end(), tbl::kErrDamagedTable),
            Reported::Codes().end());
}
