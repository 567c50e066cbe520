/*
 * Keeps a B-tree of keys and record numbers in a file of 1024-byte pages, with entries in inner
 * pages as well as in leaves. Searches run from the root through Get, which serves a page from the
 * cache, a block holding the whole file, or disk, and they leave a path of pages and indexes in
 * the cursor. Changes take pages apart, write them straight through, then publish root, free list
 * and change count in the header. Shared opens meet at that header: a difference there drops
 * cached pages and raises gen, which makes cursor paths stale.
 */
#include "tableengine/Ntx.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/Literal.h"
#include "tableengine/Flusher.h"
#include "tableengine/Mapped.h"

namespace tbl {

using namespace plat::literals;

namespace {

constexpr int kPage = kNtxPageSize;
constexpr int kExprOffset = 22;
// Header bytes 22 to 277 hold the key expression, with a zero after it when it is shorter; the
// unique flag follows at 22 + 256 = 278.
constexpr int kExprSize = 256;
constexpr int kUniqueOffset = 278;
constexpr int kDescendOffset = 280;
// Bounds each path from the root, so a loop of links in a damaged file ends in an error instead of
// running on.
constexpr int kMaxDepth = 32;
constexpr int kLockTries = 125;  // 2 ms apart: a quarter of a second
constexpr std::size_t kCacheLimit = 65536;  // pages (64 MiB) kept before the cache starts over
constexpr std::size_t kArenaLimit = 64u << 20;  // an exclusive index read whole up to this size

// Numbers in the file have their low byte first and may stand at odd addresses, so they are put
// together byte by byte on any machine.
inline std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void Put16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
// Low byte first: 1024 is written as the bytes 00 04 00 00.
inline void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// One entry with the link to the subtree of entries before it, 0 in a leaf. The key must hold at
// least keySize_ bytes, because Encode copies that many without looking at its length.
struct Item {
  std::uint32_t left = 0;
  std::uint32_t recno = 0;
  std::string key;
};

// A page taken apart for changing: count items plus the right link.
struct Node {
  std::uint32_t page = 0;
  std::vector<Item> items;
  // The link to what comes after the last item. It is enough to tell a leaf from an inner page,
  // since ValidatePage accepts a page only with all its links set or none.
  std::uint32_t right = 0;
  bool Leaf() const { return right == 0; }
};

using Page = std::array<unsigned char, kPage>;

}  // namespace

// The overload that takes just the record number gives the place for the key; a key longer than
// keySize_ is cut to fit it.
void NtxBulk::Add(std::string_view key, std::uint32_t recno) {
  char* p = Add(recno);
  std::memcpy(p, key.data(), std::min(key.size(), static_cast<std::size_t>(keySize_)));
}

struct NtxIndex::Impl {
  explicit Impl(NtxIndex& o) : o(o) {}
  // The mapping outlives the file descriptor it was made from, so it can be undone here after
  // Close has closed the file.
  ~Impl() {
    if (headMap) ::munmap(const_cast<char*>(headMap), kHeadMap);
  }
  // A copy would unmap headMap twice and still refer to the first owner.
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  NtxIndex& o;
  // The header's first page mapped once a read call has shown the header
  // there: each operation in shared use looks at it without a call.
  static constexpr std::size_t kHeadMap = 4096;
  const char* headMap = nullptr;
  // One attempt per open: where mapping is refused, later looks at the header go on with read
  // calls.
  bool headMapTried = false;

  // The change count as last seen or made here. It wraps from 65535 to 0, so it is compared for
  // being different, not for being larger.
  std::uint16_t version = 0;
  std::uint32_t root = 0;
  std::uint32_t freePage = 0;
  // The root and free list as the file's header holds them now.
  bool headKnown = false;
  std::uint32_t headRoot = 0;
  std::uint32_t headFree = 0;
  // Set by Open or Create: keySize_ + 8 bytes for the left link, the record number and the key. A
  // 10-byte key gives 18.
  int itemSize = 0;
  int maxItems = 0;
  int halfItems = 0;
  // The fewest entries RemoveAt leaves in a page other than the root: half of maxItems, whatever
  // half the header states.
  int minKeys = 0;
  // Where Alloc puts the next new page. In shared use it is read afresh under each outermost write
  // lock, as others may have made the file longer.
  std::uint64_t fileEnd = 0;
  // Goes up when cached pages are dropped or the tree changes. A cursor's path holds only while
  // its stamp equals this; counting from 1 leaves 0 as a stamp that does not match.
  std::uint64_t gen = 1;
  // Operations of this open now inside one another; the outermost one takes and gives back the
  // lock. Exclusive use does not count here.
  int lockDepth = 0;
  bool writeLocked = false;
  // Shared reading on an unlocked look at the header: cached pages serve
  // while it is unchanged, and the lock is taken only when a page must come
  // from disk. When the header changed by then, the operation starts over
  // under the lock (restart), and forceLock takes it from the start.
  bool optimistic = false;
  bool restart = false;
  bool forceLock = false;
  // Indexed by page number, so page 5 at offset 5120 sits in slot 5. The pages were written
  // through already, and dropping them loses nothing.
  std::vector<std::unique_ptr<Page>> cache;
  std::size_t cached = 0;
  // Exclusive use: the whole file read once into one block, each page
  // checked on first use; a page written since comes from the cache.
  // Memory of its own, in huge pages where the system gives them: a whole
  // index is tens of megabytes, and a seek through it in small pages misses
  // the address cache at every level.
  struct Arena {
    unsigned char* base = nullptr;
    std::size_t len = 0;
    // The first huge-page boundary at or after base. Unmapping goes by base and len, not by this.
    unsigned char* start = nullptr;
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { reset(); }
    bool allocate(std::size_t n) {
      reset();
      constexpr std::size_t kHuge = std::size_t{2} << 20;
      // Rounded up to whole huge pages, with one more mapped to leave room for the alignment: 5
      // MiB wants 6 and maps 8.
      const std::size_t want = (n + kHuge - 1) / kHuge * kHuge;
      void* p = ::mmap(nullptr, want + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) return false;
      base = static_cast<unsigned char*>(p);
      len = want + kHuge;
      const auto at = reinterpret_cast<std::uintptr_t>(base);
      // With base 1 MiB past a boundary, start is 1 MiB further on and 7 of the 8 MiB remain,
      // enough for the 6 wanted. The outer remainder gives 0 when base is already aligned.
      start = base + ((kHuge - at % kHuge) % kHuge);
      ::madvise(start, want, MADV_HUGEPAGE);  // a hint: small pages serve as well
      return true;
    }
    void reset() {
      if (base) ::munmap(base, len);
      base = start = nullptr;
      len = 0;
    }
    unsigned char* get() const { return start; }
  };
  Arena arena;
  std::vector<std::uint8_t> arenaState;  // per page: 0 unchecked, 1 checked, 2 not to be used
  bool arenaTried = false;

  bool Exclusive() const { return o.mode_ == NtxMode::kExclusive; }

  // ---- errors -----------------------------------------------------------
  bool Fail(std::int32_t code, std::string_view what, std::uint64_t where = 0) {
    // The first error of an operation stays: a later one on the way out does not replace it. The
    // result is false in either case, so callers can return it directly.
    if (o.err_ == 0) {
      o.err_ = code;
      o.errDetail_ = std::string(what);
      if (where) o.errDetail_ += " (" + std::to_string(where) + ")";
      o.errDetail_ += ": " + plat::Utf8ToAnsi(o.path_);
    }
    return false;
  }
  bool FailPage(std::int32_t code, std::uint64_t off) {
    return Fail(code, "Повреждён индексный файл"_w, off);
  }
  bool FailIo(int e) {
    return Fail(kNtxIoError, std::string("Ошибка чтения или записи индекса"_w) + " [" + std::to_string(e) + "]");
  }

