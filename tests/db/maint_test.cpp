// Restructuring that keeps the old file set on every failure, appending from
// another file, and packing and reindexing.
#include <fstream>
#include <iterator>
#include <map>

#include "db/FileSets.h"
#include "db/UpdateRegisters.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "tests/db/db_fixture.h"

using namespace dbtest;
using namespace plat::literals;

namespace {
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}
}  // namespace

class MaintTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    MakeTable("GOODS.DBF",
              {{"CODE", "C", 6, 0}, {"NAME", "C", 12, 0}, {"QTY", "N", 6, 0}, {"KIND", "C", 3, 0}},
              {{"G1", "apples", "10", "a"}, {"G2", "pears", "20", "b"}, {"G3", "plums", "30", "c"}});
    MakeIndex(Path("GOODS.DBF"), "GOODS.NTX", "CODE");
    t_ = GetTable(1);
    ASSERT_NE(t_->Open(Path("GOODS"), "GOODS", true, false, 1), 0);
    t_->SetOrder(0);
    t_->GoTo(2);
    ASSERT_TRUE(t_->Delete());
  }
  void TearDown() override {
    dbi::g_failStep = 0;
    DbTest::TearDown();
  }
  CValue NewStructure() {
    // NAME narrowed, QTY widened, KIND changes type, CODE kept, NOTE added.
    return Structure({{"CODE", "C", 6, 0}, {"NAME", "C", 4, 0}, {"QTY", "N", 9, 2}, {"KIND", "N", 3, 0},
                      {"NOTE", "C", 5, 0}});
  }
  CDbTable* t_ = nullptr;
};

TEST_F(MaintTest, RestructureKeepsValuesAndDeletionMarks) {
  CValue s = NewStructure();
  ASSERT_TRUE(t_->Restructure(&s));
  ASSERT_TRUE(t_->IsOpen());
  EXPECT_EQ(t_->GetFieldCount(), 5);
  EXPECT_EQ(t_->GetIndexCount(), 1);
  tbl::SetHideDeleted(0);
  t_->SetOrder(0);
  struct Row {
    const char* code;
    const char* name;
    double qty;
    bool deleted;
  };
  const Row rows[] = {{"G1", "appl", 10, false}, {"G2", "pear", 20, true}, {"G3", "plum", 30, false}};
  int i = 0;
  for (t_->GoTop(); !t_->IsEof(); t_->Skip(), ++i) {
    ASSERT_LT(i, 3);
    EXPECT_EQ(t_->GetFieldString(0), rows[i].code);
    EXPECT_EQ(t_->GetFieldString(1), rows[i].name);
    EXPECT_DOUBLE_EQ(t_->GetFieldDouble(2), rows[i].qty);
    EXPECT_EQ(t_->GetFieldString(3), "");  // its type changed
    EXPECT_EQ(t_->IsDeleted(), rows[i].deleted);
  }
  tbl::SetHideDeleted(1);
  EXPECT_EQ(i, 3);
  // The index was rebuilt for the new file; no work or backup file is left.
  t_->SetOrder(1);
  EXPECT_TRUE(t_->Seek("G3"));
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find('$'), std::string::npos) << e.path();
}

TEST_F(MaintTest, RestructureFailingAtAnyStepLeavesTheOldSet) {
  t_->Close();
  const auto before = Snapshot(dir_);
  for (int step = 1; step <= 9; ++step) {
    ASSERT_NE(t_->Open(Path("GOODS"), "GOODS", true, false, 1), 0);
    dbi::g_failStep = step;
    CValue s = NewStructure();
    EXPECT_FALSE(t_->Restructure(&s)) << step;
    dbi::g_failStep = 0;
    EXPECT_TRUE(t_->IsOpen()) << step;
    EXPECT_EQ(t_->GetFieldCount(), 4) << step;
    t_->Close();
    EXPECT_EQ(Snapshot(dir_), before) << step;
  }
  // A number that no longer fits its narrowed field fails the restructure
  // with the message naming the field, never a stored row of nines.
  ASSERT_NE(t_->Open(Path("GOODS"), "GOODS", true, false, 1), 0);
  ui_->ClearRecords();
  CValue narrow = Structure({{"CODE", "C", 6, 0}, {"QTY", "N", 1, 0}});
  EXPECT_FALSE(t_->Restructure(&narrow));
  EXPECT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(t_->GetFieldCount(), 4);
  t_->Close();
  EXPECT_EQ(Snapshot(dir_), before);
  // A backup left by an earlier switch is reported and kept.
  std::filesystem::copy_file(dir_ / "GOODS.DBF", dir_ / "GOODS$$B.DBF");
  ASSERT_NE(t_->Open(Path("GOODS"), "GOODS", true, false, 1), 0);
  ui_->ClearRecords();
  CValue s = NewStructure();
  EXPECT_FALSE(t_->Restructure(&s));
  EXPECT_EQ(ui_->messages.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "GOODS$$B.DBF"));
  EXPECT_EQ(t_->GetFieldCount(), 4);
}

