/*
 * Reads and writes the records of one DBF table by number, counted from 1. Attach comes first: it
 * fills the header values from which RecordOffset places a record. ReadRecord tries the held
 * appends in pending_, then the shared mapping, then chunks_ or pread; WriteRecord tries pending_,
 * then the mapping, then WriteAt, which also keeps chunks_ and fileKnown_ in step. While records
 * are held, count_ runs ahead of the header's count, and WritePending brings the two together.
 */
#include "tableengine/Dbf.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "tableengine/Engine.h"
#include "tableengine/Fault.h"
#include "tableengine/Flusher.h"
#include "tableengine/Mapped.h"

namespace tbl {

using namespace plat::literals;

namespace {

constexpr std::uint64_t kChunk = 64 * 1024;
constexpr std::size_t kMaxChunks = 1024;  // 64 MB of cached table at most
constexpr std::size_t kMaxHeld = 256 * 1024;  // appended records held in exclusive use

// The top byte is made unsigned before its shift, as 0x80 or more shifted by 24 would not fit a
// signed int.
std::uint32_t Get32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

void TodayYmd(unsigned char* p) {
  // Every append stamps the header: the local date is worked out once a
  // second, not on each call.
  static std::time_t last = -1;
  static unsigned char ymd[3];
  std::time_t t = std::time(nullptr);
  if (t != last) {
    std::tm tm{};
    localtime_r(&t, &tm);
    ymd[0] = static_cast<unsigned char>(tm.tm_year % 256);
    ymd[1] = static_cast<unsigned char>(tm.tm_mon + 1);
    ymd[2] = static_cast<unsigned char>(tm.tm_mday);
    last = t;
  }
  std::memcpy(p, ymd, 3);
}

constexpr std::size_t kMapSlack = 64u << 20;  // room to grow before a new mapping
constexpr std::size_t kHeadMap = 4096;        // the header's count lies in the first page

bool Damaged(const std::string& name, std::string_view why) {
  std::string text("Таблица повреждена: "_w);
  text += why;
  return Fail(kErrDamagedTable, text, name);
}

}  // namespace

DbfFile::~DbfFile() { CloseFile(); }

// Held records go out first, while the descriptor still works. The two failure flags are cleared
// because they belong to the file, not the object: the next file attached gets its own try at a
// mapping.
void DbfFile::CloseFile() {
  if (fd_ >= 0) {
    WritePending();
    FlushBeforeClose(fd_);
    Unmap();
    ::close(fd_);
  }
  fd_ = -1;
  mapFailed_ = false;
  headFailed_ = false;
  chunks_.clear();
}

// Maps the first page once and keeps it in head_. A refusal is remembered in headFailed_, so later
// calls go straight to the caller's fallback, WriteAt.
bool DbfFile::WriteCountMapped(const unsigned char* h) {
  if (headFailed_ || fd_ < 0) return false;
  if (!head_) {
    void* p = MAP_FAILED;
    if (Mappable(fd_))
      p = ::mmap(nullptr, kHeadMap, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) {
      headFailed_ = true;
      return false;
    }
    head_ = static_cast<char*>(p);
  }
  written_ = true;
  return CopyMapped(head_ + 1, reinterpret_cast<const char*>(h), 7);
}

// Zeroing fileKnown_ makes the next Covers ask for the size again: after Truncate's cut the old
// size would be too large and let a copy touch pages past the end.
void DbfFile::Unmap() {
  if (head_) ::munmap(head_, kHeadMap);
  head_ = nullptr;
  if (map_) ::munmap(map_, mapLen_);
  map_ = nullptr;
  mapLen_ = 0;
  fileKnown_ = 0;
}

// Passes two limits in turn: the bytes the file holds, then the length of the mapping. For a file
// of 1000000 bytes with no mapping, end 500 sets fileKnown_ to 1000000 and maps 500 bytes plus
// kMapSlack; end 900000 then needs no system call. A wider mapping may lie at another address, so
// no pointer into map_ may be kept across a call.
bool DbfFile::Covers(std::uint64_t end) {
  if (mapFailed_ || fd_ < 0) return false;
  if (end > fileKnown_) {
    // Only bytes the file holds: past its end a read is refused as before,
    // and a write there would fault.
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return false;
    fileKnown_ = static_cast<std::uint64_t>(st.st_size);
    if (end > fileKnown_) return false;
  }
  if (end > mapLen_) {
    // The file has grown past the mapping (or there is none yet): a wider
    // one, with room for the appends to come.
    if (end > (std::uint64_t{1} << 40)) return false;
    if (!map_ && !Mappable(fd_)) {
      mapFailed_ = true;
      return false;
    }
    // mmap refuses a writable shared mapping of a descriptor opened for reading only, so the
    // access mode decides the protection asked for.
    if (!map_) writable_ = (::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDWR;
    if (map_) ::munmap(map_, mapLen_);
    map_ = nullptr;
    mapLen_ = 0;
    const std::size_t len = static_cast<std::size_t>(end) + kMapSlack;
    void* p = ::mmap(nullptr, len, writable_ ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) {
      mapFailed_ = true;  // this file is read and written by calls from now on
      return false;
    }
    map_ = static_cast<char*>(p);
    mapLen_ = len;
  }
  return true;
}

bool DbfFile::ReadMapped(std::uint64_t off, char* buf, std::size_t n) {
  return Covers(off + n) && CopyMapped(buf, map_ + off, n);
}

bool DbfFile::WriteMapped(std::uint64_t off, const char* buf, std::size_t n) {
  // A page that cannot take the bytes (no room on the disk) faults: the
  // write call then reports why.
  if (!Covers(off + n) || !writable_) return false;
  written_ = true;
  return CopyMapped(map_ + off, buf, n);
}

bool DbfFile::ValidField(const NewField& f) {
  if (f.name.empty() || f.name.size() > 10) return false;
  unsigned char c0 = static_cast<unsigned char>(f.name[0]);
  if (!((c0 >= 'A' && c0 <= 'Z') || c0 == '_')) return false;
  for (unsigned char c : f.name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  switch (f.type) {
    case 'C': return f.length >= 1 && f.length <= 255 && f.decimals == 0;
    case 'N':
      // Decimals need a place for the point and one digit before it: length 5 takes 3 decimals, as
      // in 1.234, but not 4. With no decimals the whole length may be digits, so length 1 passes.
      return f.length >= 1 && f.length <= 19 && f.decimals >= 0 &&
             (f.decimals == 0 || f.decimals < f.length - 1);
    case 'D': return f.length == 8 && f.decimals == 0;
    case 'L': return f.length == 1 && f.decimals == 0;
    case 'M': return f.length == 10 && f.decimals == 0;
    default: return false;
  }
}

// Builds the header, descriptors, terminator and end mark in one buffer. The fields are expected
// to meet ValidField, for a descriptor has 11 bytes for the name and one byte each for length and
// decimals. The fd stays the caller's.
bool DbfFile::WriteEmpty(int fd, const std::vector<NewField>& fields, bool memo,
                         const std::string& name) {
  const std::size_t hdr = 32 + 32 * fields.size() + 1;
  std::vector<unsigned char> h(hdr + 1, 0);
  // Byte 0 of a record is the deletion mark, so lengths and offsets start at 1: fields of 10 and 8
  // bytes give a record of 19 with offsets 1 and 11, and a header of 97 bytes.
  std::uint32_t recLen = 1;
  for (const NewField& f : fields) recLen += static_cast<std::uint32_t>(f.length);
  if (hdr > 0xFFFF || recLen > 0xFFFF) return Fail(kErrCreate, "Слишком много полей"_w, name);
  h[0] = memo ? kDbfWithMemo : kDbfPlain;
  TodayYmd(&h[1]);
  Put32(&h[4], 0);
  Put16(&h[8], static_cast<std::uint32_t>(hdr));
  Put16(&h[10], recLen);
  h[29] = kDbfLanguageCp866;
  std::uint32_t off = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    unsigned char* d = &h[32 + 32 * i];
    std::memcpy(d, fields[i].name.data(), fields[i].name.size());
    d[11] = static_cast<unsigned char>(fields[i].type);
    Put32(d + 12, off);  // some readers like the field's offset here
    d[16] = static_cast<unsigned char>(fields[i].length);
    d[17] = static_cast<unsigned char>(fields[i].decimals);
    off += static_cast<std::uint32_t>(fields[i].length);
  }
  h[hdr - 1] = 0x0D;
  h[hdr] = 0x1A;
  if (::ftruncate(fd, 0) != 0) return FailIo("Ошибка записи"_w, name, errno);
  ssize_t w = ::pwrite(fd, h.data(), h.size(), 0);
  if (w != static_cast<ssize_t>(h.size())) return FailIo("Ошибка записи"_w, name, w < 0 ? errno : EIO);
  return true;
}

// The fd belongs to this object from the start, so after a failure too it is closed by CloseFile
// or the destructor.
bool DbfFile::Attach(int fd, const std::string& name) {
  CloseFile();
  fd_ = fd;
  name_ = name;
  fields_.clear();
  unsigned char h[32];
  ssize_t r = ::pread(fd_, h, 32, 0);
  if (r < 0) return FailIo("Ошибка чтения"_w, name_, errno);
  if (r < 32) return Damaged(name_, "короткий заголовок"_w);
  version_ = h[0];
  count_ = Get32(&h[4]);
  hdrLen_ = Get16(&h[8]);
  recLen_ = Get16(&h[10]);
  if (hdrLen_ < 33 || recLen_ < 1) return Damaged(name_, "неверный заголовок"_w);
  std::vector<unsigned char> d(hdrLen_ - 32);
  r = ::pread(fd_, d.data(), d.size(), 32);
  if (r < 0) return FailIo("Ошибка чтения"_w, name_, errno);
  if (static_cast<std::size_t>(r) < d.size()) return Damaged(name_, "короткий заголовок"_w);
  int offset = 1;
  bool terminated = false;
  // With a header of 97 bytes d holds 65: descriptors at 0 and 32, and 0x0D at 64. A remainder too
  // short for a descriptor leaves terminated false, which is refused below.
  for (std::size_t p = 0; p < d.size(); p += 32) {
    if (d[p] == 0x0D) {
      terminated = true;
      break;
    }
    if (p + 32 > d.size()) break;
    const unsigned char* f = &d[p];
    FieldDesc fd{};
    std::size_t n = 0;
    while (n < 11 && f[n] != 0) ++n;
    if (n == 0) return Damaged(name_, "пустое имя поля"_w);
    fd.name = plat::UpperAnsi(plat::OemToAnsi(std::string_view(reinterpret_cast<const char*>(f), n)));
    fd.type = static_cast<char>(plat::UpperAnsiChar(f[11]));
    fd.length = f[16];
    fd.decimals = f[17];
    // The DOS version keeps character fields longer than 255 as length +
    // 256 * decimals.
    if (fd.type == 'C' && fd.decimals > 0) {
      // A length byte of 44 with decimals 1 means 44 + 256 = 300 characters.
      fd.length += 256 * fd.decimals;
      fd.decimals = 0;
    }
    if (fd.length == 0) return Damaged(name_, "поле нулевой длины"_w);
    fd.offset = offset;
    offset += fd.length;
    if (offset > recLen_) return Damaged(name_, "длина записи меньше суммы полей"_w);
    fields_.push_back(std::move(fd));
  }
  if (!terminated || fields_.empty()) return Damaged(name_, "нет описания полей"_w);
  if (count_ > kMaxRecords) return Damaged(name_, "неверное число записей"_w);
  off_t size = ::lseek(fd_, 0, SEEK_END);
  if (size < 0) return FailIo("Ошибка чтения"_w, name_, errno);
  // RecordOffset(count_ + 1) is the end of the last record, so the end mark may be absent. Header
  // 97, records of 19 and count 2 need 135 bytes.
  if (static_cast<std::uint64_t>(size) < RecordOffset(count_ + 1))
    return Damaged(name_, "файл короче, чем указано в заголовке"_w);
  return true;
}

// Held records belong to cached use, so they go to the file before it ends. Chunks are dropped
// either way: in shared use others can change the file under them.
void DbfFile::SetReadCache(bool on) {
  if (!on) WritePending();
  cache_ = on;
  chunks_.clear();
}

bool DbfFile::ReadDirect(std::uint64_t off, char* buf, std::size_t n) {
  if (ReadMapped(off, buf, n)) return true;
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd_, buf + got, n - got, static_cast<off_t>(off + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return FailIo("Ошибка чтения"_w, name_, errno);
    }
    if (r == 0) return Damaged(name_, "чтение за концом файла"_w);
    got += static_cast<std::size_t>(r);
  }
  return true;
}

bool DbfFile::ReadAt(std::uint64_t off, char* buf, std::size_t n) {
  if (!cache_) return ReadDirect(off, buf, n);
  // Exclusive: the mapping serves as the cache where there is one.
  if (ReadMapped(off, buf, n)) return true;
  // Copies chunk by chunk: 100 bytes at offset 65500 take 36 from chunk 0 and 64 from chunk 1. A
  // chunk shorter than kChunk stops at the file's end, so needing more after it is an error.
  while (n > 0) {
    std::uint64_t ci = off / kChunk;
    auto it = chunks_.find(ci);
    if (it == chunks_.end()) {
      if (chunks_.size() >= kMaxChunks) chunks_.clear();
      std::vector<char> c(kChunk);
      ssize_t r;
      do r = ::pread(fd_, c.data(), kChunk, static_cast<off_t>(ci * kChunk));
      while (r < 0 && errno == EINTR);
      if (r < 0) return FailIo("Ошибка чтения"_w, name_, errno);
      c.resize(static_cast<std::size_t>(r));
      it = chunks_.emplace(ci, std::move(c)).first;
    }
    std::uint64_t in = off - ci * kChunk;
    if (in >= it->second.size()) return Damaged(name_, "чтение за концом файла"_w);
    std::size_t take = std::min<std::size_t>(n, it->second.size() - in);
    std::memcpy(buf, it->second.data() + in, take);
    buf += take;
    off += take;
    n -= take;
    if (n > 0 && it->second.size() < kChunk) return Damaged(name_, "чтение за концом файла"_w);
  }
  return true;
}

// Copies written bytes into chunks already cached, clipped to each one's range. A chunk holding
// 1000 bytes grows to 1050 when 50 are written at its offset 1000; a write at 1200 would leave a
// gap of unknown bytes, so that chunk is dropped.
void DbfFile::PatchCache(std::uint64_t off, const char* buf, std::size_t n) {
  if (!cache_ || chunks_.empty()) return;
  std::uint64_t end = off + n;
  for (std::uint64_t ci = off / kChunk; ci * kChunk < end; ++ci) {
    auto it = chunks_.find(ci);
    if (it == chunks_.end()) continue;
    std::uint64_t cs = ci * kChunk;
    std::uint64_t a = std::max(off, cs), b = std::min(end, cs + kChunk);
    if (b > cs + it->second.size()) {
      // The write runs past the cached bytes (an append): extend when it
      // continues them, otherwise forget the chunk.
      if (a <= cs + it->second.size()) it->second.resize(static_cast<std::size_t>(b - cs));
      else {
        chunks_.erase(it);
        continue;
      }
    }
    std::memcpy(it->second.data() + (a - cs), buf + (a - off), static_cast<std::size_t>(b - a));
  }
}

bool DbfFile::WriteAt(std::uint64_t off, const char* buf, std::size_t n) {
  written_ = true;
  std::size_t done = 0;
  while (done < n) {
    ssize_t w = ::pwrite(fd_, buf + done, n - done, static_cast<off_t>(off + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      chunks_.clear();
      return FailIo("Ошибка записи"_w, name_, errno);
    }
    done += static_cast<std::size_t>(w);
  }
  PatchCache(off, buf, n);
  // The file holds these bytes now: no need to ask for its size before
  // writing them again through the mapping.
  if (off + n > fileKnown_) fileKnown_ = off + n;
  return true;
}

// The number is checked before it replaces count_, so a bad header leaves the old count standing.
// Not for use while records are held: they are counted in count_ alone.
bool DbfFile::RefreshCount() {
  unsigned char c[4];
  if (!ReadMapped(4, reinterpret_cast<char*>(c), 4)) {
    ssize_t r = ::pread(fd_, c, 4, 4);
    if (r < 0) return FailIo("Ошибка чтения"_w, name_, errno);
    if (r < 4) return Damaged(name_, "короткий заголовок"_w);
  }
  std::uint32_t n = Get32(c);
  if (n > kMaxRecords) return Damaged(name_, "неверное число записей"_w);
  count_ = n;
  return true;
}

// recno must be 1 or more, as RecordOffset subtracts 1 from an unsigned number. A held record has
// no bytes in the file yet, so it must come from the buffer.
bool DbfFile::ReadRecord(std::uint32_t recno, char* buf) {
  if (Held(recno)) {
    std::memcpy(buf, HeldRecord(recno), static_cast<std::size_t>(recLen_));
    return true;
  }
  return ReadAt(RecordOffset(recno), buf, static_cast<std::size_t>(recLen_));
}

bool DbfFile::ReadRecords(std::uint32_t first, std::uint32_t n, char* buf) {
  // Writes go through to the file, so it is current even when cached, once
  // the held records are written.
  if (!WritePending()) return false;
  return ReadDirect(RecordOffset(first), buf, static_cast<std::size_t>(n) * static_cast<std::size_t>(recLen_));
}

bool DbfFile::WriteRecord(std::uint32_t recno, const char* buf) {
  if (Held(recno)) {
    std::memcpy(HeldRecord(recno), buf, static_cast<std::size_t>(recLen_));
    return true;
  }
  // A record the file holds, shared: into the kernel's page, no call.
  if (WriteMapped(RecordOffset(recno), buf, static_cast<std::size_t>(recLen_))) return true;
  return WriteAt(RecordOffset(recno), buf, static_cast<std::size_t>(recLen_));
}

bool DbfFile::WritePart(std::uint32_t recno, int offset, const char* data, int len) {
  if (Held(recno)) {
    std::memcpy(HeldRecord(recno) + offset, data, static_cast<std::size_t>(len));
    return true;
  }
  if (WriteMapped(RecordOffset(recno) + static_cast<std::uint64_t>(offset), data, static_cast<std::size_t>(len)))
    return true;
  return WriteAt(RecordOffset(recno) + static_cast<std::uint64_t>(offset), data,
                 static_cast<std::size_t>(len));
}

bool DbfFile::WriteCount(std::uint32_t count) {
  unsigned char h[7];
  TodayYmd(h);
  Put32(h + 3, count);
  // The header's page can be mapped where the records are not; chunk 0 may then be cached and must
  // take the new bytes. WriteAt patches it itself.
  if (WriteCountMapped(h)) PatchCache(1, reinterpret_cast<const char*>(h), 7);
  else if (!WriteAt(1, reinterpret_cast<const char*>(h), 7)) return false;
  count_ = count;
  return true;
}

// buf holds RecordLength() bytes. In exclusive use true may mean only that the record is held; a
// write error then shows at a later append, flush or WritePending.
bool DbfFile::AppendRecord(const char* buf) {
  if (count_ >= kMaxRecords) return Fail(kErrIo, "Таблица переполнена"_w, name_);
  if (cache_) {
    // Exclusive: held, and written many at a time.
    if (pendFirst_ == 0) {
      pendFirst_ = count_ + 1;
      pending_.clear();
    }
    pending_.insert(pending_.end(), buf, buf + recLen_);
    ++count_;
    return pending_.size() < kMaxHeld || WritePending();
  }
  // The record and the end mark in one write; the count after it, so a
  // reader that sees the new count always finds the whole record.
  appendBuf_.assign(buf, buf + recLen_);
  appendBuf_.push_back(0x1A);
  if (!WriteAt(RecordOffset(count_ + 1), appendBuf_.data(), appendBuf_.size())) return false;
  return WriteCount(count_ + 1);
}

// With records 11 to 13 held, one write at record 11's offset carries three records and the mark,
// then the header gets 13. If that first write fails, count_ returns to 10 and the batch is no
// longer held.
bool DbfFile::WritePending() {
  if (pendFirst_ == 0) return true;
  const std::uint32_t first = pendFirst_;
  pendFirst_ = 0;
  // The records and the end mark first, the count after them, so that the
  // file never counts a record it does not hold.
  pending_.push_back(0x1A);
  const bool ok = WriteAt(RecordOffset(first), pending_.data(), pending_.size());
  pending_.clear();
  if (!ok) {
    count_ = first - 1;  // what the file holds
    return false;
  }
  return WriteCount(count_);
}

// The mapping goes first, since touching mapped pages past the new end would fault, and held
// records are discarded unwritten. The smaller count is written before the cut, so the header does
// not count records already cut off. Count 0 with a header of 97 puts the mark at 97 and leaves 98
// bytes.
bool DbfFile::Truncate(std::uint32_t count) {
  Unmap();
  pendFirst_ = 0;
  pending_.clear();
  if (!WriteCount(count)) return false;
  char eof = 0x1A;
  std::uint64_t end = RecordOffset(count + 1);
  if (!WriteAt(end, &eof, 1)) return false;
  chunks_.clear();
  written_ = true;
  if (::ftruncate(fd_, static_cast<off_t>(end + 1)) != 0) return FailIo("Ошибка записи"_w, name_, errno);
  return true;
}

bool DbfFile::Flush() {
  if (!WritePending()) return false;
  if (fd_ >= 0 && !(written_ ? FlushNow(fd_) : FlushBeforeClose(fd_)))
    return FailIo("Ошибка записи"_w, name_, errno);
  written_ = false;
  return true;
}

// written_ stays set, because the flush is only handed over here; a later Flush still takes the
// FlushNow path.
bool DbfFile::FlushSoon() {
  if (!WritePending()) return false;
  FlushLater(fd_);
  return true;
}

}  // namespace tbl
