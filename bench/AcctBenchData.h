#pragma once
// What the accounting benchmarks share: a scratch folder at drive C with
// the clock at 15 March 2004, a base described over a file of drive C, the
// structures of the chart of accounts and of the postings journal.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/Evaluator.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/Clock.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"

namespace acctbench {

// The folder is made at construction and removed at the end; a fixture calls
// CloseBases before it takes down what the bases may still reach.
struct BenchFolder {
  std::filesystem::path dir;
  plat::ScopedHeadlessUi ui;
  plat::ClockSource oldClock;
  explicit BenchFolder(const std::string& name) {
    dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('C', dir.string());
    oldClock = plat::SetClock(plat::FixedClock({2004, 3, 15}));
  }
  ~BenchFolder() {
    plat::SetClock(oldClock);
    plat::ClearDriveRoots();
    std::filesystem::remove_all(dir);
  }
  static void CloseBases() {
    for (auto& t : GetTableArray())
      if (t) t->Close();
    ResetTables(0);
  }
};

inline void Describe(int number, const char* alias, const char* file, int indexes) {
  CDbTable& t = *GetTable(number);
  t.m_alias = alias;
  t.m_title = alias;
  t.m_ownIndexCount = indexes;
  EvalCompileBlock(std::string("|n| 'C:\\") + file + "'", t.m_pathCode);
}

inline CValue JournalStructure() {
  return dbi::MakeStructure(
      {{"U_CODE", "C", 2, 0},   {"B_CODE", "C", 9, 0},    {"N_OBJ", "N", 3, 0},    {"ROOT", "L", 1, 0},
       {"SUM_VALUE", "N", 15, 2}, {"D_COUNT", "C", 5, 0}, {"C_COUNT", "C", 5, 0},  {"CONTENTS", "C", 60, 0},
       {"LD_CODE", "C", 16, 0}, {"LC_CODE", "C", 16, 0},  {"D_QUANT", "N", 11, 3}, {"C_QUANT", "N", 11, 3},
       {"D_ISDOC", "L", 1, 0},  {"C_ISDOC", "L", 1, 0},   {"B_INC", "L", 1, 0},    {"OD_COUNT", "C", 5, 0},
       {"OC_COUNT", "C", 5, 0}, {"ERR", "N", 3, 0},       {"P_DOC", "C", 20, 0},   {"D_DCODE", "C", 6, 0},
       {"C_DCODE", "C", 6, 0},  {"TYPE", "C", 20, 0},     {"ISPREP", "L", 1, 0},   {"NPP", "C", 2, 0}});
}

inline CValue ChartStructure() {
  return dbi::MakeStructure({{"N_UPCOUNT", "C", 2, 0}, {"N_COUNT", "C", 5, 0}, {"TYPE_C", "N", 1, 0},
                             {"ROOT", "L", 1, 0}, {"NAME_C", "C", 60, 0}, {"C_ACH", "C", 4, 0},
                             {"D_CNT", "C", 5, 0}, {"C_CNT", "C", 5, 0}, {"INC", "L", 1, 0}});
}

// One account of the chart, under up ("**" for a top-level one, "##" the root).
inline void AddChartRow(CDbTable& t, const std::string& up, const std::string& key, int type,
                        bool group) {
  t.AppendBlank();
  t.SetFieldText(0, up);
  t.SetFieldText(1, key);
  t.SetFieldInt(2, type);
  t.SetFieldText(3, group ? "T" : "F");
  t.SetFieldText(4, "Счет");
  t.Commit();
}

}  // namespace acctbench
