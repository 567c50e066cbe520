/*
 * Checks use locks and byte-range locks on a temporary file, between two opens in one process and
 * against a forked child. A child opens the path itself and reports through its exit code, so a
 * refusal shows up as a number in the parent. Requests that conflict must fail at once instead of
 * waiting.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/FileLock.h"

using namespace plat;

namespace {

std::string TempFile() {
  char tmpl[] = "/tmp/tesk_lock_XXXXXX";
  // mkstemp creates the file; only its name is needed, so the tests must remove it.
  int fd = ::mkstemp(tmpl);
  ::close(fd);
  return tmpl;
}

// Runs f in a child process and returns its exit code.
template <class F>
int InChild(F f) {
  pid_t pid = ::fork();
  // _exit skips the exit handlers and buffered output the child copied from the test process.
  if (pid == 0) ::_exit(f());
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WEXITSTATUS(st);
}

}  // namespace

TEST(FileLock, UseLockSharedAndExclusive) {
  std::string path = TempFile();
  int a = OpenDiskFile(path, O_RDWR);
  int b = OpenDiskFile(path, O_RDWR);
  ASSERT_GE(a, 0);
  EXPECT_TRUE(fcntl(a, F_GETFD) & FD_CLOEXEC);
  EXPECT_FALSE(IsFileInUse(path));
  ASSERT_TRUE(TakeUseLock(a, false));
  EXPECT_TRUE(TakeUseLock(b, false));      // two shared opens
  EXPECT_TRUE(IsFileInUse(path));
  EXPECT_EQ(InChild([&] { int fd = OpenDiskFile(path, O_RDWR); return TakeUseLock(fd, true) ? 1 : 0; }), 0);
  EXPECT_EQ(InChild([&] { int fd = OpenDiskFile(path, O_RDWR); return TakeUseLock(fd, false) ? 1 : 0; }), 1);
  ReleaseUseLock(a);
  ReleaseUseLock(b);
  EXPECT_FALSE(IsFileInUse(path));
  ASSERT_TRUE(TakeUseLock(a, true));
  EXPECT_FALSE(TakeUseLock(b, false));     // same process, other open: refused too
  ::close(a);                              // closing releases the lock
  EXPECT_TRUE(TakeUseLock(b, true));
  ::close(b);
  EXPECT_FALSE(IsFileInUse(path + ".missing"));
  std::remove(path.c_str());
}

TEST(FileLock, RangesNeverBlock) {
  std::string path = TempFile();
  int a = OpenDiskFile(path, O_RDWR);
  ASSERT_TRUE(LockRange(a, 100, 10, true));
  EXPECT_EQ(InChild([&] {
              int fd = OpenDiskFile(path, O_RDWR);
              // Each call adds its own bit: 105 lies in the locked 100 to 109 and adds 0, 110 is
              // just past it and adds 2, and 100 is not free and adds 0, so 2 is expected.
              return (LockRange(fd, 105, 1, false) ? 1 : 0) + (LockRange(fd, 110, 1, true) ? 2 : 0) +
                     (RangeFree(fd, 100, 1, false) ? 4 : 0);
            }),
            2);
  UnlockRange(a, 100, 10);
  EXPECT_TRUE(RangeFree(a, 100, 10, true));
  ::close(a);
  std::remove(path.c_str());
}
