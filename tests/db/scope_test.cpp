// Usage scopes: what a scope takes it gives back on every way out, nested
// scopes, failures half-way, reopening on another file, creating missing files.
#include <stdexcept>

#include "db/TableUseScope.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "tests/db/db_fixture.h"

using namespace dbtest;
using namespace plat::literals;

namespace {

class ScopeTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    const std::vector<TestField> fields{{"CODE", "C", 4, 0}, {"NAME", "C", 10, 0}};
    for (const char* name : {"A", "B", "C"}) {
      const std::string dbf = MakeTable(std::string(name) + ".DBF", fields,
                                        {{"K3", "c"}, {"K1", "a"}, {"K2", "b"}, {"K4", "d"}});
      MakeIndex(dbf, std::string(name) + ".NTX", "CODE");
      MakeIndex(dbf, std::string(name) + "_.NTX", "NAME");
    }
    Base(1, "A");
    Base(2, "B");
    Base(3, "C");
    g_CurBase = 0;
  }
  void TearDown() override {
    for (auto& t : GetTableArray())
      if (t) {
        t->m_pathCode.RemoveAll();
        t->m_pathCode.SetFailed(false);
        t->m_validCode.RemoveAll();
        t->m_validCode.SetFailed(false);
        t->m_part = 0;
        t->m_keepOpen = false;
      }
    g_CurBase = 0;
    DbTest::TearDown();
  }
  // Base n with the path expression giving T:\<name> and T:\TEMPL\<name>.
  static void Base(int n, const std::string& name, const std::string& folder = "") {
    CDbTable* t = GetTable(n);
    t->m_alias = name;
    t->m_title = "Title " + name;
    t->m_ownIndexCount = 2;
    const std::string text = "|n| IF(n = 0, 'T:\\" + folder + name + "', 'T:\\TEMPL\\" + name + "')";
    ASSERT_TRUE(EvalCompile(text, t->m_pathCode));
  }
  static int Count(int n) { return GetTable(n)->m_useCount; }
  static std::string Code(int n) { return GetTable(n)->GetFieldString(0); }
};

// The state a window leaves on base 1 while it holds bases 1 and 2.
struct Held {
  long rec;
  int order;
  std::string filter;
  std::size_t relations;
};

Held StateOf(int n) {
  CDbTable* t = GetTable(n);
  return {t->GetRecNo(), t->GetOrder(), t->m_filterText, t->m_relations.size()};
}

void ExpectState(int n, const Held& h) {
  const Held now = StateOf(n);
  EXPECT_EQ(now.rec, h.rec) << n;
  EXPECT_EQ(now.order, h.order) << n;
  EXPECT_EQ(now.filter, h.filter) << n;
  EXPECT_EQ(now.relations, h.relations) << n;
}

}  // namespace

TEST_F(ScopeTest, NestedScopesAndAnEarlyReturnGiveEveryBaseBack) {
  CTableUseScope window(1, 1);
  window.Add(2, 1);
  ASSERT_TRUE(window.Open());
  CDbTable* a = GetTable(1);
  ASSERT_TRUE(a->SetFilter("NAME != 'd'"));
  ASSERT_TRUE(a->SetRelation("CODE", 2));
  a->Seek("K3");
  ASSERT_EQ(Code(1), "K3");
  const Held before1 = StateOf(1), before2 = StateOf(2);
  ASSERT_EQ(g_CurBase, 1);
  g_CurBase = 2;  // the caller works on another base meanwhile

  auto operation = [&](bool early) {
    CTableUseScope s(1, 2);
    s.Add(2, 2, true, "CODE = 'K1'");
    s.Add(3, 1);
    if (!s.Open()) return false;
    EXPECT_EQ(g_CurBase, 1);
    EXPECT_EQ(Count(1), 2);
    EXPECT_EQ(Count(3), 1);
    EXPECT_EQ(GetTable(1)->GetOrder(), 2);
    EXPECT_TRUE(GetTable(1)->m_relations.empty());
    EXPECT_EQ(GetTable(2)->m_filterText, "CODE = 'K1'");
    EXPECT_EQ(Code(1), "K3");  // opening does not move the record
    GetTable(1)->GoTop();
    GetTable(2)->GoBottom();
    {
      CTableUseScope inner(1, 0);
      inner.Add(3, 2);
      EXPECT_TRUE(inner.Open());
      EXPECT_EQ(Count(1), 3);
      GetTable(1)->GoBottom();
      GetTable(3)->GoTop();
      if (early) return true;
    }
    EXPECT_EQ(GetTable(1)->GetOrder(), 2);
    EXPECT_EQ(Code(1), "K1");  // where this operation stood before the nested scope
    EXPECT_EQ(GetTable(3)->GetOrder(), 1);
    EXPECT_EQ(g_CurBase, 1);
    return true;
  };
  for (bool early : {false, true}) {
    ASSERT_TRUE(operation(early));
    ExpectState(1, before1);
    ExpectState(2, before2);
    EXPECT_EQ(Count(1), 1);
    EXPECT_EQ(Count(2), 1);
    EXPECT_FALSE(GetTable(3)->IsOpen());
    EXPECT_EQ(Count(3), 0);
    EXPECT_EQ(g_CurBase, 2);
  }
  // An exception out of the operation restores the same way.
  try {
    CTableUseScope s(1, 2);
    s.Add(3, 1);
    ASSERT_TRUE(s.Open());
    GetTable(1)->GoTop();
    throw std::runtime_error("out");
  } catch (const std::runtime_error&) {
  }
  ExpectState(1, before1);
  EXPECT_FALSE(GetTable(3)->IsOpen());
  EXPECT_EQ(g_CurBase, 2);

  window.Release();
  EXPECT_FALSE(GetTable(1)->IsOpen());
  EXPECT_FALSE(GetTable(2)->IsOpen());
}

