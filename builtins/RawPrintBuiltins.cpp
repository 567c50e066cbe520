// The raw printer built-ins: a job on the application's printer that takes
// a formula's bytes as they are (a formula for a DOS printer converts them
// with DOSCODE first). The evaluator holds the open job and ends it when it
// ends. A raw job carries its page breaks in its bytes, so PAGE sends
// nothing.
#include "builtins/RawPrintBuiltins.h"

#include <algorithm>
#include <vector>

#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "platform/Printer.h"
#include "platform/RawSpooler.h"

namespace bi {

namespace {

void ClosePort(CEvaluator& ev) {
  if (ev.m_rawJob) ev.m_rawJob->Close();
  ev.m_rawJob.reset();
}

}  // namespace

// A printer that is no queue of the system (the PDF printer of a machine
// without one) takes no raw job.
std::string ApplicationQueue() {
  const plat::IPrinter& printer = plat::Printer();
  if (!printer.HasPrinter()) return {};
  std::string name = printer.Name();
  const std::vector<std::string> queues = printer.QueueNames();
  if (name.empty() || std::find(queues.begin(), queues.end(), name) == queues.end()) return {};
  return name;
}

BI_HANDLER(FnOpenPort) {
  ClosePort(ev);
  const std::string queue = ApplicationQueue();
  if (!queue.empty()) {
    const std::string name = IsTextArg(a, 0) ? Arg(a, 0).String() : std::string("Orvantis");
    ev.m_rawJob = plat::RawSpooler().Open(queue, name);
  }
  r.SetLogical(ev.m_rawJob != nullptr);
  return 0;
}

BI_HANDLER(FnClosePort) {
  (void)a;
  ClosePort(ev);
  r.SetLogical(true);
  return 0;
}

BI_HANDLER(FnWritePort) {
  bool written = false;
  bool ok = false;
  if (ev.m_rawJob && IsTextArg(a, 0)) {
    const std::string_view text = Arg(a, 0).TextView();
    if (!text.empty()) {
      written = true;
      ok = ev.m_rawJob->Write(text);
    }
    if ((ok || !written) && !(IsLogicalArg(a, 1) && !Arg(a, 1).GetLogical())) {
      written = true;
      ok = ev.m_rawJob->Write("\r\n");
    }
    if (written && !ok) ClosePort(ev);
  }
  r.SetLogical(written && ok);
  return 0;
}

BI_HANDLER(FnPage) {
  (void)a;
  r.SetLogical(ev.m_rawJob != nullptr);
  return 0;
}

// The queue's name is the printer here: another listed queue becomes the
// application's printer; any other name changes nothing.
BI_HANDLER(FnPrinter) {
  (void)ev;
  const std::string current = ApplicationQueue();
  if (IsTextArg(a, 0)) {
    const std::string name = Arg(a, 0).String();
    if (!name.empty() && name != current) plat::Printer().SelectQueue(name);
  }
  r.SetText(current);
  return 0;
}

}  // namespace bi
