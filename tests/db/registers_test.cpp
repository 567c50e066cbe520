// The register of open bases across open, close, a clean exit and a crash,
// and the rows of the update registers.
#include "db/BaseRegister.h"
#include "db/UpdateRegisters.h"
#include "tests/db/db_fixture.h"

using namespace dbtest;

class RegistersTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    std::filesystem::create_directories(dir_ / "SYS");
    std::filesystem::create_directories(dir_ / "NET" / "2004");
    std::filesystem::create_directories(dir_ / "WORK");
    g_pEvaluator->SetVarText("Sys_Dir", "T:\\SYS\\");
    g_pEvaluator->SetVarText("Net_Dir", "T:\\NET\\");
    g_pEvaluator->SetVarText("Work_Dir", "T:\\WORK\\");
    MakeTable("NET\\2004\\ACC.DBF", {{"CODE", "C", 4, 0}}, {{"A"}});
    for (int n : {1, 3}) {
      GetTable(n)->m_tableNumber = n;
      GetTable(n)->m_alias = "B" + std::to_string(n);
    }
  }
  bool OpenBase(int n) {
    CDbTable* t = GetTable(n);
    if (!t->Open(Path("NET\\2004\\ACC"), t->m_alias, true, false, 0)) return false;
    NoteBaseOpenState(t);
    return true;
  }
};

TEST_F(RegistersTest, OpenRowsAfterCloseCleanExitAndCrash) {
  {
    CBsReg reg;
    bool any = true;
    ASSERT_TRUE(reg.OpenBsReg(&any));  // created when missing
    EXPECT_FALSE(any);
    ASSERT_TRUE(OpenBase(1));
    ASSERT_TRUE(OpenBase(3));
    EXPECT_EQ(reg.OpenBases(), (std::vector<int>{1, 3}));
    ASSERT_TRUE(reg.Seek("03", false));
    EXPECT_EQ(reg.GetFieldString(reg.m_nameField), GetTable(3)->GetPath());
    GetTable(3)->Close();
    NoteBaseOpenState(GetTable(3));
    EXPECT_EQ(reg.OpenBases(), (std::vector<int>{1}));
    ASSERT_TRUE(reg.Seek("03", false));
    EXPECT_EQ(reg.GetFieldString(reg.m_nameField), GetTable(1)->GetPath());  // path kept
    // A clean exit: every base closed while the register is still open.
    CloseAllBases();
    reg.Close();
    EXPECT_EQ(g_pBsReg, nullptr);
  }
  {
    CBsReg reg;
    bool any = true;
    ASSERT_TRUE(reg.OpenBsReg(&any));
    EXPECT_FALSE(any);
  }
  // A run that dies with base 3 open; the next run is told.
  pid_t child = Fork([&] {
    CBsReg reg;
    if (!reg.OpenBsReg() || !OpenBase(3)) return 1;
    _exit(0);
  });
  ASSERT_EQ(Join(child), 0);
  CBsReg reg;
  bool any = false;
  ASSERT_TRUE(reg.OpenBsReg(&any));
  EXPECT_TRUE(any);
  EXPECT_EQ(reg.OpenBases(), (std::vector<int>{3}));
  // Opened already: the argument is not written.
  bool untouched = false;
  EXPECT_TRUE(reg.OpenBsReg(&untouched));
  EXPECT_FALSE(untouched);
}

