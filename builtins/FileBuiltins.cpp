// The whole-file built-ins and the code pages. Every change of a file goes
// through one file-operation routine, which never deletes, empties or
// overwrites a file that a station holds open (the use lock of the tables)
// and replaces a file by writing a new one beside it and renaming it over,
// so that a failed write leaves the old file whole.
#include "builtins/FileBuiltins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <thread>

#include "builtins/Args.h"
#include "builtins/Handlers.h"
#include "core/Files.h"
#include "core/Messages.h"
#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/StringTable.h"

namespace bi {

using namespace plat::literals;

namespace {

// "%s\nВ доступе отказано!\n%s"
constexpr int kMsgAccessDenied = 787;
// "Файл\n %s \nСуществует. Переписать?"
constexpr int kMsgOverwrite = 542;
constexpr int kDeleteAttempts = 5;
constexpr auto kAttemptPause = std::chrono::milliseconds(200);

enum class FileOp { kDelete, kCreate, kWrite, kRead };

std::string OpText(FileOp op) {
  switch (op) {
    case FileOp::kDelete: return std::string("Удаление файла."_w);
    case FileOp::kCreate: return std::string("Создание файла."_w);
    case FileOp::kWrite: return std::string("Запись в файл."_w);
    case FileOp::kRead: break;
  }
  return std::string("Чтение файла."_w);
}

void CloseFd(int fd) {
  while (::close(fd) == -1 && errno == EINTR) {
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool TryDelete(const std::string& disk) {
  if (plat::IsFileInUse(disk)) return false;
  return ::unlink(disk.c_str()) == 0 || errno == ENOENT;
}

// Emptied only under the exclusive use lock, so no station's open table is
// cut underneath it.
bool TryCreate(const std::string& disk) {
  const int fd = plat::OpenDiskFile(disk, O_WRONLY | O_CREAT);
  if (fd < 0) return false;
  bool ok = plat::TakeUseLock(fd, true) && ::ftruncate(fd, 0) == 0;
  CloseFd(fd);
  return ok;
}

// A new file beside the target, flushed and renamed over it; it takes the
// old file's permission bits.
bool TryWrite(const std::string& disk, std::string_view bytes) {
  if (plat::IsFileInUse(disk)) return false;
  const std::filesystem::path target(disk);
  std::string work = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(work.data());
  if (fd < 0) return false;
  struct stat st;
  mode_t mode = 0;
  if (::stat(disk.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
  CloseFd(fd);
  ok = ok && ::rename(work.c_str(), disk.c_str()) == 0;
  if (!ok) ::unlink(work.c_str());
  return ok;
}

bool TryRead(const std::string& disk, CValue& contents) {
  contents.Clear();
  const int fd = plat::OpenDiskFile(disk, O_RDONLY);
  if (fd < 0) return false;
  struct stat st;
  // A value holds at most INT_MAX bytes.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_size < std::numeric_limits<int>::max();
  std::string bytes;
  if (ok) {
    try {
      bytes.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::exception&) {
      ok = false;
    }
  }
  std::size_t got = 0;
  while (ok && got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else got += static_cast<std::size_t>(n);
  }
  CloseFd(fd);
  if (!ok) return false;
  contents.SetTyped(bytes.data(), 'M', static_cast<int>(bytes.size()));
  if (bytes.empty()) contents.SetTyped("", 'M');
  return true;
}

// The file-operation routine: up to attempts tries with a pause between
// them; after the last failure message 787 with the operation and the path.
bool FileOperation(FileOp op, std::string_view path, int attempts, std::string_view text = {},
                   CValue* contents = nullptr) {
  std::string disk;
  bool ok = false;
  if (NamesFile(path, disk)) {
    if (op == FileOp::kCreate || op == FileOp::kWrite) MakeDirsForPath(path);
    for (int i = 0; i < attempts && !ok; ++i) {
      if (i > 0) std::this_thread::sleep_for(kAttemptPause);
      switch (op) {
        case FileOp::kDelete: ok = TryDelete(disk); break;
        case FileOp::kCreate: ok = TryCreate(disk); break;
        case FileOp::kWrite: ok = TryWrite(disk, text); break;
        case FileOp::kRead: ok = TryRead(disk, *contents); break;
      }
    }
  }
  if (!ok) ShowMessage(plat::LoadTemplate(kMsgAccessDenied, {OpText(op), path}));
  return ok;
}

// Whether the file exists; a path that names no file does not.
bool Exists(std::string_view path) {
  std::string disk;
  return NamesFile(path, disk) && FileExists(path);
}

}  // namespace

bool NamesFile(std::string_view path, std::string& disk) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  return plat::MapPath(path, disk) && !disk.empty();
}

std::string AbsoluteProgramPath(std::string_view path) {
  std::string disk;
  if (!NamesFile(path, disk)) return {};
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(disk, ec);
  if (ec) return {};
  return plat::ProgramPath(absolute.lexically_normal().string());
}

BI_HANDLER(FnFErase) {
  (void)ev;
  if (!IsTextArg(a, 0)) return kMsgBadArgs;
  const std::string path = Arg(a, 0).String();
  r.SetLogical(!Exists(path) || FileOperation(FileOp::kDelete, path, kDeleteAttempts));
  return 0;
}

BI_HANDLER(FnFCreate) {
  (void)ev;
  if (!IsTextArg(a, 0)) return kMsgBadArgs;
  const std::string path = Arg(a, 0).String();
  const bool overwrite = IsLogicalArg(a, 1) && Arg(a, 1).GetLogical();
  r.SetLogical((Exists(path) && !overwrite) || FileOperation(FileOp::kCreate, path, 1));
  return 0;
}

BI_HANDLER(FnFTest) {
  (void)ev;
  if (!IsTextArg(a, 0)) return kMsgBadArgs;
  r.SetLogical(Exists(Arg(a, 0).TextView()));
  return 0;
}

BI_HANDLER(FnFWrite) {
  (void)ev;
  if (!IsTextArg(a, 0) || !IsTextArg(a, 1)) return kMsgBadArgs;
  const std::string path = Arg(a, 0).String();
  const bool ask = !(IsLogicalArg(a, 2) && !Arg(a, 2).GetLogical());
  if (ask && Exists(path) && !AskYesNo(plat::LoadTemplate(kMsgOverwrite, {path}), 0, false)) {
    r.SetLogical(false);
    return 0;
  }
  const bool ok = FileOperation(FileOp::kWrite, path, 1, Arg(a, 1).TextView());
  r.SetLogical(ok);
  return 0;
}

BI_HANDLER(FnFRead) {
  (void)ev;
  if (!IsTextArg(a, 0)) return kMsgBadArgs;
  const std::string path = Arg(a, 0).String();
  CValue contents;
  if (!Exists(path)) ShowMessage(plat::LoadTemplate(kMsgFileMissing, {path}), 0, true);
  else if (!FileOperation(FileOp::kRead, path, 1, {}, &contents)) contents.Clear();
  if (contents.IsText()) r = std::move(contents);
  else r.SetText("");
  return 0;
}

BI_HANDLER(FnInputFName) {
  if (!Given(a, 0) || a[0]->Type() != VT_REF) return kMsgBadArgs;
  // Refused before the dialog: a view-only user's text asks nothing.
  if (const int refused = ev.RefuseWriteThrough(*a[0])) return refused;
  std::string ext = IsTextArg(a, 1) ? Arg(a, 1).String() : std::string();
  if (ext.empty()) ext = "DBF";
  const std::string lower = plat::LowerAnsi(ext);
  const std::string filter = std::string("Файлы "_w) + "(*." + lower + ") |*." + lower + "|";
  const std::string folder = ArgText(a, 2);
  const std::string chosen = AskOpenFileName(ext.c_str(), filter.c_str(), nullptr, false,
                                             folder.empty() ? nullptr : folder.c_str());
  if (chosen.empty()) {
    r.SetLogical(false);
    return 0;
  }
  if (const int refused = WriteRef(ev, a, 0, CValue(chosen))) return refused;
  r.SetLogical(true);
  return 0;
}

BI_HANDLER(FnDosCode) {
  (void)ev;
  if (IsTextArg(a, 0)) r.SetText(plat::AnsiToOem(Arg(a, 0).TextView()));
  return 0;
}

BI_HANDLER(FnWinCode) {
  (void)ev;
  if (IsTextArg(a, 0)) r.SetText(plat::OemToAnsi(Arg(a, 0).TextView()));
  return 0;
}

}  // namespace bi
