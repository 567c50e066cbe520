/*
 * Drives an on-disk B-tree index of fixed-width keys and record numbers through building, seeking,
 * walking and changing, and compares the results with plain in-memory lists. The fixture gives a
 * test its own directory with one index file, which its helpers build, walk in both directions and
 * patch byte by byte. Damage tests close the index, alter the file directly and open it again.
 * Sharing tests use a second open in the same process or a forked child. Cursors return keys
 * padded with blanks to the full width, so expected values have to be padded too.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tableengine/Ntx.h"

namespace {

namespace fs = std::filesystem;

// The field starts at offset 1 of the record, as the first field does in the two-field list of the
// header test, where a field of 2 characters at 1 is followed by one at 3.
std::vector<tbl::FieldDesc> Fields(int keyLen) { return {{"K", 'C', 1, keyLen, 0}}; }

using Entries = std::vector<std::pair<std::string, std::uint32_t>>;

class NtxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/ntx_test_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/T.NTX";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // An index of key K (keyLen bytes) holding the keys in record order.
  void Make(tbl::NtxIndex& x, int keyLen, const std::vector<std::string>& keys,
            tbl::NtxMode mode = tbl::NtxMode::kExclusive, bool unique = false) {
    // A fatal assertion in a helper returns from the helper only: after a failure here the calling
    // test still runs on with an index that was not built.
    ASSERT_TRUE(x.Create(path_, "K", Fields(keyLen), mode, unique)) << x.Error() << " " << x.ErrorDetail();
    tbl::NtxBulk bulk(keyLen);
    // Record numbers start at 1, so keys[i] belongs to record i + 1. Tests that remove or look up
    // entries rely on this.
    for (std::size_t i = 0; i < keys.size(); ++i) bulk.Add(keys[i], static_cast<std::uint32_t>(i + 1));
    ASSERT_TRUE(x.Build(bulk)) << x.Error();
  }

  static Entries Forward(tbl::NtxIndex& x) {
    Entries out;
    tbl::NtxCursor c;
    for (bool ok = x.First(c); ok; ok = x.Next(c)) out.emplace_back(std::string(c.Key()), c.RecNo());
    // The walk stops with false both at the end of the index and on an error; only the error code
    // tells a complete list from one cut short.
    EXPECT_EQ(x.Error(), 0);
    return out;
  }
  static Entries Backward(tbl::NtxIndex& x) {
    Entries out;
    tbl::NtxCursor c;
    for (bool ok = x.Last(c); ok; ok = x.Prev(c)) out.emplace_back(std::string(c.Key()), c.RecNo());
    EXPECT_EQ(x.Error(), 0);
    return out;
  }

  // Writes straight to the file, past any index object. The offset counts from the start of the
  // file, so header bytes lie below 1024 and tree pages from there on.
  void PatchFile(long offset, const void* bytes, std::size_t n) {
    int fd = ::open(path_.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes, n, offset), static_cast<ssize_t>(n));
    ::close(fd);
  }

  std::string dir_, path_;
};

TEST_F(NtxTest, SeekFindsTheFirstKeyNotBelow) {
  tbl::NtxIndex x;
  Make(x, 4, {"01", "0101", "02"});
  struct Case {
    const char* key;
    bool found;
    const char* at;
    std::uint32_t recno;
  };
  // Keys are 4 wide. "010" has no entry of its own and stops at "0101", the next one up; "0101xyz"
  // counts only up to the key width; "03" lies above the last key, so nothing is found and the
  // cursor is left invalid, yet that is no error.
  for (const Case& c : std::vector<Case>{{"01", true, "01  ", 1},
                                         {"010", true, "0101", 2},
                                         {"", true, "01  ", 1},
                                         {"011", true, "02  ", 3},
                                         {"01  ", true, "01  ", 1},
                                         {"0101xyz", true, "0101", 2},
                                         {"03", false, "", 0}}) {
    tbl::NtxCursor cur;
    EXPECT_EQ(x.Seek(c.key, cur), c.found) << c.key;
    EXPECT_EQ(x.Error(), 0);
    EXPECT_EQ(cur.Valid(), c.found);
    if (c.found) {
      EXPECT_EQ(cur.Key(), c.at) << c.key;
      EXPECT_EQ(cur.RecNo(), c.recno) << c.key;
    }
  }
  // Next and Prev at the ends report nothing and keep the position.
  tbl::NtxCursor cur;
  ASSERT_TRUE(x.Last(cur));
  EXPECT_FALSE(x.Next(cur));
  EXPECT_EQ(cur.RecNo(), 3u);
  ASSERT_TRUE(x.First(cur));
  EXPECT_FALSE(x.Prev(cur));
  EXPECT_EQ(cur.RecNo(), 1u);
}

TEST_F(NtxTest, BulkBuildGivesValidTreesOfEverySize) {
  // Width 257 allows only 2 keys and 3 links in a page. Seven levels then hold at most 3^7 - 1 =
  // 2186 entries, so 5000 need at least eight, while width 10 gives a shallow tree.
  for (int keyLen : {10, 257}) {
    for (std::size_t n : {0u, 1u, 2u, 3u, 25u, 26u, 27u, 677u, 5000u}) {
      std::vector<std::string> keys;
      // Seeding with the size makes a failing case repeat with the same keys.
      std::mt19937 rng(static_cast<unsigned>(n));
      // Only 1000 values exist, so 5000 entries must contain duplicates. The keys are text: "10"
      // sorts before "9".
      for (std::size_t i = 0; i < n; ++i) keys.push_back(std::to_string(rng() % 1000));
      tbl::NtxIndex x;
      Make(x, keyLen, keys);
      tbl::NtxCheck check;
      ASSERT_TRUE(x.Check(static_cast<std::uint32_t>(n), &check)) << n << " " << check.detail;
      EXPECT_EQ(check.entries, n);
      auto fwd = Forward(x);
      ASSERT_EQ(fwd.size(), n);
      std::vector<std::pair<std::string, std::uint32_t>> want;
      for (std::size_t i = 0; i < n; ++i) {
        std::string k = keys[i];
        k.resize(static_cast<std::size_t>(keyLen), ' ');
        want.emplace_back(k, static_cast<std::uint32_t>(i + 1));
      }
      // Pairs sort by key and then by record number, so this also demands that entries with equal
      // keys come out in record order.
      std::sort(want.begin(), want.end());
      EXPECT_EQ(fwd, want) << keyLen << "/" << n;
      auto bwd = Backward(x);
      std::reverse(bwd.begin(), bwd.end());
      EXPECT_EQ(bwd, want) << keyLen << "/" << n;
    }
  }
}


// Random inserts, key changes and deletes against a model; the walk checks
// the tree, and a fresh open of the file sees the same entries.
TEST_F(NtxTest, StaysValidUnderRandomChanges) {
  struct Case {
    int keyLen;
    int records;
    int changes;
  };
  // The wide key needs far fewer records for a deep tree, since its pages hold 2 entries each and
  // split or merge after very few changes.
  for (const Case& c : std::vector<Case>{{12, 100000, 100000}, {257, 3000, 6000}}) {
    tbl::NtxIndex x;
    Make(x, c.keyLen, {});
    std::mt19937 rng(4242);
    // Padding here makes the strings of the model equal to those a cursor returns. With 50000
    // values for 100000 records, many records share a key, so a change must pick its entry by
    // record number as well.
    auto key = [&](unsigned v) {
      std::string k = std::to_string(v % 50000);
      k.resize(static_cast<std::size_t>(c.keyLen), ' ');
      return k;
    };
    // Holds each record's present key by record number; slot 0 is unused. An empty string marks a
    // record whose entry was removed.
    std::vector<std::string> current(static_cast<std::size_t>(c.records) + 1);
    std::set<std::pair<std::string, std::uint32_t>> model;
    for (int r = 1; r <= c.records; ++r) {
      std::string& k = current[static_cast<std::size_t>(r)];
      k = key(rng());
      ASSERT_TRUE(x.Insert(k, static_cast<std::uint32_t>(r))) << x.Error();
      model.emplace(k, r);
    }
    tbl::NtxCheck check;
    ASSERT_TRUE(x.Check(static_cast<std::uint32_t>(c.records), &check)) << check.detail;
    for (int i = 0; i < c.changes; ++i) {
      auto r = static_cast<std::uint32_t>(rng() % static_cast<unsigned>(c.records) + 1);
      std::string& cur = current[r];
      // A removed record is not put back. Drawing it again uses up one round without a change.
      if (cur.empty()) continue;
      // Both branches drop the old entry, so the model loses it first, while cur still holds the
      // old key.
      model.erase({cur, r});
      if (rng() % 3 == 0) {
        bool found = false;
        ASSERT_TRUE(x.Remove(cur, r, &found)) << x.Error();
        ASSERT_TRUE(found);
        cur.clear();
      } else {
        std::string k = key(rng());
        // The new key can equal the old one by chance; the call must succeed then too and leave
        // one entry, as the model does.
        ASSERT_TRUE(x.Replace(cur, k, r)) << x.Error();
        cur = k;
        model.emplace(k, r);
      }
    }
    ASSERT_TRUE(x.Check(0, &check)) << check.detail;
    EXPECT_EQ(check.entries, model.size());
    // The set is ordered by key and then record number, which is the order expected of the index,
    // so it can be compared without sorting.
    Entries want(model.begin(), model.end());
    EXPECT_EQ(Forward(x), want);
    // x holds the file in exclusive mode, so it lets go before y opens it shared.
    x.Close();
    tbl::NtxIndex y;
    ASSERT_TRUE(y.Open(path_, Fields(c.keyLen), tbl::NtxMode::kShared)) << y.Error();
    ASSERT_TRUE(y.Check(0, &check)) << check.detail;
    EXPECT_EQ(Forward(y), want);
  }
}

TEST_F(NtxTest, RemovingEverythingLeavesAnEmptyTree) {
  tbl::NtxIndex x;
  std::vector<std::string> keys;
  // 7919 and 2000 have no common factor, so i * 7919 % 2000 gives every value from 0 to 1999 once,
  // in scattered order: 0, 1919, 1838 and so on.
  for (int i = 0; i < 2000; ++i) keys.push_back(std::to_string(i * 7919 % 2000));
  Make(x, 6, keys);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    bool found = false;
    ASSERT_TRUE(x.Remove(keys[i], static_cast<std::uint32_t>(i + 1), &found));
    ASSERT_TRUE(found) << i;
  }
  // Starts as true so that the call itself has to clear it. Removing an absent entry is a success
  // that reports found as false.
  bool found = true;
  EXPECT_TRUE(x.Remove("1", 1, &found));
  EXPECT_FALSE(found);
  tbl::NtxCursor c;
  EXPECT_FALSE(x.First(c));
  // First also returns false on an empty index; the zero error code is what marks it as empty and
  // not broken.
  EXPECT_EQ(x.Error(), 0);
  ASSERT_TRUE(x.Check(0));
  // Freed pages are used again before the file grows.
  auto size = fs::file_size(path_);
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(x.Insert(std::to_string(i), static_cast<std::uint32_t>(i + 1)));
  EXPECT_LE(fs::file_size(path_), size);
  EXPECT_TRUE(x.Check(500));
}

TEST_F(NtxTest, UniqueKeepsTheFirstRecordOfAKey) {
  tbl::NtxIndex x;
  Make(x, 3, {"b", "a", "b", "c", "a"}, tbl::NtxMode::kExclusive, true);
  // For a repeated key the lowest record number stays: "b" has records 1 and 3 and keeps 1, "a"
  // has 2 and 5 and keeps 2.
  EXPECT_EQ(Forward(x), (Entries{{"a  ", 2}, {"b  ", 1}, {"c  ", 4}}));
  // Inserting a key that is already there returns true but adds nothing; record 9 is absent from
  // the list below.
  ASSERT_TRUE(x.Insert("c", 9));
  ASSERT_TRUE(x.Insert("d", 8));
  EXPECT_EQ(Forward(x), (Entries{{"a  ", 2}, {"b  ", 1}, {"c  ", 4}, {"d  ", 8}}));
  x.Close();
  ASSERT_TRUE(x.Open(path_, Fields(3), tbl::NtxMode::kShared));
  // The object was closed and opened again, so the flag must have come from the file and not from
  // the earlier Create.
  EXPECT_TRUE(x.Unique());
}

TEST_F(NtxTest, DescendingFlagReversesTheOrder) {
  {
    tbl::NtxIndex x;
    Make(x, 2, {});
  }
  unsigned char one = 1;
  // Create is given no direction, so the header byte at 280 is set by hand. The index above is
  // closed by then, and the open below reads the changed header.
  PatchFile(280, &one, 1);
  tbl::NtxIndex x;
  ASSERT_TRUE(x.Open(path_, Fields(2), tbl::NtxMode::kExclusive)) << x.Error();
  ASSERT_TRUE(x.Descending());
  tbl::NtxBulk bulk(2);
  // Size is read before Add takes effect, so "b", "a" and "c" get records 1, 2 and 3.
  for (const char* k : {"b", "a", "c"}) bulk.Add(k, static_cast<std::uint32_t>(bulk.Size() + 1));
  ASSERT_TRUE(x.Build(bulk));
  ASSERT_TRUE(x.Insert("bb", 4));
  EXPECT_EQ(Forward(x), (Entries{{"c ", 3}, {"bb", 4}, {"b ", 1}, {"a ", 2}}));
  tbl::NtxCursor c;
  ASSERT_TRUE(x.Seek("b", c));
  // In descending order "bb" comes before "b ". Seeking the short key "b" stops at "bb", the first
  // entry that begins with it, and not at the padded exact match.
  EXPECT_EQ(c.RecNo(), 4u);
  EXPECT_TRUE(x.Check(4));
}

// Another open of the same file changes the tree: the reader drops its
// cached pages and its cursor finds its entry (or the next one) again.
TEST_F(NtxTest, SharedOpensSeeEachOthersChanges) {
  tbl::NtxIndex a, b;
  std::vector<std::string> keys;
  for (int i = 0; i < 300; ++i) keys.push_back(std::to_string(1000 + i));
  // Keys 1000 to 1299 belong to records 1 to 300, so "1100" is record 101. The shared mode lets
  // the second object open the file.
  Make(a, 4, keys, tbl::NtxMode::kShared);
  ASSERT_TRUE(b.Open(path_, Fields(4), tbl::NtxMode::kShared));
  tbl::NtxCursor c;
  ASSERT_TRUE(b.Seek("1100", c));
  ASSERT_EQ(c.RecNo(), 101u);
  // A inserts many keys (splitting pages) and changes B's next entry.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(a.Insert(std::to_string(2000 + i), static_cast<std::uint32_t>(301 + i)));
  // Record 102 moves from right behind B's position to the front of the order, so the step from
  // "1100" must skip to "1102".
  ASSERT_TRUE(a.Replace("1101", "0001", 102));
  ASSERT_TRUE(b.Next(c));
  EXPECT_EQ(c.Key(), "1102");
  // A removes B's current entry: B goes on with the one after it.
  ASSERT_TRUE(a.Remove("1102", 103));
  ASSERT_TRUE(b.Next(c));
  EXPECT_EQ(c.Key(), "1103");
  ASSERT_TRUE(a.Remove("1103", 104));
  // The cursor stands on "1103", which is gone. Going back, "1102" was removed and "1101" moved
  // away, so "1100" is the nearest entry left.
  ASSERT_TRUE(b.Prev(c));
  EXPECT_EQ(c.Key(), "1100");
  ASSERT_TRUE(b.First(c));
  EXPECT_EQ(c.Key(), "0001");
  EXPECT_TRUE(b.Check(0));
  // A rebuild from elsewhere is seen as well.
  tbl::NtxBulk bulk(4);
  bulk.Add("9999", 1);
  ASSERT_TRUE(a.Build(bulk));
  EXPECT_EQ(Forward(b), (Entries{{"9999", 1}}));
  // An exclusive open is refused while others use the file.
  tbl::NtxIndex e;
  // a and b still have the file open at this point, which is what makes the exclusive request
  // fail. The read-only open below is granted beside them.
  EXPECT_FALSE(e.Open(path_, Fields(4), tbl::NtxMode::kExclusive));
  EXPECT_EQ(e.Error(), tbl::kNtxOpenRefused);
  tbl::NtxIndex r;
  ASSERT_TRUE(r.Open(path_, Fields(4), tbl::NtxMode::kReadOnly));
  EXPECT_FALSE(r.Insert("1", 1));
  EXPECT_EQ(Forward(r), (Entries{{"9999", 1}}));
}

TEST_F(NtxTest, DamagedPagesAreReportedNeverFollowed) {
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) keys.push_back(std::to_string(i));
  {
    tbl::NtxIndex x;
    Make(x, 8, keys);
  }
  const auto original = fs::file_size(path_);
  // The first page written by the build is the leaf of the smallest keys;
  // the root is the last one. Items start after the count and 56 offsets.
  const long leaf = 1024, rootPage = static_cast<long>(original) - 1024, items = 2 + 2 * 56;
  struct Case {
    const char* what;
    long offset;
    // Left empty, the loop fills in an off-grid link instead.
    std::vector<unsigned char> bytes;
    std::int32_t code;
  };
  const unsigned char beyond[4] = {0, 0, 0x10, 0};  // 1 MiB: past the end
  // Numbers are stored low byte first. The offset 0x03FF is 1023, where a 16-byte item would run
  // over the end of the page, and the root count 0x40 is 64, more than the 56 slots.
  const std::vector<Case> cases = {
      {"count too large", leaf, {0xFF, 0xFF}, tbl::kNtxBadPage},
      {"item offset outside", leaf + 2, {0xFF, 0x03}, tbl::kNtxBadPage},
      {"root count too large", rootPage, {0x40, 0x00}, tbl::kNtxBadPage},
      {"link off the grid", rootPage + items, {}, tbl::kNtxBadLink},
      {"link past the end", rootPage + items, {beyond, beyond + 4}, tbl::kNtxBeyondEnd},
  };
  std::vector<char> saved(original);
  {
    int fd = ::open(path_.c_str(), O_RDONLY);
    ASSERT_EQ(::pread(fd, saved.data(), saved.size(), 0), static_cast<ssize_t>(saved.size()));
    ::close(fd);
  }
  for (const Case& c : cases) {
    // Puts the whole undamaged image back, since the case before ended by rebuilding the file.
    PatchFile(0, saved.data(), saved.size());
    std::vector<unsigned char> bytes = c.bytes;
    if (bytes.empty()) bytes = {0x01, 0x02, 0x00, 0x00};  // 513: inside a page
    PatchFile(c.offset, bytes.data(), bytes.size());
    // A picture of the file with the damage in it, to be compared after the failed changes.
    std::vector<char> damaged(original);
    {
      int fd = ::open(path_.c_str(), O_RDONLY);
      ASSERT_EQ(::pread(fd, damaged.data(), damaged.size(), 0), static_cast<ssize_t>(damaged.size()));
      ::close(fd);
    }
    tbl::NtxIndex x;
    ASSERT_TRUE(x.Open(path_, Fields(8), tbl::NtxMode::kShared)) << c.what;  // the header is fine
    EXPECT_FALSE(x.Check(3000)) << c.what;
    EXPECT_EQ(x.Error(), c.code) << c.what;
    // Walking the whole order meets the page too, and so does a change.
    tbl::NtxCursor cur;
    bool ok = x.First(cur);
    while (ok) ok = x.Next(cur);
    EXPECT_EQ(x.Error(), c.code) << c.what;
    // "0" is the smallest key, so the way down goes through the root's first link to the leaf at
    // 1024. Each case damages a page or link on that way, so the change has to meet it.
    EXPECT_FALSE(x.Insert("0", 3001)) << c.what;
    EXPECT_EQ(x.Error(), c.code) << c.what;
    EXPECT_FALSE(x.Remove("0", 1)) << c.what;
    // A failed change wrote no page, at most the change counter.
    std::vector<char> after(original);
    int fd = ::open(path_.c_str(), O_RDONLY);
    ASSERT_EQ(::pread(fd, after.data(), after.size(), 0), static_cast<ssize_t>(after.size()));
    ::close(fd);
    EXPECT_EQ(fs::file_size(path_), original) << c.what;
    // The first 16 bytes are left out because the change counter lies among them. The rest of the
    // header and all pages must match the damaged picture exactly.
    EXPECT_TRUE(std::equal(after.begin() + 16, after.end(), damaged.begin() + 16)) << c.what;
    // A rebuild from the records makes it whole again.
    tbl::NtxBulk bulk(8);
    for (std::size_t i = 0; i < keys.size(); ++i) bulk.Add(keys[i], static_cast<std::uint32_t>(i + 1));
    ASSERT_TRUE(x.Build(bulk)) << c.what;
    EXPECT_TRUE(x.Check(3000)) << c.what;
  }
}

TEST_F(NtxTest, BadHeadersFailToOpen) {
  {
    tbl::NtxIndex x;
    Make(x, 8, {"a"});
  }
  std::vector<char> saved(fs::file_size(path_));
  {
    int fd = ::open(path_.c_str(), O_RDONLY);
    ASSERT_EQ(::pread(fd, saved.data(), saved.size(), 0), static_cast<ssize_t>(saved.size()));
    ::close(fd);
  }
  struct Case {
    const char* what;
    long offset;
    std::vector<unsigned char> bytes;
  };
  // The offsets are those checked in the layout test. For a key of 8 the patches give a key size
  // of 9, an item size of 256 instead of 16, a maximum of 112 and a root at 1025, which is not on
  // a page boundary. An offset of -1 cuts the file to 100 bytes, less than a header.
  for (const Case& c : std::vector<Case>{{"signature", 0, {0x99}},
                                         {"key size", 14, {0x09}},
                                         {"item size", 12, {0x00, 0x01}},
                                         {"maximum", 18, {0x70}},
                                         {"root", 4, {0x01}},
                                         {"expression", 22, {'Q', 'Q'}},
                                         {"truncated", -1, {}}}) {
    PatchFile(0, saved.data(), saved.size());
    if (c.offset >= 0) PatchFile(c.offset, c.bytes.data(), c.bytes.size());
    else ASSERT_EQ(::truncate(path_.c_str(), 100), 0);
    tbl::NtxIndex x;
    EXPECT_FALSE(x.Open(path_, Fields(8), tbl::NtxMode::kShared)) << c.what;
    EXPECT_EQ(x.Error(), tbl::kNtxBadHeader) << c.what;
    EXPECT_FALSE(x.IsOpen());
  }
  tbl::NtxIndex x;
  EXPECT_FALSE(x.Open(dir_ + "/NONE.NTX", Fields(8), tbl::NtxMode::kShared));
  EXPECT_EQ(x.Error(), tbl::kNtxOpenRefused);
  EXPECT_FALSE(x.Create(path_, "NOSUCH", Fields(8), tbl::NtxMode::kExclusive));
  EXPECT_EQ(x.Error(), tbl::kNtxBadArgument);
  // The field is 200 wide, so the expression asks for a key of 400 characters; the layout test
  // shows that 257 is still accepted.
  EXPECT_FALSE(x.Create(path_, "K+K", {{"K", 'C', 1, 200, 0}}, tbl::NtxMode::kExclusive));
  EXPECT_EQ(x.Error(), tbl::kNtxBadArgument);
}

TEST_F(NtxTest, HeaderKeepsTheClassicLayout) {
  tbl::NtxIndex x;
  ASSERT_TRUE(x.Create(path_, "BS_ID+BS_NAME", {{"BS_ID", 'C', 1, 2, 0}, {"BS_NAME", 'C', 3, 255, 0}},
                       tbl::NtxMode::kExclusive));
  EXPECT_EQ(x.KeySize(), 257);
  std::vector<unsigned char> h(1024);
  int fd = ::open(path_.c_str(), O_RDONLY);
  ASSERT_EQ(::pread(fd, h.data(), h.size(), 0), 1024);
  ::close(fd);
  // Reads a 16-bit number stored low byte first.
  auto u16 = [&](int o) { return h[static_cast<std::size_t>(o)] | (h[static_cast<std::size_t>(o) + 1] << 8); };
  EXPECT_EQ(u16(0), 6);
  EXPECT_EQ(u16(4), 1024);   // the root, an empty leaf
  // The key of 257 plus 4 bytes each for the link and the record number.
  EXPECT_EQ(u16(12), 265);   // item size
  EXPECT_EQ(u16(14), 257);   // key size
  // A page needs a 2-byte count and one slot more than it has keys, each slot costing 265 bytes
  // and a 2-byte offset. Three slots take 2 + 3 * 267 = 803 bytes, four would take 1070, so 2 keys
  // fit.
  EXPECT_EQ(u16(18), 2);     // maximum items
  EXPECT_EQ(u16(20), 1);     // half
  // The string is read up to the first zero byte, so this also checks that the expression is
  // terminated.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data() + 22)), "BS_ID+BS_NAME");
  EXPECT_EQ(fs::file_size(path_), 2048u);
}

}  // namespace

namespace {

// Two processes insert into one shared index at the same time; the write
// lock keeps every page whole, and each sees the other's keys.
TEST_F(NtxTest, TwoProcessesUpdateOneIndex) {
  {
    tbl::NtxIndex x;
    // The index is closed at the end of this block, before the fork, so parent and child each open
    // the file themselves and share no inherited open.
    Make(x, 6, {}, tbl::NtxMode::kShared);
  }
  constexpr int kEach = 1500;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // Returns a plain result because an assertion failing in the child would not reach the parent's
  // test report; the child turns it into its exit status.
  auto run = [&](int base) {
    tbl::NtxIndex x;
    if (!x.Open(path_, Fields(6), tbl::NtxMode::kShared)) return false;
    // 7 and 1500 have no common factor, so each process inserts its 1500 keys once, in scattered
    // order. The bases 100000 and 200000 keep keys and record numbers of the two apart.
    for (int i = 0; i < kEach; ++i)
      if (!x.Insert(std::to_string(base + i * 7 % kEach), static_cast<std::uint32_t>(base + i))) return false;
    return true;
  };
  // _exit ends the child at once. A normal return would run TearDown there and delete the
  // directory the parent is still using.
  if (child == 0) ::_exit(run(200000) ? 0 : 1);
  bool mine = run(100000);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(mine);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  tbl::NtxIndex x;
  ASSERT_TRUE(x.Open(path_, Fields(6), tbl::NtxMode::kShared));
  tbl::NtxCheck check;
  ASSERT_TRUE(x.Check(0, &check)) << check.detail;
  EXPECT_EQ(check.entries, 2u * kEach);
}

// A reader that checks the header without the lock, while another process
// splits the pages under it: every scan and seek sees each of its own
// entries once, in order.
TEST_F(NtxTest, ReaderStaysExactWhileAnotherProcessSplitsPages) {
  std::vector<std::string> keys;
  // The reader's own keys all end in 0 and have records 1 to 400, which sets them apart from what
  // the writer adds.
  for (int i = 0; i < 400; ++i) keys.push_back(std::to_string(100000 + i * 10));
  {
    tbl::NtxIndex x;
    Make(x, 6, keys, tbl::NtxMode::kShared);
  }
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    tbl::NtxIndex x;
    if (!x.Open(path_, Fields(6), tbl::NtxMode::kShared)) ::_exit(1);
    // Rounds 0 and 2 insert the same 3600 keys and round 1 removes them. A given i yields the same
    // key and record number in every round, so each removal matches an earlier insert.
    for (int round = 0; round < 3; ++round)
      for (int i = 0; i < 4000; ++i) {
        const std::string k = std::to_string(100000 + (i * 7 % 4000) + 1);
        // Keys ending in 0 belong to the reader and are skipped.
        if (k.back() == '0') continue;
        if (round % 2 == 0 ? !x.Insert(k, 1000000 + i) : !x.Remove(k, 1000000 + i)) ::_exit(2);
      }
    ::_exit(0);
  }
  tbl::NtxIndex r;
  ASSERT_TRUE(r.Open(path_, Fields(6), tbl::NtxMode::kShared));
  int status = 0;
  int scans = 0;
  // waitpid returns 0 while the child runs and fills in status once when it has ended. Later calls
  // fail and leave status alone, so the minimum of three scans does not lose the exit code.
  while (::waitpid(child, &status, WNOHANG) == 0 || scans < 3) {
    ++scans;
    std::vector<std::string> mine;
    tbl::NtxCursor c;
    for (bool ok = r.First(c); ok; ok = r.Next(c))
      if (c.RecNo() <= 400) mine.emplace_back(c.Key());
    // The writer may hold the lock for longer than a reader waits on a busy
    // machine: that scan is given up, as a user would be asked to retry.
    if (r.Error() == tbl::kNtxBusy) continue;
    ASSERT_EQ(r.Error(), 0);
    ASSERT_EQ(mine, keys);
    // On scan 1 this seeks keys[37], which is "100370" and record 38; the step of 37 moves the
    // target around the tree from scan to scan.
    if (!r.Seek(keys[static_cast<std::size_t>(scans * 37 % 400)], c) && r.Error() == tbl::kNtxBusy) continue;
    EXPECT_EQ(c.RecNo(), static_cast<std::uint32_t>(scans * 37 % 400 + 1));
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Random bytes written over the pages: every operation ends with a result
// or an index error, never a crash or a hang.
TEST_F(NtxTest, RandomDamageNeverCrashes) {
  std::vector<std::string> keys;
  for (int i = 0; i < 400; ++i) keys.push_back(std::to_string(i * 37 % 400));
  // The fixed seed makes the same damage come back on every run.
  std::mt19937 rng(99);
  for (int round = 0; round < 150; ++round) {
    {
      tbl::NtxIndex x;
      Make(x, 5, keys);
    }
    const auto size = static_cast<long>(fs::file_size(path_));
    for (int n = 1 + static_cast<int>(rng() % 8); n > 0; --n) {
      unsigned char b = static_cast<unsigned char>(rng());
      // Offsets start at 1024, behind the header, which is why the open below must succeed in
      // every round.
      PatchFile(1024 + static_cast<long>(rng() % static_cast<unsigned>(size - 1024)), &b, 1);
    }
    tbl::NtxIndex x;
    ASSERT_TRUE(x.Open(path_, Fields(5), tbl::NtxMode::kExclusive));
    // The result is ignored, because a changed byte may fall where it does no harm.
    x.Check(400);
    tbl::NtxCursor c;
    int steps = 0;
    // The tree was built with 400 entries, so reaching 100000 steps means the walk is going round
    // in a circle.
    for (bool ok = x.First(c); ok && steps < 100000; ok = x.Next(c)) ++steps;
    EXPECT_LT(steps, 100000);
    for (bool ok = x.Last(c); ok && steps < 200000; ok = x.Prev(c)) ++steps;
    x.Seek("2", c);
    for (int i = 0; i < 50; ++i) {
      // Inserts and removals may succeed or fail here; what counts is that they return. The error
      // code is checked once after the loop.
      x.Insert(std::to_string(rng() % 500), 401 + static_cast<std::uint32_t>(i));
      x.Remove(keys[rng() % keys.size()], static_cast<std::uint32_t>(rng() % 400 + 1));
    }
    const std::int32_t e = x.Error();
    EXPECT_TRUE(e == 0 || (e >= 4600 && e <= 5600)) << e;
  }
}

}  // namespace

namespace {

// A page as another tool may write it: the item slots in any order behind
// the offset table. entries: (left link, recno, key); right: the last link.
void PutPage(std::vector<unsigned char>& file, std::size_t at, int maxItems, int keyLen,
             const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>>& entries,
             std::uint32_t right) {
  auto put16 = [&](std::size_t o, unsigned v) {
    file[o] = static_cast<unsigned char>(v);
    file[o + 1] = static_cast<unsigned char>(v >> 8);
  };
  auto put32 = [&](std::size_t o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[o + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  // There is one more slot than keys because a page has one more link than keys. For 4 keys of
  // width 4, items take 12 bytes and start at 2 + 2 * 5 = 12.
  const std::size_t item = static_cast<std::size_t>(keyLen) + 8, base = 2 + 2 * (static_cast<std::size_t>(maxItems) + 1);
  put16(at, static_cast<unsigned>(entries.size()));
  for (std::size_t i = 0; i <= entries.size(); ++i) {
    // The first entry goes into the last slot: with 4 keys, entry 0 lies at 12 + 4 * 12 = 60 and
    // entry 1 at 48. A reader has to follow the offset table and cannot take the items as they
    // lie.
    std::size_t slot = static_cast<std::size_t>(maxItems) - i;  // backwards
    std::size_t o = base + slot * item;
    put16(at + 2 + 2 * i, static_cast<unsigned>(o));
    // The slot after the last key carries only the right link; its record number and key are not
    // written.
    if (i == entries.size()) {
      put32(at + o, right);
      break;
    }
    put32(at + o, std::get<0>(entries[i]));
    put32(at + o + 4, std::get<1>(entries[i]));
    std::string k = std::get<2>(entries[i]);
    k.resize(static_cast<std::size_t>(keyLen), ' ');
    std::memcpy(&file[at + o + 8], k.data(), k.size());
  }
}

TEST_F(NtxTest, ReadsAndChangesAnIndexWrittenElsewhere) {
  const int keyLen = 4, maxItems = 4;
  std::vector<unsigned char> f(4096, 0);
  f[0] = 6;
  f[4] = 0x00, f[5] = 0x04;  // root 1024
  // Item size 12, key size 4, at most 4 keys and at least 2 in a page. The page could hold many
  // more, so splits must go by the header's maximum and not by the space left.
  f[12] = 12, f[14] = 4, f[18] = 4, f[20] = 2;
  // The expression is in lower case while the field is called "K": the open must still match it,
  // and KeyText returns it as written.
  std::memcpy(&f[22], "k", 1);
  // Equal keys need not be in record order in such a file.
  PutPage(f, 1024, maxItems, keyLen, {{2048, 5, "m"}}, 3072);
  // This leaf is full with 4 keys, and its two "c" entries stand with record 3 before record 2.
  // The other leaf holds 2, the least allowed.
  PutPage(f, 2048, maxItems, keyLen, {{0, 1, "a"}, {0, 3, "c"}, {0, 2, "c"}, {0, 4, "k"}}, 0);
  PutPage(f, 3072, maxItems, keyLen, {{0, 6, "p"}, {0, 7, "z"}}, 0);
  {
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::pwrite(fd, f.data(), f.size(), 0), 4096);
    ::close(fd);
  }
  tbl::NtxIndex x;
  ASSERT_TRUE(x.Open(path_, Fields(keyLen), tbl::NtxMode::kShared)) << x.Error();
  EXPECT_EQ(x.KeyText(), "k");
  EXPECT_EQ(Forward(x), (Entries{{"a   ", 1}, {"c   ", 3}, {"c   ", 2}, {"k   ", 4}, {"m   ", 5}, {"p   ", 6}, {"z   ", 7}}));
  tbl::NtxCursor c;
  ASSERT_TRUE(x.Find("c", 2, c));
  ASSERT_TRUE(x.Next(c));
  // Reaching record 4 proves that Find stopped on record 2 and not on the other "c", whose next
  // entry would be record 2.
  EXPECT_EQ(c.RecNo(), 4u);
  ASSERT_TRUE(x.Seek("l", c));
  EXPECT_EQ(c.RecNo(), 5u);
  bool found = false;
  ASSERT_TRUE(x.Remove("c", 2, &found));
  EXPECT_TRUE(found);
  // After the removal the first leaf holds a, c and k, so "b" fills it to 4 and "d" is one too
  // many. Removing "p" leaves only "z" in the last leaf, below the minimum of 2.
  ASSERT_TRUE(x.Insert("b", 8));
  ASSERT_TRUE(x.Insert("d", 9));  // the first leaf splits
  ASSERT_TRUE(x.Remove("p", 6));  // the last leaf borrows
  EXPECT_EQ(Forward(x), (Entries{{"a   ", 1}, {"b   ", 8}, {"c   ", 3}, {"d   ", 9}, {"k   ", 4}, {"m   ", 5}, {"z   ", 7}}));
  EXPECT_TRUE(x.Check(0));
}

}  // namespace
