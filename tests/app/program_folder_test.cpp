// Choosing, laying out and mapping the program folder, over folders of the
// tests' own and the built data set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/ProgramFolder.h"
#include "core/Files.h"
#include "db/DbTable.h"
#include "platform/CodePage.h"
#include "platform/HeadlessUi.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "dataset_fixture.h"

namespace fs = std::filesystem;
using namespace plat::literals;
using datatest::ReadAll;
using datatest::TempFolder;
using datatest::WriteAll;

namespace {

// The "Setup" value is read under this key, and the drive roots under its "\Drives" subkey.
const char* const kProfileKey = "Software\\Orvantis for Windows\\Main";

// Every file below folder with its bytes, and every folder.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    // Names relative to the folder let two trees in different places compare equal, and the map's
    // ordering hides the order in which the directory is read.
    const std::string rel = fs::relative(e.path(), folder).string();
    out[rel] = e.is_directory() ? std::string("<dir>") : ReadAll(e.path());
  }
  return out;
}

// The settings of the process are replaced by ones in memory for each test. TearDown puts the
// previous ones back before settings_ is destroyed, and clears the drive roots so that no mapping
// reaches the next test.
class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = plat::SetSettings(&settings_); }
  void TearDown() override {
    plat::SetSettings(previous_);
    plat::ClearDriveRoots();
  }
  // Gives -1 when no "Setup" value can be read, which tells "never written" from a stored mode.
  std::int64_t SetupMode() {
    std::int64_t mode = 0;
    return settings_.ReadInt(kProfileKey, "Setup", mode) ? mode : -1;
  }

  plat::ScopedHeadlessUi ui_;
  plat::MemorySettings settings_;
  plat::ISettings* previous_ = nullptr;
  TempFolder temp_;
};

// TESK_HOME wins, then XDG_DATA_HOME, then the default below HOME. An empty variable counts as
// unset. A relative TESK_HOME is completed with the current folder, but a relative XDG value such
// as "data" is passed over for the HOME default.
TEST(ProgramFolderChoice, TeskHomeComesBeforeTheXdgDefault) {
  const std::string cwd = fs::current_path().string();
  struct Case {
    const char* teskHome;
    const char* xdg;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/srv/tesk", "/data", "/home/u", "/srv/tesk"},
      {"books/tesk", "/data", "/home/u", cwd + "/books/tesk"},
      {"", "/data", "/home/u", "/data/tesk"},
      {nullptr, "/data/", "/home/u", "/data/tesk"},
      {nullptr, "", "/home/u", "/home/u/.local/share/tesk"},
      {nullptr, "data", "/home/u", "/home/u/.local/share/tesk"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/tesk"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseProgramFolder(c.teskHome, c.xdg, c.home), c.expected)
        << (c.teskHome ? c.teskHome : "(unset)") << " " << (c.xdg ? c.xdg : "(unset)");

  // The environment of the process.
  const char* saved = std::getenv("TESK_HOME");
  // The text is copied because setenv may invalidate the pointer that getenv returned. After this,
  // saved only tells whether the variable was set.
  const std::string keep = saved ? saved : "";
  setenv("TESK_HOME", "/srv/other", 1);
  EXPECT_EQ(ChooseProgramFolder(), "/srv/other");
  // An unset variable must be unset again rather than set to an empty text, so that the
  // environment is left exactly as it was found.
  if (saved) {
    setenv("TESK_HOME", keep.c_str(), 1);
  } else {
    unsetenv("TESK_HOME");
  }
}

TEST_F(ProgramFolder, AMissingOrAnEmptyFolderIsLaidOutAndGetsItsFirstStart) {
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "empty" : "missing");
    const fs::path folder = temp_.path() / (exists ? "e/tesk" : "m/deep/tesk");
    if (exists) fs::create_directories(folder);
    // Settings left from another folder's first start.
    settings_.WriteInt(kProfileKey, "Setup", 1958);
    // The old mode 1958 must give way to 1000: a folder that has just been laid out needs its
    // first start even when the settings remember another folder.
    ASSERT_TRUE(PrepareProgramFolder(folder.string(), TESK_DATA_DIR));
    EXPECT_EQ(Contents(folder), Contents(TESK_DATA_DIR));
    for (const char* name : {"BASES.DBF", "TEMPL/EMPTY.DBF", "WORK/BSUPD.DBF"})
      EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
    EXPECT_TRUE(fs::is_directory(folder / "TMP"));
    EXPECT_EQ(SetupMode(), 1000);
    // The parent holds the folder itself and what is below it, hence one more entry. A temporary
    // folder left beside it by the layout would raise the count.
    EXPECT_EQ(Contents(folder.parent_path()).size(), Contents(folder).size() + 1);  // no leftovers
    EXPECT_TRUE(ui_->messages.empty());
  }
}