TEST_F(ScopeTest, RestoreRecordOffLeavesTheRecordWhereTheOperationLeftIt) {
  CTableUseScope window(1, 1);
  ASSERT_TRUE(window.Open());
  GetTable(1)->Seek("K2");
  {
    CTableUseScope s;
    s.Add(1, 2, false);
    s.Add(1, 0);  // a second entry for the same base is not added
    ASSERT_EQ(s.m_entries.size(), 1u);
    ASSERT_TRUE(s.Open());
    s.Add(2, 1);  // nor anything while the scope is open
    EXPECT_EQ(s.m_entries.size(), 1u);
    GetTable(1)->GoBottom();
  }
  EXPECT_EQ(GetTable(1)->GetOrder(), 1);
  EXPECT_EQ(Code(1), "K4");
}

TEST_F(ScopeTest, AFailureOnTheSecondBaseGivesTheFirstBack) {
  struct Case {
    const char* what;
    const char* validText;  // open condition of base 2, or null
    const char* pathText;   // path expression of base 2, or null
    bool asks = false;             // question 788 comes (and is answered Yes)
    bool pathNotCompiled = false;  // the loader marked the path expression failed
  };
  const std::vector<Case> cases{
      {"missing file without templates", nullptr, "|n| IF(n = 0, 'T:\\NONE', '')"},
      {"missing template files", nullptr, "|n| IF(n = 0, 'T:\\NONE', 'T:\\NOTEMPL\\B')", true},
      {"open condition false", ".F.", nullptr},
      {"open condition not logical", "1", nullptr},
      {"open condition fails", "NOSUCHVAR + 1", nullptr},
      {"empty path", nullptr, "|n| ''"},
      {"path expression fails", nullptr, "|n| NOSUCHVAR + 1"},
      {"path expression did not compile", nullptr, nullptr, false, true},
  };
  EvalShowErrors(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Base(2, "B");
    GetTable(2)->m_validCode.RemoveAll();
    if (c.validText) {
      ASSERT_TRUE(EvalCompile(c.validText, GetTable(2)->m_validCode));
    }
    if (c.pathText) {
      ASSERT_TRUE(EvalCompile(c.pathText, GetTable(2)->m_pathCode));
    }
    if (c.pathNotCompiled) {
      GetTable(2)->m_pathCode.RemoveAll();
      GetTable(2)->m_pathCode.SetFailed(true);
    }
    ui_->messageAnswers.push_back(plat::MsgResult::Yes);  // create, if asked
    CTableUseScope held(3, 1);
    ASSERT_TRUE(held.Open());
    GetTable(3)->Seek("K2");
    g_CurBase = 3;
    {
      CTableUseScope s(1, 1);
      s.Add(2, 1);
      s.Add(3, 2);
      EXPECT_FALSE(s.Open(true, false, false));
      EXPECT_FALSE(s.IsActive());
      EXPECT_FALSE(GetTable(1)->IsOpen());
      EXPECT_FALSE(GetTable(2)->IsOpen());
      EXPECT_EQ(Count(3), 1);
      EXPECT_EQ(g_CurBase, 3);
      // The scope itself shows nothing but the creation question, and a base
      // with a path expression never falls back to the file dialog.
      if (c.asks) {
        ASSERT_FALSE(ui_->messages.empty());
        EXPECT_EQ(ui_->messages[0].text,
                  plat::LoadTemplate(kMsgCreateMissing, {"Title B", "T:\\NONE.DBF"}));
      } else {
        EXPECT_TRUE(ui_->messages.empty());
      }
      EXPECT_TRUE(ui_->fileDialogs.empty());
      EXPECT_FALSE(std::filesystem::exists(dir_ / "NONE.DBF"));
    }
    ui_->ClearRecords();
    ui_->messageAnswers.clear();
    EXPECT_EQ(Code(3), "K2");
    EXPECT_EQ(Count(3), 1);
  }
  EvalShowErrors(true);
}

