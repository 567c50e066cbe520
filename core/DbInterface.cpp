/*
 * Holds the process-wide database pointer and current base; installing replaces the earlier
 * pointer.
 */
#include "core/DbInterface.h"

int g_CurBase = 0;

namespace {
CDbInterface* g_db = nullptr;
}

void SetDbInterface(CDbInterface* db) noexcept { g_db = db; }
CDbInterface* GetDbInterface() noexcept { return g_db; }
