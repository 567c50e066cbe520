#pragma once
// One NTX index file in its classic layout: a 1024-byte header page
// (signature, version = change counter, root and free-page offsets, item and
// key sizes, decimals, maximum and half items, the key expression at offset
// 22, the unique flag at 278 and the descending flag at 280), then 1024-byte
// B-tree pages: a count, an offset table of max+1 slots, and items of (left
// page offset, record number, key). Entries are ordered by key, then by
// record number; the tree stays balanced on every insert and remove.
//
// Shared use: every reading operation holds a shared lock on the file's
// access byte, every update the exclusive one (a short bounded retry, then
// kNtxBusy). The version word is bumped under the write lock; a reader drops
// its cached pages when version, root or free offset changed, and a cursor
// made before such a change finds its entry again by key and record number.
// Exclusive use caches pages freely. Every write goes to the kernel at once
// (pwrite); Flush() makes it durable (fdatasync).
//
// Every operation returns false on failure; Error() then tells the code
// (0: nothing found, no error), ErrorDetail() a short CP1251 description.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tableengine/FieldDesc.h"
#include "tableengine/KeyExpr.h"

namespace tbl {

inline constexpr int kNtxPageSize = 1024;
// The largest key that still leaves two items and a right link on a page.
inline constexpr int kNtxMaxKeySize = 330;
inline constexpr std::uint16_t kNtxSignature = 0x0006;
// The lock byte that guards the pages (beside the use lock, far beyond data).
inline constexpr std::int64_t kNtxAccessLockOffset = 0x7F00000000000000LL - 16;

// Codes of Error(). Below 1000: a refused argument, not for the callback.
inline constexpr std::int32_t kNtxBadArgument = 1;   // bad key text, key too long, read-only
inline constexpr std::int32_t kNtxRestart = 2;       // internal: a read starts over under the lock
inline constexpr std::int32_t kNtxIoError = 1001;    // a read or write failed
inline constexpr std::int32_t kNtxCreateError = 1020;  // the file could not be created
inline constexpr std::int32_t kNtxBusy = 1700;       // access lock not granted in time
inline constexpr std::int32_t kNtxOpenRefused = 1800;  // missing, no access, or in exclusive use
inline constexpr std::int32_t kNtxBadHeader = 2100;  // header unreadable or impossible
inline constexpr std::int32_t kNtxBadPage = 4600;    // count or item offsets outside the page
inline constexpr std::int32_t kNtxBadLink = 4900;    // a page link off the page grid, or a loop
inline constexpr std::int32_t kNtxCountMismatch = 5000;  // walk: records missing or twice
inline constexpr std::int32_t kNtxBadOrder = 5100;   // walk: keys out of order, uneven depth
inline constexpr std::int32_t kNtxBeyondEnd = 5600;  // a page beyond the end of the file

enum class NtxMode { kShared, kReadOnly, kExclusive };

// A position in one index: the entry (key, record number) it stands on.
class NtxCursor {
 public:
  bool Valid() const { return valid_; }
  std::string_view Key() const { return key_; }
  std::uint32_t RecNo() const { return recno_; }
  void Reset() {
    valid_ = false;
    path_.clear();
  }

 private:
  friend class NtxIndex;
  struct Level {
    std::uint32_t page;
    int idx;  // the child taken, or on the last level the entry
  };
  std::string key_;
  std::uint32_t recno_ = 0;
  bool valid_ = false;
  std::uint64_t stamp_ = 0;  // the index generation the path belongs to
  std::vector<Level> path_;
};

// Entries for a bulk build, in any order: the build sorts them.
class NtxBulk {
 public:
  explicit NtxBulk(int keySize) : keySize_(keySize) {}
  void Reserve(std::size_t n) {
    keys_.reserve(n * static_cast<std::size_t>(keySize_));
    recnos_.reserve(n);
  }
  // Room for one key of keySize bytes, to be filled by the caller.
  char* Add(std::uint32_t recno) {
    recnos_.push_back(recno);
    keys_.resize(keys_.size() + static_cast<std::size_t>(keySize_), ' ');
    return keys_.data() + keys_.size() - keySize_;
  }
  void Add(std::string_view key, std::uint32_t recno);
  std::size_t Size() const { return recnos_.size(); }
  int KeySize() const { return keySize_; }

