#pragma once
// What the file, stream and program built-ins share: the test of a path a
// formula gives, and its disk path.
#include <string>
#include <string_view>

namespace bi {

// "Файл не найден!\n%s"
inline constexpr int kMsgFileMissing = 541;

// Whether a formula's path names a file: not empty, no zero byte, and
// mapped (disk receives the disk path).
bool NamesFile(std::string_view path, std::string& disk);

// The disk path of a file made absolute (a relative one is taken from the
// program folder) and written back in the program's form, so that a
// launcher maps it again and it never begins with "-". "" when the path
// names no file.
std::string AbsoluteProgramPath(std::string_view path);

}  // namespace bi
