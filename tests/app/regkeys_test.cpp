// The settings: the start mode "Setup" of the profile key through CRegKeys,
// and the profile's section Start with the defaults of a first run.
#include "app/RegKeys.h"
#include "tests/app/app_fixture.h"

using namespace apptest;

namespace {

// Written out in full, so that the paths built by CRegKeys and by ProfileKey are checked against a
// fixed text and not merely against each other.
const std::string kKey = "Software\\Orvantis for Windows\\Main";

class RegKeysTest : public AppTest {
 protected:
  // A failed read gives -1, so a stored -1 could not be told from a missing value.
  std::int64_t StoredSetup() {
    std::int64_t n = -1;
    return settings_.ReadInt(kKey, "Setup", n) ? n : -1;
  }
};

}  // namespace

TEST_F(RegKeysTest, TheProfileAndTheHolderReachTheSameKey) {
  // Both sides pass through SettingsKeyName, which makes this a question of the same key and not
  // of the same spelling.
  EXPECT_EQ(plat::SettingsKeyName(ProfileKey()), plat::SettingsKeyName(kKey));
  CRegKeys keys;
  ASSERT_TRUE(keys.Open("Main", nullptr, true, nullptr));
  EXPECT_EQ(plat::SettingsKeyName(keys.Path(CRegKeys::kSubKey)), plat::SettingsKeyName(kKey));
}

// The mode goes in as 1958, so the two failures can be told apart: a missing key leaves 1958
// untouched, while a key without a usable Setup returns false as well but sets 1000.
TEST_F(RegKeysTest, ReadingTheStartMode) {
  struct Case {
    const char* what;
    bool makeKey;
    std::int64_t stored;  // -1 none; -2 a text
    bool result;
    int mode;
  };
  const Case cases[] = {
      {"key missing", false, -1, false, 1958},
      {"key without Setup", true, -1, false, 1000},
      {"Setup of another type", true, -2, false, 1000},
      {"Setup stored", true, 2000, true, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A store of its own keeps the key of one case out of the next. The fixture's store is put
    // back at the end of the pass, before this one goes out of scope.
    plat::MemorySettings store;
    plat::SetSettings(&store);
    if (c.makeKey) store.CreateKey(kKey);
    if (c.stored >= 0) store.WriteInt(kKey, "Setup", c.stored);
    // The text holds digits, yet the expected mode is 1000: a text is not converted to a number.
    if (c.stored == -2) store.WriteText(kKey, "Setup", "1958");
    CRegKeys keys;
    int mode = 1958;
    EXPECT_EQ(keys.Open("Main", &mode, false, nullptr), c.result);
    EXPECT_EQ(mode, c.mode);
    // A held sub key can take the value afterwards.
    EXPECT_EQ(keys.WriteSetup(1958), c.makeKey);
    std::int64_t n = 0;
    EXPECT_EQ(store.ReadInt(kKey, "Setup", n) && n == 1958, c.makeKey);
    plat::SetSettings(&settings_);
  }
}

TEST_F(RegKeysTest, WriteSetupWithoutAnOpenKeyWritesNothing) {
  CRegKeys keys;
  EXPECT_FALSE(keys.WriteSetup(1958));
  EXPECT_FALSE(settings_.KeyExists(kKey));
  // The second attempt follows an Open that was not allowed to create the key. That failure must
  // leave the caller's 5 alone and give WriteSetup nothing to write to.
  int mode = 5;
  EXPECT_FALSE(keys.Open("Main", &mode, false, nullptr));
  EXPECT_FALSE(keys.WriteSetup(1958));
  EXPECT_FALSE(settings_.KeyExists(kKey));
  EXPECT_EQ(mode, 5);
}

TEST_F(RegKeysTest, OpeningWithCreateOnANewStoreMakesTheKeyAndWritesSetup) {
  CRegKeys keys;
  // Without a mode to take the value from, creating the key stores 1000.
  ASSERT_TRUE(keys.Open("Main", nullptr, true, "default"));
  EXPECT_EQ(StoredSetup(), 1000);
  std::string text;
  // The last argument of Open ends up in the key's unnamed value, which is read with an empty
  // name.
  EXPECT_TRUE(settings_.ReadText(kKey, "", text));
  EXPECT_EQ(text, "default");
  int mode = 1958;
  // Opening with create writes the passed mode even where Setup exists already: 1000 becomes 1958.
  ASSERT_TRUE(keys.Open("Main", &mode, true, nullptr));
  EXPECT_EQ(StoredSetup(), 1958);
  ASSERT_TRUE(keys.WriteSetup(2000));
  // A second holder reads the 2000, which proves that WriteSetup reached the store and not just
  // the first object.
  CRegKeys again;
  mode = 0;
  EXPECT_TRUE(again.Open("Main", &mode, false, nullptr));
  EXPECT_EQ(mode, 2000);
  EXPECT_TRUE(again.CloseKey(CRegKeys::kSubKey));
  EXPECT_FALSE(again.WriteSetup(1958));
  EXPECT_TRUE(again.CloseKey(CRegKeys::kSubKey));  // nothing to close
}

TEST_F(RegKeysTest, StartValuesHaveFirstRunDefaultsAndRoundTrip) {
  settings_.WriteText(kKey + "\\Start", "Max", "0");  // another type reads as the default
  CStartProfile first;
  first.Read();
  EXPECT_EQ(first.worked, 0);
  EXPECT_EQ(first.max, 1);
  EXPECT_EQ(first.color, 0);
  EXPECT_EQ(first.picture, "");
  EXPECT_EQ(first.left + first.top + first.right + first.bottom, 0);

  // Each value differs from its first-run default (max is 0 because its default is 1), so a field
  // left out of Write or Read would show.
  CStartProfile saved;
  saved.worked = 1;
  saved.color = 0x00FF8000;
  saved.picture = "C:\\FON.BMP";
  saved.max = 0;
  saved.left = 10;
  saved.top = 20;
  saved.right = 630;
  saved.bottom = 470;
  ASSERT_TRUE(saved.Write());
  CStartProfile read;
  read.Read();
  EXPECT_EQ(read.worked, 1);
  EXPECT_EQ(read.color, 0x00FF8000);
  EXPECT_EQ(read.picture, "C:\\FON.BMP");
  EXPECT_EQ(read.max, 0);
  EXPECT_EQ(read.left, 10);
  EXPECT_EQ(read.top, 20);
  EXPECT_EQ(read.right, 630);
  EXPECT_EQ(read.bottom, 470);
  std::int64_t n = 0;
  EXPECT_TRUE(settings_.ReadInt(kKey + "\\Start", "Worked", n));
}
