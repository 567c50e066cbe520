/*
 * Keeps one open table together with its memo file and index orders, and moves a current position
 * over it. Open or Adopt comes first; navigation then sets recno_, eof_ and bof_, and reads and
 * writes act on that position. rec_ buffers the record numbered in recAt_, where 0 means none.
 * With an order chosen, key_ and the cursor cur_ tie the position to an index entry, and Refind
 * restores the cursor after a reset. keysDue_ names a blank record whose index keys are still to
 * be inserted, so work that uses the indexes calls SettleKeys first.
 */
#include "tableengine/Area.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/Text.h"
#include "tableengine/Engine.h"
#include "tableengine/Fault.h"
#include "tableengine/FileName.h"
#include "tableengine/Ntx.h"

namespace tbl {

using namespace plat::literals;

// One setting for the whole process, handed out by reference so that callers can change it. The
// heap object is not deleted, so it stays usable while other statics are being destroyed.
bool& HideDeletedSetting() {
  static bool* hide = new bool(true);
  return *hide;
}

// Defined here, where Ntx.h is included, so that destroying the owned index sees its complete
// type.
Order::Order() = default;
Order::Order(Order&&) noexcept = default;
Order& Order::operator=(Order&&) noexcept = default;
Order::~Order() = default;

namespace {

// Gives back Fail's result, so a caller can return it directly. A nonzero err adds the system's
// message on a second line.
bool OpenRefused(std::string_view why, std::string_view file, int err = 0) {
  std::string detail(file);
  if (err) {
    char buf[256];
    detail += "\n";
    // The GNU strerror_r may return a constant string and leave buf untouched, so its return value
    // is used, not buf.
    detail += plat::Utf8ToAnsi(strerror_r(err, buf, sizeof buf));
  }
  return Fail(kErrOpen, why, detail);
}

// Turns the index's error state into a reported fault. Callers rely on a false result: they
// combine it with && ok, or map it to -1 in Seek.
bool NtxFault(const NtxIndex& n, std::string_view file) {
  if (n.Error() < 1000) return false;  // a refused argument: no error for the user
  std::string detail(file);
  if (!n.ErrorDetail().empty()) {
    detail += "\n";
    detail += n.ErrorDetail();
  }
  std::string_view text = n.Error() == kErrBusy  ? "Индексный файл занят"_w
                          : n.Error() == kErrOpen ? "Ошибка открытия индексного файла"_w
                          : IsIndexErrorCode(n.Error()) ? "Индексный файл поврежден"_w
                                                        : "Ошибка индексного файла"_w;
  return Fail(n.Error(), text, detail);
}

NtxMode ModeOf(int mode) {
  return mode == 2 ? NtxMode::kExclusive : mode == 1 ? NtxMode::kReadOnly : NtxMode::kShared;
}

// Whether any byte has its high bit set: the code pages differ only there.
bool AnyHighByte(const char* p, std::size_t n) {
  // Eight bytes are tested at once, the mask picking the top bit of each; memcpy allows an
  // unaligned start. For 13 bytes, one word is tested here and the last five in the loop below.
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ULL) return true;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) & 0x80) return true;
  return false;
}

// Only type C fields are converted; numbers, dates and memo references keep their bytes.
// Conversion is in place, so field lengths and offsets still hold.
void TranslateFields(const std::vector<FieldDesc>& fields, char* rec, bool toAnsi) {
  for (const FieldDesc& f : fields) {
    if (f.type != 'C' || !AnyHighByte(rec + f.offset, static_cast<std::size_t>(f.length))) continue;
    if (toAnsi) plat::OemToAnsiInPlace(rec + f.offset, static_cast<std::size_t>(f.length));
    else plat::AnsiToOemInPlace(rec + f.offset, static_cast<std::size_t>(f.length));
  }
}

}  // namespace

Area::Area() = default;
Area::~Area() { Close(); }

bool Area::Open(std::string_view file, std::string_view alias, int mode) {
  std::string disk;
  if (!plat::MapPath(file, disk)) return OpenRefused("Неверное имя файла"_w, file);
  int flags = mode == 1 ? O_RDONLY : O_RDWR;
  int fd = plat::OpenDiskFile(disk, flags);
  if (fd < 0) return OpenRefused("Ошибка открытия файла"_w, file, errno);
  // The use lock is tested before the header is read. Until Attach receives the descriptor it has
  // to be closed by hand; later failures go through Close.
  if (!plat::TakeUseLock(fd, mode == 2)) {
    ::close(fd);
    return OpenRefused("Файл занят другим пользователем"_w, file);
  }
  if (!Attach(fd, std::string(file), alias, mode)) {
    Close();
    return false;
  }
  // -1 makes OpenMemo find and open the memo file itself.
  if (dbf_.HasMemoVersion() && !OpenMemo(false, -1)) {
    Close();
    return false;
  }
  return GoTop() || (Close(), false);
}

// Takes descriptors that are already open and treats the table as exclusive (mode 2). A negative
// memoFd means there is no memo file; if the table cannot be attached, memoFd is closed here
// because dbt_ has not received it yet.
bool Area::Adopt(int fd, int memoFd, const std::string& file, std::string_view alias, bool tr) {
  if (!Attach(fd, file, alias, 2)) {
    if (memoFd >= 0) ::close(memoFd);
    Close();
    return false;
  }
  translate = tr;
  dbf_.MarkWritten();  // a new table: its header is made durable by the first flush
  if (memoFd >= 0 && !OpenMemo(false, memoFd)) {
    Close();
    return false;
  }
  if (memoFd >= 0) dbt_.MarkWritten();
  return GoTop();
}

