/*
 * Maps program paths, with drives, backslashes and single-byte Cyrillic, to UTF-8 disk paths and
 * back. The fixture builds a small real tree in a temporary folder and makes it drive C, because
 * matching names regardless of case needs entries to find on disk. Drive roots and the current
 * folder are state shared by the whole process, so each test sets them up and clears them again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/Literal.h"
#include "platform/Path.h"

using namespace plat;
using namespace plat::literals;

namespace {

class PathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tesk_path_XXXXXX";
    root_ = ::mkdtemp(tmpl);
    ::mkdir((root_ + "/Data").c_str(), 0755);
    ::mkdir((root_ + "/Data/Архив").c_str(), 0755);
    std::ofstream(root_ + "/Data/Архив/Счета.DBF") << "x";
    SetDriveRoot('c', root_);
    // Names without a drive start here, so АРХИВ\Счета.dbf is looked for under C:\DATA, which is
    // the folder Data on disk.
    SetCurrentFolder("C:\\DATA");
  }
  void TearDown() override {
    ClearDriveRoots();
    SetCurrentFolder("");
    std::system(("rm -rf '" + root_ + "'").c_str());
  }
  std::string root_;
};

TEST_F(PathTest, MapsDriveCaseAndCyrillic) {
  struct Case { std::string in, want; } cases[] = {
      {"C:\\DATA\\АРХИВ\\счета.dbf"_w.data(), root_ + "/Data/Архив/Счета.DBF"},
      {"c:/data/архив/СЧЕТА.DBF"_w.data(), root_ + "/Data/Архив/Счета.DBF"},
      // Missing components keep their spelling, converted to UTF-8.
      {"C:\\DATA\\Новый\\X.DBF"_w.data(), root_ + "/Data/Новый/X.DBF"},
      {"АРХИВ\\Счета.dbf"_w.data(), root_ + "/Data/Архив/Счета.DBF"},
      {"\\DATA\\..\\DATA\\.\\АРХИВ"_w.data(), root_ + "/Data/Архив"},
      {"/usr/bin", "/usr/bin"},
  };
  for (const auto& c : cases) {
    std::string disk;
    ASSERT_TRUE(MapPath(c.in, disk)) << c.in;
    EXPECT_EQ(disk, c.want) << c.in;
  }
}

TEST_F(PathTest, UnknownDriveOrEmptyCannotBeMapped) {
  std::string disk;
  EXPECT_FALSE(MapPath("Q:\\X.DBF", disk));
  EXPECT_FALSE(MapPath("", disk));
  EXPECT_EQ(DiskPath("Q:\\X"), "");
}

TEST_F(PathTest, RelativeToTheProcessFolderKeepsItsWayUp) {
  SetCurrentFolder("");
  // In A\..\..\B the first ".." cancels A and the second leaves the starting folder, so it has to
  // stay in the result: ./../B.
  const std::pair<std::string, std::string> cases[] = {
      {"..\\X.DBF", "./../X.DBF"}, {"A\\..\\..\\B", "./../B"}, {"A\\.\\B\\..", "./A"}, {".", "."},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(DiskPath(in), want) << in;
  // Above a drive's root there is nothing: ".." stays at the root.
  EXPECT_EQ(DiskPath("C:\\..\\..\\Data"), root_ + "/Data");
}

TEST_F(PathTest, DiskPathComesBackInProgramForm) {
  EXPECT_EQ(ProgramPath(root_ + "/Data/Архив/Счета.DBF"), std::string("C:\\Data\\Архив\\Счета.DBF"_w));
  EXPECT_EQ(ProgramPath(root_), "C:\\");
  EXPECT_EQ(ProgramPath("/elsewhere/Файл"), std::string("/elsewhere/Файл"_w));
  // A folder that merely starts like the root is not under it.
  EXPECT_EQ(ProgramPath(root_ + "x/a"), root_ + "x/a");
}

}  // namespace