// A folder with something in it is accepted as it stands: the call succeeds, adds none of the data
// set's files and does not ask for a first start.
TEST_F(ProgramFolder, AFolderThatIsNotEmptyIsLeftByteForByte) {
  const fs::path folder = temp_.path() / "books";
  WriteAll(folder / "BASES.DBF", "mine");
  WriteAll(folder / "WORK/NOTES.TXT", "kept");
  settings_.WriteInt(kProfileKey, "Setup", 1958);
  const auto before = Contents(folder);
  ASSERT_TRUE(PrepareProgramFolder(folder.string(), TESK_DATA_DIR));
  EXPECT_EQ(Contents(folder), before);
  EXPECT_EQ(SetupMode(), 1958);
}

// A failed layout returns false, shows one message and leaves "Setup" unwritten, so neither the
// disk nor the settings suggest a folder that is ready.
TEST_F(ProgramFolder, ALayoutThatFailsLeavesNoFolderAndNamesTheFolderAndTheCause) {
  // A data set whose copy fails half-way: a link to nothing among its files.
  const fs::path broken = temp_.path() / "broken";
  fs::copy(TESK_DATA_DIR, broken, fs::copy_options::recursive);
  fs::create_symlink(temp_.path() / "nowhere", broken / "TEMPL/LOST.DBF");
  struct Case {
    const char* what;
    fs::path dataSet;
    std::string cause;
  } cases[] = {
      {"copy fails half-way", broken, ""},
      {"no data set", temp_.path() / "none", std::string("Нет набора данных"_w)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The interface object serves both cases, so its messages are cleared before the count of one
    // is checked.
    ui_->ClearRecords();
    const fs::path folder = temp_.path() / "home/tesk";
    EXPECT_FALSE(PrepareProgramFolder(folder.string(), c.dataSet.string()));
    EXPECT_FALSE(fs::exists(folder));
    // The parent "home" did not exist before the call. It may remain afterwards, but nothing half
    // copied may be left in it.
    if (fs::exists(folder.parent_path())) {
      EXPECT_TRUE(fs::is_empty(folder.parent_path()));
    }
    ASSERT_EQ(ui_->messages.size(), 1u);
    const std::string& text = ui_->messages[0].text;
    // Messages are kept in the ANSI code page, so the UTF-8 path is converted before it is looked
    // for.
    EXPECT_NE(text.find(plat::Utf8ToAnsi(folder.string())), std::string::npos) << text;
    EXPECT_NE(text.find(c.cause), std::string::npos) << plat::AnsiToUtf8(text);
    EXPECT_EQ(SetupMode(), -1);
  }
}

TEST_F(ProgramFolder, ProgramPathsReachTheFolderAndTheDrivesOfTheSettings) {
  const fs::path folder = temp_.path() / "tesk";
  const fs::path local = temp_.path() / "local";
  WriteAll(local / "LOCAL.TXT", "d");
  // The drive roots must be in the settings before PrepareProgramFolder runs, and their paths are
  // stored in the ANSI code page.
  settings_.WriteText(std::string(kProfileKey) + "\\Drives", "D", plat::Utf8ToAnsi(local.string()));
  // C belongs to the program folder whatever the settings say.
  settings_.WriteText(std::string(kProfileKey) + "\\Drives", "C", plat::Utf8ToAnsi(local.string()));
  ASSERT_TRUE(PrepareProgramFolder(folder.string(), TESK_DATA_DIR));

  // Names are found whatever their case, and a path without a drive letter is taken from the
  // program folder. "d:\local.txt" finds LOCAL.TXT through the root given for D.
  for (const char* path : {"C:\\BASES.DBF", "c:\\bases.dbf", "C:\\Templ\\Empty.Dbf", "TEMPL\\EMPTY.DBF",
                           "d:\\local.txt"})
    EXPECT_TRUE(FileExists(path)) << path;
  // DiskPath returns the name with the case it has on disk, not the one asked for.
  EXPECT_EQ(plat::DiskPath("templ\\empty.dbf"), (folder / "TEMPL/EMPTY.DBF").string());
  // The folder variables' program form reaches the same files.
  CEvaluator evaluator;
  for (const char* text : {"Sys_Dir + 'bases.dbf'", "Tmpl_Dir + 'Empty.Dbf'", "TMP_DIR"}) {
    CValue path;
    ASSERT_TRUE(EvalText(text, &path)) << text;
    EXPECT_TRUE(FileExists(path.Deref().String())) << text;
  }

  // A letter without a root: the open fails with its message.
  CDbTable t;
  EXPECT_EQ(t.Open("E:\\BASES", "BASES", true, true, 0), 0);
  ASSERT_FALSE(ui_->messages.empty());
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with the first ten characters of text 541.
  EXPECT_EQ(ui_->messages.back().text.rfind(plat::LoadString(541).substr(0, 10), 0), 0u)
      << plat::AnsiToUtf8(ui_->messages.back().text);
}

}  // namespace