bool Area::Attach(int fd, const std::string& file, std::string_view alias, int mode) {
  mode_ = mode;
  file_ = file;
  alias_ = plat::UpperAnsi(alias);
  recAt_ = 0;
  if (!dbf_.Attach(fd, file_)) return false;
  // The record length comes from the header, so this has to follow dbf_.Attach.
  rec_.assign(static_cast<std::size_t>(dbf_.RecordLength()), ' ');
  // Read caching is on only in exclusive use, where no other station can change the file behind
  // it.
  dbf_.SetReadCache(mode == 2);
  locks_.Attach(fd);
  return true;
}

// The memo file takes the table's name with the extension changed. A descriptor passed in is used
// as it is; otherwise the file is opened read-only or read-write to match the table.
bool Area::OpenMemo(bool, int memoFd) {
  std::string name = WithExtension(file_, ExtensionLike(file_, "DBT"));
  int fd = memoFd;
  if (fd < 0) {
    std::string disk;
    if (!plat::MapPath(name, disk)) return OpenRefused("Неверное имя файла"_w, name);
    fd = plat::OpenDiskFile(disk, mode_ == 1 ? O_RDONLY : O_RDWR);
    if (fd < 0) return OpenRefused("Ошибка открытия файла примечаний"_w, name, errno);
  }
  return dbt_.Attach(fd, name, mode_ != 2);
}

// Without an open table this returns at once, so the destructor can call it unconditionally. Due
// keys go in first, while table and indexes are still open, and the use lock is released before
// its descriptor is closed.
void Area::Close() {
  if (dbf_.Fd() < 0) return;
  SettleKeys();
  locks_.Unlock(0);
  for (Order& o : orders_)
    if (o.ntx) o.ntx->Flush();
  if (mode_ != 1) {
    dbf_.Flush();
    dbt_.Flush();
  }
  orders_.clear();
  order_ = 0;
  dbt_.CloseFile();
  plat::ReleaseUseLock(dbf_.Fd());
  dbf_.CloseFile();
}

// Ignores case and blanks around the requested name; the first match wins. The pointer leads into
// the table's own field list, so do not keep it across a new Attach.
const FieldDesc* Area::FindField(std::string_view name) const {
  for (const FieldDesc& f : dbf_.Fields())
    if (plat::EqualNoCaseAnsi(f.name, plat::Trim(name))) return &f;
  return nullptr;
}

// In shared use the count is read again, since other stations may append; in exclusive use the
// known count is enough.
std::uint32_t Area::Count() {
  if (Shared()) dbf_.RefreshCount();
  return dbf_.Count();
}

void Area::SetEof() {
  // The end stands after the last record as it is now.
  if (Shared()) dbf_.RefreshCount();
  // With 10 records the end is position 11. In an index order the key becomes blanks of full key
  // size, the same as CurrentKey gives at the end.
  recno_ = dbf_.Count() + 1;
  eof_ = true;
  key_.clear();
  if (order_ > 0) key_.assign(static_cast<std::size_t>(orders_[order_ - 1].ntx->KeySize()), ' ');
}

// Reads into the caller's buffer and leaves rec_ and recAt_ alone, so the buffered record is not
// disturbed.
bool Area::ReadRaw(std::uint32_t recno, std::vector<char>& rec) {
  rec.resize(static_cast<std::size_t>(dbf_.RecordLength()));
  return dbf_.ReadRecord(recno, rec.data());
}

// Inserts the keys owed for a record appended blank, built from the record as the table now holds
// it. A failing index does not stop the others from getting their key, but the result is false.
bool Area::SettleKeys() {
  if (keysDue_ == 0) return true;
  const std::uint32_t recno = keysDue_;
  // Cleared before the work, so a failed attempt is reported once and not repeated by the next
  // call.
  keysDue_ = 0;
  std::vector<char>& rec = oldRec_;
  if (!ReadRaw(recno, rec)) return false;
  bool ok = true;
  for (Order& o : orders_) {
    KeyOf(o, rec.data(), newKey_);
    if (!o.ntx->Insert(newKey_, recno)) ok = NtxFault(*o.ntx, o.file) && ok;
  }
  return ok;
}

bool Area::KeyOf(const Order& o, const char* rec, std::string& key) {
  // MakeKey writes through the raw pointer, so the string must have the full key size beforehand.
  key.resize(static_cast<std::size_t>(o.ntx->KeySize()));
  o.ntx->MakeKey(std::string_view(rec, static_cast<std::size_t>(dbf_.RecordLength())), key.data());
  return true;
}

// Reads a record into rec_ unless it is there already. Callers that need the current contents set
// recAt_ to 0 first.
bool Area::Load(std::uint32_t recno) {
  if (recAt_ == recno) return true;
  // A failed read may leave rec_ half changed; 0 matches no record number, so such contents are
  // not taken for a record.
  recAt_ = 0;
  // Another station may have appended the record since the count was read.
  if (recno > dbf_.Count() && Shared() && !dbf_.RefreshCount()) return false;
  if (!dbf_.ReadRecord(recno, rec_.data())) return false;
  recAt_ = recno;
  return true;
}

