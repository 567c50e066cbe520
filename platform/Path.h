#pragma once
// Paths inside the program keep the data's form: backslashes, a drive letter,
// CP1251 bytes, any letter case. MapPath turns such a path into the path on
// disk at each file-system call; nothing else maps paths.
#include <string>
#include <string_view>

namespace plat {

// Drive letter -> folder on disk (UTF-8). The program folder's drive maps to
// its root. Letters are taken without regard to case.
void SetDriveRoot(char drive, const std::string& diskFolder);
void ClearDriveRoots();
// The folder a relative program path is taken from (program form); default
// is the process's current folder.
void SetCurrentFolder(const std::string& programFolder);

// Program form -> disk path (UTF-8, slashes). A drive letter goes to its root,
// backslashes become slashes, CP1251 becomes UTF-8, each component that exists
// is matched without regard to case; a Linux absolute path ("/...") keeps its
// components (only converted to UTF-8). False when the path cannot be mapped
// (an unknown drive, an empty path).
bool MapPath(std::string_view programPath, std::string& diskPath);
// Convenience: the mapped path, or "" when it cannot be mapped.
std::string DiskPath(std::string_view programPath);

// Disk path (UTF-8) -> program form: under a drive root it becomes
// "X:\..." with backslashes; otherwise the Linux path in CP1251.
std::string ProgramPath(std::string_view diskPath);

}  // namespace plat
