#include "builtins/WorkingYear.h"

#include "platform/Clock.h"

namespace bi {

int WorkingYear() { return plat::Now().year; }

}  // namespace bi
