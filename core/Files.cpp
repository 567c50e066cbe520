/*
 * Runs file dialogs and performs copies and moves, turning each failed step into a Russian
 * message. Paths arrive in the program's form and go through plat::MapPath before any system call.
 * TryCopy and TryMove make one attempt and fill a StepError; the public retry functions loop over
 * them, asking the user between attempts. The dialog functions share a remembered folder and file,
 * which a successful choice updates.
 */
#include "core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/Messages.h"
#include "core/PathParts.h"
#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"

using namespace plat::literals;

namespace {

constexpr int kMsgFileNotFound = 541;  // "Файл не найден!\n%s"
constexpr int kMsgOpenFailed = 530;    // "Ошибка открытия файла (занят в сети?)\n%s\n'%s'"
constexpr int kMsgOverwrite = 542;     // "Файл\n %s \nСуществует. Переписать?"

std::string g_lastFolder;
std::string g_lastFile;

// Causes of a failed file step. Ours, not errno texts: they are Russian and
// they name what the user can do something about.
enum class Cause { Errno, BadPath, InUse, SameFile };

std::string CauseText(Cause cause, int err) {
  switch (cause) {
    case Cause::BadPath: return std::string("Неверный путь к файлу"_w);
    case Cause::InUse: return std::string("Файл открыт другим пользователем или программой"_w);
    case Cause::SameFile: return std::string("Файл нельзя скопировать сам в себя"_w);
    case Cause::Errno: break;
  }
  switch (err) {
    case ENOENT: return std::string("Файл или папка не найдены"_w);
    case ENOTDIR: return std::string("Папка не найдена"_w);
    case EACCES:
    case EPERM: return std::string("Доступ к файлу запрещён"_w);
    case EROFS: return std::string("Диск доступен только для чтения"_w);
    case ENOSPC:
    case EDQUOT: return std::string("Нет места на диске"_w);
    case EISDIR: return std::string("Указана папка, а не файл"_w);
    case EEXIST: return std::string("Файл с таким именем уже существует"_w);
    case ENAMETOOLONG: return std::string("Слишком длинное имя файла"_w);
    case EMFILE:
    case ENFILE: return std::string("Открыто слишком много файлов"_w);
    case EXDEV: return std::string("Файл нельзя перенести на другой диск"_w);
    default: break;
  }
  // A code without wording of its own is shown by number, so the message still tells failures
  // apart.
  return std::string("Ошибка ввода-вывода (код "_w) + std::to_string(err) + ")";
}

std::string FileErrorText(std::string_view file, Cause cause, int err) {
  std::string text("Ошибка при работе с файлом\n"_w);
  text.append(file);
  text += "\n";
  text += CauseText(cause, err);
  return text;
}

// A failed step: false when the user cancels.
struct StepError {
  std::string file;  // program form
  Cause cause = Cause::Errno;
  int err = 0;
};

// StepError carries the program's form of the path, so the question shows the name the user knows
// and not the disk path.
bool AskRetry(const StepError& e) { return AskRetryCancel(FileErrorText(e.file, e.cause, e.err)); }

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes and reports the close's own failure (a late write error).
  bool Close() {
    // The descriptor is forgotten before closing, so the destructor cannot close the same number
    // twice, even when this close fails. A second call finds -1 and gives true.
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    // write may take less than it was given: of 4096 bytes it may accept 1000, and the loop then
    // offers the other 3096. An interrupted call is repeated without moving the pointer.
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Copies all of in to out in blocks of 4096 bytes; false with errno set
// and readFailed telling which side failed.
bool CopyData(int in, int out, bool& readFailed) {
  char buf[4096];
  readFailed = false;
  for (;;) {
    ssize_t r = ::read(in, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      readFailed = true;
      return false;
    }
    if (r == 0) return true;
    if (!WriteAll(out, buf, static_cast<std::size_t>(r))) return false;
  }
}

// Device and inode together identify a file whatever path led to it, so links and other spellings
// are recognised.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Both paths on disk; false with the unmappable one named.
bool MapBoth(std::string_view source, std::string_view target, std::string& src, std::string& dst,
             StepError& e) {
  if (!plat::MapPath(source, src)) {
    e = {std::string(source), Cause::BadPath, 0};
    return false;
  }
  if (!plat::MapPath(target, dst)) {
    e = {std::string(target), Cause::BadPath, 0};
    return false;
  }
  return true;
}

// The last step of a move that placed the target beside the source: the
// source goes; when it cannot, the target goes again so one copy remains.
bool RemoveMovedSource(const std::string& src, const std::string& dst, std::string_view source,
                       StepError& e) {
  if (::unlink(src.c_str()) == 0) return true;
  // Saved at once, because the unlink of the target may overwrite errno and the message would then
  // give the wrong cause.
  int err = errno;
  ::unlink(dst.c_str());
  e = {std::string(source), Cause::Errno, err};
  return false;
}

// One attempt at a copy; false with the error filled.
bool TryCopy(std::string_view source, std::string_view target, StepError& e, bool& retryable) {
  // Failures are worth repeating by default, since the user may free the file or the disk; copying
  // a file onto itself is the one case that clears this.
  retryable = true;
  std::string src, dst;
  if (!MapBoth(source, target, src, dst, e)) return false;
  Fd in(plat::OpenDiskFile(src, O_RDONLY));
  struct stat sst;
  if (in.get() < 0 || ::fstat(in.get(), &sst) != 0) {
    e = {std::string(source), Cause::Errno, errno};
    return false;
  }
  // Opened without truncation first: when the target is the source itself
  // (another spelling, another case), truncating would destroy the only copy.
  Fd out(plat::OpenDiskFile(dst, O_WRONLY | O_CREAT));
  struct stat tst;
  if (out.get() < 0 || ::fstat(out.get(), &tst) != 0) {
    e = {std::string(target), Cause::Errno, errno};
    return false;
  }
  if (SameFile(sst, tst)) {
    e = {std::string(target), Cause::SameFile, 0};
    retryable = false;
    return false;
  }
  // The lock comes before the truncation, so a target that somebody else is using keeps its
  // contents.
  if (!plat::TakeUseLock(out.get(), true)) {
    e = {std::string(target), Cause::InUse, 0};
    return false;
  }
  if (::ftruncate(out.get(), 0) != 0) {
    e = {std::string(target), Cause::Errno, errno};
    return false;
  }
  bool readFailed = false;
  if (!CopyData(in.get(), out.get(), readFailed)) {
    // The side that failed decides which file the message names, while errno still holds that read
    // or write error.
    e = {std::string(readFailed ? source : target), Cause::Errno, errno};
    return false;
  }
  // The lock is released while the descriptor is still open. The close is then checked, because
  // some write errors are first reported there.
  plat::ReleaseUseLock(out.get());
  if (!out.Close()) {
    e = {std::string(target), Cause::Errno, errno};
    return false;
  }
  return true;
}

// One attempt at a move. It tries a rename that refuses an existing target, then a hard link where
// that rename is not supported, then a copy for a regular file going to another disk. In the last
// two the source is removed only after the target is in place.
bool TryMove(std::string_view source, std::string_view target, StepError& e) {
  std::string src, dst;
  if (!MapBoth(source, target, src, dst, e)) return false;
  struct stat sst;
  // lstat looks at a symbolic link itself, not at what it points to. The mode is used again below,
  // so a link or a folder is not copied across disks.
  if (::lstat(src.c_str(), &sst) != 0) {
    e = {std::string(source), Cause::Errno, errno};
    return false;
  }
  if (plat::IsFileInUse(src)) {
    e = {std::string(source), Cause::InUse, 0};
    return false;
  }
  // The kernel tests for the target and renames in one step; a separate existence test would leave
  // a gap in which another program could create the file.
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return true;
  int err = errno;
  // An existing target is reported under the target's name; errors that reach the end of the
  // function name the source.
  if (err == EEXIST) {
    e = {std::string(target), Cause::Errno, err};
    return false;
  }
  if (err == EINVAL || err == ENOSYS) {
    // A file system without the no-replace rename: a hard link never
    // replaces either.
    if (::link(src.c_str(), dst.c_str()) != 0) {
      err = errno;
      e = {std::string(target), Cause::Errno, err};
      return false;
    }
    return RemoveMovedSource(src, dst, source, e);
  }
  if (err == EXDEV && S_ISREG(sst.st_mode)) {
    // Another disk: copy to a new target, then remove the source; a failure
    // removes the partial target and keeps the source.
    Fd in(plat::OpenDiskFile(src, O_RDONLY));
    if (in.get() < 0) {
      e = {std::string(source), Cause::Errno, errno};
      return false;
    }
    // O_EXCL keeps the no-replace rule here too: if the target has appeared meanwhile, the open
    // fails. The source's permission bits are passed on, subject to the umask.
    Fd out(plat::OpenDiskFile(dst, O_WRONLY | O_CREAT | O_EXCL, sst.st_mode & 07777));
    if (out.get() < 0) {
      err = errno;
      e = {std::string(target), Cause::Errno, err};
      return false;
    }
    bool readFailed = false;
    // The data is forced to disk before success is declared, because the source is deleted next
    // and this becomes the one copy.
    bool ok = CopyData(in.get(), out.get(), readFailed) && ::fsync(out.get()) == 0;
    err = errno;
    // Close stands first in the expression so that it runs even after a failed copy; the other way
    // round it would be skipped.
    ok = out.Close() && ok;
    if (!ok) {
      ::unlink(dst.c_str());
      e = {std::string(target), Cause::Errno, err};
      return false;
    }
    return RemoveMovedSource(src, dst, source, e);
  }
  e = {std::string(source), Cause::Errno, err};
  return false;
}

}  // namespace

std::string AskOpenFileName(const char* defaultExtension, const char* filter,
                            const char* initialFile, bool createPrompt,
                            const char* initialFolder, bool save) {
  plat::OpenFileRequest r;
  r.save = save;
  r.defaultExtension = defaultExtension ? defaultExtension : "";
  r.filter = filter ? filter : "";
  r.createPrompt = createPrompt;
  if (initialFile && *initialFile) {
    r.initialFile = initialFile;
  } else if (!g_lastFile.empty()) {
    // The comparison needs a dot on both sides, so "DBF" becomes ".DBF" while ".DBF" stays as it
    // is.
    std::string dotted = r.defaultExtension;
    if (dotted.empty() || dotted[0] != '.') dotted.insert(0, ".");
    // Indexes are never offered again as the file to open.
    if (dotted != ".NTX" && plat::EqualNoCaseAnsi(CPathParts(g_lastFile).GetExt(), dotted))
      r.initialFile = g_lastFile;
  }
  if (initialFolder && *initialFolder) r.initialFolder = initialFolder;
  else r.initialFolder = g_lastFolder;

  std::string chosen = plat::Ui().OpenFileDialog(r);
  // A cancelled dialog returns here, leaving the remembered folder and file untouched.
  if (chosen.empty()) return chosen;
  CPathParts parts(chosen);
  g_lastFolder = parts.GetDrive() + parts.GetDir();
  // Choosing an index still moves the remembered folder, but the remembered file stays the earlier
  // one.
  if (plat::UpperAnsi(parts.GetExt()) != ".NTX") g_lastFile = chosen;
  return chosen;
}

// The tests run from the path to the file to its folder, and the first failure sets the cause
// shown. A file that does not exist yet passes the two middle tests and is judged by its folder
// alone.
bool CheckTargetWritable(std::string_view path) {
  std::string disk;
  Cause cause = Cause::Errno;
  int err = 0;
  if (!plat::MapPath(path, disk)) {
    cause = Cause::BadPath;
  } else if (::access(disk.c_str(), F_OK) == 0 && ::access(disk.c_str(), W_OK) != 0) {
    err = errno;
  } else if (::access(disk.c_str(), F_OK) == 0 && plat::IsFileInUse(disk)) {
    cause = Cause::InUse;
  } else {
    // The new file is made beside the old one: the folder must take it.
    const std::size_t slash = disk.rfind('/');
    // For a disk path "/data/a.dbf" the probe is "/data/.probeXXXXXX"; a path without a slash uses
    // the current folder. mkstemp writes the real name over the X's, so the unlink below removes
    // exactly the file just made.
    std::string probe = (slash == std::string::npos ? std::string(".") : disk.substr(0, slash)) +
                        "/.probeXXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      return true;
    }
    err = errno;
  }
  ShowMessage(plat::LoadTemplate(kMsgOpenFailed, {std::string(path), CauseText(cause, err)}));
  return false;
}