namespace {
// Stands for another station that opens the base while a restructure copies
// it and appends a record.
class IntruderHandler : public CTblHandler {
 public:
  explicit IntruderHandler(std::string path) : path_(std::move(path)) {}
  bool GetRawFields(std::vector<std::string>*) override {
    CDbTable other;
    if (other.Open(path_, "OTHER", true, false, 0) && other.AppendBlank()) {
      other.SetFieldText(0, "LATE");
      wrote = other.Commit(true);
    }
    return false;
  }
  bool wrote = false;

 private:
  std::string path_;
};
}  // namespace

TEST_F(MaintTest, RestructureLosesNoWriteOfAnotherStation) {
  auto* h = new IntruderHandler(Path("GOODS"));
  t_->m_pHandler = h;
  CValue s = NewStructure();
  ASSERT_TRUE(t_->Restructure(&s));
  EXPECT_FALSE(h->wrote);
  EXPECT_EQ(t_->GetRecCount(), 3);
}

TEST_F(MaintTest, AppendFromMatchesNameAndTypeAndStopsOnEsc) {
  // Source: QTY of another type, NAME in other case, a deleted record.
  MakeTable("SRC.DBF", {{"name", "C", 20, 0}, {"QTY", "C", 6, 0}, {"CODE", "C", 6, 0}},
            {{"long name here", "77", "S1"}, {"gone", "5", "S2"}});
  {
    CDbTable src;
    ASSERT_NE(src.Open(Path("SRC"), "SRC", false, false, 0), 0);
    src.GoTo(2);
    ASSERT_TRUE(src.Delete());
  }
  struct Case {
    bool withDeleted;
    const char* filter;
    int added;
  };
  const Case cases[] = {{false, "", 1}, {true, "", 2}, {true, "CODE = 'S2'", 1}};
  long count = 3;
  for (const Case& c : cases) {
    ASSERT_TRUE(t_->AppendFrom(Path("SRC"), c.withDeleted, c.filter)) << c.filter;
    EXPECT_EQ(t_->GetRecCount(), count + c.added);
    tbl::SetHideDeleted(0);
    t_->SetOrder(0);
    t_->GoTo(count + 1);
    const bool s1 = !c.withDeleted || !*c.filter;
    EXPECT_EQ(t_->GetFieldString(0), s1 ? "S1" : "S2");
    EXPECT_EQ(t_->GetFieldString(1), s1 ? "long name he" : "gone");
    EXPECT_EQ(t_->GetFieldString(2), "");  // QTY N here, C there
    EXPECT_EQ(t_->IsDeleted(), !s1);
    tbl::SetHideDeleted(1);
    count += c.added;
  }
  // The shared table went exclusive for the copy and came back shared.
  EXPECT_TRUE(t_->m_shared);
  EXPECT_EQ(t_->GetIndexCount(), 1);

  // Esc stops a long copy with false; what was copied stays.
  std::vector<std::vector<std::string>> many(250, std::vector<std::string>{"x", "0", "M"});
  MakeTable("MANY.DBF", {{"NAME", "C", 4, 0}, {"QTY", "N", 6, 0}, {"CODE", "C", 6, 0}}, many);
  ui_->pendingKeys.push_back(plat::kVkEscape);
  {
    // The copy shows the wait cursor and ends it on the early way out too.
    plat::ScopedHeadlessFrameHost host;
    EXPECT_FALSE(t_->AppendFrom(Path("MANY"), false, ""));
    EXPECT_EQ(host->waitShown, 1);
    EXPECT_EQ(host->waitDepth, 0);
  }
  EXPECT_EQ(t_->GetRecCount(), count + 100);
  EXPECT_FALSE(t_->AppendFrom(Path("MISSING"), false, ""));
  // A source cut off half-way through its records adds nothing.
  const auto size = std::filesystem::file_size(dir_ / "MANY.DBF");
  std::filesystem::resize_file(dir_ / "MANY.DBF", size / 2);
  EXPECT_FALSE(t_->AppendFrom(Path("MANY"), false, ""));
  EXPECT_EQ(t_->GetRecCount(), count + 100);
}

