/*
 * Keeps raw print jobs in memory: Open adds a record to the spooler's list, and the job it returns
 * appends its bytes there. Jobs refer to the spooler, so it must outlive them.
 */
#include "platform/HeadlessRawSpooler.h"

namespace plat {
namespace {

IRawSpooler* g_spooler = nullptr;

HeadlessRawSpooler& DefaultSpooler() {
  static HeadlessRawSpooler spooler;
  return spooler;
}

// A job's bytes go into its record by index: the list may grow meanwhile.
class RecordedJob : public IRawJob {
 public:
  RecordedJob(HeadlessRawSpooler& spooler, std::size_t index) : spooler_(spooler), index_(index) {}
  // A job dropped without Close is still marked closed, but the result of that close is lost.
  ~RecordedJob() override {
    if (!closed_) Close();
  }
  bool Write(std::string_view bytes) override {
    // Failed writes count too. With failWrite 2 the second write adds no bytes and the third
    // succeeds; 0 matches no write, as the count is at least 1 here.
    ++spooler_.writes;
    if (spooler_.failWrite == spooler_.writes) return false;
    spooler_.jobs[index_].bytes.append(bytes);
    return true;
  }
  bool Close() override {
    closed_ = true;
    // Marked closed even when failClose makes the call report failure.
    spooler_.jobs[index_].closed = true;
    return !spooler_.failClose;
  }

 private:
  HeadlessRawSpooler& spooler_;
  std::size_t index_;
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<IRawJob> HeadlessRawSpooler::Open(std::string_view queue,
                                                  std::string_view documentName) {
  if (refuseNextOpen) {
    refuseNextOpen = false;
    return nullptr;
  }
  jobs.push_back({std::string(queue), std::string(documentName), {}, false});
  return std::make_unique<RecordedJob>(*this, jobs.size() - 1);
}

IRawSpooler& RawSpooler() { return g_spooler ? *g_spooler : DefaultSpooler(); }

IRawSpooler* SetRawSpooler(IRawSpooler* spooler) {
  IRawSpooler* previous = g_spooler;
  g_spooler = spooler;
  return previous;
}

ScopedHeadlessRawSpooler::ScopedHeadlessRawSpooler() : previous_(SetRawSpooler(&spooler_)) {}
ScopedHeadlessRawSpooler::~ScopedHeadlessRawSpooler() { SetRawSpooler(previous_); }

}  // namespace plat
