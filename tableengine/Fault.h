#pragma once
// The error an engine operation met, kept until the public call that met it
// has unwound and can report it. Internal code fails with Fail(...) and
// returns false; only the public boundary turns the fault into a callback.
#include <cstdint>
#include <string>
#include <string_view>

namespace tbl {

struct Fault {
  std::int32_t code = 0;
  std::string text;    // CP1251
  std::string detail;  // CP1251, may be empty
};

// The pending fault of the call in progress (code 0 when none).
Fault& PendingFault();
// Records a fault (the first one of a call wins) and returns false.
bool Fail(std::int32_t code, std::string_view text, std::string_view detail = {});
// An I/O fault naming the file (program form) and the system's reason.
bool FailIo(std::string_view what, std::string_view file, int err);

}  // namespace tbl
