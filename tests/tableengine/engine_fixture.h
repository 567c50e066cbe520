/*
 * Gives engine tests a temporary folder, a recorder for reported errors and shortcuts for making
 * tables and rows. Make creates a table and closes it, so a test opens it in the mode it wants;
 * AddRow and Record then work on whichever area is current. Error codes, the hook and the engine's
 * settings outlive a test, so SetUp resets them.
 */
#pragma once
// A fresh folder per test and small helpers to make tables through the
// engine's own creation calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tableengine/Engine.h"

namespace enginetest {

struct TestField {
  const char* name;
  const char* type;
  int width;
  int dec;
};

// Records every callback; a hook may act inside it.
struct Reported {
  static std::vector<int>& Codes() {
    static std::vector<int> c;
    return c;
  }
  // Returns a reference to the stored function pointer, so a test sets the hook by assigning to
  // the call's result.
  static void (*&Hook())(tbl::ErrorInfo*) {
    static void (*h)(tbl::ErrorInfo*) = nullptr;
    return h;
  }
  static void Callback(tbl::ErrorInfo* e) {
    Codes().push_back(e->code);
    if (Hook()) Hook()(e);
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tesk-engine-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Static because the engine is handed its address and may write to it long after SetUp has
    // returned.
    static tbl::ErrorInfo info;
    tbl::SetErrorHandler(&Reported::Callback, &info);
    Reported::Codes().clear();
    Reported::Hook() = nullptr;
    tbl::SetHideDeleted(1);
  }
  void TearDown() override {
    // The loop ends only when no area is open, so tables left behind by a failed assertion are
    // closed as well.
    while (tbl::Select(0), FirstOpen() != 0) {
      tbl::Select(FirstOpen());
      tbl::Close();
    }
    std::filesystem::remove_all(dir_);
  }
  static int FirstOpen() {
    for (int i = 1; i <= 255; ++i) {
      // Select returns the area that was current, which lets the probe put it back after each
      // number.
      int prev = tbl::Select(i);
      bool open = tbl::AreaOfAlias() == i;
      tbl::Select(prev);
      if (open) return i;
    }
    return 0;
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Creates and closes a table.
  bool Make(const std::string& name, const std::vector<TestField>& fields) {
    if (!tbl::CreateBegin(Path(name), "TEMPNEW", 1, static_cast<int>(fields.size()))) return false;
    tbl::SetTranslate(1);
    for (const TestField& f : fields)
      if (!tbl::CreateField(f.name, f.type, f.width, f.dec)) return false;
    if (!tbl::CreateEnd()) return false;
    return tbl::Close() != 0;
  }
  // Appends a record whose fields are given as texts in order (padded).
  static bool AddRow(const std::vector<std::string>& values, bool deleted = false) {
    if (tbl::AppendBlank() != -1) return false;
    std::string rec(static_cast<std::size_t>(tbl::RecordLength()), ' ');
    // Byte 0 is the deletion mark; the fields follow without gaps.
    std::size_t off = 1;
    for (int i = 1; i <= tbl::FieldCount(); ++i) {
      std::string name = tbl::FieldName(i);
      std::size_t w = static_cast<std::size_t>(tbl::FieldWidth(name));
      if (static_cast<std::size_t>(i - 1) < values.size()) {
        std::string v = values[static_cast<std::size_t>(i - 1)];
        // Pads short values with blanks and cuts long ones, so later fields keep their offsets.
        // Fields without a value stay blank.
        v.resize(w, ' ');
        rec.replace(off, w, v);
      }
      off += w;
    }
    if (deleted) rec[0] = '*';
    return tbl::WriteRecord(rec.data()) != 0;
  }
  static std::string Record() {
    // Filled with question marks so that bytes the engine fails to write stand out.
    std::string rec(static_cast<std::size_t>(tbl::RecordLength()), '?');
    tbl::ReadRecord(rec.data());
    return rec;
  }
  std::string dir_;
};

inline std::string ReadFileBytes(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace enginetest