// In natural order this only sets the position and leaves the reading to later. In an index order
// the record is needed now, because key_ must hold its key for Refind.
bool Area::LandOn(std::uint32_t recno) {
  recno_ = recno;
  eof_ = false;
  if (order_ > 0) {
    if (!Load(recno)) return false;
    KeyOf(orders_[order_ - 1], rec_.data(), key_);
  }
  return true;
}

// The return value tells whether the record could be read; the answer itself is in hidden. When
// deleted records are shown, nothing is read.
bool Area::Hidden(std::uint32_t recno, bool& hidden) {
  hidden = false;
  if (!HideDeletedSetting()) return true;
  // The whole record: the move that follows lands on it without a read.
  if (!Load(recno)) return false;
  hidden = rec_[0] == '*';
  return true;
}

bool Area::ReadRecord(char* buf) {
  const std::size_t n = static_cast<std::size_t>(dbf_.RecordLength());
  // At the end, or past the last known record, the caller gets a blank record and success.
  if (eof_ || recno_ > dbf_.Count()) {
    std::memset(buf, ' ', n);
    return true;
  }
  if (!Load(recno_)) return false;
  std::memcpy(buf, rec_.data(), n);
  // The copy is converted, not rec_: index keys are built from rec_ and need the table's own code
  // page.
  if (translate) TranslateFields(dbf_.Fields(), buf, true);
  return true;
}

// taken tells the caller whether to release the lock afterwards. A record lock held before the
// call is left in place, and exclusive use takes none.
bool Area::LockForWrite(std::uint32_t recno, bool& taken) {
  taken = false;
  if (!Shared() || locks_.HoldsRecord(recno)) return true;
  if (!locks_.LockRecord(recno)) return Fail(kErrBusy, "Запись занята другим пользователем"_w, file_);
  taken = true;
  return true;
}

bool Area::WriteRecord(const char* buf) {
  if (ReadOnly() || eof_) return false;
  const std::size_t n = static_cast<std::size_t>(dbf_.RecordLength());
  std::vector<char>& rec = newRec_;
  rec.assign(buf, buf + n);
  if (translate) TranslateFields(dbf_.Fields(), rec.data(), false);
  // Keys due for another record are settled first. Those due for this one wait, so that its real
  // key is inserted directly instead of a blank key that would be replaced at once.
  if (keysDue_ != recno_ && !SettleKeys()) return false;
  bool taken = false;
  if (!LockForWrite(recno_, taken)) return false;
  recAt_ = 0;
  // The old keys come from the record as it stands on disk now; a record
  // whose keys are still due has none in the indexes.
  const bool fresh = keysDue_ != 0;
  std::vector<char>& old = oldRec_;
  // Read under the lock, so another station's change cannot slip in between finding the old key
  // and replacing it.
  bool ok = fresh || orders_.empty() || ReadRaw(recno_, old);
  if (ok) ok = dbf_.WriteRecord(recno_, rec.data());
  // Cleared only after the write succeeded; if it failed, the blank record still owes its keys.
  if (ok && fresh) keysDue_ = 0;
  for (std::size_t i = 0; ok && i < orders_.size(); ++i) {
    KeyOf(orders_[i], rec.data(), newKey_);
    if (fresh) {
      if (!orders_[i].ntx->Insert(newKey_, recno_)) ok = NtxFault(*orders_[i].ntx, orders_[i].file);
    } else {
      KeyOf(orders_[i], old.data(), oldKey_);
      // An index whose key did not change is left alone: editing an address does not touch an
      // index on the name.
      if (newKey_ != oldKey_ && !orders_[i].ntx->Replace(oldKey_, newKey_, recno_))
        ok = NtxFault(*orders_[i].ntx, orders_[i].file);
    }
    // The current entry may have moved. key_ follows it and the cursor is dropped, so the next
    // Skip finds the entry again by key and record number.
    if (static_cast<int>(i) + 1 == order_) {
      key_ = newKey_;
      cur_.Reset();
    }
  }
  if (taken) locks_.Unlock(recno_);
  return ok;
}

// Writes just the mark in the record's first byte. The index entries stay, and navigation passes
// over the record through Hidden.
bool Area::SetDeleted(bool deleted) {
  if (ReadOnly() || eof_) return false;
  bool taken = false;
  if (!LockForWrite(recno_, taken)) return false;
  char mark = deleted ? '*' : ' ';
  recAt_ = 0;
  bool ok = dbf_.WritePart(recno_, 0, &mark, 1);
  if (taken) locks_.Unlock(recno_);
  return ok;
}

