// Speed of the expression language with a symbol table the size of the full
// registration: compiling a typical condition, running it, reading a field.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/Evaluator.h"
#include "platform/Literal.h"

using namespace plat::literals;

namespace {

// A single Setup, built on first use by Env, fills the evaluator's symbol table with number
// variables and Noop functions, adds X and S, and installs BenchDb as the database interface with
// base 1 current. The benchmarks compile their expressions against that table, so the cost of
// looking up a name reflects its size. The two run benchmarks compile once before timing and then
// only execute the stored code.
int Noop(CEvaluator&, CArgList&, CValue& result) {
  result.Clear();
  return 0;
}

// One base with a few fields, in memory.
class BenchDb : public CDbInterface {
 public:
  std::vector<std::pair<std::string, CValue>> fields;
  int FindTable(std::string_view alias) override { return alias == "MAIN" ? 1 : -1; }
  bool TableExists(int base) override { return base == 1; }
  bool TableIsOpen(int base) override { return base == 1; }
  std::string TableAlias(int) override { return "MAIN"; }
  int FieldIndex(int, std::string_view name) override {
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].first == name) return static_cast<int>(i);
    return -1;
  }
  bool GetField(int, int index, CValue& value) override {
    value.Assign(fields[static_cast<std::size_t>(index)].second);
    return true;
  }
  bool SetFieldValue(int, int index, const CValue& value) override {
    fields[static_cast<std::size_t>(index)].second.Assign(value);
    return true;
  }
};

struct Setup {
  CEvaluator ev;
  BenchDb db;
  int x = -1;
  Setup() {
    // The bound is the evaluator's last symbol, not i, so symbols it already holds count towards
    // the size. Every third name, SYS_0, SYS_3 and so on, is a variable.
    for (int i = 0; ev.LastSymbol() < 366; ++i) {
      std::string name = "SYS_" + std::to_string(i);
      if (i % 3 == 0) ev.SetVarNumber(name, i);
      else ev.RegisterFunction(name, &Noop);
    }
    // The index is kept so that the run benchmark can fetch X without a search by name.
    x = ev.SetVarNumber("X", 0);
    ev.SetVarText("S", "Иван"_w);
    db.fields.emplace_back("CODE", CValue("A1"));
    db.fields.emplace_back("SUMMA", CValue(125.5));
    SetDbInterface(&db);
    g_CurBase = 1;
    ev.m_showErrors = false;
  }
};

Setup& Env() {
  static Setup s;
  return s;
}

// The left comparison changes at X = 50: 49 gives 99, 50 gives 101.
const char* const kCondition = "X * 2 + 1 > 100 .AND. S = 'Ив'";

void BM_Compile(benchmark::State& state) {
  Setup& s = Env();
  CCodeArray code;
  for (auto _ : state) {
    bool ok = s.ev.Compile(kCondition, code);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["symbols"] = s.ev.LastSymbol() + 1;
}
BENCHMARK(BM_Compile);

void BM_RunCondition(benchmark::State& state) {
  Setup& s = Env();
  CCodeArray code;
  s.ev.Compile(kCondition, code);
  CValue result;
  int i = 0;
  CSymbol* x = EvalGetVar(s.x);
  for (auto _ : state) {
    // The mask makes X cycle through 0 to 127, so the left comparison comes out both ways during a
    // run.
    x->value.SetNumber(i++ & 127, 0, 0);
    bool ok = s.ev.Execute(code, &result);
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunCondition);

void BM_RunFieldRead(benchmark::State& state) {
  Setup& s = Env();
  CCodeArray code;
  // SUMMA is 125.5, so the product is 251 and the comparison holds.
  s.ev.Compile("SUMMA * 2 > 100", code);
  CValue result;
  for (auto _ : state) {
    bool ok = s.ev.Execute(code, &result);
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunFieldRead);

}  // namespace
