/*
 * Keeps memo texts in a file of fixed blocks, each text found by the number of its first block.
 * The first four bytes of block 0 hold the next free block: Write puts a text there and then moves
 * the number past it, and Read runs from a given block to the first end mark. Space is not given
 * back text by text; Reset empties the whole file. In shared use a lock byte keeps two writers
 * from taking the same block.
 */
#include "tableengine/Dbt.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/FileLock.h"
#include "platform/Literal.h"
#include "tableengine/Engine.h"
#include "tableengine/Fault.h"
#include "tableengine/Flusher.h"

namespace tbl {

using namespace plat::literals;

namespace {

// The allocation lock: one byte far beyond any memo data.
constexpr std::int64_t kAllocLock = 0x7E00000000000000LL;
constexpr int kAllocTries = 200;  // about one second

bool Damaged(const std::string& name, std::string_view why) {
  std::string text("Файл примечаний поврежден: "_w);
  text += why;
  return Fail(kErrDamagedTable, text, name);
}

}  // namespace

DbtFile::~DbtFile() { CloseFile(); }

void DbtFile::CloseFile() {
  if (fd_ >= 0) {
    FlushBeforeClose(fd_);
    ::close(fd_);
  }
  fd_ = -1;
}

// Reading the free block number serves as the header check; the value is not kept, as Write reads
// it afresh.
bool DbtFile::Attach(int fd, const std::string& name, bool shared) {
  CloseFile();
  fd_ = fd;
  name_ = name;
  shared_ = shared;
  std::uint32_t next = 0;
  return ReadNext(next);
}

bool DbtFile::WriteEmpty(int fd, const std::string& name) {
  std::vector<unsigned char> b(kDbtBlock, 0);
  // Block 0 is the header, so the first free block is 1, stored low byte first.
  b[0] = 1;
  b[16] = 0x03;  // the classic version byte of a dBase III memo file
  if (::ftruncate(fd, 0) != 0) return FailIo("Ошибка записи"_w, name, errno);
  if (::pwrite(fd, b.data(), b.size(), 0) != static_cast<ssize_t>(b.size()))
    return FailIo("Ошибка записи"_w, name, errno ? errno : EIO);
  return true;
}

bool DbtFile::ReadNext(std::uint32_t& next) {
  unsigned char b[4];
  ssize_t r = ::pread(fd_, b, 4, 0);
  if (r < 0) return FailIo("Ошибка чтения"_w, name_, errno);
  if (r < 4) return Damaged(name_, "нет заголовка"_w);
  next = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  if (next == 0) return Damaged(name_, "неверный номер свободного блока"_w);
  return true;
}

// A text with 0x1A inside would come back cut there, since Read stops at the first one.
bool DbtFile::Storable(std::string_view text) { return text.find('\x1A') == std::string_view::npos; }

// A text ends at its first 0x1A: other tools allocate blocks for the text and
// one mark, so a second mark may have been overwritten by the next text, and
// a packed file ends each text with a single mark. The file's end ends a text
// too; only a start beyond the end is damage.
bool DbtFile::Read(std::uint32_t block, std::string& text) {
  text.clear();
  if (block == 0) return Damaged(name_, "ссылка на блок 0"_w);
  std::uint64_t off = static_cast<std::uint64_t>(block) * kDbtBlock;
  char buf[kDbtBlock * 8];
  const std::uint64_t start = off;
  for (;;) {
    ssize_t r = ::pread(fd_, buf, sizeof buf, static_cast<off_t>(off));
    if (r < 0) {
      if (errno == EINTR) continue;
      return FailIo("Ошибка чтения"_w, name_, errno);
    }
    if (r == 0) {
      if (off == start) return Damaged(name_, "ссылка за концом файла"_w);
      return true;
    }
    const void* mark = std::memchr(buf, 0x1A, static_cast<std::size_t>(r));
    const std::size_t n = mark ? static_cast<std::size_t>(static_cast<const char*>(mark) - buf)
                               : static_cast<std::size_t>(r);
    text.append(buf, n);
    // Checked after each piece, so a file without marks cannot fill memory; the text is cleared so
    // that no partial one is returned.
    if (text.size() > kMaxMemo) {
      text.clear();
      return Damaged(name_, "слишком длинный текст"_w);
    }
    if (mark) return true;
    off += static_cast<std::uint64_t>(r);
  }
}

// The text goes out before the free block number moves, so after a failed text write its blocks
// still count as free. block is set only on success.
bool DbtFile::Write(std::string_view text, std::uint32_t& block) {
  if (shared_) {
    int tries = 0;
    while (!plat::LockRange(fd_, kAllocLock, 1, true)) {
      if (++tries >= kAllocTries)
        return Fail(kErrBusy, "Файл примечаний занят"_w, name_);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  auto unlock = [&] {
    if (shared_) plat::UnlockRange(fd_, kAllocLock, 1);
  };
  std::uint32_t next = 0;
  if (!ReadNext(next)) {
    unlock();
    return false;
  }
  std::size_t n = text.size() + 2;
  // Rounds up with both marks counted: kDbtBlock - 2 bytes of text fill one block, one byte more
  // takes two.
  std::size_t blocks = (n + kDbtBlock - 1) / kDbtBlock;
  // Comparing with the difference avoids a sum that could wrap past 32 bits.
  if (blocks > 0xFFFFFFFFu - next) {
    unlock();
    return Fail(kErrIo, "Файл примечаний переполнен"_w, name_);
  }
  std::vector<char> data(blocks * kDbtBlock, 0);
  std::memcpy(data.data(), text.data(), text.size());
  data[text.size()] = 0x1A;
  data[text.size() + 1] = 0x1A;
  std::uint64_t off = static_cast<std::uint64_t>(next) * kDbtBlock;
  written_ = true;
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t w = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(off + done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // The error number is saved before unlock, whose own calls could change errno.
      int e = w < 0 ? errno : EIO;
      unlock();
      return FailIo("Ошибка записи"_w, name_, e);
    }
    done += static_cast<std::size_t>(w);
  }
  std::uint32_t after = next + static_cast<std::uint32_t>(blocks);
  unsigned char b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(after >> (8 * i));
  if (::pwrite(fd_, b, 4, 0) != 4) {
    int e = errno;
    unlock();
    return FailIo("Ошибка записи"_w, name_, e);
  }
  unlock();
  block = next;
  return true;
}

// Block numbers handed out before this no longer lead to their texts.
bool DbtFile::Reset() {
  written_ = true;
  return WriteEmpty(fd_, name_);
}

bool DbtFile::Flush() {
  if (fd_ >= 0 && !(written_ ? FlushNow(fd_) : FlushBeforeClose(fd_)))
    return FailIo("Ошибка записи"_w, name_, errno);
  // Reached only on success, so a failed flush is tried in full at the next call.
  written_ = false;
  return true;
}

void DbtFile::FlushSoon() { FlushLater(fd_); }

}  // namespace tbl
