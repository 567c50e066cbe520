/*
 * Polls for the numbering byte in rounds, through a descriptor kept open while the lock is held,
 * and asks the user between rounds.
 */
#include "db/NumberingLock.h"

#include <fcntl.h>
#include <unistd.h>

#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/FileLock.h"
#include "platform/Path.h"

namespace {

// Another station holds the lock only for one read-increment-write: wait a
// little before the busy question.
bool TryFor(int fd) {
  // 400 tries 5 ms apart make about 2 seconds a round.
  for (int i = 0; i < 400; ++i) {
    if (plat::LockRange(fd, kNumberingLockOffset, 1, true)) return true;
    ::usleep(5000);
  }
  return false;
}

}  // namespace

bool CNumberingLock::Acquire(CDbTable& table) {
  // A second Acquire would otherwise overwrite m_fd and leave the earlier descriptor open.
  Release();
  if (!table.IsOpen()) return false;
  if (!table.m_shared) return true;
  m_fd = plat::OpenDiskFile(plat::DiskPath(table.m_path), O_RDWR);
  if (m_fd < 0) return false;
  while (!TryFor(m_fd)) {
    if (!dbi::AskBusy(kMsgBusy, table.m_path, table.m_title)) {
      Release();
      return false;
    }
  }
  return true;
}

void CNumberingLock::Release() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}
