// After the bases were updated the exchange set is made again from the
// templates, and a copy that still waits to be read keeps its records.
#include <gtest/gtest.h>

#include "acct/AcctSettings.h"
#include "core/Files.h"
#include "tests/acct/example_fixture.h"

using namespace accttest;

namespace {

class BasesUpdatedTest : public ExampleOrgTest {
 protected:
  std::string Folder() const { return SysVarText(SysVar::Net_Dir) + "OBMEN\\"; }
  // The records and the fields of a copy; -1 records when it does not open.
  std::pair<long, int> Peek(const std::string& name) {
    CDbTable t;
    if (!t.Open(Folder() + name, "PEEK", false, true, 0)) return {-1, 0};
    const std::pair<long, int> out{t.GetRecCount(), t.GetFieldCount()};
    t.Close();
    return out;
  }
};

TEST_F(BasesUpdatedTest, MissingAndEmptyCopiesAreMadeAndAWaitingOneIsKept) {
  SetAcctSetting(AcctSetting::DIR_TMP, CValue(Folder()));
  // A waiting journal copy of two postings, in the template's structure.
  ASSERT_TRUE(MakeDirsForPath(Folder()));
  ASSERT_TRUE(GetTable(30)->CopyFiles(Folder() + "TALM", true));
  {
    CDbTable t;
    ASSERT_NE(t.Open(Folder() + "TALM", "EDIT", false, false, 0), 0);
    for (const char* code : {"103040001", "103040002"}) {
      ASSERT_TRUE(t.AppendBlank());
      t.SetFieldTextByName("B_CODE", code);
      ASSERT_TRUE(t.Commit(true));
    }
    t.Close();
  }
  // An empty cash copy of another structure.
  MakeTable(Folder() + "KASSA.DBF", {{"ONLY", "C", 2, 0}}, {});

  app_->OnBasesUpdated();

  EXPECT_EQ(Peek("TALM").first, 2);
  // The cash copy is the template's again: its fields, no records.
  EXPECT_EQ(Peek("KASSA").first, 0);
  EXPECT_GT(Peek("KASSA").second, 1);
  EXPECT_EQ(Peek("PLAT").first, 0);
}

TEST_F(BasesUpdatedTest, AnEmptyFolderSettingWritesNothing) {
  SetAcctSetting(AcctSetting::DIR_TMP, CValue(std::string()));
  app_->OnBasesUpdated();
  EXPECT_FALSE(FileExists(Folder() + "TALM.DBF"));
}

}  // namespace
