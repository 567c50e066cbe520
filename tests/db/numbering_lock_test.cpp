// The numbering lock held from outside keeps another open of the same file
// from taking a number until it is given back.
#include "db/NumberingLock.h"
#include "tests/db/db_fixture.h"

using namespace dbtest;

namespace {

class NumberingLockTest : public DbTest {};

TEST_F(NumberingLockTest, WhileHeldAnotherOpenAsksAndTakesNoNumberThenTakesTheNextOne) {
  MakeTable("NUMS.DBF", {{"NUM", "N", 8, 0}}, {});
  MakeIndex(Path("NUMS.DBF"), "NUMS.NTX", "STR(NUM,8)");
  CDbTable holder, other;
  ASSERT_NE(holder.Open(Path("NUMS"), "HOLDER", true, false, 1), 0);
  ASSERT_NE(other.Open(Path("NUMS"), "OTHER", true, false, 1), 0);
  CNumberingLock lock;
  ASSERT_TRUE(lock.Acquire(holder));

  // Busy: the question, answered No, and no number.
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  CValue out;
  EXPECT_FALSE(other.NextNumber("NUM", false, &out, 1));
  EXPECT_FALSE(ui_->messages.empty());
  // A second lock on the other open is refused the same way.
  CNumberingLock second;
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_FALSE(second.Acquire(other));

  lock.Release();
  EXPECT_TRUE(other.NextNumber("NUM", false, &out, 1));
  EXPECT_EQ(out.GetInt(), 1);
  EXPECT_TRUE(second.Acquire(other));
  other.Close();
  holder.Close();
}

}  // namespace
