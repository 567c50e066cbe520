#pragma once
// The raw spooler of tests and of runs without a display: every job is
// recorded (queue, document name, bytes, whether it was closed) and nothing
// is printed. A test may refuse the next opening or fail the n-th write.
#include <string>
#include <vector>

#include "platform/RawSpooler.h"

namespace plat {

class HeadlessRawSpooler : public IRawSpooler {
 public:
  struct Job {
    std::string queue;
    std::string name;
    std::string bytes;
    bool closed = false;
  };

  std::unique_ptr<IRawJob> Open(std::string_view queue, std::string_view documentName) override;

  std::vector<Job> jobs;
  bool refuseNextOpen = false;
  // The write (counted from 1 over all jobs) that fails; 0 for none.
  int failWrite = 0;
  int writes = 0;
  bool failClose = false;
};

// Installs a fresh HeadlessRawSpooler for the life of the object (tests),
// then puts back what was installed before.
class ScopedHeadlessRawSpooler {
 public:
  ScopedHeadlessRawSpooler();
  ~ScopedHeadlessRawSpooler();
  ScopedHeadlessRawSpooler(const ScopedHeadlessRawSpooler&) = delete;
  ScopedHeadlessRawSpooler& operator=(const ScopedHeadlessRawSpooler&) = delete;
  HeadlessRawSpooler& operator*() { return spooler_; }
  HeadlessRawSpooler* operator->() { return &spooler_; }

 private:
  HeadlessRawSpooler spooler_;
  IRawSpooler* previous_;
};

}  // namespace plat
