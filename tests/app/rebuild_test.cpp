// The database test and rebuild: the question, the start mode it leaves,
// the years and bases the update walks, what it converts, and the working
// period it gives back; the first start; the reindex after a crash.
#include <fcntl.h>
#include <sys/wait.h>

#include "app/FirmRegHandler.h"
#include "app/Period.h"
#include "app/RegKeys.h"
#include "app/ReindexDlg.h"
#include "app/PasswordHash.h"
#include "app/SystemApp.h"
#include "app/UserHandler.h"
#include "core/SysVars.h"
#include "db/BaseRegister.h"
#include "db/FileSets.h"
#include "db/TableUseScope.h"
#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/Text.h"
#include "tests/app/app_fixture.h"

using namespace apptest;
using namespace plat::literals;

namespace {

// NOTE is registered as a plain function and has no fixture to write to, so its records are
// global. SetUp clears them for each test.
std::vector<std::string> g_seen;

// NOTE(base, text) remembers the base and the text (the Y_DIR a path
// expression sees) and gives the text back.
int Note(CEvaluator&, CArgList& a, CValue& r) {
  // With fewer than two arguments the function returns the error code 524 and records nothing.
  if (a.GetSize() < 2) return 524;
  const std::string text = a[1]->Deref().String();
  g_seen.push_back(a[0]->Deref().String() + " " + text);
  r = CValue(text);
  return 0;
}

class RebuildTest : public AppTest {
 protected:
  // A base of the update: its template in TEMPL, its data in the year folder.
  static Row DataBase(const std::string& id, const std::string& name, bool shared, int mode) {
    // The path is a block of n: 1 gives the template and another n the data file. NOTE sits in the
    // second branch, so g_seen records requests for data paths only. With Y_DIR at C:\ORG1\2004\,
    // base 20 named DATA gives C:\ORG1\2004\DATA and the record "20 C:\ORG1\2004\".
    Row r = Base(id, name,
                 "|n| IF(n = 1, Tmpl_Dir + '" + name + "', NOTE('" + id + "', Y_DIR) + '" + name +
                     "')",
                 "0");
    r.push_back({"BS_SHARED", shared ? "T" : "F"});
    r.push_back({"BS_VER", "12.2"});
    // Base has already put BS_APP in the row, so its value is replaced here. Mode 2 converts a
    // file and keeps its rows, 0 replaces it by its template, and 3 keeps a base out of the
    // update.
    for (auto& [field, text] : r)
      if (field == "BS_APP") text = std::to_string(mode);
    return r;
  }