TEST_F(MaintTest, PackReindexAndCreateIndex) {
  EXPECT_TRUE(t_->Maintain(2));
  EXPECT_EQ(t_->GetRecCount(), 2);
  EXPECT_TRUE(t_->m_shared);
  EXPECT_TRUE(t_->Maintain(1));
  EXPECT_TRUE(t_->CreateIndex(Path("GOODS_").c_str(), "NAME", true));
  EXPECT_EQ(t_->GetIndexCount(), 2);
  EXPECT_EQ(t_->GetOrder(), 2);
  t_->GoTop();
  EXPECT_EQ(t_->GetFieldString(1), "apples");
  t_->Skip();
  EXPECT_EQ(t_->GetFieldString(1), "plums");
  EXPECT_FALSE(t_->CreateIndex(Path("BAD").c_str(), "NOSUCH+", false));
  EXPECT_EQ(t_->GetIndexCount(), 2);
  // Copies of the set: NAME.NTX and NAME_.NTX for two own indexes.
  t_->Close();
  EXPECT_TRUE(CDbTable::CopyTableFiles(Path("GOODS"), 2, Path("COPY"), false));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "COPY_.NTX"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "COPY__.NTX"));
  EXPECT_FALSE(CDbTable::CopyTableFiles(Path("GOODS"), 3, Path("COPY2"), false));
}

TEST_F(MaintTest, ReplacingAFileSetTakesItsMemoFileOrLeavesBothSetsAlone) {
  t_->Close();
  MakeTable("NOTES.DBF", {{"CODE", "C", 6, 0}, {"TEXT", "M", 10, 0}}, {{"N1"}});
  MakeIndex(Path("NOTES.DBF"), "NOTES.NTX", "CODE");
  const auto before = Snapshot(dir_);
  std::filesystem::rename(dir_ / "NOTES.DBT", dir_ / "NOTES.KEEP");
  ui_->ClearRecords();
  EXPECT_EQ(CDbTable::MissingTableFile(Path("NOTES"), 1), Path("NOTES.DBT"));
  EXPECT_FALSE(CDbTable::ReplaceTableFiles(Path("NOTES"), 1, Path("GOODS")));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("NOTES.DBT"), std::string::npos);
  std::filesystem::rename(dir_ / "NOTES.KEEP", dir_ / "NOTES.DBT");
  EXPECT_EQ(Snapshot(dir_), before);
  EXPECT_TRUE(CDbTable::ReplaceTableFiles(Path("NOTES"), 1, Path("GOODS")));
  const auto after = Snapshot(dir_);
  EXPECT_EQ(after.count("NOTES.DBF") + after.count("NOTES.DBT") + after.count("NOTES.NTX"), 0u);
  EXPECT_EQ(after.at("GOODS.DBF"), before.at("NOTES.DBF"));
  EXPECT_EQ(after.at("GOODS.DBT"), before.at("NOTES.DBT"));
  EXPECT_EQ(after.at("GOODS.NTX"), before.at("NOTES.NTX"));
}

namespace {
int g_upgradeRuns = 0;
bool g_upgradeAgrees = true;
// Whether another station could open the old file while it was converted.
bool g_oldOpenedMeanwhile = false;

bool HasWorkFile(const std::filesystem::path& dir) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.find("$$") != std::string::npos || name.rfind("tmp$", 0) == 0) return true;
  }
  return false;
}
}  // namespace

