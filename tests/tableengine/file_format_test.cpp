// Memo texts and file names as other xBase tools write and expect them.
#include <filesystem>
#include <fstream>
#include <set>

#include "engine_fixture.h"

using namespace enginetest;

namespace {

const std::vector<TestField> kMemoTable = {{"NAME", "C", 10, 0}, {"NOTE", "M", 10, 0}};

std::string MemoOf(int recno) {
  if (!tbl::GoTo(recno)) return "<no record>";
  const char* p = tbl::MemoRead("NOTE");
  std::string out = p ? std::string(p, tbl::MemoLength(p)) : std::string();
  tbl::MemoRelease(p);
  return out;
}

// The memo field's reference: the block number right-aligned in 10 bytes.
std::string Ref(int block) {
  std::string n = std::to_string(block);
  return std::string(10 - n.size(), ' ') + n;
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

}  // namespace

TEST_F(EngineTest, MemoTextsAroundBlockEdgesReadBackWhole) {
  ASSERT_TRUE(Make("M.DBF", kMemoTable));
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    ASSERT_GT(tbl::Open(Path("M.DBF"), "M", mode), 0);
    ASSERT_TRUE(tbl::Zap() || mode == 0);
    const int first = tbl::RecCount() + 1;
    const std::vector<std::size_t> lengths = {511, 512, 1023, 1024, 1, 510};
    // Each text followed at once by the next one's blocks.
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      ASSERT_TRUE(AddRow({"R"}));
      ASSERT_EQ(tbl::MemoWrite("NOTE", 3072, std::string(lengths[i], static_cast<char>('a' + i))), 1);
    }
    ASSERT_TRUE(tbl::Commit());
    for (std::size_t i = 0; i < lengths.size(); ++i)
      EXPECT_EQ(MemoOf(first + static_cast<int>(i)), std::string(lengths[i], static_cast<char>('a' + i))) << i;
    tbl::Close();
  }
}

TEST_F(EngineTest, MemoFileWithOneEndMarkAfterEachTextReads) {
  ASSERT_TRUE(Make("P.DBF", kMemoTable));
  ASSERT_GT(tbl::Open(Path("P.DBF"), "P", 2), 0);
  // Texts as a packing tool leaves them: one 0x1A after each. The 511-byte
  // text's second mark would have fallen into the next text's block.
  const std::string a(511, 'a'), c(1023, 'c');
  std::string dbt(512, '\0');
  dbt[0] = 6;
  dbt += a + '\x1A';                                     // block 1
  dbt += std::string("NEXT\x1A") + std::string(507, ' ');  // block 2
  dbt += c + '\x1A';                                     // blocks 3-4
  dbt += "LAST";                                         // block 5: no mark, the file ends
  ASSERT_TRUE(AddRow({"A", Ref(1)}));
  ASSERT_TRUE(AddRow({"B", Ref(2)}));
  ASSERT_TRUE(AddRow({"C", Ref(3)}));
  ASSERT_TRUE(AddRow({"D", Ref(5)}));
  tbl::Close();
  {
    std::ofstream out(Path("P.DBT"), std::ios::binary | std::ios::trunc);
    out << dbt;
  }
  ASSERT_GT(tbl::Open(Path("P.DBF"), "P", 0), 0);
  EXPECT_EQ(MemoOf(1), a);
  EXPECT_EQ(MemoOf(2), "NEXT");
  EXPECT_EQ(MemoOf(3), c);
  EXPECT_EQ(MemoOf(4), "LAST");
  // A new text goes after them and leaves them as they were.
  tbl::GoTo(2);
  ASSERT_EQ(tbl::MemoWrite("NOTE", 3072, "NEW"), 1);
  EXPECT_EQ(MemoOf(2), "NEW");
  EXPECT_EQ(MemoOf(1), a);
  EXPECT_EQ(MemoOf(3), c);
  EXPECT_TRUE(Reported::Codes().empty());
}

TEST_F(EngineTest, MemoAndIndexNamesFollowTheTableName) {
  struct Case {
    const char* table;
    const char* index;
    std::set<std::string> files;
    const char* made;  // the table's file
  };
  const Case cases[] = {
      {"proj.dbf", "pidx", {"proj.dbf", "proj.dbt", "pidx.ntx"}, "proj.dbf"},
      {"BOOK.DBF", "BIDX", {"BOOK.DBF", "BOOK.DBT", "BIDX.NTX"}, "BOOK.DBF"},
      {"plain", "nidx", {"plain.DBF", "plain.DBT", "nidx.NTX"}, "plain.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string dir = Path(c.index);
    std::filesystem::create_directory(dir);
    ASSERT_TRUE(tbl::CreateBegin(dir + "/" + c.table, "TEMPNEW", 1, 2));
    ASSERT_TRUE(tbl::CreateField("NAME", "C", 10, 0));
    ASSERT_TRUE(tbl::CreateField("NOTE", "M", 10, 0));
    ASSERT_TRUE(tbl::CreateEnd());
    ASSERT_TRUE(tbl::CreateIndex(dir + "/" + c.index, "NAME"));
    tbl::Close();
    EXPECT_EQ(Names(dir), c.files);
    // And they open again under the table's name.
    ASSERT_GT(tbl::Open(dir + "/" + c.made, "T", 0), 0);
    ASSERT_TRUE(AddRow({"X"}));
    EXPECT_EQ(tbl::MemoWrite("NOTE", 3072, "note"), 1);
    EXPECT_EQ(MemoOf(1), "note");
    tbl::Close();
  }
}
