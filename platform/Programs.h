#pragma once
// Finding the programs that built-ins start: a bare name is looked up in the
// folders of PATH, as the launcher will look it up.
#include <string>
#include <string_view>

namespace plat {

// Whether the disk path is a regular file that this user may run.
bool IsExecutableFile(const std::string& diskPath);
// The disk path of the first executable file named name in the folders of
// PATH; "" when there is none or name holds a slash.
std::string FindOnSearchPath(std::string_view name);

}  // namespace plat