bool Area::Append(const char* buf, bool keepLock) {
  // Settling first means one record at most owes keys, which is why the single number in keysDue_
  // is enough.
  if (ReadOnly() || !SettleKeys()) return false;
  const bool shared = Shared();
  if (shared && !locks_.TakeHeaderLock())
    return Fail(kErrBusy, "Заголовок файла занят другим пользователем"_w, file_);
  // The count is read under the header lock, so two stations cannot pick the same number: with 41
  // records this one takes 42.
  bool ok = !shared || dbf_.RefreshCount();
  std::uint32_t recno = dbf_.Count() + 1;
  bool byte = false;
  if (ok && shared) {
    byte = locks_.TakeAppendByte(recno);
    if (!byte) ok = Fail(kErrBusy, "Файл заблокирован другим пользователем"_w, file_);
  }
  std::vector<char>& rec = newRec_;
  if (buf) {
    rec.assign(buf, buf + dbf_.RecordLength());
    if (translate) TranslateFields(dbf_.Fields(), rec.data(), false);
  } else {
    rec.assign(static_cast<std::size_t>(dbf_.RecordLength()), ' ');
  }
  recAt_ = 0;
  if (ok) ok = dbf_.AppendRecord(rec.data());
  // With keepLock the append byte stays held after success and serves as the lock on the new
  // record, while the header lock is given up.
  const bool kept = byte && ok && keepLock;
  if (kept) locks_.KeepAppendByte(recno);
  if (byte && !kept) locks_.EndAppend(recno);
  else if (shared) locks_.ReleaseHeaderLock();
  if (!ok) return false;
  // The new key enters every index at once; a blank record's in exclusive
  // use, with its first write or before the indexes are next used.
  if (!shared && !buf && !orders_.empty()) keysDue_ = recno;
  else
    for (Order& o : orders_) {
      // A failing index does not end the loop, so the other indexes still receive the key.
      KeyOf(o, rec.data(), newKey_);
      if (!o.ntx->Insert(newKey_, recno)) ok = NtxFault(*o.ntx, o.file) && ok;
    }
  if (kept && !ok) locks_.Unlock(recno);  // the caller hears of no append to commit
  bof_ = false;
  cur_.Reset();
  // The buffer takes the record just written, so LandOn needs no read. The position moves even
  // when an index insertion failed, because the record itself is in the table by then.
  rec_ = rec;
  recAt_ = recno;
  LandOn(recno);
  return ok;
}

bool Area::Commit(bool flushNow) {
  if (ReadOnly()) return true;
  // The result is kept because FlushAll settles again, finds nothing due and would return true
  // even after a failure here.
  const bool settled = SettleKeys();
  if (!flushNow) {
    // Every write is in the kernel once the held records are: durable
    // within about a second.
    const bool ok = dbf_.FlushSoon() && settled;
    if (dbt_.IsOpen()) dbt_.FlushSoon();
    for (Order& o : orders_) o.ntx->FlushSoon();
    return ok;
  }
  return FlushAll() && settled;
}

// The call stands to the left of && ok in these steps, so a failure does not keep the later files
// from being flushed.
bool Area::FlushAll() {
  bool ok = SettleKeys();
  ok = dbf_.Flush() && ok;
  if (dbt_.IsOpen()) ok = dbt_.Flush() && ok;
  for (Order& o : orders_)
    if (!o.ntx->Flush()) ok = NtxFault(*o.ntx, o.file) && ok;
  return ok;
}

// ---- Navigation -----------------------------------------------------------

bool Area::GoTo(std::uint32_t n) {
  // A record is reached by number even if it is deleted; Hidden is not asked.
  if (!SettleKeys()) return false;
  recAt_ = 0;
  // The count is read again only when n lies past the known records.
  std::uint32_t count = n > dbf_.Count() ? Count() : dbf_.Count();
  bof_ = false;
  cur_.Reset();
  // With 10 records, 11 goes to the end and succeeds; 0 and 12 go to the end too but return false.
  if (n < 1 || n > count) {
    SetEof();
    return n == count + 1;
  }
  return LandOn(n);
}

bool Area::GoTop() { return GoEdge(true); }

bool Area::GoBottom() { return GoEdge(false); }

// The first (top) or last visible record in the current order; an empty or
// all-hidden table stands at the end with BOF set.
bool Area::GoEdge(bool top) {
  if (!SettleKeys()) return false;
  recAt_ = 0;
  const std::uint32_t count = Count();
  bof_ = false;
  cur_.Reset();
  if (order_ > 0) return OrderEdge(top);
  // Walks inward from the chosen edge: with 5 records the top tries 1, 2, 3 and the bottom 5, 4,
  // 3, until one is visible.
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t r = top ? i + 1 : count - i;
    bool hidden;
    if (!Hidden(r, hidden)) return false;
    if (!hidden) return LandOn(r);
  }
  SetEof();
  bof_ = true;
  return true;
}

bool Area::Skip(long n) {
  if (!SettleKeys()) return false;
  recAt_ = 0;
  // Skip(0) does not move, but goes to the end if the current record no longer exists.
  if (n == 0) {
    if (!eof_ && recno_ > Count()) SetEof();
    return true;
  }
  if (order_ > 0) return OrderSkip(n);
  std::uint32_t count = dbf_.Count();
  bof_ = false;
  if (n > 0) {
    if (eof_) return true;
    std::uint32_t r = recno_;
    // Counts visible records only. With records 3 and 4 of 6 deleted, Skip(2) from record 2 passes
    // to 5 and then lands on 6.
    for (long i = 0; i < n; ++i) {
      for (;;) {
        ++r;
        // The count is read again only when the known records run out.
        if (r > count) count = Count();
        if (r > count) {
          SetEof();
          return true;
        }
        bool hidden;
        if (!Hidden(r, hidden)) return false;
        if (!hidden) break;
      }
    }
    return LandOn(r);
  }
  if (eof_) count = Count();
  // From the end, counting starts one past the last record, so Skip(-1) lands on the last visible
  // one.
  std::uint32_t r = eof_ ? count + 1 : recno_;
  std::uint32_t landed = r;
  for (long i = 0; i > n; --i) {
    std::uint32_t q = r;
    bool found = false;
    while (q > 1) {
      --q;
      bool hidden;
      if (!Hidden(q, hidden)) return false;
      if (!hidden) {
        found = true;
        break;
      }
    }
    if (!found) {
      // Before the first record: stand on the first one with the flag set.
      if (!GoTop()) return false;
      // Set after GoTop, which clears the flag.
      bof_ = true;
      return true;
    }
    r = landed = q;
  }
  return LandOn(landed);
}

