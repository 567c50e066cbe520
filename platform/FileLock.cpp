/*
 * Wraps open and fcntl so that calls interrupted by a signal are retried, and builds the use lock
 * from a one-byte range lock. A lock belongs to the open file description, so it lasts until it is
 * released or the last descriptor sharing that description is closed.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plat {
namespace {

bool Ofd(int fd, int cmd, short type, std::int64_t offset, std::int64_t length, struct flock* out = nullptr) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for OFD locks
  int rc;
  do {
    rc = ::fcntl(fd, cmd, &fl);
  } while (rc == -1 && errno == EINTR);
  // Copied back because F_OFD_GETLK answers in the structure itself.
  if (out) *out = fl;
  return rc == 0;
}

}  // namespace

int OpenDiskFile(const std::string& diskPath, int flags, int mode) {
  int fd;
  do {
    fd = ::open(diskPath.c_str(), flags | O_CLOEXEC, mode);
  } while (fd == -1 && errno == EINTR);
  return fd;
}

bool LockRange(int fd, std::int64_t offset, std::int64_t length, bool exclusive) {
  return Ofd(fd, F_OFD_SETLK, exclusive ? F_WRLCK : F_RDLCK, offset, length);
}

void UnlockRange(int fd, std::int64_t offset, std::int64_t length) {
  Ofd(fd, F_OFD_SETLK, F_UNLCK, offset, length);
}

bool RangeFree(int fd, std::int64_t offset, std::int64_t length, bool exclusive) {
  struct flock fl {};
  // A failed query counts as not free, so IsFileInUse then reports the file as in use.
  if (!Ofd(fd, F_OFD_GETLK, exclusive ? F_WRLCK : F_RDLCK, offset, length, &fl)) return false;
  return fl.l_type == F_UNLCK;
}

bool TakeUseLock(int fd, bool exclusive) { return LockRange(fd, kUseLockOffset, 1, exclusive); }

void ReleaseUseLock(int fd) { UnlockRange(fd, kUseLockOffset, 1); }

bool IsFileInUse(const std::string& diskPath) {
  // Closing this descriptor leaves locks held through other opens in place, which classic
  // per-process locks would not.
  int fd = OpenDiskFile(diskPath, O_RDONLY);
  if (fd < 0) return false;
  // A fresh open description conflicts with every holder of the use lock;
  // asking (not taking) works on a read-only open too.
  bool inUse = !RangeFree(fd, kUseLockOffset, 1, true);
  ::close(fd);
  return inUse;
}

}  // namespace plat
