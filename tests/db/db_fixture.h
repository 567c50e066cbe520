#pragma once
// A temporary folder with small DBF files written through the layer, the
// headless UI and one evaluator.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "core/Evaluator.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TblHandler.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"

namespace dbtest {

struct TestField {
  std::string name;
  std::string type;
  int width;
  int decimals;
};

inline CValue Structure(const std::vector<TestField>& fields) {
  CValue s;
  s.MakeArray(0);
  for (const TestField& f : fields) {
    CValue e;
    e.MakeArray(4);
    *e.ArrayItem(0) = CValue(f.name);
    *e.ArrayItem(1) = CValue(f.type);
    *e.ArrayItem(2) = CValue(f.width);
    *e.ArrayItem(3) = CValue(f.decimals);
    s.ArrayAdd(e);
  }
  return s;
}

// A pipe pair for two processes that take turns.
struct Turns {
  int toChild[2];
  int toParent[2];
  Turns() {
    EXPECT_EQ(pipe(toChild), 0);
    EXPECT_EQ(pipe(toParent), 0);
  }
  static void Send(int fd) {
    char c = 1;
    EXPECT_EQ(write(fd, &c, 1), 1);
  }
  static bool Wait(int fd) {
    char c = 0;
    return read(fd, &c, 1) == 1;
  }
};

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static CEvaluator* evaluator = new CEvaluator;
    (void)evaluator;
    dir_ = std::filesystem::temp_directory_path() /
           ("dbtest_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    plat::SetDriveRoot('T', dir_.string());
    SetTableCount(4);
    ui_->ClearRecords();
  }
  void TearDown() override {
    for (auto& t : GetTableArray())
      if (t) {
        t->Close();
        t->m_relations.clear();
        t->m_fields.clear();
        t->m_buffer.clear();
        t->m_alias.clear();
        delete t->m_pHandler;
        t->m_pHandler = nullptr;
        t->m_handlerKeys = false;
      }
    // Every test starts from fresh bases: settings left on a base (its own
    // index count, read-only flag, paths) would leak into the next test.
    ResetTables(0);
    std::filesystem::remove_all(dir_);
  }
  // Paths in the program's form, on a drive of their own.
  static std::string Path(const std::string& name) { return "T:\\" + name; }

  // Writes a DBF with rows given as field texts (in field order).
  std::string MakeTable(const std::string& name, const std::vector<TestField>& fields,
                        const std::vector<std::vector<std::string>>& rows) {
    CValue s = Structure(fields);
    EXPECT_TRUE(CreateTable(Path(name), &s, false));
    CDbTable t;
    EXPECT_NE(t.Open(Path(name), "FIXTURE", false, false, 0), 0);
    for (const auto& row : rows) {
      EXPECT_TRUE(t.Select());
      EXPECT_EQ(tbl::AppendBlank(), -1);
      t.ReadRecord(false);
      for (std::size_t i = 0; i < row.size(); ++i) t.SetFieldText(static_cast<int>(i), row[i]);
      EXPECT_TRUE(t.Commit(true));
    }
    t.Close();
    return Path(name);
  }

  void MakeIndex(const std::string& dbf, const std::string& ntx, const std::string& key) {
    CDbTable t;
    ASSERT_NE(t.Open(dbf, "FIXTURE", false, false, 0), 0);
    ASSERT_TRUE(t.Select());
    ASSERT_NE(tbl::CreateIndex(Path(ntx), key), 0);
    t.Close();
  }

  // Runs child in a forked process; returns its exit status (0 is success).
  template <class F>
  static pid_t Fork(F child) {
    pid_t pid = fork();
    if (pid == 0) {
      int rc = child();
      _exit(rc);
    }
    return pid;
  }
  static int Join(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
  }

  plat::ScopedHeadlessUi ui_;
  std::filesystem::path dir_;
};

}  // namespace dbtest