// The first (top) or last visible entry of the current order.
bool Area::OrderEdge(bool top) {
  Order& o = orders_[order_ - 1];
  bool at = top ? o.ntx->First(cur_) : o.ntx->Last(cur_);
  for (;;) {
    // The index returns false both on failure and when entries run out; Error() tells the two
    // apart.
    if (!at) {
      if (o.ntx->Error()) return NtxFault(*o.ntx, o.file);
      cur_.Reset();
      SetEof();
      bof_ = true;
      return true;
    }
    bool hidden;
    if (!Hidden(cur_.RecNo(), hidden)) return false;
    if (!hidden) break;
    // Hidden entries are passed inward from the edge.
    at = top ? o.ntx->Next(cur_) : o.ntx->Prev(cur_);
  }
  recno_ = cur_.RecNo();
  key_.assign(cur_.Key());
  eof_ = false;
  return true;
}

// Puts the cursor back at the current position. True covers three outcomes: on the record's own
// entry, on the entry that follows its former place, or an invalid cursor when nothing follows.
// Callers therefore check Valid() and RecNo().
bool Area::Refind(Order& o) {
  if (cur_.Valid() && cur_.RecNo() == recno_) return true;
  if (o.ntx->Find(key_, recno_, cur_)) return true;
  if (o.ntx->Error()) return NtxFault(*o.ntx, o.file);
  // The entry is gone (another station changed the key): go on from the
  // first entry at or after where it stood.
  if (o.ntx->Seek(key_, cur_)) return true;
  if (o.ntx->Error()) return NtxFault(*o.ntx, o.file);
  cur_.Reset();
  return true;
}

bool Area::OrderSkip(long n) {
  Order& o = orders_[order_ - 1];
  bof_ = false;
  if (n > 0) {
    if (eof_) return true;
    if (!Refind(o)) return false;
    if (!cur_.Valid()) {
      SetEof();
      return true;
    }
    // If the record's entry is gone, the cursor already stands on its successor, which counts as
    // the first step. With keys A, B, C and B removed, Skip(1) from B stays on C instead of
    // running past it.
    bool stepFirst = cur_.RecNo() == recno_;
    for (long i = 0; i < n; ++i) {
      for (;;) {
        if (stepFirst && !o.ntx->Next(cur_)) {
          if (o.ntx->Error()) return NtxFault(*o.ntx, o.file);
          cur_.Reset();
          SetEof();
          return true;
        }
        stepFirst = true;
        bool hidden;
        if (!Hidden(cur_.RecNo(), hidden)) return false;
        if (!hidden) break;
      }
    }
  } else {
    if (eof_) {
      if (!o.ntx->Last(cur_)) {
        if (o.ntx->Error()) return NtxFault(*o.ntx, o.file);
        // An index without entries: GoTop goes to the end, and the assignment sets the flag and
        // makes the result true.
        return GoTop() && (bof_ = true);
      }
      bool hidden;
      if (!Hidden(cur_.RecNo(), hidden)) return false;
      // Moving from the end to a visible last entry is already one step back, so Skip(-1) has
      // nothing left to do. A hidden last entry does not count.
      if (!hidden) ++n;
    } else {
      if (!Refind(o)) return false;
      if (!cur_.Valid() && !o.ntx->Last(cur_)) {
        if (o.ntx->Error()) return NtxFault(*o.ntx, o.file);
        return GoTop() && (bof_ = true);
      }
    }
    for (long i = 0; i > n; --i) {
      for (;;) {
        if (!o.ntx->Prev(cur_)) {
          if (o.ntx->Error()) return NtxFault(*o.ntx, o.file);
          if (!GoTop()) return false;
          bof_ = true;
          return true;
        }
        bool hidden;
        if (!Hidden(cur_.RecNo(), hidden)) return false;
        if (!hidden) break;
      }
    }
  }
  recno_ = cur_.RecNo();
  key_.assign(cur_.Key());
  eof_ = false;
  return true;
}

// ---- Orders ---------------------------------------------------------------

