#pragma once
// The locks one work area holds on its DBF, kept in the engine's own table.
// The kernel locks are open-file-description byte ranges beyond the file's
// end; they never block and never conflict with the same area's own locks.
// While the area holds the file lock, record locks change only the table:
// releasing one must never free a byte of the file lock.
#include <cstdint>
#include <set>

namespace tbl {

inline constexpr std::int64_t kHeaderLockOffset = 0x7D00000000000000LL;
inline constexpr std::int64_t kRecordLockBase = 0x7D00000000000001LL;
inline constexpr std::int64_t kRecordLockSpan = 0x100000000LL;  // every record number

class LockTable {
 public:
  void Attach(int fd) { fd_ = fd; }
  // Adds a record lock; true when held (also when already held).
  bool LockRecord(std::uint32_t recno);
  bool LockFile();
  // Releases record recno, or everything for 0.
  void Unlock(std::uint32_t recno);
  bool HoldsRecord(std::uint32_t recno) const { return fileLocked_ || records_.count(recno) != 0; }
  bool HoldsFile() const { return fileLocked_; }
  // Takes the record's byte for an append; released by EndAppendLock.
  bool TakeAppendByte(std::uint32_t recno);
  void EndAppendByte(std::uint32_t recno);
  // Keeps the append's byte as the new record's lock.
  void KeepAppendByte(std::uint32_t recno) { records_.insert(recno); }
  // The header lock that serialises appends, with a short bounded retry.
  bool TakeHeaderLock();
  void ReleaseHeaderLock();
  // Ends an append's byte and the header lock together.
  void EndAppend(std::uint32_t recno);

 private:
  int fd_ = -1;
  bool fileLocked_ = false;
  std::set<std::uint32_t> records_;
};

}  // namespace tbl