TEST_F(MaintTest, UpgradeFilesSwitchesTheConvertedSetInOrKeepsTheOld) {
  for (const char* d : {"NET/2004", "WORK", "TEMPL", "SYS"}) std::filesystem::create_directories(dir_ / d);
  g_pEvaluator->SetVarText("Sys_Dir", "T:\\SYS\\");
  g_pEvaluator->SetVarText("Net_Dir", "T:\\NET\\");
  g_pEvaluator->SetVarText("Work_Dir", "T:\\WORK\\");
  MakeTable("TEMPL\\ACC.DBF", {{"CODE", "C", 4, 0}, {"QTY", "N", 5, 0}, {"NOTE", "C", 3, 0}}, {{"TPL", "1", "t"}});
  MakeIndex(Path("TEMPL\\ACC.DBF"), "TEMPL\\ACC.NTX", "CODE");
  MakeTable("NET\\2004\\ACC.DBF", {{"CODE", "C", 4, 0}, {"QTY", "N", 3, 0}}, {{"B", "2"}, {"A", "7"}});
  MakeIndex(Path("NET\\2004\\ACC.DBF"), "NET\\2004\\ACC.NTX", "CODE");
  CDbTable* t = GetTable(2);
  t->m_tableNumber = 2;
  t->m_alias = "ACC";
  t->m_ownIndexCount = 1;
  ASSERT_TRUE(EvalCompile("|n| IF(n = 1, 'T:\\TEMPL\\ACC', 'T:\\NET\\2004\\ACC')", t->m_pathCode));
  CDbUpgradeHooks hooks;
  hooks.upgradeTable = [](CDbTable*, int, double, double) {
    ++g_upgradeRuns;
    CDbTable other;
    g_oldOpenedMeanwhile = other.Open("T:\\NET\\2004\\ACC", "OTHER", true, false, 0) != 0;
    return g_upgradeAgrees;
  };
  SetDbUpgradeHooks(hooks);
  const std::filesystem::path oldDir = dir_ / "NET" / "2004";
  const auto before = Snapshot(oldDir);
  CBsUpd upd;
  ASSERT_TRUE(upd.Open(false));
  auto entry = [&] { return upd.GetEntry(t, "T:\\NET\\2004\\ACC", 0, false); };

  // Interrupted at each step of the copy beside the old set and of the
  // switch, refused by the application's upgrade, or the old file held by
  // this program or by another station: the old set stays byte for byte and
  // the entry not OK. A file held here cannot be freed by a retry and is
  // named; another station's hold is the busy question, with the base's
  // title.
  enum Holder { kNobody, kHere, kOtherStation };
  struct Case {
    int failStep;
    bool agrees;
    Holder held;
  };
  const Case cases[] = {{1, true, kNobody}, {2, true, kNobody}, {3, true, kNobody},
                        {4, true, kNobody}, {5, true, kNobody}, {6, true, kNobody},
                        {0, false, kNobody}, {0, true, kHere},  {0, true, kOtherStation}};
  t->m_title = "Счета"_w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failStep);
    g_upgradeAgrees = c.agrees;
    CDbTable holder;
    Turns turns;
    pid_t pid = 0;
    if (c.held == kHere) {
      ASSERT_NE(holder.Open(Path("NET\\2004\\ACC"), "HOLDER", true, false, 0), 0);
    } else if (c.held == kOtherStation) {
      pid = Fork([&] {
        CDbTable other;
        const int rc = other.Open(Path("NET\\2004\\ACC"), "HOLDER", true, false, 0) ? 0 : 1;
        Turns::Send(turns.toParent[1]);
        Turns::Wait(turns.toChild[0]);
        return rc;
      });
      ASSERT_TRUE(Turns::Wait(turns.toParent[0]));
    }
    ui_->ClearRecords();
    dbi::g_failStep = c.failStep;
    EXPECT_FALSE(t->UpgradeFiles(2, nullptr, 2, &upd, nullptr));
    dbi::g_failStep = 0;
    holder.Close();
    if (pid) {
      Turns::Send(turns.toChild[1]);
      EXPECT_EQ(Join(pid), 0);
    }
    if (c.held != kNobody) {
      ASSERT_EQ(ui_->messages.size(), 1u);
      const std::string& text = ui_->messages[0].text;
      const std::string file = "T:\\NET\\2004\\ACC.DBF";
      if (c.held == kHere)
        EXPECT_EQ(text, plat::LoadTemplate(1752, {file}));
      else
        EXPECT_EQ(text.rfind(plat::LoadTemplate(530, {file, "Счета"_w}), 0), 0u) << text;
    }
    EXPECT_EQ(Snapshot(oldDir), before);
    EXPECT_FALSE(HasWorkFile(dir_));
    ASSERT_NE(entry(), nullptr);
    EXPECT_FALSE(entry()->GetLogical(CBsUpd::kOk));
  }

  // Success: the converted set holds the old records the filter accepts
  // (mode 2 drops the template's own), under a rebuilt index.
  g_upgradeAgrees = true;
  g_upgradeRuns = 0;
  std::string filter = "  CODE = 'A'  ";
  ASSERT_TRUE(t->UpgradeFiles(2, &filter, 2, &upd, nullptr));
  EXPECT_EQ(g_upgradeRuns, 1);
  EXPECT_FALSE(g_oldOpenedMeanwhile);
  EXPECT_FALSE(HasWorkFile(dir_));
  EXPECT_DOUBLE_EQ(entry()->GetFieldDouble(CBsUpd::kLastVer), 2);
  EXPECT_TRUE(entry()->GetLogical(CBsUpd::kOk));
  {
    CDbTable acc;
    ASSERT_NE(acc.Open(Path("NET\\2004\\ACC"), "ACCNEW", true, false, 1), 0);
    EXPECT_EQ(acc.GetFieldCount(), 3);
    EXPECT_EQ(acc.GetRecCount(), 1);
    ASSERT_TRUE(acc.Seek("A"));
    EXPECT_EQ(acc.GetFieldInt(1), 7);
  }
  // Up to date now: a second run leaves the file alone.
  ASSERT_TRUE(t->UpgradeFiles(2, nullptr, 2, &upd, nullptr));
  EXPECT_EQ(g_upgradeRuns, 1);

  // No file matches: a refusing hook means nothing to do; one that names
  // the file gets it converted under the entry of the pattern it was asked.
  t->m_pathCode.RemoveAll();
  ASSERT_TRUE(EvalCompile("|n| IF(n = 1, 'T:\\TEMPL\\ACC', 'T:\\NET\\2004\\OLD')", t->m_pathCode));
  using MissingHook = bool (*)(std::string*, int, double);
  const MissingHook refuse = [](std::string*, int, double) { return false; };
  const MissingHook names = [](std::string* pattern, int, double) {
    *pattern = "T:\\NET\\2004\\ACC.DBF";
    return true;
  };
  for (bool agrees : {false, true}) {
    hooks.missingBaseFile = agrees ? names : refuse;
    SetDbUpgradeHooks(hooks);
    ASSERT_TRUE(t->UpgradeFiles(3, nullptr, 2, &upd, nullptr));
    EXPECT_EQ(g_upgradeRuns, agrees ? 2 : 1);
  }
  CDbTable* asked = upd.GetEntry(t, "T:\\NET\\2004\\OLD", 0, false);
  EXPECT_DOUBLE_EQ(asked->GetFieldDouble(CBsUpd::kLastVer), 3);
  EXPECT_DOUBLE_EQ(entry()->GetFieldDouble(CBsUpd::kLastVer), 2);
  SetDbUpgradeHooks(CDbUpgradeHooks());
}

