// The table engine on 1,000,000 records of (C 20, N 12.2, D): appending,
// building an index on a 28-byte key, random seeks, a skip through all in
// index order; on an exclusive area (mode 2) and a shared one (mode 0).
// Each reports its ratio to the machine's baselines (MachineBaseline.h); the
// shared appends also have their floor of system calls (Floor.h).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "bench/Floor.h"
#include "bench/MachineBaseline.h"
#include "tableengine/Engine.h"

namespace {

constexpr long kRecords = 1000000;

// The run's folder, removed with everything in it when the program ends.
struct RunFolder {
  std::string path;
  RunFolder() {
    char tmpl[] = "/tmp/tesk-bench-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~RunFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

std::string Folder() {
  static RunFolder dir;
  return dir.path;
}

// The table's bytes: header, records and end mark.
constexpr std::size_t kTableBytes = 32 * 4 + 2 + 41 * kRecords;

const bench::Baseline& Base() { return bench::MachineBaseline(Folder(), kTableBytes); }

void BM_BaselineWrite(benchmark::State& st) { bench::BaselineWrite(st, Folder(), kTableBytes); }
void BM_BaselineSort(benchmark::State& st) { bench::BaselineSort(st); }

std::string Table(int mode) { return Folder() + (mode == 2 ? "/EXCL.DBF" : "/SHAR.DBF"); }
std::string Index(int mode) { return Folder() + (mode == 2 ? "/EXCL.NTX" : "/SHAR.NTX"); }

// v right-aligned in width bytes, the leading places filled with pad: the
// record's texts and the keys sought without printf, whose cost is not the
// engine's.
void Put(unsigned long v, char* out, int width, char pad) {
  for (int p = width - 1; p >= 0; --p, v /= 10)
    out[p] = v || p == width - 1 ? static_cast<char>('0' + v % 10) : pad;
}

// The NAME of record i: "N" and 19 digits.
void Name(long i, char* out) {
  out[0] = 'N';
  Put(static_cast<unsigned long>((i * 7919) % kRecords), out + 1, 19, '0');
  out[20] = 0;
}

// Record i: NAME as Name(i), SUM i / 100 as N 12.2, DAT a day of 2024.
void Fill(long i, std::string& rec) {
  rec[1] = 'N';
  Put(static_cast<unsigned long>((i * 7919) % kRecords), &rec[2], 19, '0');
  Put(static_cast<unsigned long>(i / 100), &rec[21], 9, ' ');
  rec[30] = '.';
  Put(static_cast<unsigned long>(i % 100), &rec[31], 2, '0');
  std::memcpy(&rec[33], "2024", 4);
  Put(static_cast<unsigned long>(i % 12 + 1), &rec[37], 2, '0');
  Put(static_cast<unsigned long>(i % 28 + 1), &rec[39], 2, '0');
}

void BM_Append(benchmark::State& st) {
  const int mode = static_cast<int>(st.range(0));
  bench::Ratio ratio(st, Base());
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
      Fill(i, rec);
      tbl::WriteRecord(rec.data());
    }
    tbl::Commit();
    tbl::Close();
  }
}

// The same records with their contents in one step each (AppendRecord),
// into a table of their own.
void BM_AppendRecord(benchmark::State& st) {
  const int mode = static_cast<int>(st.range(0));
  const std::string file = Folder() + (mode == 2 ? "/EXCL1.DBF" : "/SHAR1.DBF");
  bench::Ratio ratio(st, Base());
  for (auto _ : st) {
    tbl::CreateBegin(file, "B1", 1, 3);
    tbl::CreateField("NAME", "C", 20, 0);
    tbl::CreateField("SUM", "N", 12, 2);
    tbl::CreateField("DAT", "D", 8, 0);
    tbl::CreateEnd();
    tbl::Close();
    tbl::Open(file, "B1", mode);
    std::string rec(41, ' ');
    for (long i = 0; i < kRecords; ++i) {
      Fill(i, rec);
      tbl::AppendRecord(rec.data());
    }
    tbl::Commit();
    tbl::Close();
  }
  std::filesystem::remove(file);
}

// The system calls a shared append must make per record, alone: blank then
// write (arg 0) and in one step (arg 1).
void BM_FloorSharedAppend(benchmark::State& st) {
  bench::AppendCallsFloor(st, Folder(),
                          st.range(0) == 0 ? bench::AppendCalls::kSharedBlankThenWrite : bench::AppendCalls::kSharedOneStep,
                          kRecords, 41, 32 * 4 + 1);
}

void BM_BuildIndex(benchmark::State& st) {
  const int mode = static_cast<int>(st.range(0));
  tbl::Open(Table(mode), "B", mode);
  bench::Ratio ratio(st, Base());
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
  bench::Ratio ratio(st, Base());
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
  bench::Ratio ratio(st, Base());
  for (auto _ : st) {
    n = 0;
    for (tbl::GoTop(); !tbl::Eof(); tbl::Skip(1)) ++n;
  }
  st.counters["records"] = static_cast<double>(n);
  tbl::Close();
}

}  // namespace

BENCHMARK(BM_BaselineWrite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineSort)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Append)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendRecord)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSharedAppend)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seek)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipAll)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
