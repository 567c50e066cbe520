#pragma once
// The program folder: the system bases, TEMPL, WORK and TMP of this user's
// installation, and drive C of every path in the data.
//
// It is $TESK_HOME when that is set and not empty (a relative value is taken
// from the current folder at start), else $XDG_DATA_HOME/tesk, else
// ~/.local/share/tesk. A folder that is missing or empty is laid out from the
// data set that the build wrote beside the program: the copy is made in a new
// folder beside it and renamed into place, so that a crash or a full disk
// never leaves a half-made folder. A folder that holds anything is used as it
// stands: nothing is copied into it, replaced or added, so a newer data set
// never reaches a folder laid out before.
//
// Folders here are disk paths (UTF-8); the data's own paths reach them only
// through the drive roots of platform/Path.h.
#include <string>

inline constexpr int kMsgProgramFolder = 547;  // "Папка программы %s не подготовлена:\n%s"
inline constexpr int kMsgNoDataSet = 548;      // "Нет набора данных %s"

// The folder the environment names (home: the user's home folder, used
// when XDG_DATA_HOME gives none); each argument may be null.
std::string ChooseProgramFolder(const char* teskHome, const char* xdgDataHome, const char* home);
// The same from this process's environment.
std::string ChooseProgramFolder();

// Lays folder out from dataSet when it is missing or empty, and then writes
// "Setup" = 1000 into the profile key, as an installer would, so that the new
// folder gets its first start. False with the cause (CP1251) when the folder
// cannot be made or filled, or the data set is missing; nothing half made is
// left then.
bool LayOutProgramFolder(const std::string& folder, const std::string& dataSet, std::string* cause);

// Drive C becomes folder and the current folder of relative program paths
// "C:\"; every other letter named in the profile key's Drives (value name the
// letter, value the disk folder) becomes a drive root. C is not taken from
// there: the program folder owns it.
void MapProgramDrives(const std::string& folder);

// Both, at start; on failure a message names the folder and the cause, and
// the program must end before any window.
bool PrepareProgramFolder(const std::string& folder, const std::string& dataSet);