  void SetUp() override {
    AppTest::SetUp();
    // The period is made after the base SetUp and destroyed before the base TearDown, so it lives
    // within the fixture's own set-up.
    period_ = std::make_unique<CPeriod>();
    evaluator_->RegisterFunction("NOTE", Note);
    g_seen.clear();
    dbi::g_failStep = 0;
  }
  void TearDown() override {
    // The failure step is global and would otherwise carry over into another test.
    dbi::g_failStep = 0;
    period_.reset();
    AppTest::TearDown();
  }
  // The register with BASES, the organisations and the bases given; one
  // organisation in C:\ORG1; the settings asking for a test.
  void Lay(const std::vector<Row>& bases, int setup = CSystemApp::kTestPending) {
    Row reg = Base("01", "BASES", "|n| Sys_Dir + 'BASES'");
    Row firms = Base("09", "FIRMS", "|n| Sys_Dir + 'FIRMS'");
    // The registers get mode 3 because they stay open while the update runs.
    for (Row* r : {&reg, &firms})
      for (auto& [field, text] : *r)
        if (field == "BS_APP") text = "3";
    std::vector<Row> all = {reg, firms};
    all.insert(all.end(), bases.begin(), bases.end());
    WriteBases(all);
    MakeTable("C:\\FIRMS.DBF",
              {{"F_NAME", "C", 30, 0}, {"F_PATH", "C", 40, 0}, {"F_WORK", "C", 40, 0},
               {"F_TWO", "C", 40, 0}},
              {{{"F_NAME", std::string("Первая"_w)}, {"F_PATH", "C:\\ORG1"}}});
    MakeIndex("C:\\FIRMS.DBF", "C:\\FIRMS.NTX", "F_NAME");
    ASSERT_TRUE(app_.LoadBasesRegister());
    // The mode goes both to the settings and to m_startMode, so the stored value and the one in
    // memory agree before the run.
    CRegKeys keys;
    int mode = setup;
    ASSERT_TRUE(keys.Open("Main", &mode, true, nullptr));
    app_.m_startMode = setup;
  }
  // The template has the field AMOUNT and the tables made by OldData do not. That difference makes
  // an old file need conversion, and HasAmount uses it to tell a converted file.
  void Template(const std::string& name, const std::vector<Row>& rows = {}) {
    MakeTable("C:\\TEMPL\\" + name + ".DBF", {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 8, 2}}, rows);
  }
  void OldData(const std::string& folder, const std::string& name,
               const std::vector<Row>& rows = {{{"NAME", "OLD"}}}) {
    MakeTable(folder + name + ".DBF", {{"NAME", "C", 10, 0}}, rows);
  }
  // A file that cannot be opened also gives false.
  bool HasAmount(const std::string& file) {
    CDbTable t;
    if (!t.Open(file, "CHECK", false, true, 0)) return false;
    const bool has = t.FieldIndex("AMOUNT") >= 0;
    t.Close();
    return has;
  }
  int StoredMode() {
    CRegKeys keys;
    int mode = 0;
    keys.Open("Main", &mode, false, nullptr);
    return mode;
  }
  // Keeps the records of one base, in the order they were made, and cuts off the id and the space:
  // "20 C:\ORG1\2004\" becomes "C:\ORG1\2004\".
  std::vector<std::string> Seen(const std::string& id) {
    std::vector<std::string> out;
    for (const std::string& s : g_seen)
      if (s.starts_with(id + " ")) out.push_back(s.substr(id.size() + 1));
    return out;
  }

  CSystemApp app_;
  std::unique_ptr<CPeriod> period_;
};

}  // namespace

TEST_F(RebuildTest, TheUpdateWalksTheYearsDownAndGivesThePeriodBack) {
  Lay({DataBase("20", "DATA", true, 2)});
  Template("DATA");
  OldData("C:\\ORG1\\2004\\", "DATA");
  period_->SetPeriod(3, 0, 2004, true, false);
  // The values are copied before the run, because the update moves the period from year to year
  // and has to put these back at the end.
  const CValue date = period_->m_date, start = period_->m_start, end = period_->m_end;
  // The answer 1 takes all bases and 2 the local ones, while 3 cancels and 0 stands for a closed
  // question.
  ui_->choiceAnswers.push_back(1);
  // The first argument tells a call at start-up from one by command. The second chooses the test
  // when true and the rebuild when false.
  ASSERT_TRUE(app_.TestRebuildBases(false, true));

  std::vector<std::string> years;
  // From today's year 2004 the walk goes from the next year down to 2001, and each year's plain
  // folder comes before its TMP folder. Five years with two folders make the ten paths expected,
  // starting with C:\ORG1\2005\.
  for (int y = 2005; y >= 2001; --y)
    for (const char* tail : {"\\", ".TMP\\"}) years.push_back("C:\\ORG1\\" + std::to_string(y) + tail);
  EXPECT_EQ(Seen("20"), years);
  // Setting a year as the period can create its folder, but the walk must leave no folder behind
  // for a year without data.
  EXPECT_FALSE(std::filesystem::exists(Disk("C:\\ORG1\\2005")));
  EXPECT_FALSE(std::filesystem::exists(Disk("C:\\ORG1\\2004.TMP")));
  // The new field together with the old row shows that the file took the template's structure and
  // kept its data.
  EXPECT_TRUE(HasAmount("C:\\ORG1\\2004\\DATA.DBF"));
  EXPECT_EQ(Column("C:\\ORG1\\2004\\DATA.DBF", "NAME"), std::vector<std::string>{"OLD"});

  EXPECT_EQ(period_->m_year, 2004);
  EXPECT_EQ(period_->m_month, 3);
  EXPECT_EQ(period_->m_date.Compare(date), 0);
  EXPECT_EQ(period_->m_start.Compare(start), 0);
  EXPECT_EQ(period_->m_end.Compare(end), 0);
  // The year folder is put back along with the dates, so paths built after the update lead to 2004
  // again.
  EXPECT_EQ(SysVarText(SysVar::Y_DIR), "C:\\ORG1\\2004\\");
  EXPECT_EQ(app_.m_startMode, CSystemApp::kNormalStart);

  // The question, then the box: its caption with the organisation, the file.
  ASSERT_EQ(ui_->choices.size(), 1u);
  EXPECT_EQ(ui_->choices[0].question, "Тестирование Баз данных"_w);
  ASSERT_EQ(ui_->progressBoxes.size(), 1u);
  const auto& box = ui_->progressBoxes[0];
  EXPECT_EQ(box.captions.front(), "Обновление Баз"_w);
  EXPECT_EQ(box.captions.back(), "Обновление Баз Первая"_w);
  EXPECT_NE(std::find(box.texts.begin(), box.texts.end(), "c:\\org1\\2004\\data.dbf"), box.texts.end());
  // A step after each of the ten conversions, and one for the file converted.
  EXPECT_EQ(box.positions.size(), 11u);
  EXPECT_TRUE(box.closed);
}

