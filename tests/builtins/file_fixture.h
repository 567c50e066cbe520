#pragma once
// The built-in tests over files in the test's own folder (drive T:): files
// put and read back by their names under that folder.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/builtins/bi_fixture.h"

namespace bitest {

class FileBiFixture : public BiTest {
 protected:
  std::string Disk(const std::string& name) { return (dir_ / name).string(); }
  void Put(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(Disk(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(Disk(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace bitest
