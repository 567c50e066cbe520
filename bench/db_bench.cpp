// A full scan with a compiled filter on a numeric and a text field, and
// 100,000 seeks by key with a field read, through CDbTable and, for
// comparison, straight on the engine with the same compiled filter; appends
// through CDbTable with field puts and a commit per record, exclusive (1M)
// and shared (20,000), with the floor of system calls those appends must
// make. Each reports its ratio to the machine's baselines.
#include "db/DbCommon.h"
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/Floor.h"
#include "bench/MachineBaseline.h"
#include "core/Evaluator.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/Path.h"

namespace {
constexpr int kRecords = 1000000;
constexpr int kSeeks = 100000;

constexpr std::size_t kTableBytes = 32 * 4 + 2 + 31 * static_cast<std::size_t>(kRecords);

// The bench's structure: CODE C 8, AMT N 10.2, NAME C 12.
CValue Structure() {
    CValue s = dbi::MakeStructure({{"CODE", "C", 8, 0}, {"AMT", "N", 10, 2}, {"NAME", "C", 12, 0}});
    return s;
}

struct Fixture {
  std::filesystem::path dir;
  CEvaluator ev;
  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("db_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('B', dir.string());
    const CValue s = Structure();
    CreateTable("B:\\SCAN", &s, false);
    tbl::Open("B:\\SCAN.DBF", "SCAN", 2);
    char rec[64];
    for (int i = 1; i <= kRecords; ++i) {
      tbl::AppendBlank();
      std::snprintf(rec, sizeof rec, " %08d%10.2f%-12s", i, (i % 1000) * 1.0, i % 3 ? "ALPHA" : "BETA");
      tbl::WriteRecord(rec);
    }
    tbl::CreateIndex("B:\\SCAN.NTX", "CODE");
    tbl::Close();
    SetTableCount(2);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

const bench::Baseline& Base() { return bench::MachineBaseline(F().dir.string(), kTableBytes); }

void BM_BaselineWrite(benchmark::State& st) { bench::BaselineWrite(st, F().dir.string(), kTableBytes); }
BENCHMARK(BM_BaselineWrite)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_BaselineSort(benchmark::State& st) { bench::BaselineSort(st); }
BENCHMARK(BM_BaselineSort)->Iterations(1)->Unit(benchmark::kMillisecond);

// Appends with three field puts and a commit each: 1M exclusive (arg 2),
// 20,000 shared (arg 0).
void BM_AppendThroughTable(benchmark::State& state) {
  F();
  const bool shared = state.range(0) == 0;
  const int n = shared ? 20000 : kRecords;
  const CValue s = Structure();
  CDbTable& t = *GetTable(1);
  bench::Ratio ratio(state, Base());
  for (auto _ : state) {
    CreateTable("B:\\APPEND", &s, false);
    t.Open("B:\\APPEND", "APPEND", shared, false, 0);
    char code[8];
    for (int i = 1; i <= n; ++i) {
      t.AppendBlank();
      // The code's eight digits without printf, whose cost is not the layer's.
      for (int p = 7, v = i; p >= 0; --p, v /= 10) code[p] = static_cast<char>('0' + v % 10);
      t.SetFieldText(0, std::string_view(code, sizeof code));
      t.SetFieldDouble(1, (i % 1000) * 1.0);
      t.SetFieldText(2, i % 3 ? "ALPHA" : "BETA");
      t.Commit();
    }
    t.Close();
  }
}
BENCHMARK(BM_AppendThroughTable)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// Their floor: the system calls each committed append must make, alone.
void BM_FloorAppendThroughTable(benchmark::State& state) {
  const bool shared = state.range(0) == 0;
  bench::AppendCallsFloor(state, F().dir.string(),
                          shared ? bench::AppendCalls::kSharedLockedCommit : bench::AppendCalls::kExclusiveCommit,
                          shared ? 20000 : kRecords, 31, 32 * 4 + 1);
}
BENCHMARK(BM_FloorAppendThroughTable)->Arg(2)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

const char* kFilter = "AMT > 500 .AND. NAME = 'ALPHA'";

void BM_ScanThroughTable(benchmark::State& state) {
  F();
  CDbTable& t = *GetTable(1);
  t.Open("B:\\SCAN", "SCAN", true, false, 0);
  t.SetFilter(kFilter);
  bench::Ratio ratio(state, Base());
  for (auto _ : state) {
    long n = 0;
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) ++n;
    benchmark::DoNotOptimize(n);
  }
  t.Close();
}
BENCHMARK(BM_ScanThroughTable)->Unit(benchmark::kMillisecond);

void BM_ScanEngineDirect(benchmark::State& state) {
  F();
  // The same filter run by the evaluator on the record read, fields coming
  // from a table of the registry that only holds the buffer.
  CDbTable& t = *GetTable(1);
  t.Open("B:\\SCAN", "SCAN", true, false, 0);
  CCodeArray code;
  g_CurBase = 1;
  EvalCompile(kFilter, code);
  bench::Ratio ratio(state, Base());
  for (auto _ : state) {
    long n = 0;
    tbl::Select(t.GetWorkArea());
    for (tbl::GoTop(); !tbl::Eof(); tbl::Skip(1)) {
      tbl::ReadRecord(t.m_buffer.data());
      CValue r;
      EvalCode(code, &r);
      if (r.GetLogical()) ++n;
    }
    benchmark::DoNotOptimize(n);
  }
  g_CurBase = 0;
  t.Close();
}
BENCHMARK(BM_ScanEngineDirect)->Unit(benchmark::kMillisecond);

void BM_SeekThroughTable(benchmark::State& state) {
  F();
  CDbTable& t = *GetTable(1);
  t.Open("B:\\SCAN", "SCAN", true, false, 0);
  t.AddIndex("B:\\SCAN", true);
  char key[16];
  bench::Ratio ratio(state, Base());
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kSeeks; ++i) {
      std::snprintf(key, sizeof key, "%08d", (i * 7919) % kRecords + 1);
      if (t.Seek(key, false)) sum += t.GetFieldDouble(1);
    }
    benchmark::DoNotOptimize(sum);
  }
  t.Close();
}
BENCHMARK(BM_SeekThroughTable)->Unit(benchmark::kMillisecond);

void BM_SeekEngineDirect(benchmark::State& state) {
  F();
  tbl::Open("B:\\SCAN.DBF", "SCAN", 0);
  tbl::OpenIndex("B:\\SCAN.NTX");
  tbl::SetOrder(1);
  std::string rec(static_cast<std::size_t>(tbl::RecordLength()), ' ');
  char key[16];
  bench::Ratio ratio(state, Base());
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kSeeks; ++i) {
      std::snprintf(key, sizeof key, "%08d", (i * 7919) % kRecords + 1);
      if (tbl::Seek(key)) {
        tbl::ReadRecord(rec.data());
        sum += std::strtod(rec.substr(9, 10).c_str(), nullptr);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  tbl::Close();
}
BENCHMARK(BM_SeekEngineDirect)->Unit(benchmark::kMillisecond);
}  // namespace