std::string AskTargetFileName(const char* defaultExtension, const char* filter,
                              const char* initialFile) {
  std::string path = AskOpenFileName(defaultExtension, filter, initialFile, false, nullptr, true);
  if (path.empty()) return path;
  // The question comes before the write test, so a user who answers No sees no error message. Both
  // refusals return "", the same as a cancelled dialog.
  if (FileExists(path) && !AskYesNo(plat::LoadTemplate(kMsgOverwrite, {path}), 0, true)) return {};
  if (!CheckTargetWritable(path)) return {};
  return path;
}

void SetOpenFileFolder(std::string_view folder) { g_lastFolder = std::string(folder); }

void ResetOpenFileMemory() {
  g_lastFolder.clear();
  g_lastFile.clear();
}

std::string ReplaceFileName(std::string_view path, std::string_view extension, const char* name) {
  CPathParts parts(path);
  std::string out = parts.GetDrive() + parts.GetDir();
  // With the path "C:\DATA\A.DBF", the extension "NTX" and the name "B" the result is
  // "C:\DATA\B.NTX". The text is only put together; the disk is not touched.
  out += name ? std::string(name) : parts.GetName();
  if (!extension.empty()) {
    if (extension[0] != '.') out.push_back('.');
    out.append(extension);
  }
  return out;
}

