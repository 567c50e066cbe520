/*
 * Derives work and backup names, lists which files of a set exist, and swaps sets by renaming.
 * Apart from the test counter no state is kept: the stage of a replacement shows only in which
 * names exist on disk. NoBackups has to pass before SwitchSets, which renames to the backup names
 * without looking for earlier ones.
 */
#include "db/FileSets.h"

#include <filesystem>

#include "core/Files.h"
#include "core/Messages.h"
#include "db/DbCommon.h"
#include "platform/Literal.h"
#include "platform/Path.h"

namespace dbi {
using namespace plat::literals;

int g_failStep = 0;

// With g_failStep at 3 and two old files, both renames to backup pass and the first new file fails
// before it is moved.
bool StepFails() { return g_failStep > 0 && --g_failStep == 0; }

namespace {
std::string WithSuffix(std::string_view file, std::string_view suffix) {
  std::string out = StripExtension(file);
  const std::size_t stem = out.size();
  out += suffix;
  out += file.substr(stem);
  return out;
}
}  // namespace

std::string WorkName(std::string_view file) { return WithSuffix(file, "$$N"); }
std::string BackupName(std::string_view file) { return WithSuffix(file, "$$B"); }

std::vector<std::string> ExistingSet(std::string_view base, const std::vector<std::string>& indexes) {
  std::vector<std::string> files;
  for (const char* ext : {"DBF", "DBT"}) {
    std::string f = ReplaceFileName(base, ext);
    if (FileExists(f)) files.push_back(std::move(f));
  }
  for (const std::string& n : indexes)
    if (FileExists(n)) files.push_back(n);
  return files;
}

bool NoBackups(const std::vector<std::string>& files) {
  std::string found;
  for (const std::string& f : files)
    if (FileExists(BackupName(f))) {
      found += '\n';
      found += BackupName(f);
    }
  if (found.empty()) return true;
  ShowMessage(std::string("Найдены сохранённые файлы незавершённой замены. Они не удалены:"_w) + found);
  return false;
}

bool RemoveFile(std::string_view file) {
  std::error_code ec;
  // A file that was not there gives false as well, since remove reports whether it deleted
  // something.
  return std::filesystem::remove(plat::DiskPath(file), ec) && !ec;
}

void RemoveWorkFiles(const std::vector<std::string>& files) {
  for (const std::string& f : files)
    if (FileExists(WorkName(f))) RemoveFile(WorkName(f));
}

bool SwitchSets(const std::vector<std::string>& oldFiles, const std::vector<std::string>& newFiles) {
  std::vector<std::string> savedOld, placed;
  auto undo = [&] {
    // New files go back first, freeing the final names that the backups return to.
    for (const std::string& f : placed) MoveFileRetry(f, WorkName(f));
    for (const std::string& f : savedOld) MoveFileRetry(BackupName(f), f);
    return false;
  };
  for (const std::string& f : oldFiles) {
    if (StepFails() || !MoveFileRetry(f, BackupName(f))) return undo();
    savedOld.push_back(f);
  }
  for (const std::string& f : newFiles) {
    if (StepFails() || !MoveFileRetry(WorkName(f), f)) return undo();
    placed.push_back(f);
  }
  // The new set is complete here, so a backup that cannot be deleted no longer undoes the switch.
  for (const std::string& f : savedOld) RemoveFile(BackupName(f));
  return true;
}

}  // namespace dbi
