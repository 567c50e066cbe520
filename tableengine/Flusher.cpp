#include "tableengine/Flusher.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tableengine/Engine.h"

namespace tbl {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDelay = std::chrono::milliseconds(500);

struct Waiting {
  int fd;   // the owner's descriptor, the key
  int dup;  // ours: the owner may go on writing (and closing) meanwhile
  Clock::time_point due;
};

// Never destroyed: areas close from static destructors too. The lock and
// the conditions are made anew in a forked child, whose copy may be held.
struct Flusher {
  std::mutex* m = new std::mutex;
  std::condition_variable* wake = new std::condition_variable;
  std::condition_variable* done = new std::condition_variable;
  std::vector<Waiting> waiting;
  std::vector<int> failed;  // flushes of these descriptors failed
  int busy = -1;            // the descriptor being flushed by the thread
  int busyDup = -1;
  bool running = false;
};

Flusher& F() {
  static Flusher* f = [] {
    auto* fl = new Flusher;
    ::pthread_atfork([] { F().m->lock(); }, [] { F().m->unlock(); },
                     [] {
                       Flusher& c = F();
                       c.m = new std::mutex;
                       c.wake = new std::condition_variable;
                       c.done = new std::condition_variable;
                       c.running = false;
                       if (c.busyDup >= 0) ::close(c.busyDup);
                       c.busy = c.busyDup = -1;
                     });
    return fl;
  }();
  return *f;
}

void Run() {
  Flusher& f = F();
  std::unique_lock<std::mutex> lock(*f.m);
  for (;;) {
    if (f.waiting.empty()) {
      f.wake->wait(lock);
      continue;
    }
    std::size_t first = 0;
    for (std::size_t i = 1; i < f.waiting.size(); ++i)
      if (f.waiting[i].due < f.waiting[first].due) first = i;
    // A copy: the wait lets FlushLater grow the vector under us.
    const Clock::time_point due = f.waiting[first].due;
    if (Clock::now() < due) {
      f.wake->wait_until(lock, due);
      continue;
    }
    const Waiting w = f.waiting[first];
    f.waiting.erase(f.waiting.begin() + static_cast<std::ptrdiff_t>(first));
    f.busy = w.fd;
    f.busyDup = w.dup;
    lock.unlock();
    const bool ok = ::fdatasync(w.dup) == 0;
    ::close(w.dup);
    lock.lock();
    if (!ok) f.failed.push_back(w.fd);
    f.busy = f.busyDup = -1;
    f.done->notify_all();
  }
}

// Under the lock: waits for a flush of fd in progress, removes a waiting
// one (closing our duplicate) and tells whether any had failed.
bool Withdraw(Flusher& f, std::unique_lock<std::mutex>& lock, int fd, bool& hadWaiting) {
  f.done->wait(lock, [&] { return f.busy != fd; });
  hadWaiting = false;
  for (std::size_t i = 0; i < f.waiting.size(); ++i)
    if (f.waiting[i].fd == fd) {
      ::close(f.waiting[i].dup);
      f.waiting.erase(f.waiting.begin() + static_cast<std::ptrdiff_t>(i));
      hadWaiting = true;
      break;
    }
  bool failed = false;
  for (std::size_t i = 0; i < f.failed.size(); ++i)
    if (f.failed[i] == fd) {
      f.failed.erase(f.failed.begin() + static_cast<std::ptrdiff_t>(i));
      failed = true;
      break;
    }
  return !failed;
}

}  // namespace

void FlushLater(int fd) {
  if (fd < 0) return;
  Flusher& f = F();
  std::unique_lock<std::mutex> lock(*f.m);
  for (const Waiting& w : f.waiting)
    if (w.fd == fd) return;  // the first commit's time holds
  const int dup = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (dup < 0) {
    // No descriptor to spare: durable at once instead.
    lock.unlock();
    if (::fdatasync(fd) != 0) {
      lock.lock();
      f.failed.push_back(fd);
    }
    return;
  }
  f.waiting.push_back({fd, dup, Clock::now() + kDelay});
  if (!f.running) {
    std::thread(Run).detach();
    f.running = true;
  }
  f.wake->notify_one();
}

namespace {

// Withdraws fd's waiting flush and runs fdatasync itself: always, or only
// when one was waiting.
bool FlushHere(int fd, bool always) {
  if (fd < 0) return true;
  Flusher& f = F();
  bool hadWaiting = false, ok;
  {
    std::unique_lock<std::mutex> lock(*f.m);
    ok = Withdraw(f, lock, fd, hadWaiting);
  }
  if ((always || hadWaiting) && ::fdatasync(fd) != 0) return false;
  if (!ok) errno = EIO;
  return ok;
}

}  // namespace

bool FlushNow(int fd) { return FlushHere(fd, true); }

bool FlushBeforeClose(int fd) { return FlushHere(fd, false); }

int FlushesPending() {
  Flusher& f = F();
  std::unique_lock<std::mutex> lock(*f.m);
  return static_cast<int>(f.waiting.size()) + (f.busy >= 0 ? 1 : 0);
}

}  // namespace tbl