// The stored mode decides whether the next start asks again. Cancelling drops the request when it
// came from a command but keeps it at start-up, and a run that fails or is stopped leaves it
// pending.
TEST_F(RebuildTest, TheStartModeKeepsAskingUntilARunCompletes) {
  struct Case {
    const char* name;
    bool atStart;
    int answer;
    int failStep;
    bool esc;
    int mode;
    bool converted;
  };
  // Esc from a command still expects a converted file: the data lies in 2005, the first folder
  // visited, so it is done before the key stops the walk.
  const Case cases[] = {
      {"cancelled at start-up", true, 3, 0, false, CSystemApp::kTestPending, false},
      {"cancelled from a command", false, 3, 0, false, CSystemApp::kNormalStart, false},
      {"closed from a command", false, 0, 0, false, CSystemApp::kNormalStart, false},
      {"a run that completes", false, 1, 0, false, CSystemApp::kNormalStart, true},
      {"a conversion that fails", false, 1, 1, false, CSystemApp::kTestPending, false},
      {"Esc from a command", false, 1, 0, true, CSystemApp::kTestPending, true},
      {"Esc at start-up does not stop", true, 1, 0, true, CSystemApp::kNormalStart, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lay({DataBase("20", "DATA", true, 2)}, CSystemApp::kTestPending);
    Template("DATA");
    // The previous case may have converted the file, so the folders are removed and the old
    // structure is laid again.
    std::filesystem::remove_all(Disk("C:\\ORG1"));
    std::filesystem::remove_all(Disk("C:\\WORK"));
    OldData("C:\\ORG1\\2005\\", "DATA");
    ui_->ClearRecords();
    ui_->choiceAnswers = {c.answer};
    ui_->pendingKeys.clear();
    if (c.esc) ui_->pendingKeys.push_back(plat::kVkEscape);
    dbi::g_failStep = c.failStep;
    // The call returns true even when it is cancelled or a conversion fails. The outcome shows in
    // the start mode, not in the result.
    ASSERT_TRUE(app_.TestRebuildBases(c.atStart, true));
    // The failure is switched off before the checks, which open tables themselves.
    dbi::g_failStep = 0;
    EXPECT_EQ(app_.m_startMode, c.mode);
    // The mode in memory and the one in the settings must change together, or the next start would
    // act on a different state.
    EXPECT_EQ(StoredMode(), c.mode);
    // A failed conversion leaves the old set as it was.
    EXPECT_EQ(HasAmount("C:\\ORG1\\2005\\DATA.DBF"), c.converted);
    EXPECT_EQ(Column("C:\\ORG1\\2005\\DATA.DBF", "NAME"), std::vector<std::string>{"OLD"});
  }
}

TEST_F(RebuildTest, LocalBasesLeaveOutTheSharedOnes) {
  for (int answer : {1, 2}) {
    SCOPED_TRACE(answer);
    Lay({DataBase("20", "SHARED", true, 2), DataBase("21", "LOCAL", false, 2)});
    Template("SHARED");
    Template("LOCAL");
    // Both answers run within one test, so the paths of the first round must not count in the
    // second.
    g_seen.clear();
    ui_->choiceAnswers = {answer};
    ASSERT_TRUE(app_.TestRebuildBases(false, true));
    // With the answer 2 the shared base is not even asked for a path, while the local one is
    // walked through the same ten folders either way.
    EXPECT_EQ(Seen("20").empty(), answer == 2);
    EXPECT_EQ(Seen("21").size(), 10u);
  }
}

// Mode 0 replaces a file by its template. Once that is done the structures agree, so a further
// test leaves the file and its added row alone, while the rebuild replaces it again and the row
// USER is lost.
TEST_F(RebuildTest, TheRebuildConvertsFilesThatTheTestFindsCurrent) {
  for (bool rebuild : {false, true}) {
    SCOPED_TRACE(rebuild);
    Lay({DataBase("20", "DATA", true, 0)});
    std::filesystem::remove_all(Disk("C:\\WORK"));
    Template("DATA", {{{"NAME", "TEMPLATE"}}});
    OldData("C:\\ORG1\\2004\\", "DATA");
    // The first test replaces the old file by its template; a user's row then.
    ui_->choiceAnswers = {1};
    ASSERT_TRUE(app_.TestRebuildBases(false, true));
    {
      // The table is closed before the next run, which has to be able to replace its file.
      CDbTable t;
      ASSERT_NE(t.Open("C:\\ORG1\\2004\\DATA.DBF", "DATA", false, false, 0), 0);
      ASSERT_TRUE(t.AppendBlank());
      t.SetFieldTextByName("NAME", "USER");
      ASSERT_TRUE(t.Commit(true));
      t.Close();
    }
    ui_->choiceAnswers = {1};
    // The second argument is true for the test, hence the negation.
    ASSERT_TRUE(app_.TestRebuildBases(false, !rebuild));
    const std::vector<std::string> want =
        rebuild ? std::vector<std::string>{"TEMPLATE"} : std::vector<std::string>{"TEMPLATE", "USER"};
    EXPECT_EQ(Column("C:\\ORG1\\2004\\DATA.DBF", "NAME"), want);
    EXPECT_EQ(ui_->choices.back().question,
              std::string(rebuild ? "Перестройка Баз данных"_w : "Тестирование Баз данных"_w));
  }
}

TEST_F(RebuildTest, TheCrashReindexMendsMarkedBasesAndClearsTheirMarks) {
  Lay({Base("20", "DATA", "|n| Sys_Dir + 'DATA'"), Base("21", "HELD", "|n| Sys_Dir + 'HELD'"),
       Base("22", "GONE", "|n| Sys_Dir + 'GONE'")});
  // DATA's index misses the row appended without it.
  MakeTable("C:\\DATA.DBF", {{"NAME", "C", 10, 0}}, {{{"NAME", "A"}}});
  MakeIndex("C:\\DATA.DBF", "C:\\DATA.NTX", "NAME");
  MakeTable("C:\\HELD.DBF", {{"NAME", "C", 10, 0}}, {});
  {
    CDbTable t;
    // The table is opened without its index, so the append of B changes the DBF alone.
    ASSERT_NE(t.Open("C:\\DATA.DBF", "DATA", false, false, 0), 0);
    ASSERT_TRUE(t.AppendBlank());
    t.SetFieldTextByName("NAME", "B");
    ASSERT_TRUE(t.Commit(true));
    t.Close();
  }
  struct Mark {
    const char* id;
    const char* file;
  };
  // The register is written afresh before each run, because the first run clears marks that the
  // second needs.
  auto writeRegister = [&](const std::vector<Mark>& marks) {
    std::vector<Row> rows;
    for (const Mark& m : marks) rows.push_back({{"BS_ID", m.id}, {"BS_OPEN", "T"}, {"BS_NAME", m.file}});
    MakeTable("C:\\BSREG.DBF", {{"BS_ID", "C", 2, 0}, {"BS_OPEN", "L", 1, 0}, {"BS_NAME", "C", 255, 0}},
              rows);
    MakeIndex("C:\\BSREG.DBF", "C:\\BSREG.NTX", "BS_ID");
  };
  // The four marks cover a base that can be mended, one held by another process, one whose file
  // does not exist, and an id 30 that the register of bases does not list. After the first run
  // just 21 is still marked.
  const std::vector<Mark> marks = {{"20", "C:\\DATA.DBF"}, {"21", "C:\\HELD.DBF"},
                                   {"22", "C:\\GONE.DBF"}, {"30", "C:\\DATA.DBF"}};

  // Another process holds HELD open: it keeps its mark, without a question.
  int ready[2];
  // The pipe makes the parent wait: its read returns when the child has sent a byte, which it does
  // after asking for the lock. Without it the reindex could run before HELD is held.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const int fd = plat::OpenDiskFile(Disk("C:\\HELD.DBF").string(), O_RDWR);
    plat::LockRange(fd, plat::kUseLockOffset, 1, false);
    char c = 1;
    (void)!write(ready[1], &c, 1);
    // The child keeps the file open until it is killed below, and the limit ends it if the parent
    // stops early at a failed assertion. _exit leaves without running the exit handlers inherited
    // from the test process.
    sleep(30);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);

  writeRegister(marks);
  {
    CBsReg reg;
    bool anyOpen = false;
    ASSERT_TRUE(reg.OpenBsReg(&anyOpen));
    ASSERT_TRUE(anyOpen);
    // The register is opened first and stays open during the call, which clears the marks that
    // reg.OpenBases then reads.
    app_.ReindexOpenBases();
    EXPECT_EQ(reg.OpenBases(), std::vector<int>{21});
    reg.Close();
  }
  // Killing the child frees its lock and waitpid collects it, so HELD is no longer held when the
  // second run starts.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_TRUE(ui_->messages.empty());
  ASSERT_EQ(ui_->progressBoxes.size(), 1u);
  EXPECT_EQ(ui_->progressBoxes[0].captions.front(), Msg(kMsgReindexCaption));
  {
    CDbTable t;
    ASSERT_NE(t.Open("C:\\DATA.DBF", "DATA", false, true, 0), 0);
    ASSERT_TRUE(t.AddIndex("C:\\DATA.NTX", false));
    // B was missing from the old index, so finding it shows that the index was built again from
    // the table.
    EXPECT_TRUE(t.Seek("B"));
    t.Close();
  }

  // Esc after the first row: the rest stay marked.
  writeRegister(marks);
  ui_->pendingKeys = {plat::kVkEscape};
  {
    CBsReg reg;
    ASSERT_TRUE(reg.OpenBsReg(nullptr));
    app_.ReindexOpenBases();
    // HELD is free by now, so 21 keeps its mark because of Esc and not because of a lock. DATA,
    // the first row, was finished before the key was read.
    EXPECT_EQ(reg.OpenBases(), (std::vector<int>{21, 22, 30}));
    reg.Close();
  }
}

