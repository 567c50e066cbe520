#pragma once
// The raw spooler over CUPS: a job is one "lp -d QUEUE -o raw -t NAME"
// process (a program and its arguments, never a shell) whose standard input
// takes the job's bytes as they are; closing that input ends the job.
#include <memory>

#include "platform/RawSpooler.h"

namespace gui {

class QtRawSpooler : public plat::IRawSpooler {
 public:
  std::unique_ptr<plat::IRawJob> Open(std::string_view queue, std::string_view documentName) override;

  // How long Close waits for lp to take the job.
  int finishMs = 5000;
};

}  // namespace gui