TEST_F(ScopeTest, ATableFoundOpenOnAnEmptyFileGetsItsStateBack) {
  MakeTable("E.DBF", {{"CODE", "C", 4, 0}, {"NAME", "C", 10, 0}}, {});
  MakeIndex(Path("E.DBF"), "E.NTX", "CODE");
  MakeIndex(Path("E.DBF"), "E_.NTX", "NAME");
  Base(1, "E");
  CTableUseScope window(1, 1);
  window.Add(2, 1);
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(GetTable(1)->SetFilter("CODE != 'X'"));
  ASSERT_TRUE(GetTable(1)->SetRelation("CODE", 2));
  {
    CTableUseScope s(1, 2);
    ASSERT_TRUE(s.Open());
    EXPECT_EQ(GetTable(1)->m_filterText, "");
  }
  EXPECT_EQ(GetTable(1)->GetOrder(), 1);
  EXPECT_EQ(GetTable(1)->m_filterText, "CODE != 'X'");
  EXPECT_EQ(GetTable(1)->m_relations.size(), 1u);
}

TEST_F(ScopeTest, ReopenCountsOneUsePerEntryAndKeepsTheCallersBase) {
  // The same base in a second folder, as for another working period.
  std::filesystem::create_directories(dir_ / "Y2");
  for (const char* f : {"A.DBF", "A.NTX", "A_.NTX"})
    std::filesystem::copy_file(dir_ / f, dir_ / "Y2" / f);
  CTableUseScope window(1, 1);
  ASSERT_TRUE(window.Open());
  const std::string original = GetTable(1)->GetPath();
  g_CurBase = 2;
  {
    CTableUseScope s(1, 1);
    ASSERT_TRUE(s.Open(true, true, true, "T:\\Y2\\A"));
    EXPECT_EQ(GetTable(1)->GetPath(), "T:\\Y2\\A.DBF");
    EXPECT_EQ(Count(1), 2);
    // Opened again to switch back: the entry still counts one use.
    ASSERT_TRUE(s.Open(true, true, true, nullptr));
    EXPECT_EQ(GetTable(1)->GetPath(), original);
    EXPECT_EQ(Count(1), 2);
    // The same path again keeps the table as it is.
    ASSERT_TRUE(s.Open(true, true, true, nullptr));
    EXPECT_EQ(Count(1), 2);
  }
  EXPECT_TRUE(GetTable(1)->IsOpen());
  EXPECT_EQ(Count(1), 1);
  EXPECT_EQ(g_CurBase, 2);
  {
    // A switch that cannot open the new file gives the others their file back.
    CTableUseScope s(1, 1);
    EXPECT_FALSE(s.Open(false, false, true, "T:\\NOWHERE\\A"));
    EXPECT_EQ(GetTable(1)->GetPath(), original);
    EXPECT_EQ(Count(1), 1);
  }
  window.Release();
  EXPECT_FALSE(GetTable(1)->IsOpen());
}

TEST_F(ScopeTest, EntriesMovedByTheArrayKeepTheirHold) {
  {
    std::vector<CTableUse> entries;
    entries.emplace_back(1, 1);
    ASSERT_TRUE(entries[0].Open(false, false, false));
    for (int i = 0; i < 20; ++i) entries.emplace_back(2, 1);  // reallocates
    EXPECT_EQ(Count(1), 1);
    EXPECT_TRUE(entries[0].m_taken);
  }
  EXPECT_FALSE(GetTable(1)->IsOpen());
}

