#pragma once
// What the accounting benchmarks share: a base described over a file of
// drive C, and the structure of the postings journal.
#include <string>

#include "core/Evaluator.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"

namespace acctbench {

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

}  // namespace acctbench