int Area::Seek(std::string_view keyIn, int mode) {
  // The result is 1 for a match, 0 for none and -1 for a failure.
  if (!SettleKeys()) return -1;
  bof_ = false;
  cur_.Reset();
  recAt_ = 0;
  if (order_ == 0) {
    SetEof();
    return 0;
  }
  Order& o = orders_[order_ - 1];
  const std::size_t size = static_cast<std::size_t>(o.ntx->KeySize());
  std::string& key = seekKey_;
  key.assign(keyIn.substr(0, std::min(keyIn.size(), size)));
  // The keys in the index are in the table's code page, so the search key must be too.
  if (translate) plat::AnsiToOemInPlace(key.data(), key.size());
  // Padding to full size rules out longer keys: in a five-byte key, AB with three blanks does not
  // match ABC.
  if (mode == kSeekExact) key.resize(size, ' ');
  auto matches = [&](std::string_view k) { return k.substr(0, key.size()) == key; };
  // An empty search key matches every entry, so the search starts at the first one.
  bool ok = key.empty() ? o.ntx->First(cur_) : o.ntx->Seek(key, cur_);
  if (!ok) {
    if (o.ntx->Error()) return NtxFault(*o.ntx, o.file) ? 0 : -1;
    SetEof();
    return 0;
  }
  for (;;) {
    // Tested again after each hidden entry, so a search that is not soft ends as soon as the keys
    // stop matching.
    if (mode != kSeekSoft && !matches(cur_.Key())) {
      cur_.Reset();
      SetEof();
      return 0;
    }
    bool hidden;
    if (!Hidden(cur_.RecNo(), hidden)) return -1;
    if (!hidden) break;
    if (!o.ntx->Next(cur_)) {
      if (o.ntx->Error()) return NtxFault(*o.ntx, o.file) ? 0 : -1;
      cur_.Reset();
      SetEof();
      return 0;
    }
  }
  recno_ = cur_.RecNo();
  key_.assign(cur_.Key());
  eof_ = false;
  // A soft search can land on a larger key. With ADAM and BORIS, seeking AZ stands on BORIS and
  // returns 0, while seeking B returns 1.
  return matches(key_) ? 1 : 0;
}

std::string Area::CurrentKey() {
  if (order_ == 0) return std::string();
  Order& o = orders_[order_ - 1];
  if (eof_) return std::string(static_cast<std::size_t>(o.ntx->KeySize()), ' ');
  // The key is rebuilt from the record instead of being taken from key_, and stays in the table's
  // code page.
  if (!Load(recno_)) return std::string();
  std::string k;
  KeyOf(o, rec_.data(), k);
  return k;
}

bool Area::SetOrder(int n) {
  // 0 is natural record order; 1 is the first open index.
  if (n < 0 || n > static_cast<int>(orders_.size())) return false;
  order_ = n;
  cur_.Reset();
  // The record stays the same. Its key in the new order is computed so that a later Skip can find
  // its entry there; at the end, key_ becomes blanks of the new size.
  if (!eof_ && n > 0) {
    if (!Load(recno_)) return false;
    KeyOf(orders_[n - 1], rec_.data(), key_);
  } else if (eof_) {
    SetEof();
  }
  return true;
}

std::string Area::OrderKeyExpression() const {
  if (order_ == 0) return std::string();
  return orders_[order_ - 1].ntx->KeyText();
}

bool Area::OpenIndex(std::string_view fileIn) {
  std::string file = DefaultExtension(fileIn, ExtensionLike(file_, "NTX"));
  std::string disk;
  if (!plat::MapPath(file, disk)) return OpenRefused("Неверное имя файла"_w, file);
  // SettleKeys inserts into the indexes in orders_, so it has to run before this one joins them.
  if (!SettleKeys()) return false;
  Order o;
  o.file = file;
  o.ntx = std::make_unique<NtxIndex>();
  if (!o.ntx->Open(disk, dbf_.Fields(), ModeOf(mode_))) return NtxFault(*o.ntx, file);
  // Added only once it has opened; a failure leaves the list and the current order as they were.
  orders_.push_back(std::move(o));
  return SetOrder(static_cast<int>(orders_.size()));
}

void Area::CloseIndexes() {
  // Must come before clear(), as due keys can only go into indexes that are still open.
  SettleKeys();
  for (Order& o : orders_)
    if (mode_ != 1) o.ntx->Flush();
  orders_.clear();
  order_ = 0;
  cur_.Reset();
  key_.clear();
}

bool Area::BuildOrder(Order& o) {
  // Uses the known count, so in shared use callers take the file lock and call Count() first.
  std::uint32_t count = dbf_.Count();
  NtxBulk bulk(o.ntx->KeySize());
  bulk.Reserve(count);
  // The records in large reads, straight from the file.
  const std::size_t len = static_cast<std::size_t>(dbf_.RecordLength());
  // About 256 KB per read: records of 100 bytes come 2621 at a time. A longer record than that
  // still gives 1.
  const std::uint32_t per = static_cast<std::uint32_t>(std::max<std::size_t>(1, (256u << 10) / len));
  std::vector<char> block(per * len);
  for (std::uint32_t r = 1; r <= count; r += per) {
    // The last block is shorter: with 6000 records and 2621 per read, the third starts at 5243 and
    // holds 758.
    const std::uint32_t n = std::min(per, count - r + 1);
    if (!dbf_.ReadRecords(r, n, block.data())) return false;
    // The key is written straight into the slot that Add returns. Deleted records are indexed too;
    // hiding them is left to navigation.
    for (std::uint32_t i = 0; i < n; ++i) o.ntx->MakeKey(std::string_view(block.data() + i * len, len), bulk.Add(r + i));
  }
  if (!o.ntx->Build(bulk)) return NtxFault(*o.ntx, o.file);
  return true;
}

