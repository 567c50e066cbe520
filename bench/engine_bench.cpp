// The table engine on 1,000,000 records of (C 20, N 12.2, D): appending,
// building an index on a 28-byte key, random seeks, a skip through all in
// index order; on an exclusive area (mode 2) and a shared one (mode 0).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "tableengine/Engine.h"

namespace {

constexpr long kRecords = 1000000;

std::string Folder() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/tesk-bench-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  return dir;
}

std::string Table(int mode) { return Folder() + (mode == 2 ? "/EXCL.DBF" : "/SHAR.DBF"); }
std::string Index(int mode) { return Folder() + (mode == 2 ? "/EXCL.NTX" : "/SHAR.NTX"); }

void Name(long i, char* out) { std::snprintf(out, 21, "N%019ld", (i * 7919) % kRecords); }

void BM_Append(benchmark::State& st) {
  const int mode = static_cast<int>(st.range(0));
  for (auto _ : st) {
    tbl::CreateBegin(Table(mode), "B", 1, 3);
    tbl::CreateField("NAME", "C", 20, 0);
    tbl::CreateField("SUM", "N", 12, 2);
    tbl::CreateField("DAT", "D", 8, 0);
    tbl::CreateEnd();
    tbl::Close();
    tbl::Open(Table(mode), "B", mode);
    std::string rec(41, ' ');
    for (long i = 0; i < kRecords; ++i) {
      tbl::AppendBlank();
      Name(i, &rec[1]);
      std::snprintf(&rec[21], 13, "%12.2f", static_cast<double>(i) / 100.0);
      std::snprintf(&rec[33], 9, "2024%02ld%02ld", i % 12 + 1, i % 28 + 1);
      tbl::WriteRecord(rec.data());
    }
    tbl::Commit();
    tbl::Close();
  }
}

void BM_BuildIndex(benchmark::State& st) {
  const int mode = static_cast<int>(st.range(0));
  tbl::Open(Table(mode), "B", mode);
  for (auto _ : st) tbl::CreateIndex(Index(mode), "NAME+DTOS(DAT)");
  tbl::Close();
}

void BM_Seek(benchmark::State& st) {
  const int mode = static_cast<int>(st.range(0));
  tbl::Open(Table(mode), "B", mode);
  tbl::OpenIndex(Index(mode));
  std::mt19937 rng(1);
  char key[21];
  long found = 0;
  for (auto _ : st) {
    for (int i = 0; i < 100000; ++i) {
      Name(static_cast<long>(rng() % kRecords), key);
      found += tbl::Seek(key);
    }
  }
  st.counters["found"] = static_cast<double>(found);
  tbl::Close();
}

void BM_SkipAll(benchmark::State& st) {
  const int mode = static_cast<int>(st.range(0));
  tbl::Open(Table(mode), "B", mode);
  tbl::OpenIndex(Index(mode));
  long n = 0;
  for (auto _ : st) {
    n = 0;
    for (tbl::GoTop(); !tbl::Eof(); tbl::Skip(1)) ++n;
  }
  st.counters["records"] = static_cast<double>(n);
  tbl::Close();
}

}  // namespace

BENCHMARK(BM_Append)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seek)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipAll)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
