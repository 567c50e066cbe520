// Appends in shared use: the new record is this station's until its commit,
// and two stations appending at once lose nothing.
#include <set>

#include "tests/db/db_fixture.h"

using namespace dbtest;

class SharedAppendTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    MakeTable("J.DBF", {{"WHO", "C", 1, 0}, {"N", "N", 6, 0}}, {});
    MakeIndex(Path("J.DBF"), "J.NTX", "WHO+STR(N,6)");
  }
};

TEST_F(SharedAppendTest, NewRecordStaysLockedUntilItsCommitOrTheNextMove) {
  CDbTable mine, other;
  ASSERT_NE(mine.Open(Path("J"), "MINE", true, false, 1), 0);
  ASSERT_NE(other.Open(Path("J"), "OTHER", true, false, 1), 0);
  // The other station cannot take the record between append and commit.
  ASSERT_TRUE(mine.AppendBlank());
  EXPECT_EQ(mine.GetRecNo(), 1);
  other.GoTo(1, false);
  ASSERT_TRUE(other.Select());
  EXPECT_EQ(tbl::LockRecord(1), 0);
  mine.SetFieldText(0, "A");
  mine.SetFieldInt(1, 7);
  ASSERT_TRUE(mine.Commit());
  ASSERT_TRUE(other.Select());
  ASSERT_EQ(tbl::LockRecord(1), 1);
  tbl::Unlock(1);
  other.GoTo(2, false);  // a move reads afresh
  other.GoTo(1, false);
  EXPECT_EQ(other.GetFieldRaw(0), "A");
  EXPECT_EQ(other.GetFieldInt(1), 7);

  // Left without a change, the record is let go by the next move; a lock
  // taken by the caller is the caller's and stays.
  ASSERT_TRUE(mine.AppendBlank());
  mine.GoTo(1, false);
  ASSERT_TRUE(other.Select());
  ASSERT_EQ(tbl::LockRecord(2), 1);
  tbl::Unlock(2);
  ASSERT_TRUE(mine.AppendBlank());
  ASSERT_TRUE(mine.Lock(true));
  mine.GoTo(1, false);
  ASSERT_TRUE(other.Select());
  EXPECT_EQ(tbl::LockRecord(3), 0);
  mine.GoTo(3, false);
  mine.Unlock(true);
  ASSERT_TRUE(other.Select());
  EXPECT_EQ(tbl::LockRecord(3), 1);
  tbl::Unlock(3);
  // A change by the other station to a record appended and committed here
  // survives this station's next commit of another field.
  mine.GoTo(1, false);
  other.GoTo(1, false);
  other.SetFieldText(0, "B");
  ASSERT_TRUE(other.Commit());
  mine.SetFieldInt(1, 8);
  ASSERT_TRUE(mine.Commit());
  other.GoTo(2, false);
  other.GoTo(1, false);
  EXPECT_EQ(other.GetFieldRaw(0), "B");
  EXPECT_EQ(other.GetFieldInt(1), 8);
  mine.Close();
  other.Close();
}

TEST_F(SharedAppendTest, TwoProcessesAppendingAtOnceLoseNothing) {
  constexpr int kEach = 300;
  auto worker = [&](const char* who) {
    CDbTable t;
    if (!t.Open(Path("J"), "J", true, false, 1)) return 2;
    for (int i = 0; i < kEach; ++i) {
      if (!t.AppendBlank()) return 3;
      t.SetFieldText(0, who);
      t.SetFieldInt(1, i);
      if (!t.Commit()) return 4;
    }
    t.Close();
    return 0;
  };
  const pid_t child = Fork([&] { return worker("C"); });
  EXPECT_EQ(worker("P"), 0);
  EXPECT_EQ(Join(child), 0);
  CDbTable t;
  ASSERT_NE(t.Open(Path("J"), "J", true, false, 1), 0);
  std::set<std::string> seen;
  long records = 0;
  t.SetOrder(0);
  for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
    ++records;
    seen.insert(t.GetFieldRaw(0) + std::to_string(t.GetFieldInt(1)));
  }
  EXPECT_EQ(records, 2 * kEach);
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(2 * kEach));
  // The index holds each of them.
  t.SetOrder(1);
  for (const char* who : {"C", "P"})
    for (int i = 0; i < kEach; i += 37) {
      char key[16];
      std::snprintf(key, sizeof key, "%s%6d", who, i);
      EXPECT_TRUE(t.Seek(key, false, tbl::kSeekExact)) << key;
    }
  t.Close();
}