bool Area::CreateIndex(std::string_view fileIn, std::string_view keyText) {
  if (ReadOnly()) return false;
  std::string file = DefaultExtension(fileIn, ExtensionLike(file_, "NTX"));
  std::string disk;
  if (!plat::MapPath(file, disk)) return OpenRefused("Неверное имя файла"_w, file);
  std::string key = translate ? plat::AnsiToOem(keyText) : std::string(keyText);
  if (!SettleKeys()) return false;
  Order o;
  o.file = file;
  o.ntx = std::make_unique<NtxIndex>();
  if (!o.ntx->Create(disk, key, dbf_.Fields(), ModeOf(mode_))) return NtxFault(*o.ntx, file);
  // Locks only if the file lock is not held yet, so a lock the user took earlier survives this
  // call.
  bool fileLock = Shared() && !locks_.HoldsFile();
  if (fileLock && !locks_.LockFile()) return Fail(kErrBusy, "Файл занят другим пользователем"_w, file_);
  // Counted under the lock, so a record appended just before it is indexed as well.
  Count();
  bool ok = BuildOrder(o) && (o.ntx->Flush() || NtxFault(*o.ntx, o.file));
  if (fileLock) locks_.Unlock(0);
  if (!ok) return false;
  orders_.push_back(std::move(o));
  if (!SetOrder(static_cast<int>(orders_.size()))) return false;
  // At the end the position goes to the first entry; otherwise it stays on its record.
  return eof_ ? GoTop() : true;
}

bool Area::RebuildAll() {
  // A due key inserted after the rebuild would enter the same record twice.
  keysDue_ = 0;  // every record's keys are read afresh
  for (Order& o : orders_)
    if (!BuildOrder(o)) return false;
  cur_.Reset();
  return FlushAll();
}

bool Area::Reindex() {
  if (ReadOnly()) return false;
  // Shared: the file lock keeps other stations from appending or writing
  // while the keys are read.
  bool fileLock = Shared() && !locks_.HoldsFile();
  if (fileLock && !locks_.LockFile()) return Fail(kErrBusy, "Файл занят другим пользователем"_w, file_);
  // The count must be taken after the lock, when no other station can append.
  Count();
  bool ok = RebuildAll();
  if (fileLock) locks_.Unlock(0);
  if (!ok) return false;
  return GoTop();
}

bool Area::ExclusiveNeeded(std::string_view what) {
  std::string text(what);
  text += ": "_w;
  text += "нужен монопольный доступ"_w;
  return Fail(kErrBusy, text, file_);
}