// Closing one table's indexes for a run of appends must not close those of
// the table the program used last, and opening them again rebuilds them.
TEST_F(MaintTest, ClosingATablesIndexesLeavesThoseOfTheTableUsedLast) {
  MakeTable("KINDS.DBF", {{"KIND", "C", 3, 0}}, {{"b"}, {"a"}});
  MakeIndex(Path("KINDS.DBF"), "KINDS.NTX", "KIND");
  CDbTable* kinds = GetTable(2);
  ASSERT_NE(kinds->Open(Path("KINDS"), "KINDS", false, false, 1), 0);
  t_->SetOrder(1);
  ASSERT_TRUE(kinds->Select());
  std::vector<std::string> names;
  int order = -1;
  t_->CloseIndexes(&names, &order);
  EXPECT_EQ(names.size(), 1u);
  EXPECT_EQ(order, 1);
  EXPECT_EQ(t_->GetIndexCount(), 0);
  ASSERT_TRUE(t_->Select());
  EXPECT_EQ(tbl::OrderCount(), 0);
  ASSERT_TRUE(kinds->Select());
  EXPECT_EQ(tbl::OrderCount(), 1);
  kinds->GoTop();
  EXPECT_EQ(kinds->GetFieldString(0), "a");
  // A record appended meanwhile is in the order once the indexes are back.
  ASSERT_TRUE(t_->AppendBlank());
  t_->SetFieldText(0, "G0");
  ASSERT_TRUE(t_->Commit());
  t_->ReopenIndexes(names, &order);
  EXPECT_EQ(t_->GetIndexCount(), 1);
  t_->GoTop();
  EXPECT_EQ(t_->GetFieldString(0), "G0");
}
