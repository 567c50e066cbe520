#include "tableengine/Mapped.h"

#include <signal.h>
#include <sys/vfs.h>

#include <atomic>
#include <csetjmp>
#include <cstring>

namespace tbl {

namespace {

// A page of a mapping that cannot be read (an I/O error, or a file cut
// short behind our back) raises SIGBUS. A copy from a mapping catches it
// and gives false, so the caller reads the file and reports what it finds.
thread_local sigjmp_buf* t_copyJump = nullptr;
struct sigaction g_prevBus;

void OnBus(int sig, siginfo_t* info, void* ctx) {
  if (sigjmp_buf* j = t_copyJump) {
    t_copyJump = nullptr;
    siglongjmp(*j, 1);
  }
  // Not ours: the disposition that was there before.
  if ((g_prevBus.sa_flags & SA_SIGINFO) && g_prevBus.sa_sigaction) {
    g_prevBus.sa_sigaction(sig, info, ctx);
  } else if (g_prevBus.sa_handler != SIG_DFL && g_prevBus.sa_handler != SIG_IGN) {
    g_prevBus.sa_handler(sig);
  } else {
    ::signal(SIGBUS, SIG_DFL);  // the faulting access repeats and ends the program
  }
}

bool InstallBusHandler() {
  static const bool ok = [] {
    struct sigaction sa {};
    sa.sa_sigaction = &OnBus;
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    return ::sigaction(SIGBUS, &sa, &g_prevBus) == 0;
  }();
  return ok;
}

}  // namespace

bool CopyMapped(char* to, const char* from, std::size_t n) {
  sigjmp_buf jump;
  if (sigsetjmp(jump, 0) != 0) return false;
  t_copyJump = &jump;
  // The handler reads the pointer: the stores must stay around the copy.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_copyJump = nullptr;
  return true;
}

namespace {

// Mappings only where the kernel's page cache is the file itself: on a
// network file system a mapped page may outlive another machine's write,
// where a read call would look again.
bool LocalFileSystem(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0xF2F52010UL:  // f2fs
    case 0x01021994UL:  // tmpfs
    case 0x794C7630UL:  // overlay (over a local one)
      return true;
    default:
      return false;
  }
}

}  // namespace

bool Mappable(int fd) { return LocalFileSystem(fd) && InstallBusHandler(); }

}  // namespace tbl
