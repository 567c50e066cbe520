#pragma once
// The form bases of the benchmarks: base 15 (headers) and base 16 (rows and
// cells) made empty on drive B, each with its index and handler, and open.
#include <string>

#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "forms/BlankHandlers.h"
#include "tableengine/Engine.h"

namespace blankbench {

inline void MakeBase(const std::string& path, const CValue& structure, const char* key, int base,
                     CTblHandler* handler) {
  CreateTable(path, &structure, false);
  tbl::Open(path + ".DBF", "MAKE", 2);
  tbl::CreateIndex(path + ".NTX", key);
  tbl::Close();
  CDbTable& t = *GetTable(base);
  t.m_pHandler = handler;
  t.Open(path, "B" + std::to_string(base), true, false, 1);
}

inline void MakeFormBases() {
  SetTableCount(17);
  MakeBase("B:\\BLANKS", dbi::MakeStructure({{"CODE", "C", 6, 0}, {"FML", "C", 250, 0},
                                             {"FML2", "C", 250, 0}, {"N_OBJ", "C", 2, 0},
                                             {"FONT", "C", 100, 0}, {"SCALE", "N", 5, 0},
                                             {"WIDTH", "N", 6, 0}, {"HEIGHT", "N", 6, 0},
                                             {"LEFT", "N", 6, 0}, {"TOP", "N", 6, 0},
                                             {"RIGHT", "N", 6, 0}, {"BOTTOM", "N", 6, 0},
                                             {"COUNT", "N", 3, 0}, {"F_INC", "N", 1, 0},
                                             {"BSYS", "N", 1, 0}, {"EMPH", "N", 3, 0},
                                             {"W_INC", "C", 80, 0}, {"F_LABEL", "C", 60, 0},
                                             {"BRD", "N", 1, 0}, {"BLK", "C", 6, 0}}),
           "CODE", 15, new CBlankHeadHandler);
  MakeBase("B:\\BLROWS", dbi::MakeStructure({{"CODE", "C", 6, 0}, {"N_PP", "C", 6, 0},
                                             {"TYPE", "N", 1, 0}, {"TEXT", "M", 10, 0},
                                             {"FORMULA", "C", 254, 0}, {"FONT", "C", 100, 0},
                                             {"VFORMAT", "N", 1, 0}, {"HFORMAT", "N", 1, 0},
                                             {"BORDER", "N", 3, 0}, {"BSTYLE", "N", 1, 0},
                                             {"SIZE", "N", 6, 0}, {"SYM", "C", 1, 0},
                                             {"DIR", "N", 4, 0}, {"WRT", "L", 1, 0},
                                             {"BKCLR", "N", 10, 0}, {"PANCLR", "N", 10, 0},
                                             {"PAT", "N", 1, 0}, {"SCNT", "N", 3, 0}}),
           "CODE+N_PP", 16, new CBlankItemHandler);
}

}  // namespace blankbench
