#pragma once
// A path in the program's form split into drive ("C:"), directory (with its
// leading and trailing backslash), file name and extension (with its dot).
#include <string>
#include <string_view>

class CPathParts {
 public:
  explicit CPathParts(std::string_view path);
  virtual ~CPathParts() = default;

  std::string GetDrive() const { return drive_; }
  std::string GetDir() const { return dir_; }
  std::string GetName() const { return name_; }
  std::string GetExt() const { return ext_; }

 private:
  std::string drive_;
  std::string dir_;
  std::string name_;
  std::string ext_;
};
