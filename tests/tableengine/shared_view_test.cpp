// What one station sees of another's writes while it moves through a shared
// table: every move shows the records as the other station committed them,
// whatever this station had read before.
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