bool Area::Pack() {
  if (ReadOnly()) return false;
  if (Shared()) return ExclusiveNeeded("Упаковка"_w);
  // The copy starts from the file itself, so pending writes have to reach it first.
  if (!SettleKeys() || !dbf_.WritePending()) return false;
  std::string disk = plat::DiskPath(file_);
  if (disk.empty()) return OpenRefused("Неверное имя файла"_w, file_);
  // Created beside the table, because rename can replace a file only within one file system. Until
  // then the table is untouched, and abandon just removes the copy.
  std::string tmpl = disk + ".XXXXXX";
  int nfd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (nfd < 0) return FailIo("Ошибка создания файла"_w, file_, errno);
  auto abandon = [&](bool result) {
    ::close(nfd);
    ::unlink(tmpl.c_str());
    return result;
  };
  struct stat st{};
  // mkostemp creates a file open to its owner only, so the table's permission bits are copied
  // over.
  if (::fstat(dbf_.Fd(), &st) == 0) ::fchmod(nfd, st.st_mode & 07777);
  // Locked before it takes the table's name, so no other station can start using it in between.
  if (!plat::TakeUseLock(nfd, true)) return abandon(Fail(kErrBusy, "Файл занят"_w, file_));
  // Header as it is, then the surviving records in large writes.
  const std::uint32_t hdr = dbf_.HeaderLength();
  std::vector<char> out(hdr);
  if (::pread(dbf_.Fd(), out.data(), hdr, 0) != static_cast<ssize_t>(hdr))
    return abandon(FailIo("Ошибка чтения"_w, file_, errno ? errno : EIO));
  const std::size_t len = static_cast<std::size_t>(dbf_.RecordLength());
  std::vector<char> rec(len);
  std::uint32_t kept = 0;
  std::uint64_t pos = 0;
  // pwrite may write less than asked, so the rest is repeated, as is a call interrupted by a
  // signal. pos moves on only after the whole buffer is out.
  auto flush = [&]() {
    if (out.empty()) return true;
    std::size_t done = 0;
    while (done < out.size()) {
      ssize_t w = ::pwrite(nfd, out.data() + done, out.size() - done, static_cast<off_t>(pos + done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return FailIo("Ошибка записи"_w, file_, w < 0 ? errno : EIO);
      done += static_cast<std::size_t>(w);
    }
    pos += out.size();
    out.clear();
    return true;
  };
  for (std::uint32_t r = 1; r <= dbf_.Count(); ++r) {
    if (!dbf_.ReadRecord(r, rec.data())) return abandon(false);
    if (rec[0] == '*') continue;
    out.insert(out.end(), rec.begin(), rec.end());
    ++kept;
    if (out.size() >= (1u << 20) && !flush()) return abandon(false);
  }
  // The end-of-file byte that closes a DBF file.
  out.push_back(0x1A);
  if (!flush()) return abandon(false);
  unsigned char c[4];
  // The record count sits in the header from byte 4, lowest byte first: 300 becomes 2C 01 00 00.
  for (int i = 0; i < 4; ++i) c[i] = static_cast<unsigned char>(kept >> (8 * i));
  if (::pwrite(nfd, c, 4, 4) != 4) return abandon(FailIo("Ошибка записи"_w, file_, errno));
  // The data reaches the disk before the rename, so a crash cannot leave the table's name on an
  // unfinished copy.
  if (::fdatasync(nfd) != 0) return abandon(FailIo("Ошибка записи"_w, file_, errno));
  if (::rename(tmpl.c_str(), disk.c_str()) != 0) return abandon(FailIo("Ошибка записи"_w, file_, errno));
  // Go on with the new file; the old descriptor (and its use lock) goes.
  plat::ReleaseUseLock(dbf_.Fd());
  recAt_ = 0;
  if (!dbf_.Attach(nfd, file_)) return false;
  dbf_.SetReadCache(true);
  locks_.Attach(nfd);
  // Record numbers have shifted: with record 2 gone, record 3 is now 2, so old index entries point
  // to the wrong records.
  if (!RebuildAll()) return false;
  return GoTop();
}

bool Area::Zap() {
  if (ReadOnly()) return false;
  if (Shared()) return ExclusiveNeeded("Очистка"_w);
  if (!SettleKeys()) return false;
  recAt_ = 0;
  if (!dbf_.Truncate(0)) return false;
  // No record is left to refer to a memo, so the memo file is emptied as well.
  if (dbt_.IsOpen() && !dbt_.Reset()) return false;
  // With no records this leaves the indexes empty, and GoTop then stands at the end with BOF set.
  if (!RebuildAll()) return false;
  return GoTop();
}

// ---- Locks ----------------------------------------------------------------

// A lock is taken to change records: what follows reads them fresh.
bool Area::LockRecord(std::uint32_t n) {
  // Exclusive use needs no lock, so the call only puts due keys and pending writes through.
  if (!Shared()) return SettleKeys() && dbf_.WritePending();
  if (ReadOnly()) return false;
  recAt_ = 0;
  return locks_.LockRecord(n);
}

bool Area::LockFile() {
  if (!Shared()) return SettleKeys() && dbf_.WritePending();
  if (ReadOnly()) return false;
  recAt_ = 0;
  return locks_.LockFile();
}

void Area::Unlock(std::uint32_t n) { locks_.Unlock(n); }

// ---- Memos ----------------------------------------------------------------

bool Area::MemoRead(std::string_view field, std::string& text, bool& found) {
  found = false;
  text.clear();
  const FieldDesc* f = FindField(field);
  // No such memo, or no record to read it from, is not a failure: the result is true with found
  // left false.
  if (!f || f->type != 'M' || !dbt_.IsOpen() || eof_ || recno_ > dbf_.Count()) return true;
  if (!Load(recno_)) return false;
  std::string_view ref = plat::Trim(std::string_view(rec_.data() + f->offset, static_cast<std::size_t>(f->length)));
  if (ref.empty()) return true;
  std::uint64_t block = 0;
  for (char c : ref) {
    // The limit is tested before the next digit, so the 64-bit value cannot overflow. The check
    // after the loop catches the last digit: 4294967296 passes here and is refused there.
    if (c < '0' || c > '9' || block > 0xFFFFFFFFu)
      return Fail(kErrDamagedTable, "Неверная ссылка на примечание"_w, file_);
    block = block * 10 + static_cast<unsigned>(c - '0');
  }
  if (block > 0xFFFFFFFFu) return Fail(kErrDamagedTable, "Неверная ссылка на примечание"_w, file_);
  if (!dbt_.Read(static_cast<std::uint32_t>(block), text)) return false;
  if (translate) plat::OemToAnsiInPlace(text.data(), text.size());
  found = true;
  return true;
}

int Area::MemoWrite(std::string_view field, std::string_view textIn) {
  const FieldDesc* f = FindField(field);
  // Returns 1 when written, 0 when refused and -1 on failure. The field needs ten bytes, the width
  // of the largest 32-bit block number.
  if (!f || f->type != 'M' || f->length < 10 || !dbt_.IsOpen() || ReadOnly() || eof_) return 0;
  std::string text = translate ? plat::AnsiToOem(textIn) : std::string(textIn);
  if (!DbtFile::Storable(text)) return 0;
  bool taken = false;
  if (!LockForWrite(recno_, taken)) return -1;
  // An empty text leaves the reference blank, which MemoRead takes as no memo.
  std::string ref(static_cast<std::size_t>(f->length), ' ');
  bool ok = true;
  if (!text.empty()) {
    std::uint32_t block = 0;
    // The text is written before the reference, so a failure here leaves the record pointing to
    // its old memo.
    ok = dbt_.Write(text, block);
    if (ok) {
      char num[16];
      // Right-aligned in ten places: block 57 becomes eight blanks and 57.
      std::snprintf(num, sizeof num, "%10u", static_cast<unsigned>(block));
      ref.replace(ref.size() - 10, 10, num);
    }
  }
  recAt_ = 0;
  if (ok) ok = dbf_.WritePart(recno_, f->offset, ref.data(), f->length);
  if (taken) locks_.Unlock(recno_);
  return ok ? 1 : -1;
}

}  // namespace tbl
