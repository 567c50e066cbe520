#pragma once
// The machine's own speed, measured in the same run as the workloads: the
// table's bytes written in 64 KB writes, and std::sort of 1,000,000 28-byte
// keys. Each workload reports its time divided by one of them ("x_write",
// "x_sort"), so that figures compare across machines.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace bench {

inline double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds to write bytes to a new file in dir in 64 KB writes (and close it).
inline double TimeWrite(const std::string& dir, std::size_t bytes) {
  const std::string path = dir + "/BASELINE.BIN";
  std::vector<char> block(64 * 1024, 'x');
  const double t0 = Now();
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  for (std::size_t done = 0; done < bytes;) {
    const std::size_t n = std::min(block.size(), bytes - done);
    if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) break;
    done += n;
  }
  ::close(fd);
  const double t = Now() - t0;
  ::unlink(path.c_str());
  return t;
}

// Seconds to std::sort n keys of 28 bytes.
inline double TimeSort(std::size_t n) {
  std::vector<std::array<char, 28>> keys(n);
  std::mt19937 rng(7);
  char text[40];
  for (auto& k : keys) {
    std::snprintf(text, sizeof text, "N%019u%08u", static_cast<unsigned>(rng() % 1000000u),
                  static_cast<unsigned>(rng() % 100000000u));
    std::memcpy(k.data(), text, k.size());
  }
  const double t0 = Now();
  std::sort(keys.begin(), keys.end(),
            [](const auto& a, const auto& b) { return std::memcmp(a.data(), b.data(), a.size()) < 0; });
  benchmark::DoNotOptimize(keys.data());
  return Now() - t0;
}

// Both baselines once per program, on the first call.
struct Baseline {
  double write = 0, sort = 0;
};
inline const Baseline& MachineBaseline(const std::string& dir, std::size_t tableBytes) {
  static const Baseline b = [&] {
    Baseline r;
    r.write = TimeWrite(dir, tableBytes);
    r.sort = TimeSort(1000000);
    return r;
  }();
  return b;
}

// Times the benchmark's loop and adds its ratios to the baselines.
class Ratio {
 public:
  Ratio(benchmark::State& st, const Baseline& b) : st_(st), b_(b), t0_(Now()) {}
  ~Ratio() {
    const double per = (Now() - t0_) / static_cast<double>(std::max<benchmark::IterationCount>(1, st_.iterations()));
    if (b_.write > 0) st_.counters["x_write"] = per / b_.write;
    if (b_.sort > 0) st_.counters["x_sort"] = per / b_.sort;
  }

 private:
  benchmark::State& st_;
  const Baseline& b_;
  double t0_;
};

inline void BaselineWrite(benchmark::State& st, const std::string& dir, std::size_t bytes) {
  double t = 0;
  for (auto _ : st) t = TimeWrite(dir, bytes);
  st.counters["seconds"] = t;
}

inline void BaselineSort(benchmark::State& st) {
  double t = 0;
  for (auto _ : st) t = TimeSort(1000000);
  st.counters["seconds"] = t;
}

}  // namespace bench