TEST_F(ScopeTest, ABaseWithoutPathExpressionGetsItsFileFromTheDialog) {
  CDbTable* t = GetTable(1);
  t->m_pathCode.RemoveAll();
  std::filesystem::create_directories(dir_ / "TEMPL");
  std::filesystem::copy_file(dir_ / "B.DBF", dir_ / "TEMPL" / "EMPTY.DBF");
  t->m_ownIndexCount = 0;
  CValue tmpl("T:\\TEMPL\\");
  g_pEvaluator->SetVar("Tmpl_Dir", &tmpl);
  {
    // Cancelled dialog.
    CTableUseScope s(1, 0);
    EXPECT_FALSE(s.Open());
    ASSERT_EQ(ui_->fileDialogs.size(), 1u);
  }
  {
    // A new file chosen in the dialog is created from the empty template.
    ui_->fileAnswers.push_back("T:\\NEW\\FRESH.DBF");
    CTableUseScope s(1, 0);
    ASSERT_TRUE(s.Open());
    EXPECT_EQ(t->GetPath(), "T:\\NEW\\FRESH.DBF");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "NEW" / "FRESH.DBF"));
  }
  {
    // A preset file is used once instead of the dialog.
    CTableUseScope s(1, 0);
    s.m_entries[0].m_presetFile = "T:\\A";
    ASSERT_TRUE(s.Open());
    EXPECT_EQ(t->GetPath(), "T:\\A.DBF");
    EXPECT_TRUE(s.m_entries[0].m_presetFile.empty());
  }
  EXPECT_EQ(ui_->fileDialogs.size(), 2u);
}

TEST_F(ScopeTest, AMissingFileIsCreatedFromItsTemplatesOnlyWhenAllowed) {
  // Templates of bases 1 and 2 (one part) and 3 (no part); the data folder is empty.
  std::filesystem::create_directories(dir_ / "TEMPL");
  for (const char* name : {"A", "B", "C"})
    for (const char* ext : {".DBF", ".NTX"}) {
      std::filesystem::copy_file(dir_ / (std::string(name) + ext), dir_ / "TEMPL" / (std::string(name) + ext));
    }
  for (const char* name : {"A", "B", "C"})
    std::filesystem::copy_file(dir_ / (std::string(name) + "_.NTX"), dir_ / "TEMPL" / (std::string(name) + "_.NTX"));
  CValue root("T:\\");
  g_pEvaluator->SetVar("Net_Dir", &root);
  g_pEvaluator->SetVar("Work_Dir", &root);
  g_pEvaluator->SetVar("Sys_Dir", &root);
  Base(1, "A", "D\\");
  Base(2, "B", "D\\");
  Base(3, "C", "D\\");
  GetTable(1)->m_part = 4;
  GetTable(2)->m_part = 4;
  std::filesystem::create_directories(dir_ / "D");
  {
    ui_->messageAnswers.push_back(plat::MsgResult::No);
    CTableUseScope s(1, 1);
    EXPECT_FALSE(s.Open(true, false, false));
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text,
              plat::LoadTemplate(kMsgCreateMissing, {"Title A", "T:\\D\\A.DBF"}));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "D" / "A.DBF"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "D" / "B.DBF"));
  }
  {
    // Without the offer nothing is asked and nothing created.
    CTableUseScope s(1, 1);
    EXPECT_FALSE(s.Open(false, false, false));
    EXPECT_EQ(ui_->messages.size(), 1u);
  }
  {
    ui_->messageAnswers.push_back(plat::MsgResult::Yes);
    CTableUseScope s(1, 1);
    ASSERT_TRUE(s.Open(true, false, false));
    EXPECT_EQ(GetTable(1)->GetPath(), "T:\\D\\A.DBF");
    EXPECT_EQ(GetTable(1)->GetRecCount(), 4);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "D" / "B.DBF"));   // same part
    EXPECT_FALSE(std::filesystem::exists(dir_ / "D" / "C.DBF"));  // no part
  }
  {
    // Created without asking, folders included.
    Base(3, "C", "NEW\\YEAR\\");
    CTableUseScope s(3, 1);
    ASSERT_TRUE(s.Open(false, true, false));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "NEW" / "YEAR" / "C.DBF"));
  }
}