TEST_F(RegistersTest, UnusableRegisterIsSilent) {
  g_pEvaluator->SetVarText("Sys_Dir", "T:\\NOSUCH\\");
  CBsReg reg;
  bool any = true;
  EXPECT_FALSE(reg.OpenBsReg(&any));
  EXPECT_TRUE(any);  // not written
  ASSERT_TRUE(OpenBase(1));
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(RegistersTest, UpdateEntriesByFolder) {
  CBsUpd upd;
  EXPECT_FALSE(upd.m_sameFolder);
  struct Case {
    bool network;
    const char* path;
    const char* name;
  };
  const Case cases[] = {{true, "T:\\NET\\2004\\ACC", "2004\\acc.dbf"},
                        {true, "t:\\net\\x.dbf", "x.dbf"},
                        {false, "T:\\NET\\2004\\ACC", "t:\\net\\2004\\acc.dbf"},
                        {false, "T:\\WORK\\LOCAL", "local.dbf"}};
  for (const Case& c : cases) EXPECT_EQ(upd.EntryName(c.network, c.path), c.name) << c.path;

  CDbTable* shared = GetTable(1);
  CDbTable* local = GetTable(3);
  local->m_sharedWanted = false;
  ASSERT_TRUE(upd.Open(false));
  CDbTable* e = upd.GetEntry(shared, "T:\\NET\\2004\\ACC", 1.5, true);
  ASSERT_EQ(e, &upd.m_net);
  EXPECT_EQ(e->GetFieldString(CBsUpd::kBsName), "2004\\acc.dbf");
  EXPECT_EQ(e->GetFieldString(CBsUpd::kBsId), "01");
  ASSERT_EQ(upd.GetEntry(local, "T:\\WORK\\LOCAL", 2, true), &upd.m_work);
  // Found again, not added twice; ClearOk touches only its own kind.
  e = upd.GetEntry(shared, "T:\\NET\\2004\\ACC", 9, false);
  EXPECT_DOUBLE_EQ(e->GetFieldDouble(CBsUpd::kLastVer), 1.5);
  EXPECT_EQ(e->GetRecCount(), 1);
  upd.ClearOk(true);
  EXPECT_FALSE(upd.GetEntry(shared, "T:\\NET\\2004\\ACC", 0, false)->GetLogical(CBsUpd::kOk));
  EXPECT_TRUE(upd.GetEntry(local, "T:\\WORK\\LOCAL", 0, false)->GetLogical(CBsUpd::kOk));
}

TEST_F(RegistersTest, TakeOverOfItsFolderAndCopiesRecordedUpToDate) {
  std::filesystem::create_directories(dir_ / "TEMPL");
  MakeTable("SYS\\BSUPD.DBF",
            {{"BS_ID", "C", 2, 0}, {"BS_NAME", "C", 255, 0}, {"LAST_VER", "N", 5, 2}, {"OK", "L", 1, 0}},
            {{"01", "T:\\NET\\2004\\ACC.DBF", " 1.50", "T"}, {"03", "t:\\other\\x.dbf", " 2.00", "T"}});
  MakeTable("TEMPL\\ACC.DBF", {{"CODE", "C", 4, 0}}, {{"T"}});
  CDbTable* t = GetTable(1);
  t->m_version = 3;
  ASSERT_TRUE(EvalCompile("|n| IF(n = 1, 'T:\\TEMPL\\ACC', 'T:\\NET\\2004\\ACC')", t->m_pathCode));
  {
    // A new register takes over only the rows under its own folder.
    CBsUpd upd;
    ASSERT_TRUE(upd.Open(true));
    EXPECT_EQ(upd.m_net.GetRecCount(), 1);
    EXPECT_EQ(upd.m_work.GetRecCount(), 0);
    CDbTable* e = upd.GetEntry(t, "T:\\NET\\2004\\ACC", 0, false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetRecCount(), 1);
    EXPECT_DOUBLE_EQ(e->GetFieldDouble(CBsUpd::kLastVer), 1.5);
    upd.ClearOk(true);
    EXPECT_FALSE(upd.GetEntry(t, "T:\\NET\\2004\\ACC", 0, false)->GetLogical(CBsUpd::kOk));
  }
  // Copying the template over the file records the base's version as up to
  // date, although the row was there already.
  ASSERT_TRUE(t->CopyFiles("T:\\NET\\2004\\ACC", false));
  CBsUpd upd;
  ASSERT_TRUE(upd.Open(false));
  CDbTable* e = upd.GetEntry(t, "T:\\NET\\2004\\ACC", 0, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetRecCount(), 1);
  EXPECT_DOUBLE_EQ(e->GetFieldDouble(CBsUpd::kLastVer), 3);
  EXPECT_TRUE(e->GetLogical(CBsUpd::kOk));
}
