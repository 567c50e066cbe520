#include "builtins/WorkingYear.h"

#include "app/Period.h"
#include "platform/Clock.h"

namespace bi {

// Before a working period exists, the year of today.
int WorkingYear() { return g_pPeriod && g_pPeriod->m_year > 0 ? g_pPeriod->m_year : plat::Now().year; }

}  // namespace bi
