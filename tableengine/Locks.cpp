#include "tableengine/Locks.h"

#include <chrono>
#include <thread>

#include "platform/FileLock.h"

namespace tbl {

namespace {
constexpr int kHeaderTries = 40;  // about 200 ms: appends hold it only briefly
}

bool LockTable::LockRecord(std::uint32_t recno) {
  if (recno == 0) return false;
  if (fileLocked_ || records_.count(recno)) {
    records_.insert(recno);
    return true;
  }
  if (!plat::LockRange(fd_, kRecordLockBase + recno, 1, true)) return false;
  records_.insert(recno);
  return true;
}

bool LockTable::LockFile() {
  if (fileLocked_) return true;
  // The range covers this area's own record locks: the same open file
  // description never conflicts with itself.
  if (!plat::LockRange(fd_, kRecordLockBase, kRecordLockSpan, true)) return false;
  fileLocked_ = true;
  return true;
}

void LockTable::Unlock(std::uint32_t recno) {
  if (recno == 0) {
    if (fileLocked_) plat::UnlockRange(fd_, kRecordLockBase, kRecordLockSpan);
    else
      for (std::uint32_t r : records_) plat::UnlockRange(fd_, kRecordLockBase + r, 1);
    records_.clear();
    fileLocked_ = false;
    return;
  }
  if (!records_.erase(recno)) return;
  if (!fileLocked_) plat::UnlockRange(fd_, kRecordLockBase + recno, 1);
}

bool LockTable::TakeAppendByte(std::uint32_t recno) {
  if (fileLocked_ || records_.count(recno)) return true;
  return plat::LockRange(fd_, kRecordLockBase + recno, 1, true);
}

void LockTable::EndAppendByte(std::uint32_t recno) {
  if (fileLocked_ || records_.count(recno)) return;
  plat::UnlockRange(fd_, kRecordLockBase + recno, 1);
}

bool LockTable::TakeHeaderLock() {
  for (int i = 0;; ++i) {
    if (plat::LockRange(fd_, kHeaderLockOffset, 1, true)) return true;
    if (i + 1 >= kHeaderTries) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void LockTable::ReleaseHeaderLock() { plat::UnlockRange(fd_, kHeaderLockOffset, 1); }

void LockTable::EndAppend(std::uint32_t recno) {
  if (fileLocked_ || !records_.empty()) {
    EndAppendByte(recno);
    ReleaseHeaderLock();
    return;
  }
  // Holding no record, the area holds nothing between the header's byte and
  // the new record's: one release frees both.
  plat::UnlockRange(fd_, kHeaderLockOffset, kRecordLockBase + recno - kHeaderLockOffset + 1);
}

}  // namespace tbl
