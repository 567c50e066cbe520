#pragma once
// Shell tests: a temporary folder as drive C (the program folder), one
// evaluator with the system variables at their defaults, the headless UI,
// an in-memory settings store and the clock fixed on 15 March 2004.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/Clock.h"
#include "platform/HeadlessUi.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "tests/db/db_fixture.h"

namespace apptest {

using dbtest::TestField;
using dbtest::Structure;

// A row: field name = text.
using Row = std::vector<std::pair<std::string, std::string>>;

// The register of bases names the accounting application's built-ins for
// the goods-keeping side's day files (CLK_DNAME, CLK_LNAME); where the
// accounting names are not registered (the layers below it), stand-ins that
// give no path let the delivered register compile.
inline int NoDayFileName(CEvaluator&, CArgList&, CValue& r) {
  r.SetText(std::string_view());
  return 0;
}
inline void RegisterDeliveredNames(CEvaluator& ev) {
  for (const char* name : {"CLK_DNAME", "CLK_LNAME"})
    if (ev.FindSymbolIndex(name) < 0) ev.RegisterFunction(name, NoDayFileName);
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("apptest_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    plat::SetDriveRoot('C', dir_.string());
    plat::SetCurrentFolder("C:\\");
    oldClock_ = plat::SetClock(plat::FixedClock({2004, 3, 15}));
    oldSettings_ = plat::SetSettings(&settings_);
    evaluator_ = std::make_unique<CEvaluator>();
    RegisterDeliveredNames(*evaluator_);
    ResetTables(0);
    ResetTables(2);
    g_CurBase = 0;
  }
  void TearDown() override {
    for (auto& t : GetTableArray())
      if (t) t->Close();
    ResetTables(0);
    evaluator_.reset();
    plat::SetSettings(oldSettings_);
    plat::SetClock(oldClock_);
    plat::ClearDriveRoots();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path Disk(const std::string& programPath) const {
    return std::filesystem::path(plat::DiskPath(programPath));
  }

  // Writes a DBF at a program path with the rows given by field name.
  void MakeTable(const std::string& path, const std::vector<TestField>& fields,
                 const std::vector<Row>& rows) {
    CValue s = Structure(fields);
    std::filesystem::create_directories(Disk(path).parent_path());
    ASSERT_TRUE(CreateTable(path, &s, false)) << path;
    CDbTable t;
    ASSERT_NE(t.Open(path, "FIXTURE", false, false, 0), 0) << path;
    for (const Row& row : rows) {
      ASSERT_TRUE(t.Select());
      ASSERT_EQ(tbl::AppendBlank(), -1);
      t.ReadRecord(false);
      for (const auto& [name, text] : row) {
        ASSERT_GE(t.FieldIndex(name), 0) << name;
        t.SetFieldTextByName(name, text);
      }
      ASSERT_TRUE(t.Commit(true));
    }
    t.Close();
  }
  void MakeIndex(const std::string& dbf, const std::string& ntx, const std::string& key) {
    CDbTable t;
    ASSERT_NE(t.Open(dbf, "FIXTURE", false, false, 0), 0);
    ASSERT_TRUE(t.Select());
    ASSERT_NE(tbl::CreateIndex(ntx, key), 0);
    t.Close();
  }
  // The texts of one field over the records of a file, in natural order.
  std::vector<std::string> Column(const std::string& path, const std::string& field) {
    std::vector<std::string> out;
    CDbTable t;
    if (!t.Open(path, "COLUMN", false, true, 0)) return out;
    for (t.GoTop(); !t.IsEof(); t.Skip()) out.push_back(t.GetFieldStringByName(field));
    t.Close();
    return out;
  }

  static std::string Msg(int n) { return plat::LoadString(n); }

  // A row of the register of bases (field = text); BS_INC blank applies.
  static Row Base(const std::string& id, const std::string& alias, const std::string& path = "",
                  const std::string& idx = "1") {
    return {{"BS_ID", id}, {"BS_ALIAS", alias}, {"BS_NAME", path}, {"BS_IDX", idx},
            {"BS_APP", "2"}};
  }
  // Writes C:\BASES.DBF with its index on BS_ID (written with two digits).
  void WriteBases(const std::vector<Row>& rows) {
    MakeTable("C:\\BASES.DBF",
              {{"BS_INC", "C", 60, 0}, {"BS_ID", "C", 3, 0}, {"BS_ALIAS", "C", 8, 0},
               {"BS_PART", "N", 3, 0}, {"BS_PROMPT", "C", 30, 0}, {"BS_SHARED", "L", 1, 0},
               {"BS_IDX", "N", 1, 0}, {"BS_VER", "N", 5, 1}, {"BS_NAME", "C", 120, 0},
               {"BS_VALID", "C", 60, 0}, {"BAPP", "C", 60, 0}, {"BDEL", "C", 60, 0},
               {"BS_APP", "N", 1, 0}, {"BS_UP", "C", 20, 0}},
              rows);
    MakeIndex("C:\\BASES.DBF", "C:\\BASES.NTX", "BS_ID");
  }

  plat::ScopedHeadlessUi ui_;
  plat::MemorySettings settings_;
  std::unique_ptr<CEvaluator> evaluator_;
  std::filesystem::path dir_;

 private:
  plat::ClockSource oldClock_;
  plat::ISettings* oldSettings_ = nullptr;
};

}  // namespace apptest
