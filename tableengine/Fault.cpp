/*
 * Keeps the single pending fault; FailIo words a system error and passes it to Fail, which ignores
 * it if one is already recorded.
 */
#include "tableengine/Fault.h"

#include <cstring>

#include "platform/CodePage.h"

namespace tbl {

Fault& PendingFault() {
  static Fault* f = new Fault;  // never destroyed: usable from static destructors
  return *f;
}

bool Fail(std::int32_t code, std::string_view text, std::string_view detail) {
  Fault& f = PendingFault();
  if (f.code == 0) {
    f.code = code;
    f.text.assign(text);
    f.detail.assign(detail);
  }
  return false;
}

bool FailIo(std::string_view what, std::string_view file, int err) {
  std::string detail(file);
  char buf[256];
  // The GNU form returns the message pointer, which need not be buf.
  const char* msg = strerror_r(err, buf, sizeof buf);
  if (!detail.empty()) detail += "\n";
  detail += plat::Utf8ToAnsi(msg);
  return Fail(1001, what, detail);
}

}  // namespace tbl
