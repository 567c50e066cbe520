/*
 * Chooses the program's folder on disk, fills it on first use and points the drive letters at it.
 * PrepareProgramFolder runs the last two steps in order and maps the drives only once the folder
 * stands, since drive C leads into it. Each failure passes up a cause text, which is shown in one
 * place, there.
 */
#include "app/ProgramFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/RegKeys.h"
#include "core/Messages.h"
#include "platform/CodePage.h"
#include "platform/Path.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFirstStartMode = 1000;

bool Given(const char* value) { return value && *value; }

std::string Cause(const std::error_code& ec) { return plat::Utf8ToAnsi(ec.message()); }

}  // namespace

// Only computes a path and makes nothing on disk. A relative XDG_DATA_HOME is ignored, as the XDG
// convention demands; an empty result means that no home folder is known.
std::string ChooseProgramFolder(const char* teskHome, const char* xdgDataHome, const char* home) {
  std::error_code ec;
  if (Given(teskHome)) return fs::absolute(teskHome, ec).lexically_normal().string();
  if (Given(xdgDataHome) && fs::path(xdgDataHome).is_absolute())
    return (fs::path(xdgDataHome) / "tesk").lexically_normal().string();
  if (!Given(home)) return "";
  return (fs::path(home) / ".local" / "share" / "tesk").lexically_normal().string();
}

std::string ChooseProgramFolder() {
  const char* home = std::getenv("HOME");
  if (!Given(home)) {
    // Without a usable HOME the user database gives the folder. The text belongs to getpwuid and
    // may be overwritten by its next call, so it is used at once.
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  return ChooseProgramFolder(std::getenv("TESK_HOME"), std::getenv("XDG_DATA_HOME"), home);
}

bool LayOutProgramFolder(const std::string& folder, const std::string& dataSet, std::string* cause) {
  std::error_code ec;
  const fs::path target(folder);
  if (fs::exists(target, ec)) {
    if (!fs::is_directory(target, ec)) {
      *cause = Cause(std::make_error_code(std::errc::not_a_directory));
      return false;
    }
    const fs::directory_iterator first(target, ec);
    // A folder that cannot be listed is a failure; taken as empty, it would be laid out over.
    if (ec) {
      *cause = Cause(ec);
      return false;
    }
    if (first != fs::directory_iterator()) return true;  // used as it stands
  }
  // BASES.DBF is the mark of a data set; a folder without it is refused before anything is made on
  // disk.
  if (!fs::is_directory(dataSet, ec) || !fs::exists(fs::path(dataSet) / "BASES.DBF", ec)) {
    *cause = plat::LoadTemplate(kMsgNoDataSet, {plat::Utf8ToAnsi(dataSet)});
    return false;
  }
  const fs::path parent = target.parent_path();
  fs::create_directories(parent, ec);
  if (ec) {
    *cause = Cause(ec);
    return false;
  }
  // For "/data/tesk" and process 4711 this is "/data/.tesk.new-4711". Being in the same parent
  // lets the rename work within one file system, and the process number keeps two simultaneous
  // starts out of each other's copy.
  const fs::path fresh = parent / ("." + target.filename().string() + ".new-" + std::to_string(getpid()));
  // Clears what an earlier process with the same number may have left. An error here is
  // overwritten by the result of the copy.
  fs::remove_all(fresh, ec);
  fs::copy(dataSet, fresh, fs::copy_options::recursive, ec);
  // An empty folder in the way is replaced by the rename itself.
  if (!ec) fs::rename(fresh, target, ec);
  if (ec) {
    *cause = Cause(ec);
    // The cause is already kept, so a failed clean-up does not replace it.
    std::error_code ignored;
    fs::remove_all(fresh, ignored);
    return false;
  }
  // As an installer would: the new folder gets its first start.
  int mode = kFirstStartMode;
  CRegKeys keys;
  keys.Open("Main", &mode, true, nullptr);
  plat::Settings().Flush();
  return true;
}

void MapProgramDrives(const std::string& folder) {
  // Roots from an earlier mapping go first, so a letter no longer named in Drives does not linger.
  plat::ClearDriveRoots();
  plat::SetDriveRoot('C', folder);
  plat::SetCurrentFolder("C:\\");
  const std::string drives = ProfileKey() + "\\Drives";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter == 'C') continue;
    std::string root;
    if (plat::Settings().ReadText(drives, std::string(1, letter), root) && !root.empty())
      plat::SetDriveRoot(letter, plat::AnsiToUtf8(root));
  }
}

bool PrepareProgramFolder(const std::string& folder, const std::string& dataSet) {
  std::string cause;
  // No folder could be chosen: the layout is skipped and the system's own text for a missing path
  // becomes the cause.
  if (folder.empty()) cause = plat::Utf8ToAnsi(std::make_error_code(std::errc::no_such_file_or_directory).message());
  if (!cause.empty() || !LayOutProgramFolder(folder, dataSet, &cause)) {
    ShowMessage(plat::LoadTemplate(kMsgProgramFolder, {plat::Utf8ToAnsi(folder), cause}));
    return false;
  }
  MapProgramDrives(folder);
  return true;
}
