#pragma once
// plat::IRawSpooler: raw bytes to a print queue, as the port built-ins send
// them. A job is opened on a named queue with a document name, takes bytes
// as they are (no code page, no line-end translation) and is closed; the
// queue prints it once it is closed.
//
// What it keeps true:
// - Open gives null when the job cannot be started; nothing is queued then.
// - A job's Write and Close say whether the bytes reached the queue. After a
//   failed Write the job is still to be closed (its owner closes it).
// - Close is called at most once; a job destroyed without it is closed then.
// - Queue and document names are CP1251, as every text of the program.
#include <memory>
#include <string_view>

namespace plat {

class IRawJob {
 public:
  virtual ~IRawJob() = default;
  virtual bool Write(std::string_view bytes) = 0;
  // Ends the job; true when the queue took it.
  virtual bool Close() = 0;
};

class IRawSpooler {
 public:
  virtual ~IRawSpooler() = default;
  virtual std::unique_ptr<IRawJob> Open(std::string_view queue, std::string_view documentName) = 0;
};

// The installed spooler; the headless one until SetRawSpooler is called.
IRawSpooler& RawSpooler();
// Installs spooler (not owned); nullptr goes back to the headless default.
// Returns what was installed before (nullptr for the default).
IRawSpooler* SetRawSpooler(IRawSpooler* spooler);

}  // namespace plat