// The organisation's data folder and the "Setup" key decide the course. REGSYS.DBF in the folder
// leads to the test and its question. Otherwise the first start runs without a question, unless
// there is no key, when nothing changes at all.
TEST_F(RebuildTest, TheFirstStartPreparesTheFirstOrganisationOrGoesToTheTest) {
  struct Case {
    const char* name;
    const char* path;
    bool regsys;
    int key;  // 0 no key, 1 a key without "Setup", 2 "Setup" 1000
    bool asked;
    int mode;
    bool passwordEmptied;
    const char* pathAfter;
  };
  // An empty path is filled with C:\WORK and the password is emptied. A path already given is
  // kept, and so is the password.
  const Case cases[] = {
      {"a data folder with REGSYS.DBF goes to the test", "C:\\DATA", true, 2, true,
       CSystemApp::kNormalStart, false, "C:\\DATA"},
      {"an empty data folder is a first start", "", false, 2, false, CSystemApp::kNormalStart,
       true, "C:\\WORK"},
      {"a data folder without REGSYS.DBF keeps the password", "C:\\DATA", false, 2, false,
       CSystemApp::kNormalStart, false, "C:\\DATA"},
      {"a key without Setup runs the first start", "", false, 1, false, CSystemApp::kNormalStart,
       true, "C:\\WORK"},
      {"without a key nothing runs", "", false, 0, false, CSystemApp::kFirstStart, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning new settings empties the existing object instead of replacing it, so no key from
    // the previous case remains.
    settings_ = plat::MemorySettings();
    // The registers stay out of the update: they are open while it runs.
    std::vector<Row> rows = {Base("01", "BASES", "|n| Sys_Dir + 'BASES'"),
                             Base("08", "USERS", "|n| Sys_Dir + 'USERS'"),
                             Base("09", "FIRMS", "|n| Sys_Dir + 'FIRMS'")};
    for (Row& r : rows)
      for (auto& [field, text] : r)
        if (field == "BS_APP") text = "3";
    WriteBases(rows);
    MakeTable("C:\\FIRMS.DBF",
              {{"F_NAME", "C", 30, 0}, {"F_PATH", "C", 40, 0}, {"F_WORK", "C", 40, 0},
               {"F_TWO", "C", 40, 0}},
              {{{"F_NAME", "A"}, {"F_PATH", c.path}}});
    MakeIndex("C:\\FIRMS.DBF", "C:\\FIRMS.NTX", "F_NAME");
    std::string stored;
    // The user's row holds the stored form of "secret", which lets the end of the test tell a kept
    // password from an emptied one.
    ASSERT_TRUE(pwhash::MakeStoredForm("secret", &stored, 1000));
    MakeTable("C:\\USERS.DBF",
              {{"R_CODE", "C", 2, 0}, {"UNAME", "C", 20, 0}, {"UPASS", "C", 120, 0},
               {"U_FRW", "C", 53, 0}, {"INUSE", "L", 1, 0}},
              {{{"R_CODE", "00"}, {"UPASS", stored}}});
    MakeIndex("C:\\USERS.DBF", "C:\\USERS.NTX", "R_CODE");
    // REGSYS.DBF from an earlier case would turn the next one into a test, so the folder is
    // removed and made again only where the case asks for it.
    std::filesystem::remove_all(Disk("C:\\DATA"));
    if (c.regsys) MakeTable("C:\\DATA\\REGSYS.DBF", {{"NAME", "C", 1, 0}}, {});
    ASSERT_TRUE(app_.LoadBasesRegister());
    if (c.key == 1) {
      // The key is created without a value, which separates a missing "Setup" from a missing key.
      ASSERT_TRUE(settings_.CreateKey(ProfileKey("Main")));
    }
    if (c.key == 2) {
      CRegKeys keys;
      int mode = CSystemApp::kFirstStart;
      ASSERT_TRUE(keys.Open("Main", &mode, true, nullptr));
    }
    app_.m_startMode = CSystemApp::kFirstStart;
    ui_->ClearRecords();
    ui_->choiceAnswers = {1};
    // F_HEAD is emptied so that finding text 701 in it afterwards can come only from this run's
    // first start.
    SetSysVarText(SysVar::F_HEAD, "");
    app_.TestRebuildBases(true, true);

    EXPECT_EQ(ui_->choices.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(app_.m_startMode, c.mode);
    // Without a key there is no stored mode to compare with.
    if (c.key != 0) {
      EXPECT_EQ(StoredMode(), c.mode);
    }
    EXPECT_EQ(Column("C:\\FIRMS.DBF", "F_PATH"), std::vector<std::string>{c.pathAfter});
    // The first start is the case that has a key and was not asked the question.
    const bool firstStart = c.key != 0 && !c.asked;
    EXPECT_EQ(SysVarText(SysVar::F_HEAD), firstStart ? Msg(701) : "");
    if (firstStart) {
      // The work folder is filled with the data folder it was given.
      EXPECT_EQ(Column("C:\\FIRMS.DBF", "F_WORK"), std::vector<std::string>{*c.path ? "" : c.pathAfter});
      const CValue* help = SysVarValue(SysVar::N_FORM);
      EXPECT_TRUE(help->IsNumber());
      EXPECT_EQ(help->GetInt(), 15);
    }
    CUserHandler* users = CUserHandler::Get();
    ASSERT_NE(users, nullptr);
    // The users' table, base 08, has to be open and on its first row before the handler can judge
    // that user's password.
    CTableUseScope scope(8, 1);
    ASSERT_TRUE(scope.Open(false));
    GetTable(8)->GoTop();
    EXPECT_EQ(users->IsEmptyPassword(true), c.passwordEmptied);
    // The comparison asks for exactly one of two outcomes: the password was emptied, or "secret"
    // is still accepted.
    EXPECT_TRUE(users->VerifyPassword("secret", true) != c.passwordEmptied);
  }
}
