#pragma once
// One DBF file: the classic xBase header, field descriptors and fixed-length
// records. Shared use: every write goes to the kernel at once and reads come
// fresh from the file, both through a shared mapping of it, which shows the
// kernel's pages as they are at the moment, just as a read or write call
// would, without the call; an append, which makes the file longer, is a
// write call. Exclusive use (the read cache allowed):
// reads and writes go through the mapping too, or where there is none reads
// are cached in chunks; appended records are held in a bounded buffer,
// written with the header's count when it fills, at Flush/FlushSoon and
// WritePending, and before a direct read of the file.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tableengine/FieldDesc.h"

namespace tbl {

inline constexpr unsigned char kDbfPlain = 0x03;
inline constexpr unsigned char kDbfWithMemo = 0x83;
inline constexpr unsigned char kDbfLanguageCp866 = 0x26;
inline constexpr std::uint32_t kMaxRecords = 0x7FFFFFFEu;

struct NewField {
  std::string name;  // upper case, up to 10 characters
  char type = 'C';
  int length = 0;
  int decimals = 0;
};

class DbfFile {
 public:
  DbfFile() = default;
  ~DbfFile();
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  // Takes ownership of fd and reads the header; false (with a fault) when
  // the header is impossible. name is the program-form name for messages.
  bool Attach(int fd, const std::string& name);
  void CloseFile();
  // Writes an empty table with the fields to fd.
  static bool WriteEmpty(int fd, const std::vector<NewField>& fields, bool memo,
                         const std::string& name);
  static bool ValidField(const NewField& f);

  int Fd() const { return fd_; }
  // A file this process has just written in full (a new table).
  void MarkWritten() { written_ = true; }
  unsigned char Version() const { return version_; }
  bool HasMemoVersion() const { return version_ == kDbfWithMemo; }
  const std::vector<FieldDesc>& Fields() const { return fields_; }
  int RecordLength() const { return recLen_; }
  std::uint32_t HeaderLength() const { return hdrLen_; }
  std::uint32_t Count() const { return count_; }  // the held records included
  void SetCountCached(std::uint32_t n) { count_ = n; }
  void SetReadCache(bool on);

  // Re-reads the record count from the header (shared use).
  bool RefreshCount();
  bool ReadRecord(std::uint32_t recno, char* buf);
  // Records first..first+n-1 in one read, straight from the file.
  bool ReadRecords(std::uint32_t first, std::uint32_t n, char* buf);
  bool WriteRecord(std::uint32_t recno, const char* buf);
  // Writes part of a record: len bytes at offset inside record recno.
  bool WritePart(std::uint32_t recno, int offset, const char* data, int len);
  // Writes record count+1 with the end mark after it, then the header.
  bool AppendRecord(const char* buf);
  bool WriteCount(std::uint32_t count);
  // Sets the count and cuts the file after it (zap; exclusive only).
  bool Truncate(std::uint32_t count);
  // The held appended records to the file, then the header's count.
  bool WritePending();
  // Durable now; or within about a second (the held records written first).
  bool Flush();
  bool FlushSoon();
  const std::string& Name() const { return name_; }

 private:
  bool ReadAt(std::uint64_t off, char* buf, std::size_t n);
  bool ReadDirect(std::uint64_t off, char* buf, std::size_t n);
  // The mapping reaches end (made or widened as needed) and the file holds
  // the bytes before it; false when it cannot serve them, and the caller
  // uses a call.
  bool Covers(std::uint64_t end);
  bool ReadMapped(std::uint64_t off, char* buf, std::size_t n);
  // Bytes the file already holds, into the mapping (shared use).
  bool WriteMapped(std::uint64_t off, const char* buf, std::size_t n);
  void Unmap();
  // The header's date and count (7 bytes at offset 1) through a writable
  // mapping of the first page: no call, and the kernel's page at once.
  bool WriteCountMapped(const unsigned char* h);
  bool WriteAt(std::uint64_t off, const char* buf, std::size_t n);
  void PatchCache(std::uint64_t off, const char* buf, std::size_t n);
  bool Held(std::uint32_t recno) const { return pendFirst_ != 0 && recno >= pendFirst_ && recno <= count_; }
  char* HeldRecord(std::uint32_t recno) {
    return pending_.data() + static_cast<std::size_t>(recno - pendFirst_) * static_cast<std::size_t>(recLen_);
  }
  std::uint64_t RecordOffset(std::uint32_t recno) const {
    return hdrLen_ + static_cast<std::uint64_t>(recno - 1) * recLen_;
  }

  int fd_ = -1;
  // Something was written since the file was last made durable: a close
  // of a file only read syncs nothing.
  bool written_ = false;
  std::string name_;
  unsigned char version_ = 0;
  std::uint32_t hdrLen_ = 0;
  int recLen_ = 0;
  std::uint32_t count_ = 0;
  std::vector<FieldDesc> fields_;
  bool cache_ = false;
  std::unordered_map<std::uint64_t, std::vector<char>> chunks_;
  std::vector<char> appendBuf_;
  std::vector<char> pending_;     // records pendFirst_..count_, not yet written
  std::uint32_t pendFirst_ = 0;   // 0: none held
  // The mapping of shared use, writable unless the file was opened for
  // reading. It may reach beyond the file's end (pages there are never
  // touched as long as the file does not reach them).
  char* map_ = nullptr;
  bool writable_ = false;
  std::size_t mapLen_ = 0;
  std::uint64_t fileKnown_ = 0;  // bytes the file was last seen to hold
  bool mapFailed_ = false;
  char* head_ = nullptr;  // the first page, writable (0: none yet or refused)
  bool headFailed_ = false;
};

}  // namespace tbl
