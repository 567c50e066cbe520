#pragma once
// One field of a table record as the engine's files describe it.
#include <string>

namespace tbl {

struct FieldDesc {
  std::string name;  // upper case as stored in the DBF header
  char type = 'C';   // the type letter as stored: C, N, D, L, M or any other
  int offset = 0;    // from the start of the record; byte 0 is the deletion mark
  int length = 0;
  int decimals = 0;
};

}  // namespace tbl
