// NTX index alone: a bulk build of 1,000,000 28-byte keys (sort and write),
// 100,000 random seeks and a full skip in key order, exclusive and shared.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tableengine/Ntx.h"

namespace {

// Times one index file under three loads, all of them on data derived from record numbers. KeyOf
// turns a number into its key, so the entries of the build and the keys looked up later agree
// without a stored list. Seek and skip first build the file in exclusive mode, then reopen it in
// the mode being measured and check their counts against the expected number.
constexpr int kKey = 28;
constexpr std::uint32_t kRecords = 1000000;

std::vector<tbl::FieldDesc> Fields() { return {{"K", 'C', 1, kKey, 0}}; }

std::string KeyOf(std::uint32_t v) {
  char buf[64];
  // The 20 and 8 characters fill kKey exactly. The product wraps at 32 bits, which scatters
  // neighbouring records, and the record number at the end keeps the keys unique: record 1 gives
  // 54435761, padded to 20, then 00000001.
  std::snprintf(buf, sizeof buf, "%-20u%08u", v * 2654435761u % 100000000u, v);
  return std::string(buf, kKey);
}

struct Fixture {
  std::string dir;
  std::string path;
  Fixture() {
    char tmpl[] = "/tmp/ntx_bench_XXXXXX";
    dir = ::mkdtemp(tmpl);
    path = dir + "/B.NTX";
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& Files() {
  static Fixture f;
  return f;
}

tbl::NtxBulk Entries() {
  tbl::NtxBulk bulk(kKey);
  bulk.Reserve(kRecords);
  for (std::uint32_t r = 1; r <= kRecords; ++r) bulk.Add(KeyOf(r), r);
  return bulk;
}

tbl::NtxMode ModeOf(const benchmark::State& st) {
  return st.range(0) ? tbl::NtxMode::kShared : tbl::NtxMode::kExclusive;
}

void BuildIndex(tbl::NtxMode mode) {
  tbl::NtxIndex x;
  x.Create(Files().path, "K", Fields(), mode);
  tbl::NtxBulk bulk = Entries();
  x.Build(bulk);
}

void BM_Build(benchmark::State& st) {
  for (auto _ : st) {
    // Filling the entries and creating the file stay off the clock; the destructors at the end of
    // the iteration run on it.
    st.PauseTiming();
    tbl::NtxBulk bulk = Entries();
    tbl::NtxIndex x;
    x.Create(Files().path, "K", Fields(), ModeOf(st));
    st.ResumeTiming();
    if (!x.Build(bulk)) st.SkipWithError("build failed");
  }
}

void BM_Seek(benchmark::State& st) {
  BuildIndex(tbl::NtxMode::kExclusive);
  tbl::NtxIndex x;
  x.Open(Files().path, Fields(), ModeOf(st));
  std::mt19937 rng(7);
  std::vector<std::string> keys;
  // The remainder plus 1 stays within 1 to kRecords, the numbers Entries used, so every key
  // exists.
  for (int i = 0; i < 100000; ++i) keys.push_back(KeyOf(rng() % kRecords + 1));
  for (auto _ : st) {
    tbl::NtxCursor c;
    std::size_t found = 0;
    for (const std::string& k : keys) found += x.Seek(k, c) && c.Key() == k;
    if (found != keys.size()) st.SkipWithError("seek missed");
  }
}

void BM_Skip(benchmark::State& st) {
  BuildIndex(tbl::NtxMode::kExclusive);
  tbl::NtxIndex x;
  x.Open(Files().path, Fields(), ModeOf(st));
  for (auto _ : st) {
    tbl::NtxCursor c;
    std::uint32_t n = 0;
    for (bool ok = x.First(c); ok; ok = x.Next(c)) ++n;
    if (n != kRecords) st.SkipWithError("skip missed");
  }
}

// Argument 0: exclusive, 1: shared.
BENCHMARK(BM_Build)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Seek)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Skip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
