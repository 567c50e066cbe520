// Compiles the fuzzer's bytes as an expression and runs the code with errors
// off, over a few variables and a fake base of two tables whose fields
// change between runs, so that cached field reads and the typed shortcuts
// of the machine are exercised too. With TESK_FUZZ_SEED_DIR set, the
// start-up writes a few sound expressions there as seeds.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodeArray.h"
#include "core/DbInterface.h"
#include "core/Evaluator.h"
#include "core/Value.h"
#include "platform/CodePage.h"
#include "platform/HeadlessUi.h"

namespace {

// Base 1 "T" (NAME C, AMT N, DT D, OK L) and base 2 "U" (CODE C, QTY N).
class FuzzDb : public CDbInterface {
 public:
  struct Table {
    std::string alias;
    std::vector<std::pair<std::string, CValue>> fields;
  };
  std::vector<Table> tables;

  Table* Get(int base) {
    return base >= 1 && base <= static_cast<int>(tables.size()) ? &tables[static_cast<std::size_t>(base - 1)]
                                                                 : nullptr;
  }
  int FindTable(std::string_view alias) override {
    for (std::size_t i = 0; i < tables.size(); ++i)
      if (plat::EqualNoCaseAnsi(tables[i].alias, alias)) return static_cast<int>(i + 1);
    return -1;
  }
  bool TableExists(int base) override { return Get(base) != nullptr; }
  bool TableIsOpen(int base) override { return Get(base) != nullptr; }
  std::string TableAlias(int base) override { return Get(base) ? Get(base)->alias : std::string(); }
  int FieldIndex(int base, std::string_view name) override {
    Table* t = Get(base);
    if (!t) return -1;
    for (std::size_t i = 0; i < t->fields.size(); ++i)
      if (plat::EqualNoCaseAnsi(t->fields[i].first, name)) return static_cast<int>(i);
    return -1;
  }
  bool GetField(int base, int index, CValue& value) override {
    Table* t = Get(base);
    if (!t || index < 0 || index >= static_cast<int>(t->fields.size())) return false;
    value.Assign(t->fields[static_cast<std::size_t>(index)].second);
    return true;
  }
  bool SetFieldValue(int base, int index, const CValue& value) override {
    Table* t = Get(base);
    if (!t || index < 0 || index >= static_cast<int>(t->fields.size())) return false;
    CValue copy(value);
    t->fields[static_cast<std::size_t>(index)].second = std::move(copy);
    return true;
  }
  // The fields as a record of the given round leaves them.
  void Fill(int round) {
    tables.assign(2, Table{});
    tables[0].alias = "T";
    tables[1].alias = "U";
    auto& t = tables[0].fields;
    t.emplace_back("NAME", CValue(round % 2 ? "ALPHA     " : "Бета      "));
    CValue amt;
    amt.SetNumber(round % 2 ? 512.25 : -3.5, 12, 2);
    t.emplace_back("AMT", std::move(amt));
    CValue dt;
    if (round % 2)
      dt.SetDate(2024, 2, 29);
    else
      dt.SetBlankDate();
    t.emplace_back("DT", std::move(dt));
    CValue ok;
    ok.SetLogical(round % 2 != 0);
    t.emplace_back("OK", std::move(ok));
    auto& u = tables[1].fields;
    u.emplace_back("CODE", CValue(round % 2 ? "01" : ""));
    u.emplace_back("QTY", CValue(round));
  }
};

FuzzDb g_db;
plat::HeadlessUi g_ui;

void SetVariables(CEvaluator& ev, int round) {
  CValue x(round % 2 ? 60 : -7);
  ev.SetVar("X", &x);
  ev.SetVarText("S", round % 2 ? "Ив" : "");
  ev.SetVarLogical("B", round % 2 != 0);
  CValueArray items;
  items.emplace_back(1);
  items.emplace_back("two");
  items.emplace_back(3.5);
  CValue a(items);
  ev.SetVar("A", &a);
}

void WriteSeeds(const char* dir) {
  const char* seeds[] = {
      "X * 2 + 1 > 100 .AND. S = 'Ив'",
      "AMT > 500 .AND. NAME = 'ALPHA'",
      "IF(OK, T->AMT - U->QTY, LEN(TRIM(NAME)))",
      "X := X + 1, A[2] + S, {|p, q| p * q + X}",
      "DT + 30 > DT .OR. .NOT. B .AND. U->CODE == '01'",
      "-X ** 2 / 3 % 5 >= AMT .OR. S $ NAME",
      "A[1]++, --X, AMT += 1, NAME <= 'Z'",
  };
  int n = 0;
  for (const char* s : seeds) {
    std::ofstream out(std::string(dir) + "/seed-" + std::to_string(n++), std::ios::binary | std::ios::trunc);
    out << plat::Utf8ToAnsi(s);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plat::SetUi(&g_ui);
  SetDbInterface(&g_db);
  if (const char* seed = std::getenv("TESK_FUZZ_SEED_DIR")) WriteSeeds(seed);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A fresh evaluator each time, so that a finding repeats on its own input.
  CEvaluator ev;
  ev.m_showErrors = false;
  g_CurBase = 1;
  g_db.Fill(1);
  SetVariables(ev, 1);
  CCodeArray code;
  if (ev.Compile(text, code)) {
    // Twice over changing fields and variables, then again once the cached
    // field references were reset.
    for (int round = 1; round <= 3; ++round) {
      g_db.Fill(round);
      SetVariables(ev, round);
      CValue result;
      ev.Execute(code, &result);
      if (round == 2) EvalResetFieldRefs(&code);
    }
  }
  EvalCondition(text);
  g_ui.ClearRecords();
  return 0;
}