 private:
  friend class NtxIndex;
  int keySize_;
  std::vector<char> keys_;
  std::vector<std::uint32_t> recnos_;
};

// What the validating walk found.
struct NtxCheck {
  std::uint64_t entries = 0;
  int depth = 0;
  std::string detail;
};

class NtxIndex {
 public:
  NtxIndex();
  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  // Opens an existing index (diskPath already mapped to the disk) and checks
  // its header only: signature, sizes, a key expression that parses over the
  // fields. The use lock is taken shared (shared, read-only) or exclusive.
  bool Open(const std::string& diskPath, const std::vector<FieldDesc>& fields, NtxMode mode);
  // Creates the file (or rewrites it in place, under the locks, when it
  // exists) as an empty index of keyText, and leaves it open.
  bool Create(const std::string& diskPath, std::string_view keyText,
              const std::vector<FieldDesc>& fields, NtxMode mode, bool unique = false);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  const KeyExpr& Expression() const { return expr_; }
  const std::string& KeyText() const { return keyText_; }  // OEM, as in the header
  int KeySize() const { return keySize_; }
  int KeyDecimals() const { return keyDec_; }
  bool Unique() const { return unique_; }
  bool Descending() const { return descend_; }
  NtxMode Mode() const { return mode_; }
  const std::string& Path() const { return path_; }

  // The key of a record in exactly KeySize() bytes.
  void MakeKey(std::string_view record, char* out) const;
  std::string MakeKey(std::string_view record) const;

  // Replaces the whole tree by the entries (create, reindex, pack, zap):
  // writes fresh pages and the header, never reads the old pages.
  bool Build(NtxBulk& entries);

  // Keys are KeySize() bytes (shorter ones are filled with blanks).
  // A unique index keeps only the first entry of a key: a second one is not
  // entered (and true is returned).
  bool Insert(std::string_view key, std::uint32_t recno);
  // Removes the entry; true also when it was not there (*found tells).
  bool Remove(std::string_view key, std::uint32_t recno, bool* found = nullptr);
  // A record's key changed: remove the old entry and insert the new one
  // (nothing when the keys are equal).
  bool Replace(std::string_view oldKey, std::string_view newKey, std::uint32_t recno);

  // Navigation. False with Error() == 0 means there is no such entry: First,
  // Last and Seek leave the cursor invalid; Next and Prev at the end leave it
  // where it stood.
  bool First(NtxCursor& c);
  bool Last(NtxCursor& c);
  bool Next(NtxCursor& c);
  bool Prev(NtxCursor& c);
  // The first entry whose first key.size() bytes are >= key in index order
  // (a key longer than the key size is cut). The caller decides prefix,
  // exact and soft matching from the entry found.
  bool Seek(std::string_view key, NtxCursor& c);
  // The entry (key, recno) itself: re-finding the current record.
  bool Find(std::string_view key, std::uint32_t recno, NtxCursor& c);

  // Validating walk of the whole tree: page counts and offsets, links, equal
  // depth of the leaves, key order, and, when recCount > 0, every record
  // 1..recCount exactly once (a unique index: at most once).
  bool Check(std::uint32_t recCount, NtxCheck* result = nullptr);

  // Durable now; or within about a second.
  bool Flush();
  void FlushSoon();

  std::int32_t Error() const { return err_; }
  const std::string& ErrorDetail() const { return errDetail_; }

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  int fd_ = -1;
  bool written_ = false;  // since last made durable
  std::string path_;
  NtxMode mode_ = NtxMode::kShared;
  KeyExpr expr_;
  std::string keyText_;
  int keySize_ = 0;
  int keyDec_ = 0;
  bool unique_ = false;
  bool descend_ = false;
  std::int32_t err_ = 0;
  std::string errDetail_;
};

}  // namespace tbl