  // ---- low-level I/O ----------------------------------------------------
  bool ReadAt(std::uint64_t off, void* buf, std::size_t n, std::size_t* got) {
    std::size_t done = 0;
    while (done < n) {
      ssize_t r = ::pread(o.fd_, static_cast<char*>(buf) + done, n - done, static_cast<off_t>(off + done));
      if (r < 0) {
        // A signal that arrives before any byte is read is no failure; the same piece is asked for
        // again.
        if (errno == EINTR) continue;
        return FailIo(errno);
      }
      if (r == 0) break;
      done += static_cast<std::size_t>(r);
    }
    *got = done;
    return true;
  }
  bool WriteAt(std::uint64_t off, const void* buf, std::size_t n) {
    // Set before the first byte goes out, so that a write that fails half way still leaves the
    // file marked for Flush.
    o.written_ = true;
    std::size_t done = 0;
    while (done < n) {
      ssize_t r = ::pwrite(o.fd_, static_cast<const char*>(buf) + done, n - done, static_cast<off_t>(off + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return FailIo(errno);
      }
      done += static_cast<std::size_t>(r);
    }
    return true;
  }

  // ---- header -----------------------------------------------------------
  static int MaxItemsFor(int keySize) { return 1022 / (keySize + 8 + 2) - 1; }

  // Reads the changing part of the header; drops the cached pages when
  // another open changed the tree.
  bool SyncHeader() {
    unsigned char h[22];
    // A failed copy may leave h half filled; the read call below then fills it from the start.
    if (!headMap || !CopyMapped(reinterpret_cast<char*>(h), headMap, sizeof h)) {
      std::size_t got = 0;
      if (!ReadAt(0, h, sizeof h, &got)) return false;
      if (got < sizeof h) return Fail(kNtxBadHeader, "Повреждён заголовок индекса"_w);
      // Tried only after the read has shown the header bytes to exist. Exclusive use does without,
      // since there no other open changes the header.
      if (!headMapTried && !Exclusive()) {
        headMapTried = true;
        void* p = Mappable(o.fd_) ? ::mmap(nullptr, kHeadMap, PROT_READ, MAP_SHARED, o.fd_, 0) : MAP_FAILED;
        if (p != MAP_FAILED) headMap = static_cast<const char*>(p);
      }
    }
    // Sizes are fixed for the life of an open. If the file was created anew with another key
    // length, cached pages and the sizes held here no longer fit it, and the operation fails.
    if (U16(h + 12) != itemSize || U16(h + 14) != o.keySize_ || U16(h + 18) != maxItems)
      return Fail(kNtxBadHeader, "Повреждён заголовок индекса"_w);
    std::uint16_t v = U16(h + 2);
    std::uint32_t r = U32(h + 4), f = U32(h + 8);
    if (r < kPage || r % kPage != 0 || f % kPage != 0) return Fail(kNtxBadHeader, "Повреждён заголовок индекса"_w);
    // Any of the three being different counts as a change. DropCache raises gen, which is how
    // cursors and TakeReadLock notice it.
    if (v != version || r != root || f != freePage) {
      version = v;
      root = r;
      freePage = f;
      DropCache();
    }
    return true;
  }

  // Called after the pages are written, under the write lock in shared use. The count held here
  // goes up too, so this open does not take its own change for someone else's.
  bool WriteHeaderState() {
    unsigned char h[10];
    ++version;
    // The count of changes tells other opens to drop what they cached; an
    // exclusive file has none, so its header is written only when the tree
    // moved its root or its free list.
    if (Exclusive() && headKnown && headRoot == root && headFree == freePage) return true;
    Put16(h, version);
    Put32(h + 2, root);
    Put32(h + 6, freePage);
    // Count, root and free list go out in one write of 10 bytes from offset 2, which leaves the
    // fixed sizes behind them alone.
    if (!WriteAt(2, h, sizeof h)) return false;
    headKnown = true;
    headRoot = root;
    headFree = freePage;
    return true;
  }

  bool UpdateFileEnd() {
    struct stat st {};
    if (::fstat(o.fd_, &st) != 0) return FailIo(errno);
    std::uint64_t sz = static_cast<std::uint64_t>(st.st_size);
    // Rounded up to a whole page and never below the header's own: 2500 bytes give 3072, an empty
    // file gives 1024.
    fileEnd = std::max<std::uint64_t>(kPage, (sz + kPage - 1) / kPage * kPage);
    return true;
  }

  // ---- locks ------------------------------------------------------------
  bool Lock(bool exclusive) {
    for (int i = 0; i < kLockTries; ++i) {
      if (plat::LockRange(o.fd_, kNtxAccessLockOffset, 1, exclusive)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return Fail(kNtxBusy, "Индексный файл занят в сети"_w);
  }

  // Usually takes no lock at all: it looks at the header and marks the read optimistic. A failure
  // here undoes its own count or lock, so End must follow only a true result.
  bool BeginRead() {
    if (Exclusive()) return true;
    // A nested read relies on the header look and the lock state of the outer operation.
    if (lockDepth++ > 0) return true;
    if (!forceLock) {
      if (!SyncHeader()) {
        lockDepth = 0;
        return false;
      }
      optimistic = true;
      return true;
    }
    if (!Lock(false)) {
      lockDepth = 0;
      return false;
    }
    if (!SyncHeader()) {
      // The lock is held by now, so End gives it back; the failures above had none and just clear
      // the depth.
      End();
      return false;
    }
    return true;
  }

  // On success in shared use the cache is empty, the header and file end are fresh, and the lock
  // is held until the matching End. Exclusive use needs none of that, as nobody else can change
  // the file.
  bool BeginWrite() {
    if (o.mode_ == NtxMode::kReadOnly) return Fail(kNtxBadArgument, "Индекс открыт только для чтения"_w);
    if (Exclusive()) return true;
    if (lockDepth > 0) {
      // Nested inside another update of this open (Replace).
      if (!writeLocked) return Fail(kNtxBadArgument, "Индекс занят чтением"_w);
      // The cache and header stay as the outer update left them.
      ++lockDepth;
      return true;
    }
    if (!Lock(true)) return false;
    lockDepth = 1;
    writeLocked = true;
    // Another station may have changed any page: read every one afresh.
    DropCache();
    if (!SyncHeader() || !UpdateFileEnd()) {
      End();
      return false;
    }
    return true;
  }

  // A page must come from disk during an unlocked read.
  bool TakeReadLock() {
    // Cleared first: from here End has a real lock to release, and Get does not come back here in
    // this operation.
    optimistic = false;
    if (!Lock(false)) return false;
    // A change between the unlocked look and the lock shows as a new gen. The path walked so far
    // may then mix two states of the tree, so the body must not go on with it.
    const std::uint64_t before = gen;
    if (!SyncHeader()) return false;
    if (gen == before) return true;
    restart = true;
    // A set error makes the callers, which take false without an error for "no such entry", stop
    // at once. Read clears it before the second attempt.
    o.err_ = kNtxRestart;
    return false;
  }

  // Undoes one Begin; an optimistic read that found all its pages in memory has no lock to
  // release.
  void End() {
    if (Exclusive() || lockDepth == 0) return;
    if (--lockDepth > 0) return;
    if (optimistic) optimistic = false;
    else plat::UnlockRange(o.fd_, kNtxAccessLockOffset, 1);
    writeLocked = false;
  }

  struct Scope {
    Impl& im;
    bool ok;
    // Reads ok from the parameter, not the member of the same name. A failed Begin has cleaned up
    // after itself, hence the test in the destructor.
    Scope(Impl& im, bool write) : im(im), ok(write ? im.BeginWrite() : im.BeginRead()) {}
    ~Scope() {
      if (ok) im.End();
    }
  };

  // A reading operation: once more under the lock when it must start over.
  template <class F>
  bool Read(F body) {
    // Two rounds at most: the second holds the lock from the start, is never optimistic, and so
    // cannot ask for a restart. The body must bear being run twice.
    for (int attempt = 0;; ++attempt) {
      restart = false;
      forceLock = attempt > 0;
      bool ok;
      {
        // The inner block ends the scope, and with it the lock, before the loop decides on another
        // round.
        Scope s(*this, false);
        forceLock = false;
        if (!s.ok) return false;
        ok = body();
      }
      if (!restart) return ok;
      o.err_ = 0;
      o.errDetail_.clear();
    }
  }

  // ---- pages ------------------------------------------------------------
  void DropCache() {
    // Pointers given out by Get are dead after this. The arena may be loaded again at the next
    // miss in exclusive use.
    arena.reset();
    arenaState.clear();
    arenaTried = false;
    cache.clear();
    cached = 0;
    ++gen;
  }

  // Links are byte offsets of whole pages, and offset 0 is the header, so 1024 is the smallest
  // good one.
  bool ValidLink(std::uint32_t link) const { return link >= kPage && link % kPage == 0; }

  // A search or a check visits lines all over a page: asked for at once,
  // they arrive together instead of one miss after another.
  static void PrefetchPage(const unsigned char* p) {
    for (int line = 0; line < kPage; line += 64) __builtin_prefetch(p + line);
  }

  // The page's count, offsets and links, before anything uses them.
  bool ValidatePage(const unsigned char* p, std::uint32_t off) {
    // After this check ItemAt, Child and KeyAt read without looking at bounds. They depend on it
    // for each page Get hands out.
    int cnt = U16(p);
    if (cnt > maxItems) return FailPage(kNtxBadPage, off);
    bool inner = false;
    for (int i = 0; i <= cnt; ++i) {
      int io = U16(p + 2 + 2 * i);
      // A page of cnt entries has cnt + 1 offsets; the last one leads to a bare 4-byte link, the
      // right one.
      int need = i < cnt ? itemSize : 4;
      if (io < 2 || io + need > kPage) return FailPage(kNtxBadPage, off);
      std::uint32_t left = U32(p + io);
      if (i == 0) inner = left != 0;
      // The first link decides for the whole page: a leaf has no links at all, an inner page has
      // one at every place.
      if ((left != 0) != inner) return FailPage(kNtxBadPage, off);
      if (inner && !ValidLink(left)) return FailPage(kNtxBadLink, off);
    }
    return true;
  }

  // The pointer stays good until the page is stored again or the cache is dropped, and a later Get
  // can drop it. Null means an error or a restart, both of which leave err_ set.
  const unsigned char* Get(std::uint32_t off) {
    if (restart) return nullptr;
    if (!ValidLink(off)) return FailPage(kNtxBadLink, off), nullptr;
    std::size_t no = off / kPage;
    // The cache goes before the arena because it holds the newer copy of a page written since the
    // arena was read.
    if (no < cache.size() && cache[no]) return cache[no]->data();
    if (Exclusive()) {
      if (!arenaTried) LoadArena();
      if (no < arenaState.size() && arenaState[no] != 2) {
        const unsigned char* p = arena.get() + off;
        if (arenaState[no] == 0) {
          // The check reads the whole page: its lines asked for at once.
          PrefetchPage(p);
          if (!ValidatePage(p, off)) return nullptr;
          arenaState[no] = 1;
        }
        return p;
      }
    }
    // Only a miss costs a lock. Pages already here match the header just looked at, but a page
    // read now could be from the middle of another open's change.
    if (optimistic && !TakeReadLock()) return nullptr;
    auto page = std::make_unique<Page>();
    std::size_t got = 0;
    if (!ReadAt(off, page->data(), kPage, &got)) return nullptr;
    if (got < static_cast<std::size_t>(kPage)) return FailPage(kNtxBeyondEnd, off), nullptr;
    if (!ValidatePage(page->data(), off)) return nullptr;
    // Starting over leaves gen alone: cursors keep page offsets, not pointers, and their paths
    // still hold.
    if (cached >= kCacheLimit) {
      cache.clear();
      cached = 0;
    }
    if (no >= cache.size()) cache.resize(no + 1);
    cache[no] = std::move(page);
    ++cached;
    return cache[no]->data();
  }

  // Fails silently: a file over the limit, no memory or a read error leaves arenaState empty, and
  // Get reads page by page.
  void LoadArena() {
    arenaTried = true;
    struct stat st {};
    if (::fstat(o.fd_, &st) != 0 || st.st_size > static_cast<off_t>(kArenaLimit)) return;
    const auto size = static_cast<std::size_t>(st.st_size);
    if (!arena.allocate(size)) return;
    std::size_t got = 0;
    if (!ReadAt(0, arena.get(), size, &got)) {
      o.err_ = 0;  // the pages are read one by one instead
      o.errDetail_.clear();
      arena.reset();
      return;
    }
    // Whole pages only. A cut-off page at the end gets no state, so Get reads it from disk and
    // reports it there.
    arenaState.assign(got / kPage, 0);
    if (!arenaState.empty()) arenaState[0] = 2;  // the header
  }
  // Once its state is 2 the old bytes are not served again, even after the cache that held the new
  // ones is cleared.
  void ForgetArenaPage(std::size_t no) {
    if (no < arenaState.size()) arenaState[no] = 2;
  }

  static int Count(const unsigned char* p) { return U16(p); }
  // Goes through the page's offset table, so entries may lie in any order within the page.
  static const unsigned char* ItemAt(const unsigned char* p, int i) { return p + U16(p + 2 + 2 * i); }
  static std::uint32_t Child(const unsigned char* p, int i) { return U32(ItemAt(p, i)); }
  static std::uint32_t RecAt(const unsigned char* p, int i) { return U32(ItemAt(p, i) + 4); }
  static const char* KeyAt(const unsigned char* p, int i) { return reinterpret_cast<const char*>(ItemAt(p, i) + 8); }
  static bool Leaf(const unsigned char* p) { return Child(p, 0) == 0; }

  // Compares bytes as unsigned values and turns the result round for a descending index. Searches,
  // inserts and Check share this order.
  int CmpKey(const char* a, const char* b, std::size_t n) const {
    int c = std::memcmp(a, b, n);
    return o.descend_ ? -c : c;
  }
  // Equal keys go by rising record number, in a descending index too. This makes each key and
  // record pair a single place in the tree.
  int CmpEntry(const char* k, std::uint32_t r, const char* key, std::uint32_t recno) const {
    int c = CmpKey(k, key, static_cast<std::size_t>(o.keySize_));
    if (c != 0) return c;
    return r < recno ? -1 : r > recno ? 1 : 0;
  }

  // First entry of the page not below (key, recno).
  int LowerBound(const unsigned char* p, const char* key, std::uint32_t recno) const {
    // For (B, 3) among A/1, B/2, B/5: the middle one, B/2, is below, so lo becomes 2; B/5 is not,
    // so hi becomes 2 and the answer is 2. The count is the answer when all are below.
    int lo = 0, hi = Count(p);
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (CmpEntry(KeyAt(p, mid), RecAt(p, mid), key, recno) < 0) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }
  // First entry of the page whose first n key bytes are not below key.
  int LowerBoundPrefix(const unsigned char* p, const char* key, std::size_t n) const {
    // Record numbers play no part, so of several equal keys the first is found.
    int lo = 0, hi = Count(p);
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (CmpKey(KeyAt(p, mid), key, n) < 0) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  // Copies everything out of the page, so the node survives the cache being dropped or the page
  // being stored.
  Node Decode(const unsigned char* p, std::uint32_t off) const {
    Node n;
    n.page = off;
    int cnt = Count(p);
    n.items.resize(static_cast<std::size_t>(cnt));
    for (int i = 0; i < cnt; ++i) {
      n.items[static_cast<std::size_t>(i)].left = Child(p, i);
      n.items[static_cast<std::size_t>(i)].recno = RecAt(p, i);
      n.items[static_cast<std::size_t>(i)].key.assign(KeyAt(p, i), static_cast<std::size_t>(o.keySize_));
    }
    n.right = Child(p, cnt);
    return n;
  }

  bool Load(std::uint32_t off, Node& n) {
    const unsigned char* p = Get(off);
    if (!p) return false;
    n = Decode(p, off);
    return true;
  }

  // Entries are packed in order, slot i at base + i * itemSize. With 10-byte keys and 50 entries
  // the slots start at 2 + 2 * 51 = 104, and the last link ends at 104 + 50 * 18 + 4 = 1008.
  void Encode(const Node& n, Page& pg) const {
    pg.fill(0);
    int cnt = static_cast<int>(n.items.size());
    Put16(pg.data(), static_cast<std::uint32_t>(cnt));
    int base = 2 + 2 * (maxItems + 1);
    // Offsets are written for unused slots as well; InsertInPlace checks them all and can then add
    // an entry without touching the table.
    for (int i = 0; i <= maxItems; ++i) Put16(pg.data() + 2 + 2 * i, static_cast<std::uint32_t>(base + i * itemSize));
    for (int i = 0; i < cnt; ++i) {
      unsigned char* it = pg.data() + base + i * itemSize;
      const Item& x = n.items[static_cast<std::size_t>(i)];
      Put32(it, x.left);
      Put32(it + 4, x.recno);
      std::memcpy(it + 8, x.key.data(), static_cast<std::size_t>(o.keySize_));
    }
    Put32(pg.data() + base + cnt * itemSize, n.right);
  }

  bool Store(const Node& n) {
    auto pg = std::make_unique<Page>();
    Encode(n, *pg);
    return StorePage(n.page, std::move(pg));
  }

  // The write comes first: if it fails, the cache still has the page as it was. On success the new
  // page replaces the cached one, and pointers to the old bytes are dead.
  bool StorePage(std::uint32_t off, std::unique_ptr<Page> pg) {
    if (!WriteAt(off, pg->data(), kPage)) return false;
    std::size_t no = off / kPage;
    ForgetArenaPage(no);
    if (no >= cache.size()) cache.resize(no + 1);
    if (!cache[no]) ++cached;
    cache[no] = std::move(pg);
    return true;
  }

  // Takes a page from the free list, or else from the end of the file. Both moves are made in
  // memory: the file grows when the page is stored, and the list is published by WriteHeaderState.
  bool Alloc(std::uint32_t& off) {
    if (freePage != 0) {
      // A freed page holds the next free page in its first link.
      unsigned char buf[kPage];
      std::size_t got = 0;
      // Read from disk directly, since a free page is not part of the tree and Free has put it out
      // of the cache.
      if (!ReadAt(freePage, buf, kPage, &got)) return false;
      if (got < static_cast<std::size_t>(kPage)) return FailPage(kNtxBeyondEnd, freePage);
      int io = U16(buf + 2);
      if (io < 2 || io + 4 > kPage) return FailPage(kNtxBadPage, freePage);
      std::uint32_t next = U32(buf + io);
      if (next != 0 && !ValidLink(next)) return FailPage(kNtxBadLink, freePage);
      off = freePage;
      freePage = next;
      return true;
    }
    // Links have 32 bits, so a page must start below 4 GiB.
    if (fileEnd > 0xFFFFFFFFull - kPage) return Fail(kNtxIoError, "Индексный файл слишком велик"_w);
    off = static_cast<std::uint32_t>(fileEnd);
    fileEnd += kPage;
    return true;
  }

  // Puts the page at the front of the free list: Store writes it with no entries and the old list
  // head as its link, which is where Alloc looks for the next one.
  bool Free(std::uint32_t off) {
    Node n;
    n.page = off;
    n.right = freePage;  // an empty page's only link
    if (!Store(n)) return false;
    freePage = off;
    std::size_t no = off / kPage;
    ForgetArenaPage(no);
    if (no < cache.size() && cache[no]) {
      cache[no].reset();
      --cached;
    }
    return true;
  }

  // ---- positions --------------------------------------------------------
  using Path = std::vector<NtxCursor::Level>;

  // From a page downwards along the first (or last) links to a leaf.
  bool DescendEdge(std::uint32_t page, bool first, Path& path) {
    for (;;) {
      // Counts the levels the caller had in path already, as the steps below continue a path
      // instead of starting one.
      if (path.size() > kMaxDepth) return FailPage(kNtxBadLink, page);
      const unsigned char* p = Get(page);
      if (!p) return false;
      int cnt = Count(p);
      if (Leaf(p)) {
        // An empty leaf gives index 0 or -1, neither of which is an entry. The settling functions
        // turn that into an empty path and false.
        path.push_back({page, first ? 0 : cnt - 1});
        return true;
      }
      path.push_back({page, first ? 0 : cnt});
      page = Child(p, first ? 0 : cnt);
    }
  }

  // The last level is past its page's entries: climb to the entry after.
  // Above the last level an index is the link taken; the entry after link
  // i is entry i.
  bool SettleForward(Path& path) {
    // False with no error means the end of the tree, and the path is then empty; a page that could
    // not be read sets err_.
    while (!path.empty()) {
      const unsigned char* p = Get(path.back().page);
      if (!p) return false;
      if (path.back().idx < Count(p)) return true;
      path.pop_back();
    }
    return false;
  }
  // The last level is before its first entry: climb to the entry before
  // (entry i - 1 before link i).
  static bool SettleBackward(Path& path) {
    // Needs no page: only an index below 0 is out of range here. If link 0 was taken, the parent
    // goes to -1 as well and the climb continues.
    while (!path.empty()) {
      if (path.back().idx >= 0) return true;
      path.pop_back();
      if (!path.empty()) path.back().idx -= 1;
    }
    return false;
  }

  // The entry after entry k of an inner page is the first one in the subtree of link k + 1; in a
  // leaf it is the neighbour. From entry 2 of a 3-entry leaf under link 1, the climb ends on entry
  // 1 of the parent.
  bool StepForward(Path& path) {
    const unsigned char* p = Get(path.back().page);
    if (!p) return false;
    int k = path.back().idx;
    if (!Leaf(p)) {
      path.back().idx = k + 1;
      if (!DescendEdge(Child(p, k + 1), true, path)) return false;
    } else {
      path.back().idx = k + 1;
    }
    return SettleForward(path);
  }

  // The mirror of StepForward: entry k of an inner page is preceded by the last entry below link
  // k, so its index stays as it is.
  bool StepBackward(Path& path) {
    const unsigned char* p = Get(path.back().page);
    if (!p) return false;
    int k = path.back().idx;
    if (!Leaf(p)) {
      if (!DescendEdge(Child(p, k), false, path)) return false;
    } else {
      path.back().idx = k - 1;
    }
    return SettleBackward(path);
  }

  // Down to the first entry not below (key, recno), or with prefix false
  // the first entry whose first n bytes are not below key.
  bool DescendLower(const char* key, std::size_t n, std::uint32_t recno, bool prefix, Path& path) {
    path.clear();
    std::uint32_t page = root;
    for (;;) {
      if (path.size() > kMaxDepth) return FailPage(kNtxBadLink, page);
      const unsigned char* p = Get(page);
      if (!p) return false;
      PrefetchPage(p);
      // With prefix true the first n bytes decide and recno is ignored; with prefix false the
      // whole key and recno decide and n is not used.
      int i = prefix ? LowerBoundPrefix(p, key, n) : LowerBound(p, key, recno);
      path.push_back({page, i});
      // If the leaf has nothing at or after the key, the climb finds it: index i in an inner page
      // is both the link taken and the first entry there not below the key.
      if (Leaf(p)) return SettleForward(path);
      page = Child(p, i);
    }
  }

  // The exact entry: by order first, then among the equal keys (files from
  // elsewhere need not order equal keys by record).
  bool FindPath(const char* key, std::uint32_t recno, Path& path) {
    path.clear();
    std::uint32_t page = root;
    for (;;) {
      if (path.size() > kMaxDepth) return FailPage(kNtxBadLink, page);
      const unsigned char* p = Get(page);
      if (!p) return false;
      int i = LowerBound(p, key, recno);
      path.push_back({page, i});
      // A match may sit in an inner page, and the path then ends there.
      if (i < Count(p) && RecAt(p, i) == recno && CmpKey(KeyAt(p, i), key, static_cast<std::size_t>(o.keySize_)) == 0)
        return true;
      if (Leaf(p)) break;
      page = Child(p, i);
    }
    if (o.err_) return false;
    std::size_t ks = static_cast<std::size_t>(o.keySize_);
    // The ordered descent missed. Start at the first entry with this key and go through all its
    // equals, which takes as long as there are duplicates.
    if (!DescendLower(key, ks, 0, true, path)) return false;
    for (;;) {
      const unsigned char* p = Get(path.back().page);
      if (!p) return false;
      int i = path.back().idx;
      if (std::memcmp(KeyAt(p, i), key, ks) != 0) return false;
      if (RecAt(p, i) == recno) return true;
      // False with no error set means that the entry is not there.
      if (!StepForward(path)) return false;
    }
  }

  // The cursor takes the entry its path stands on.
  bool Fill(NtxCursor& c) {
    const unsigned char* p = Get(c.path_.back().page);
    if (!p) return false;
    int i = c.path_.back().idx;
    c.key_.assign(KeyAt(p, i), static_cast<std::size_t>(o.keySize_));
    c.recno_ = RecAt(p, i);
    c.valid_ = true;
    // Ties the path to this state of the tree; Next and Prev look at it before they use the path.
    c.stamp_ = gen;
    return true;
  }
  bool Fill(NtxCursor& c, Path& path) {
    c.path_ = std::move(path);
    return Fill(c);
  }

  // Brings a key to exactly keySize_ bytes: for a length of 5, "AB" gets three spaces and
  // "ABCDEFG" becomes "ABCDE".
  std::string Normal(std::string_view key) const {
    std::string k(key.substr(0, static_cast<std::size_t>(o.keySize_)));
    k.resize(static_cast<std::size_t>(o.keySize_), ' ');
    return k;
  }

  // ---- changes ----------------------------------------------------------
  bool InsertEntry(const std::string& key, std::uint32_t recno) {
    Path path;
    std::uint32_t page = root;
    for (;;) {
      if (path.size() > kMaxDepth) return FailPage(kNtxBadLink, page);
      const unsigned char* p = Get(page);
      if (!p) return false;
      int i = LowerBound(p, key.data(), recno);
      if (i < Count(p) && RecAt(p, i) == recno && std::memcmp(KeyAt(p, i), key.data(), key.size()) == 0)
        return true;  // already there
      // Inserts go into a leaf. In the pages above, the index is the link taken, which is also
      // where an entry pushed up by a split belongs.
      path.push_back({page, i});
      if (Leaf(p)) break;
      page = Child(p, i);
    }
    if (InsertInPlace(path.back().page, path.back().idx, key, recno)) return true;
    // False from InsertInPlace can mean "does not fit" or a failed write; err_ tells them apart.
    if (o.err_) return false;
    Node n;
    if (!Load(path.back().page, n)) return false;
    n.items.insert(n.items.begin() + path.back().idx, Item{0, recno, key});
    // Goes up one level for each split and stops at the first page with room.
    for (std::size_t lv = path.size() - 1;; --lv) {
      if (static_cast<int>(n.items.size()) <= maxItems) return Store(n);
      // Split: the lower half moves to a new page, the middle entry goes up,
      // the upper half keeps the page so the parent's link stays right.
      std::size_t m = n.items.size() / 2;
      Node left;
      if (!Alloc(left.page)) return false;
      left.items.assign(n.items.begin(), n.items.begin() + static_cast<long>(m));
      // The middle entry's old subtree lies between the left half and that entry, so it becomes
      // the left page's last link.
      left.right = n.items[m].left;
      Item mid = n.items[m];
      mid.left = left.page;
      n.items.erase(n.items.begin(), n.items.begin() + static_cast<long>(m) + 1);
      if (!Store(left) || !Store(n)) return false;
      // The root itself was split. A new page with one entry takes its place, and the tree is one
      // level higher; the header learns of it from the caller.
      if (lv == 0) {
        Node top;
        if (!Alloc(top.page)) return false;
        top.items.push_back(mid);
        top.right = n.page;
        if (!Store(top)) return false;
        root = top.page;
        return true;
      }
      Node parent;
      if (!Load(path[lv - 1].page, parent)) return false;
      // The new entry brings its link to the left page; the link to n's page moves one place up
      // and now follows the new entry.
      parent.items.insert(parent.items.begin() + path[lv - 1].idx, mid);
      n = std::move(parent);
    }
  }

  // Most inserts land in a leaf with room: the entries after the new one
  // move up one place in a copy of the page, without taking it apart.
  // Only a page laid out as Encode lays it out qualifies; false (and no
  // error) leaves the insert to the general way.
  bool InsertInPlace(std::uint32_t off, int at, const std::string& key, std::uint32_t recno) {
    const unsigned char* p = Get(off);
    if (!p) return false;
    const int cnt = Count(p);
    if (cnt >= maxItems || !Leaf(p)) return false;
    const int base = 2 + 2 * (maxItems + 1);
    // Files from elsewhere may keep their entries in another order within the page, and moving
    // bytes would then mix them up.
    for (int i = 0; i <= maxItems; ++i)
      if (U16(p + 2 + 2 * i) != base + i * itemSize) return false;
    auto pg = std::make_unique<Page>();
    std::memcpy(pg->data(), p, kPage);
    unsigned char* slot = pg->data() + base + at * itemSize;
    // One more than the entries to move, to take the right link along. The move ends at most at
    // base + (maxItems + 1) * itemSize, 104 + 51 * 18 = 1022 for 10-byte keys, within the page.
    std::memmove(slot + itemSize, slot, static_cast<std::size_t>((cnt - at + 1) * itemSize));
    Put32(slot, 0);
    Put32(slot + 4, recno);
    std::memcpy(slot + 8, key.data(), static_cast<std::size_t>(o.keySize_));
    Put16(pg->data(), static_cast<std::uint32_t>(cnt + 1));
    return StorePage(off, std::move(pg));
  }

  static std::uint32_t ChildOf(const Node& n, std::size_t j) { return j < n.items.size() ? n.items[j].left : n.right; }

  // Removes the entry the path stands on, then mends pages that fell below minKeys from the leaf
  // upwards: first by borrowing an entry from a neighbour, otherwise by merging two pages. The
  // path is changed on the way.
  bool RemoveAt(Path& path) {
    Node n;
    if (!Load(path.back().page, n)) return false;
    std::size_t k = static_cast<std::size_t>(path.back().idx);
    if (!n.Leaf()) {
      // Take the largest entry below it from its leaf in its place.
      const unsigned char* p = Get(n.page);
      if (!p) return false;
      // Extends the path to the leaf. The inner page keeps index k, the link taken, as the loop
      // below expects of a parent.
      if (!DescendEdge(Child(p, static_cast<int>(k)), false, path)) return false;
      Node leaf;
      if (!Load(path.back().page, leaf)) return false;
      if (leaf.items.empty()) return FailPage(kNtxBadPage, leaf.page);
      n.items[k].recno = leaf.items.back().recno;
      n.items[k].key = leaf.items.back().key;
      leaf.items.pop_back();
      if (!Store(n)) return false;
      n = std::move(leaf);
    } else {
      n.items.erase(n.items.begin() + static_cast<long>(k));
    }
    for (std::size_t lv = path.size() - 1;; --lv) {
      if (lv == 0) {
        // A root with no entries but one link has become needless: the page below is the new root.
        // An empty leaf stays as the empty tree.
        if (n.items.empty() && !n.Leaf()) {
          root = n.right;
          return Free(n.page);
        }
        return Store(n);
      }
      if (static_cast<int>(n.items.size()) >= minKeys) return Store(n);
      Node parent;
      if (!Load(path[lv - 1].page, parent)) return false;
      std::size_t ci = static_cast<std::size_t>(path[lv - 1].idx);
      if (ci > parent.items.size()) return FailPage(kNtxBadPage, parent.page);
      Node ls, rs;
      bool hasLeft = ci > 0, hasRight = ci < parent.items.size();
      if (hasLeft && !Load(ChildOf(parent, ci - 1), ls)) return false;
      if (hasLeft && static_cast<int>(ls.items.size()) > minKeys) {
        Item& sep = parent.items[ci - 1];
        // The separator comes down and the neighbour's last entry goes up. From A B C, separator D
        // and page E come A B, separator C and page D E. The link freed by the neighbour goes
        // along, and order is kept.
        n.items.insert(n.items.begin(), Item{ls.right, sep.recno, sep.key});
        ls.right = ls.items.back().left;
        sep.recno = ls.items.back().recno;
        sep.key = ls.items.back().key;
        ls.items.pop_back();
        return Store(ls) && Store(n) && Store(parent);
      }
      if (hasRight && !Load(ChildOf(parent, ci + 1), rs)) return false;
      if (hasRight && static_cast<int>(rs.items.size()) > minKeys) {
        Item& sep = parent.items[ci];
        // The same from the right: the separator goes to the end of this page, and the neighbour's
        // first link becomes this page's last.
        n.items.push_back(Item{n.right, sep.recno, sep.key});
        n.right = rs.items.front().left;
        sep.recno = rs.items.front().recno;
        sep.key = rs.items.front().key;
        rs.items.erase(rs.items.begin());
        return Store(rs) && Store(n) && Store(parent);
      }
      if (hasLeft) {
        // Merge into this page; the left one is freed.
        Node merged;
        // The entry erased from the parent carries the link to the left page. The link to this
        // page remains, so the merged entries must live here.
        merged.page = n.page;
        merged.items = std::move(ls.items);
        merged.items.push_back(Item{ls.right, parent.items[ci - 1].recno, parent.items[ci - 1].key});
        // Always fits: a page below minKeys, the separator and a neighbour with no more than
        // minKeys give at most 24 + 1 + 25 = 50 where maxItems is 50.
        merged.items.insert(merged.items.end(), n.items.begin(), n.items.end());
        merged.right = n.right;
        parent.items.erase(parent.items.begin() + static_cast<long>(ci) - 1);
        if (!Store(merged) || !Free(ls.page)) return false;
      } else if (hasRight) {
        Node merged;
        // Here the erased entry carries the link to this page, so the right neighbour's page is
        // the one to keep.
        merged.page = rs.page;
        merged.items = std::move(n.items);
        merged.items.push_back(Item{n.right, parent.items[ci].recno, parent.items[ci].key});
        merged.items.insert(merged.items.end(), rs.items.begin(), rs.items.end());
        merged.right = rs.right;
        parent.items.erase(parent.items.begin() + static_cast<long>(ci));
        if (!Store(merged) || !Free(n.page)) return false;
      } else {
        return FailPage(kNtxBadPage, parent.page);
      }
      // The parent is changed in memory only; the next round writes it, after mending it if it is
      // now too small itself.
      n = std::move(parent);
    }
  }

  // ---- bulk build -------------------------------------------------------
  struct Builder {
    Impl& im;
    const char* keys;
    const std::uint32_t* recnos;
    // Indexes into keys and recnos in sorted order. Build points it at another list for a moment
    // while it writes an inner page.
    const std::uint32_t* order;
    std::size_t ks;
    std::vector<std::uint64_t> cap, minh;
    std::vector<unsigned char> buf;
    // File offset of the first byte in buf; next is the offset of the next page. Both start after
    // the header and only move forward.
    std::uint64_t bufStart = kPage;
    std::uint64_t next = kPage;

    bool FlushBuf() {
      if (buf.empty()) return true;
      if (!im.WriteAt(bufStart, buf.data(), buf.size())) return false;
      bufStart += buf.size();
      buf.clear();
      return true;
    }

    // Adds one page to buf with cnt entries taken from order[lo] on, and gives its offset in off.
    // Empty links make a leaf; otherwise there must be cnt + 1 of them.
    bool Emit(std::size_t lo, std::size_t cnt, const std::vector<std::uint32_t>& links,
              std::uint32_t& off) {
      if (next > 0xFFFFFFFFull - kPage) return im.Fail(kNtxIoError, "Индексный файл слишком велик"_w);
      off = static_cast<std::uint32_t>(next);
      next += kPage;
      std::size_t at = buf.size();
      buf.resize(at + kPage, 0);
      unsigned char* pg = buf.data() + at;
      int base = 2 + 2 * (im.maxItems + 1);
      Put16(pg, static_cast<std::uint32_t>(cnt));
      for (int i = 0; i <= im.maxItems; ++i) Put16(pg + 2 + 2 * i, static_cast<std::uint32_t>(base + i * im.itemSize));
      for (std::size_t i = 0; i < cnt; ++i) {
        unsigned char* it = pg + base + i * static_cast<std::size_t>(im.itemSize);
        std::uint32_t e = order[lo + i];
        Put32(it, links.empty() ? 0 : links[i]);
        Put32(it + 4, recnos[e]);
        std::memcpy(it + 8, keys + static_cast<std::size_t>(e) * ks, ks);
      }
      Put32(pg + base + cnt * static_cast<std::size_t>(im.itemSize), links.empty() ? 0 : links[cnt]);
      if (buf.size() >= (1u << 20)) return FlushBuf();
      return true;
    }

    // Entries [lo, lo + m) as a subtree of height h; children first, so the
    // pages are written in one forward sweep.
    bool Build(std::size_t lo, std::size_t m, std::size_t h, bool isRoot, std::uint32_t& off) {
      if (h == 1) return Emit(lo, m, {}, off);
      std::uint64_t sub = cap[h - 1] + 1;
      // c children hold c * cap entries plus c - 1 separators, so c is (m + 1) / (cap + 1) rounded
      // up. For 120 entries and leaves of 50 that is 121 / 51, so 3.
      std::uint64_t c = (m + 1 + sub - 1) / sub;
      std::uint64_t least = isRoot ? 2 : static_cast<std::uint64_t>(im.minKeys) + 1;
      c = std::max(c, least);
      std::uint64_t keysBelow = m - (c - 1);
      // The entries are shared out evenly, the first r children taking one more: 120 less 2
      // separators is 118, in leaves of 40, 39 and 39.
      std::uint64_t q = keysBelow / c, r = keysBelow % c;
      std::vector<std::uint32_t> links;
      links.reserve(c);
      // Separator entries go to a private order list of this node.
      std::vector<std::uint32_t> seps;
      std::size_t pos = lo;
      for (std::uint64_t j = 0; j < c; ++j) {
        std::size_t sz = static_cast<std::size_t>(q + (j < r ? 1 : 0));
        std::uint32_t child = 0;
        if (!Build(pos, sz, h - 1, false, child)) return false;
        links.push_back(child);
        pos += sz;
        if (j + 1 < c) seps.push_back(order[pos++]);
      }
      const std::uint32_t* saved = order;
      // Emit reads through order, and the separators do not lie next to each other in the main
      // list. It must be put back, since the caller builds its next child from it.
      order = seps.data();
      bool ok = Emit(0, seps.size(), links, off);
      order = saved;
      return ok;
    }
  };

  // Replaces the whole tree: sorts the entries, writes the pages from offset 1024 on, cuts the
  // file after the last one and publishes the new root. The caller holds the write lock in shared
  // use.
  bool BuildAll(NtxBulk& bulk) {
    std::size_t n = bulk.recnos_.size();
    std::size_t ks = static_cast<std::size_t>(o.keySize_);
    if (bulk.keySize_ != o.keySize_) return Fail(kNtxBadArgument, "Неверная длина ключа"_w);
    const char* keys = bulk.keys_.data();
    const std::uint32_t* recs = bulk.recnos_.data();
    // Sort by a big-endian word of the key first: cheap comparisons. Keys
    // often share a long beginning (codes padded with zeros), so the word
    // is taken after the bytes that all keys share.
    struct Ent {
      std::uint64_t prefix;
      std::uint32_t idx;
    };
    // A single entry shares its whole key with itself, which leaves an empty word; no entries
    // leave 0.
    std::size_t common = n > 0 ? ks : 0;
    for (std::size_t i = 1; i < n && common > 0; ++i) {
      const char* k = keys + i * ks;
      std::size_t j = 0;
      while (j < common && k[j] == keys[j]) ++j;
      common = j;
    }
    const std::size_t rest = common + 8;  // compared byte by byte
    std::vector<Ent> ents(n);
    std::size_t pl = std::min<std::size_t>(8, ks - common);
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t v = 0;
      const unsigned char* k = reinterpret_cast<const unsigned char*>(keys + i * ks + common);
      // A key with fewer than 8 bytes left is filled up with zeros at the low end. All keys have
      // the same length, so this does not upset the order.
      for (std::size_t b = 0; b < 8; ++b) v = (v << 8) | (b < pl ? k[b] : 0);
      // Turning over all bits reverses the order of the words, and one rising sort serves both
      // directions.
      ents[i] = {o.descend_ ? ~v : v, static_cast<std::uint32_t>(i)};
    }
    bool desc = o.descend_;
    auto before = [&](const Ent& a, const Ent& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      if (ks > rest) {
        int c = std::memcmp(keys + a.idx * ks + rest, keys + b.idx * ks + rest, ks - rest);
        if (c != 0) return desc ? c > 0 : c < 0;
      }
      // Kept rising in a descending index too, to match CmpEntry; otherwise searches by key and
      // record would miss.
      return recs[a.idx] < recs[b.idx];
    };
    // The words by a radix sort, a byte a pass (passes where every word has
    // the same byte are left out); then each run of equal words by the rest
    // of the key and the record number.
    {
      std::vector<Ent> tmp(n);
      for (int shift = 0; shift < 64; shift += 8) {
        std::size_t start[257] = {};
        for (const Ent& e : ents) ++start[((e.prefix >> shift) & 0xFF) + 1];
        // Looked at while start still holds plain counts: a count of n means that all words fall
        // in one bucket and the pass would change nothing.
        if (std::find(start + 1, start + 257, n) != start + 257) continue;
        for (int d = 1; d <= 256; ++d) start[d] += start[d - 1];
        // Entries of one bucket keep their order, which is what lets the passes go from the lowest
        // byte to the highest.
        for (const Ent& e : ents) tmp[start[(e.prefix >> shift) & 0xFF]++] = e;
        ents.swap(tmp);
      }
    }
    for (std::size_t i = 0; i < n;) {
      std::size_t j = i + 1;
      while (j < n && ents[j].prefix == ents[i].prefix) ++j;
      if (j - i > 1) std::sort(ents.begin() + static_cast<std::ptrdiff_t>(i), ents.begin() + static_cast<std::ptrdiff_t>(j), before);
      i = j;
    }
    std::vector<std::uint32_t> order;
    order.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      // Equal keys are neighbours now, with the lowest record first, so of records 3 and 7 with
      // one key, 3 stays.
      if (o.unique_ && !order.empty() &&
          std::memcmp(keys + order.back() * ks, keys + ents[i].idx * ks, ks) == 0)
        continue;
      order.push_back(ents[i].idx);
    }
    ents.clear();
    ents.shrink_to_fit();

    Builder b{*this, keys, recs, order.data(), ks, {}, {}, {}, kPage, kPage};
    b.cap.push_back(0);
    b.cap.push_back(static_cast<std::uint64_t>(maxItems));
    std::size_t m = order.size();
    // cap[h] is the most entries a tree of height h can hold: 0, 50, then 50 + 51 * 50 = 2600 for
    // pages of 50. The first height that holds all m is used, and no entries still give one empty
    // leaf.
    while (b.cap.back() < m) {
      std::uint64_t prev = b.cap.back();
      std::uint64_t next = static_cast<std::uint64_t>(maxItems) + (static_cast<std::uint64_t>(maxItems) + 1) * prev;
      b.cap.push_back(std::min<std::uint64_t>(next, 1ull << 62));
    }
    std::size_t h = b.cap.size() - 1;
    std::uint32_t top = 0;
    if (!b.Build(0, m, h, true, top) || !b.FlushBuf()) return false;
    o.written_ = true;
    if (::ftruncate(o.fd_, static_cast<off_t>(b.next)) != 0) return FailIo(errno);
    root = top;
    freePage = 0;
    fileEnd = b.next;
    // Cached pages belong to the old tree, and cursors must find their entries anew.
    DropCache();
    return WriteHeaderState();
  }

  // ---- the walk ---------------------------------------------------------
  struct Walk {
    std::vector<bool> seen;
    std::vector<bool> pages;
    int leafDepth = -1;
    std::uint64_t entries = 0;
    std::string last;
    std::uint32_t lastRec = 0;
    bool any = false;
    std::uint32_t recCount = 0;
  };

  // Goes through the subtree in key order, link i before entry i, and carries the last entry seen
  // in w from page to page, so the order is checked across page borders too.
  bool Visit(std::uint32_t page, int depth, bool isRoot, Walk& w) {
    if (depth > kMaxDepth) return FailPage(kNtxBadLink, page);
    std::size_t no = page / kPage;
    // A page reached a second time means a loop or two links to one page.
    if (no < w.pages.size() && w.pages[no]) return FailPage(kNtxBadLink, page);
    if (no >= w.pages.size()) w.pages.resize(no + 1);
    w.pages[no] = true;
    const unsigned char* p = Get(page);
    if (!p) return false;
    int cnt = Count(p);
    std::size_t ks = static_cast<std::size_t>(o.keySize_);
    // The lower of the two halves counts, so that files whose header states a smaller half pass.
    int least = std::min(minKeys, halfItems);
    if (!isRoot && cnt < least) return FailPage(kNtxBadOrder, page);
    if (isRoot && cnt == 0 && !Leaf(p)) return FailPage(kNtxBadOrder, page);
    bool leaf = Leaf(p);
    if (leaf) {
      if (w.leafDepth < 0) w.leafDepth = depth;
      else if (w.leafDepth != depth) return FailPage(kNtxBadOrder, page);
    }
    // Copy what is needed: deeper visits may drop the cache.
    std::vector<std::uint32_t> links, recs;
    std::string keys;
    for (int i = 0; i <= cnt; ++i) links.push_back(Child(p, i));
    for (int i = 0; i < cnt; ++i) {
      recs.push_back(RecAt(p, i));
      keys.append(KeyAt(p, i), ks);
    }
    for (int i = 0; i <= cnt; ++i) {
      if (!leaf && !Visit(links[static_cast<std::size_t>(i)], depth + 1, false, w)) return false;
      if (i == cnt) break;
      const char* k = keys.data() + static_cast<std::size_t>(i) * ks;
      std::uint32_t r = recs[static_cast<std::size_t>(i)];
      // Strictly rising: the same key with the same record twice is an error as well.
      if (w.any && CmpEntry(k, r, w.last.data(), w.lastRec) <= 0) return FailPage(kNtxBadOrder, page);
      w.any = true;
      w.last.assign(k, ks);
      w.lastRec = r;
      ++w.entries;
      if (w.recCount > 0) {
        // Each record may occur once and must lie in 1 to recCount; seen has a slot more than
        // that, with slot 0 unused.
        if (r < 1 || r > w.recCount || w.seen[r]) return FailPage(kNtxCountMismatch, page);
        w.seen[r] = true;
      }
    }
    return true;
  }
};

NtxIndex::NtxIndex() : impl_(std::make_unique<Impl>(*this)) {}
NtxIndex::~NtxIndex() { Close(); }

void NtxIndex::Close() {
  if (fd_ >= 0) {
    impl_->lockDepth = 0;
    FlushBeforeClose(fd_);
    ::close(fd_);  // releases the use and access locks of this open
  }
  fd_ = -1;
  // A new Impl drops pages, mapping and header state in one go. References to the old one are
  // dead, so callers must not keep them across Close.
  impl_ = std::make_unique<Impl>(*this);
  expr_ = KeyExpr();
  keyText_.clear();
  keySize_ = keyDec_ = 0;
  unique_ = descend_ = false;
}

bool NtxIndex::Open(const std::string& diskPath, const std::vector<FieldDesc>& fields, NtxMode mode) {
  Close();
  err_ = 0;
  errDetail_.clear();
  path_ = diskPath;
  mode_ = mode;
  Impl& im = *impl_;
  int fd = plat::OpenDiskFile(diskPath, mode == NtxMode::kReadOnly ? O_RDONLY : O_RDWR);
  if (fd < 0) return im.Fail(kNtxOpenRefused, "Ошибка открытия индексного файла"_w);
  fd_ = fd;
  if (!plat::TakeUseLock(fd_, mode == NtxMode::kExclusive)) {
    im.Fail(kNtxOpenRefused, "Индексный файл занят"_w);
    Close();
    return false;
  }
  unsigned char h[kPage];
  std::size_t got = 0;
  bool ok = true;
  // Plain Lock, not BeginRead: SyncHeader compares against sizes that are not known until this
  // header is read.
  if (mode != NtxMode::kExclusive) ok = im.Lock(false);
  if (ok) ok = im.ReadAt(0, h, kPage, &got);
  // After kNtxBusy the lock was not obtained, so there is nothing to release.
  if (mode != NtxMode::kExclusive && err_ != kNtxBusy) plat::UnlockRange(fd_, kNtxAccessLockOffset, 1);
  if (ok) {
    int ks = U16(h + 14), item = U16(h + 12), mx = U16(h + 18), half = U16(h + 20);
    std::uint32_t root = U32(h + 4), fr = U32(h + 8);
    std::size_t el = 0;
    while (el < kExprSize && h[kExprOffset + el] != 0) ++el;
    std::string text(reinterpret_cast<const char*>(h + kExprOffset), el);
    // Later page arithmetic rests on these bounds: an item is the key plus 8 bytes, and mx + 1
    // slots with their offsets must fit a page, as 2 + 51 * 20 = 1022 does for 10-byte keys with
    // 50 entries.
    if (got < static_cast<std::size_t>(kPage) || (U16(h) & 0xFF) != 0x06 || ks < 1 || ks > kNtxMaxKeySize ||
        item != ks + 8 || mx < 2 || 2 + (mx + 1) * (item + 2) > kPage || half < 1 || half > mx || root < kPage ||
        root % kPage != 0 || fr % kPage != 0 || !expr_.Parse(text, fields)) {
      im.Fail(kNtxBadHeader, "Повреждён заголовок индекса"_w);
      ok = false;
    } else {
      im.version = U16(h + 2);
      im.root = root;
      im.freePage = fr;
      im.headKnown = true;
      im.headRoot = root;
      im.headFree = fr;
      im.itemSize = item;
      im.maxItems = mx;
      im.halfItems = half;
      im.minKeys = mx / 2;
      keySize_ = ks;
      keyDec_ = U16(h + 16);
      keyText_ = text;
      unique_ = h[kUniqueOffset] != 0;
      descend_ = h[kDescendOffset] == 1;
      ok = im.UpdateFileEnd();
    }
  }
  if (!ok) {
    std::int32_t e = err_;
    std::string d = errDetail_;
    Close();
    err_ = e;
    errDetail_ = d;
    return false;
  }
  return true;
}

bool NtxIndex::Create(const std::string& diskPath, std::string_view keyText, const std::vector<FieldDesc>& fields,
                      NtxMode mode, bool unique) {
  Close();
  err_ = 0;
  errDetail_.clear();
  path_ = diskPath;
  mode_ = mode;
  Impl* im = impl_.get();
  if (mode == NtxMode::kReadOnly) return im->Fail(kNtxBadArgument, "Индекс открыт только для чтения"_w);
  KeyExpr expr;
  // The text must be shorter than its 256 bytes so that a zero follows it, which is where Open
  // stops reading.
  if (keyText.size() >= kExprSize || !expr.Parse(keyText, fields) || expr.Length() > kNtxMaxKeySize)
    return im->Fail(kNtxBadArgument, "Ошибка в ключевом выражении"_w);
  int fd = plat::OpenDiskFile(diskPath, O_RDWR | O_CREAT);
  if (fd < 0) return im->Fail(kNtxCreateError, "Ошибка создания индексного файла"_w);
  fd_ = fd;
  // Close replaces impl_, so im is dead after this and the caller must return at once.
  auto fail = [&]() {
    std::int32_t e = err_;
    std::string d = errDetail_;
    Close();
    err_ = e;
    errDetail_ = d;
    return false;
  };
  if (!plat::TakeUseLock(fd_, mode == NtxMode::kExclusive)) {
    im->Fail(kNtxOpenRefused, "Индексный файл занят"_w);
    return fail();
  }
  expr_ = std::move(expr);
  keyText_.assign(keyText);
  keySize_ = expr_.Length();
  keyDec_ = expr_.Decimals();
  unique_ = unique;
  descend_ = false;
  im->itemSize = keySize_ + 8;
  im->maxItems = Impl::MaxItemsFor(keySize_);
  im->halfItems = im->maxItems / 2;
  im->minKeys = im->maxItems / 2;
  if (mode != NtxMode::kExclusive) {
    if (!im->Lock(true)) return fail();
    // Set by hand, because BeginWrite would hold the old file's header against the new sizes and
    // refuse. End then releases the lock as usual.
    im->lockDepth = 1;
    im->writeLocked = true;
  }
  // A file being replaced keeps counting its changes, so that other opens
  // of it notice.
  unsigned char old[4] = {0, 0, 0, 0};
  std::size_t got = 0;
  bool ok = im->ReadAt(0, old, sizeof old, &got);
  unsigned char h[kPage] = {};
  Put16(h, kNtxSignature);
  im->version = got == sizeof old ? U16(old + 2) : 0;
  Put16(h + 2, im->version);
  Put32(h + 4, kPage);
  Put16(h + 12, static_cast<std::uint32_t>(im->itemSize));
  Put16(h + 14, static_cast<std::uint32_t>(keySize_));
  Put16(h + 16, static_cast<std::uint32_t>(keyDec_));
  Put16(h + 18, static_cast<std::uint32_t>(im->maxItems));
  Put16(h + 20, static_cast<std::uint32_t>(im->halfItems));
  std::memcpy(h + kExprOffset, keyText_.data(), keyText_.size());
  h[kUniqueOffset] = unique_ ? 1 : 0;
  ok = ok && im->WriteAt(0, h, kPage);
  NtxBulk none(keySize_);
  // With no entries this writes one empty leaf, cuts off what an old file had beyond it, and
  // raises the change count.
  ok = ok && im->BuildAll(none);
  im->End();
  if (!ok) return fail();
  return true;
}

// out must have room for keySize_ bytes.
void NtxIndex::MakeKey(std::string_view record, char* out) const { expr_.Evaluate(record, out, keySize_); }

std::string NtxIndex::MakeKey(std::string_view record) const {
  std::string k(static_cast<std::size_t>(keySize_), ' ');
  expr_.Evaluate(record, k.data(), keySize_);
  return k;
}

// The entries may come in any order. In a unique index just the lowest record of each key is kept.
bool NtxIndex::Build(NtxBulk& entries) {
  err_ = 0;
  if (fd_ < 0) return impl_->Fail(kNtxBadArgument, "Индекс не открыт"_w);
  Impl::Scope s(*impl_, true);
  if (!s.ok) return false;
  return impl_->BuildAll(entries);
}

bool NtxIndex::Insert(std::string_view key, std::uint32_t recno) {
  err_ = 0;
  if (fd_ < 0) return impl_->Fail(kNtxBadArgument, "Индекс не открыт"_w);
  Impl& im = *impl_;
  std::string k = im.Normal(key);
  Impl::Scope s(im, true);
  if (!s.ok) return false;
  // A key that is already there, under whatever record, makes this a success without a change.
  // Reaching the end of the tree without an error means there is none.
  if (unique_) {
    Impl::Path path;
    if (im.DescendLower(k.data(), k.size(), 0, true, path)) {
      const unsigned char* p = im.Get(path.back().page);
      if (!p) return false;
      if (std::memcmp(Impl::KeyAt(p, path.back().idx), k.data(), k.size()) == 0) return true;
    } else if (err_) {
      return false;
    }
  }
  bool ok = im.InsertEntry(k, recno);
  // In exclusive use BeginWrite does not drop the cache, so this is what tells cursors that their
  // paths may be wrong.
  ++im.gen;
  // Even a half-done change is announced, so others drop what they cached.
  bool hdr = im.WriteHeaderState();
  return ok && hdr;
}

bool NtxIndex::Remove(std::string_view key, std::uint32_t recno, bool* found) {
  err_ = 0;
  if (found) *found = false;
  if (fd_ < 0) return impl_->Fail(kNtxBadArgument, "Индекс не открыт"_w);
  Impl& im = *impl_;
  std::string k = im.Normal(key);
  Impl::Scope s(im, true);
  if (!s.ok) return false;
  Impl::Path path;
  // A missing entry is no failure: the result is true and found stays false.
  if (!im.FindPath(k.data(), recno, path)) return err_ == 0;
  if (found) *found = true;
  bool ok = im.RemoveAt(path);
  ++im.gen;
  bool hdr = im.WriteHeaderState();
  return ok && hdr;
}

bool NtxIndex::Replace(std::string_view oldKey, std::string_view newKey, std::uint32_t recno) {
  err_ = 0;
  if (fd_ < 0) return impl_->Fail(kNtxBadArgument, "Индекс не открыт"_w);
  Impl& im = *impl_;
  std::string a = im.Normal(oldKey), b = im.Normal(newKey);
  if (a == b) return true;
  Impl::Scope s(im, true);  // one write lock over both steps
  if (!s.ok) return false;
  // Each step nests in the lock held here, so other stations cannot get in between. If the old key
  // was not there, the new one is inserted all the same.
  return Remove(a, recno) && Insert(b, recno);
}

bool NtxIndex::First(NtxCursor& c) {
  err_ = 0;
  c.Reset();
  if (fd_ < 0) return impl_->Fail(kNtxBadArgument, "Индекс не открыт"_w);
  Impl& im = *impl_;
  return im.Read([&]() -> bool {
    c.Reset();  // a second attempt starts afresh
    Impl::Path& path = c.path_;
    // In an empty tree the settling fails with no error: the result is false, err_ is 0 and the
    // cursor is not valid.
    if (!im.DescendEdge(im.root, true, path) || !im.SettleForward(path)) return false;
    return im.Fill(c);
  });
}

bool NtxIndex::Last(NtxCursor& c) {
  err_ = 0;
  c.Reset();
  if (fd_ < 0) return impl_->Fail(kNtxBadArgument, "Индекс не открыт"_w);
  Impl& im = *impl_;
  return im.Read([&]() -> bool {
    c.Reset();  // a second attempt starts afresh
    Impl::Path& path = c.path_;
    if (!im.DescendEdge(im.root, false, path) || !Impl::SettleBackward(path)) return false;
    return im.Fill(c);
  });
}

// Stands on the first entry whose leading bytes are not below key, so true does not mean that the
// key matches; the caller compares. A short key is not padded and works as a prefix.
bool NtxIndex::Seek(std::string_view key, NtxCursor& c) {
  err_ = 0;
  c.Reset();
  if (fd_ < 0) return impl_->Fail(kNtxBadArgument, "Индекс не открыт"_w);
  Impl& im = *impl_;
  return im.Read([&]() -> bool {
    c.Reset();  // a second attempt starts afresh
    std::string_view k = key.substr(0, static_cast<std::size_t>(keySize_));
    if (!im.DescendLower(k.data(), k.size(), 0, true, c.path_)) return false;
    return im.Fill(c);
  });
}

bool NtxIndex::Find(std::string_view key, std::uint32_t recno, NtxCursor& c) {
  err_ = 0;
  c.Reset();
  if (fd_ < 0) return impl_->Fail(kNtxBadArgument, "Индекс не открыт"_w);
  Impl& im = *impl_;
  std::string k = im.Normal(key);
  return im.Read([&]() -> bool {
    c.Reset();  // a second attempt starts afresh
    if (!im.FindPath(k.data(), recno, c.path_)) return false;
    return im.Fill(c);
  });
}

bool NtxIndex::Next(NtxCursor& c) {
  err_ = 0;
  if (fd_ < 0) return impl_->Fail(kNtxBadArgument, "Индекс не открыт"_w);
  if (!c.valid_) return false;
  Impl& im = *impl_;
  return im.Read([&]() -> bool {
    Impl::Path path;
    // Read has looked at the header by now, so a change by another open has raised gen already and
    // sends the cursor the slower way.
    if (c.stamp_ == im.gen) {
      // At the end the path is used up; the entry itself finds it again.
      if (!im.StepForward(c.path_)) {
        // 0 matches no gen, so the next call goes by key_ and recno_, which still name the last
        // entry. After a restart the second attempt takes the same way.
        c.stamp_ = 0;
        return false;
      }
      return im.Fill(c);
    } else if (im.FindPath(c.key_.data(), c.recno_, path)) {
      if (!im.StepForward(path)) return false;
    } else {
      // The entry left the tree: the first one after it follows.
      if (err_ || !im.DescendLower(c.key_.data(), c.key_.size(), c.recno_, false, path)) return false;
    }
    // The slower way works on a path of its own, so a failure leaves the cursor as it was.
    return im.Fill(c, path);
  });
}

bool NtxIndex::Prev(NtxCursor& c) {
  err_ = 0;
  if (fd_ < 0) return impl_->Fail(kNtxBadArgument, "Индекс не открыт"_w);
  if (!c.valid_) return false;
  Impl& im = *impl_;
  return im.Read([&]() -> bool {
    Impl::Path path;
    if (c.stamp_ == im.gen) {
      if (!im.StepBackward(c.path_)) {
        c.stamp_ = 0;
        return false;
      }
      return im.Fill(c);
    } else if (!im.FindPath(c.key_.data(), c.recno_, path)) {
      if (err_) return false;
      // The entry left the tree: step back from the first one after it.
      if (!im.DescendLower(c.key_.data(), c.key_.size(), c.recno_, false, path)) {
        if (err_) return false;
        path.clear();
        // Nothing follows the lost entry, so the tree's last entry is the one before it.
        if (!im.DescendEdge(im.root, false, path) || !Impl::SettleBackward(path)) return false;
        return im.Fill(c, path);
      }
    }
    // The path stands either on the cursor's own entry or on the first after the lost one; one
    // step back is right for both.
    if (!im.StepBackward(path)) return false;
    return im.Fill(c, path);
  });
}

// With recCount 0 just the tree itself is checked. Otherwise each record may appear once, and an
// index that is not unique must hold them all.
bool NtxIndex::Check(std::uint32_t recCount, NtxCheck* result) {
  err_ = 0;
  if (fd_ < 0) return impl_->Fail(kNtxBadArgument, "Индекс не открыт"_w);
  Impl& im = *impl_;
  return im.Read([&]() -> bool {
    Impl::Walk w;
    w.recCount = recCount;
    if (recCount > 0) w.seen.assign(static_cast<std::size_t>(recCount) + 1, false);
    bool ok = im.Visit(im.root, 0, true, w);
    if (ok && recCount > 0 && !unique_ && w.entries != recCount)
      ok = im.Fail(kNtxCountMismatch, "Число ключей не совпадает с числом записей"_w);
    if (result) {
      result->entries = w.entries;
      // Levels are counted from 0 at the root, so a single leaf gives 1; a walk that ended before
      // any leaf gives 0.
      result->depth = w.leafDepth + 1;
      result->detail = errDetail_;
    }
    return ok;
  });
}

bool NtxIndex::Flush() {
  err_ = 0;
  if (fd_ < 0) return true;
  // The mark is cleared only after success, so a failed flush is tried in full again by the next
  // call.
  if (!(written_ ? FlushNow(fd_) : FlushBeforeClose(fd_))) return impl_->FailIo(errno);
  written_ = false;
  return true;
}

void NtxIndex::FlushSoon() { FlushLater(fd_); }

}  // namespace tbl