bool FileExists(std::string_view path, bool report) {
  std::string disk;
  struct stat st;
  // A path that cannot be mapped counts as missing. stat follows links, so a link to a file that
  // is gone is missing too.
  bool exists = plat::MapPath(path, disk) && ::stat(disk.c_str(), &st) == 0;
  if (!exists && report) ShowMessage(plat::LoadTemplate(kMsgFileNotFound, {path}));
  return exists;
}

// Each attempt starts again from the mapping with a fresh StepError, so a target left half written
// by a failed attempt is truncated and written anew.
bool CopyFileRetry(std::string_view source, std::string_view target) {
  for (;;) {
    StepError e;
    bool retryable = true;
    if (TryCopy(source, target, e, retryable)) return true;
    if (!retryable) {
      ShowMessage(FileErrorText(e.file, e.cause, e.err));
      return false;
    }
    if (!AskRetry(e)) return false;
  }
}

bool MoveFileRetry(std::string_view source, std::string_view target) {
  for (;;) {
    StepError e;
    if (TryMove(source, target, e)) return true;
    // An existing target also leads to this question, so the user can remove or rename it and then
    // retry.
    if (!AskRetry(e)) return false;
  }
}

bool MakeDirsForPath(std::string_view path) {
  CPathParts parts(path);
  const std::string drive = parts.GetDrive();
  const std::string dir = parts.GetDir();
  // For the drive "C:" and the directory "\A\B\" the separators at 2 and 4 create "C:\A" and then
  // "C:\A\B", parents first. A folder that already exists makes mkdir fail, which is harmless
  // here.
  for (std::size_t i = 0; i < dir.size(); ++i) {
    if (dir[i] != '\\' && dir[i] != '/') continue;
    if (i == 0) continue;  // the root of the drive
    std::string disk;
    if (plat::MapPath(drive + dir.substr(0, i), disk)) ::mkdir(disk.c_str(), 0777);
  }
  return FileExists(path);
}
