#pragma once
// File opening and the lock convention of the table files: open-file-
// description byte-range locks (F_OFD_SETLK), never blocking. The use lock is
// one byte far beyond any data, taken shared for a shared open and exclusive
// for an exclusive one; "is the file in use" tries the exclusive use lock.
#include <cstdint>
#include <string>

namespace plat {

inline constexpr std::int64_t kUseLockOffset = 0x7F00000000000000LL;

// open(2) of a disk path with O_CLOEXEC added; -1 on failure (errno set).
int OpenDiskFile(const std::string& diskPath, int flags, int mode = 0644);

// Non-blocking OFD locks on [offset, offset+length). True when granted.
bool LockRange(int fd, std::int64_t offset, std::int64_t length, bool exclusive);
void UnlockRange(int fd, std::int64_t offset, std::int64_t length);
// Would an exclusive/shared lock on the range be granted? (F_OFD_GETLK)
bool RangeFree(int fd, std::int64_t offset, std::int64_t length, bool exclusive);

bool TakeUseLock(int fd, bool exclusive);
void ReleaseUseLock(int fd);

// True when another open of the file (this process or another) holds its use
// lock; false when the file does not exist or is free.
bool IsFileInUse(const std::string& diskPath);

}  // namespace plat
