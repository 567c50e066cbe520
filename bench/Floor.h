#pragma once
// The floor of an append workload: only the system calls that the rules on
// locks and writes require per record, made straight on a scratch file of
// the same layout, measured in the same run. What a workload takes beyond
// its floor is the engine's and the layer's own time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/MachineBaseline.h"
#include "platform/FileLock.h"
#include "tableengine/Locks.h"

namespace bench {

enum class AppendCalls {
  kExclusiveCommit,  // the record and the end mark written at each commit (count mapped)
  kSharedBlankThenWrite,  // header lock, append byte, write, one release; record lock, unlock
  kSharedOneStep,    // header lock, append byte, write, one release
  kSharedLockedCommit,  // header lock, append byte, write, header released; record unlocked at commit
};

// Seconds for n records of recLen bytes after a header of hdrLen bytes.
inline double TimeAppendCalls(const std::string& dir, AppendCalls kind, long n, int recLen, int hdrLen) {
  const std::string path = dir + "/FLOOR.DBF";
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  std::vector<char> head(static_cast<std::size_t>(hdrLen) + 1, ' ');
  head.back() = 0x1A;
  if (::pwrite(fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size())) return 0;
  const std::size_t mapLen = static_cast<std::size_t>(hdrLen) + static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(recLen);
  void* m = ::mmap(nullptr, mapLen, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (m == MAP_FAILED) return 0;
  char* map = static_cast<char*>(m);
  plat::TakeUseLock(fd, kind == AppendCalls::kExclusiveCommit);
  std::vector<char> rec(static_cast<std::size_t>(recLen) + 1, ' ');
  rec.back() = 0x1A;
  const bool shared = kind != AppendCalls::kExclusiveCommit;
  const double t0 = Now();
  for (long r = 1; r <= n; ++r) {
    const std::int64_t byte = tbl::kRecordLockBase + r;
    if (shared) {
      plat::LockRange(fd, tbl::kHeaderLockOffset, 1, true);
      std::uint32_t count;
      std::memcpy(&count, map + 4, 4);
      plat::LockRange(fd, byte, 1, true);
    }
    const auto off = static_cast<off_t>(hdrLen + (r - 1) * recLen);
    if (::pwrite(fd, rec.data(), rec.size(), off) != static_cast<ssize_t>(rec.size())) break;
    const auto count = static_cast<std::uint32_t>(r);
    std::memcpy(map + 4, &count, 4);
    switch (kind) {
      case AppendCalls::kExclusiveCommit: break;
      case AppendCalls::kSharedOneStep:
        plat::UnlockRange(fd, tbl::kHeaderLockOffset, byte - tbl::kHeaderLockOffset + 1);
        break;
      case AppendCalls::kSharedBlankThenWrite:
        plat::UnlockRange(fd, tbl::kHeaderLockOffset, byte - tbl::kHeaderLockOffset + 1);
        plat::LockRange(fd, byte, 1, true);
        std::memcpy(map + off, rec.data(), static_cast<std::size_t>(recLen));
        plat::UnlockRange(fd, byte, 1);
        break;
      case AppendCalls::kSharedLockedCommit:
        plat::UnlockRange(fd, tbl::kHeaderLockOffset, 1);
        std::memcpy(map + off, rec.data(), static_cast<std::size_t>(recLen));
        plat::UnlockRange(fd, byte, 1);
        break;
    }
  }
  const double t = Now() - t0;
  ::munmap(m, mapLen);
  ::close(fd);
  ::unlink(path.c_str());
  return t;
}

inline void AppendCallsFloor(benchmark::State& st, const std::string& dir, AppendCalls kind, long n,
                             int recLen, int hdrLen) {
  double t = 0;
  for (auto _ : st) t = TimeAppendCalls(dir, kind, n, recLen, hdrLen);
  st.counters["seconds"] = t;
  st.counters["us_per_record"] = n > 0 ? t * 1e6 / static_cast<double>(n) : 0;
}

}  // namespace bench
