// The stream-file built-ins: text files that formulas open, read and write
// line by line. The evaluator keeps the table (stream, handle, recorded
// position, binary flag) and closes what is left open when it ends.
//
// A formula names a stream by its handle: the descriptor number of a file,
// or a number from kPortHandleBase up for the printer port "LPT1", whose
// stream writes into a raw job on the application's printer. Sharing goes
// through the use lock of the tables, so it holds between stations. Errors
// on a stream are never shown; the result tells.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "builtins/Args.h"
#include "builtins/FileBuiltins.h"
#include "builtins/Handlers.h"
#include "builtins/RawPrintBuiltins.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/RawSpooler.h"
#include "platform/StringTable.h"

namespace bi {

namespace {

// "Ошибочные параметры!"
constexpr int kMsgBadParams = 523;
constexpr int kPortHandleBase = 1000000;

int BadParams(CEvaluator& ev, const char* name) {
  ev.m_detail = std::string(name) + "()";
  return kMsgBadParams;
}

// The entry of a handle, looked up from the first; -1 when not in the table.
int Find(const CEvaluator& ev, const CArgList& a) {
  const double h = Arg(a, 0).GetNumber();
  if (h < 0) return -1;
  for (std::size_t i = 0; i < ev.m_fileNumbers.size(); ++i)
    if (ev.m_fileNumbers[i] == h) return static_cast<int>(i);
  return -1;
}

void Add(CEvaluator& ev, std::FILE* f, int handle, bool binary) {
  ev.m_openFiles.push_back(f);
  ev.m_fileNumbers.push_back(handle);
  ev.m_filePositions.push_back(0);
  ev.m_fileBinary.resize(ev.m_openFiles.size() - 1);
  ev.m_fileBinary.push_back(binary);
}

void Remove(CEvaluator& ev, int i) {
  const auto at = static_cast<std::size_t>(i);
  ev.m_openFiles.erase(ev.m_openFiles.begin() + i);
  ev.m_fileNumbers.erase(ev.m_fileNumbers.begin() + i);
  ev.m_filePositions.erase(ev.m_filePositions.begin() + i);
  if (at < ev.m_fileBinary.size()) ev.m_fileBinary.erase(ev.m_fileBinary.begin() + i);
}

bool IsBinary(const CEvaluator& ev, int i) {
  const auto at = static_cast<std::size_t>(i);
  return at < ev.m_fileBinary.size() && ev.m_fileBinary[at];
}

void Record(CEvaluator& ev, int i, long advanced) {
  const long pos = std::ftell(ev.m_openFiles[static_cast<std::size_t>(i)]);
  auto& recorded = ev.m_filePositions[static_cast<std::size_t>(i)];
  recorded = pos >= 0 ? pos : recorded + advanced;
}

// A mode "r", "w" or "a", then at most one each of "+", "b" and "t".
struct Mode {
  char base = 'r';
  bool plus = false;
  bool binary = false;
};

bool ParseMode(std::string_view text, Mode& m) {
  if (text.empty() || (text[0] != 'r' && text[0] != 'w' && text[0] != 'a')) return false;
  m.base = text[0];
  bool text_ = false;
  for (char c : text.substr(1)) {
    bool& seen = c == '+' ? m.plus : c == 'b' ? m.binary : text_;
    if ((c != '+' && c != 'b' && c != 't') || seen) return false;
    seen = true;
  }
  return true;
}

// ---- the printer port ------------------------------------------------------------

ssize_t PortWrite(void* cookie, const char* buf, size_t size) {
  auto* job = static_cast<plat::IRawJob*>(cookie);
  if (job->Write(std::string_view(buf, size))) return static_cast<ssize_t>(size);
  errno = EIO;
  return -1;
}

int PortClose(void* cookie) {
  auto* job = static_cast<plat::IRawJob*>(cookie);
  const bool ok = job->Close();
  delete job;
  return ok ? 0 : EOF;
}

int OpenPort(CEvaluator& ev) {
  const std::string queue = ApplicationQueue();
  if (queue.empty()) return -1;
  std::unique_ptr<plat::IRawJob> job = plat::RawSpooler().Open(queue, "LPT1");
  if (!job) return -1;
  cookie_io_functions_t io{};
  io.write = PortWrite;
  io.close = PortClose;
  std::FILE* f = ::fopencookie(job.get(), "w", io);
  if (!f) {
    job->Close();
    return -1;
  }
  job.release();
  int handle = kPortHandleBase;
  while (std::find(ev.m_fileNumbers.begin(), ev.m_fileNumbers.end(), handle) !=
         ev.m_fileNumbers.end())
    ++handle;
  Add(ev, f, handle, false);
  return handle;
}

// ---- files ---------------------------------------------------------------------------

int OpenFile(CEvaluator& ev, std::string_view path, const Mode& m, bool shared) {
  std::string disk;
  if (!NamesFile(path, disk)) {
    ShowMessage(plat::LoadTemplate(kMsgFileMissing, {path}));
    return -1;
  }
  if (!FileExists(path, true)) return -1;
  // Read and write for the lock of either kind; a file this user may only
  // read still opens for reading.
  const int append = m.base == 'a' ? O_APPEND : 0;
  int fd = plat::OpenDiskFile(disk, O_RDWR | append);
  if (fd < 0 && m.base == 'r' && !m.plus) fd = plat::OpenDiskFile(disk, O_RDONLY);
  if (fd < 0) return -1;
  struct stat st;
  // Emptied only once the lock is held: another station's file stays whole.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !plat::TakeUseLock(fd, !shared) ||
      (m.base == 'w' && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return -1;
  }
  const char fmode[3] = {m.base, m.plus ? '+' : '\0', '\0'};
  std::FILE* f = ::fdopen(fd, fmode);
  if (!f) {
    ::close(fd);
    return -1;
  }
  Add(ev, f, ::fileno(f), m.binary);
  return ::fileno(f);
}

}  // namespace

BI_HANDLER(FnFsOpen) {
  if (!IsTextArg(a, 0)) {
    r = CValue(-1);
    return BadParams(ev, "FSOPEN");
  }
  const std::string path = Arg(a, 0).String();
  int handle = -1;
  if (plat::UpperAnsi(path) == "LPT1") {
    handle = OpenPort(ev);
  } else {
    Mode m;
    const std::string mode = IsTextArg(a, 1) ? plat::LowerAnsi(Arg(a, 1).TextView()) : "r";
    const bool shared = !(IsLogicalArg(a, 2) && !Arg(a, 2).GetLogical());
    if (ParseMode(mode, m)) handle = OpenFile(ev, path, m, shared);
  }
  r = CValue(handle);
  return 0;
}

BI_HANDLER(FnFsClose) {
  if (!IsNumberArg(a, 0)) {
    r.SetLogical(false);
    return BadParams(ev, "FSCLOSE");
  }
  const int i = Find(ev, a);
  bool ok = false;
  if (i >= 0) {
    ok = std::fclose(ev.m_openFiles[static_cast<std::size_t>(i)]) == 0;
    Remove(ev, i);
  }
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnFsWriteS) {
  if (!IsNumberArg(a, 0) || !IsTextArg(a, 1)) {
    r.SetLogical(false);
    return BadParams(ev, "FSWRITES");
  }
  const int i = Find(ev, a);
  bool ok = false;
  if (i >= 0) {
    std::FILE* f = ev.m_openFiles[static_cast<std::size_t>(i)];
    const std::string_view text = Arg(a, 1).TextView();
    const bool newLine = !(IsLogicalArg(a, 2) && !Arg(a, 2).GetLogical());
    const std::string_view end = !newLine ? "" : IsBinary(ev, i) ? "\n" : "\r\n";
    ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() &&
         std::fwrite(end.data(), 1, end.size(), f) == end.size();
    if (ok) Record(ev, i, static_cast<long>(text.size() + end.size()));
    else std::clearerr(f);
  }
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnFsReadS) {
  if (!IsNumberArg(a, 0)) {
    r.SetText("");
    return BadParams(ev, "FSREADS");
  }
  const int i = Find(ev, a);
  if (i < 0) {
    r.SetText("");
    return 0;
  }
  std::FILE* f = ev.m_openFiles[static_cast<std::size_t>(i)];
  static std::string line;
  line.clear();
  for (int c; (c = getc_unlocked(f)) != EOF;) {
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  const std::size_t n = line.size();
  if (n == 0) {
    r.SetText("");
    return 0;
  }
  std::string_view text(line);
  if (text.back() == '\n') {
    text.remove_suffix(1);
    if (!IsBinary(ev, i) && !text.empty() && text.back() == '\r') text.remove_suffix(1);
  }
  r.SetText(text);
  Record(ev, i, static_cast<long>(n));
  return 0;
}

BI_HANDLER(FnFsEof) {
  if (!IsNumberArg(a, 0)) {
    r.SetLogical(true);
    return BadParams(ev, "FSEOF");
  }
  const int i = Find(ev, a);
  r.SetLogical(i < 0 || std::feof(ev.m_openFiles[static_cast<std::size_t>(i)]) != 0);
  return 0;
}

BI_HANDLER(FnFsGetPos) {
  if (!IsNumberArg(a, 0)) {
    r = CValue(-1);
    return BadParams(ev, "FSGETPOS");
  }
  const int i = Find(ev, a);
  r = CValue(i < 0 ? -1L : ev.m_filePositions[static_cast<std::size_t>(i)]);
  return 0;
}

BI_HANDLER(FnFsSetPos) {
  if (!IsNumberArg(a, 0) || !IsNumberArg(a, 1)) {
    r.SetLogical(false);
    return BadParams(ev, "FSSETPOS");
  }
  const int i = Find(ev, a);
  const double pos = Arg(a, 1).GetNumber();
  bool ok = false;
  if (i >= 0 && pos >= 0 && pos <= 9.2e18) {
    std::FILE* f = ev.m_openFiles[static_cast<std::size_t>(i)];
    ok = ::fseeko(f, static_cast<off_t>(pos), SEEK_SET) == 0;
    if (ok) ev.m_filePositions[static_cast<std::size_t>(i)] = static_cast<long>(pos);
    else std::clearerr(f);
  }
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnFsLen) {
  if (!IsNumberArg(a, 0)) {
    r = CValue(-1);
    return BadParams(ev, "FSLEN");
  }
  const int i = Find(ev, a);
  long length = -1;
  if (i >= 0) {
    std::FILE* f = ev.m_openFiles[static_cast<std::size_t>(i)];
    struct stat st;
    const int fd = ::fileno(f);
    if (std::fflush(f) == 0 && fd >= 0 && ::fstat(fd, &st) == 0) length = static_cast<long>(st.st_size);
    else std::clearerr(f);
  }
  r = CValue(length);
  return 0;
}

}  // namespace bi
