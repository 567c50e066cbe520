// Appending under the append check and the handler, deleting and recalling
// under the delete check, scans by key, numbering from two processes,
// replacing for a key and emptying a table.
#include <set>

#include "platform/HeadlessFrameHost.h"
#include "tests/db/db_fixture.h"

using namespace dbtest;

namespace {

class RefusingHandler : public CTblHandler {
 public:
  bool OnAppend(bool, CValue*, CValue*) override {
    ++appends;
    return acceptAppend;
  }
  bool CanDelete() override { return acceptDelete; }
  bool acceptAppend = true;
  bool acceptDelete = true;
  int appends = 0;
};

CValue Values(std::initializer_list<CValue> items) {
  CValue a;
  a.MakeArray(0);
  for (const CValue& v : items) a.ArrayAdd(v);
  return a;
}

class Collector : public CTblHandler {
 public:
  bool Collect(CValue*, CValue*, CValue*) {
    seen.push_back(m_pTable->GetFieldString(0));
    return true;
  }
  std::vector<std::string> seen;
};

}  // namespace

class AppendTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    MakeTable("DOCS.DBF", {{"CODE", "C", 4, 0}, {"QTY", "N", 6, 0}, {"NOTE", "C", 8, 0}},
              {{"B1", "2", "b"}, {"A1", "1", "a"}, {"A2", "3", "x"}, {"C1", "4", "c"}});
    MakeIndex(Path("DOCS.DBF"), "DOCS.NTX", "CODE");
    t_ = GetTable(1);
    ASSERT_NE(t_->Open(Path("DOCS"), "DOCS", true, false, 1), 0);
  }
  // The live records in natural order as CODE texts.
  std::vector<std::string> LiveCodes() {
    std::vector<std::string> out;
    const int order = t_->SetOrder(0);
    for (t_->GoTop(false); !t_->IsEof(); t_->Skip(1, false)) out.push_back(t_->GetFieldString(0));
    t_->SetOrder(order);
    return out;
  }
  CDbTable* t_ = nullptr;
};

TEST_F(AppendTest, AppendWithAndWithoutValuesAndRefusals) {
  // From the current record, and blank with values.
  ASSERT_TRUE(t_->Seek("A2"));
  ASSERT_TRUE(t_->Append(true, true, nullptr, nullptr));
  EXPECT_EQ(t_->GetFieldString(0), "A2");
  EXPECT_EQ(t_->GetFieldString(2), "x");
  CValue values = Values({CValue("D1"), CValue(9)});
  ASSERT_TRUE(t_->Append(false, true, nullptr, &values));
  EXPECT_EQ(t_->GetFieldString(0), "D1");
  EXPECT_EQ(t_->GetFieldInt(1), 9);
  EXPECT_EQ(t_->GetFieldString(2), "");

  // A refusing append check; then a handler that refuses, while the delete
  // check and CanDelete refuse the clean-up too: the record still ends deleted.
  ASSERT_TRUE(EvalCompile(".F.", t_->m_appendCheck));
  EXPECT_FALSE(t_->Append(false, true, nullptr, nullptr));
  t_->m_appendCheck.RemoveAll();
  auto* h = new RefusingHandler;
  h->acceptAppend = false;
  h->acceptDelete = false;
  t_->m_pHandler = h;
  ASSERT_TRUE(EvalCompile(".F.", t_->m_deleteCheck));
  CValue more = Values({CValue("E1")});
  EXPECT_FALSE(t_->Append(false, true, nullptr, &more));
  EXPECT_EQ(h->appends, 1);
  EXPECT_TRUE(t_->IsDeleted());
  EXPECT_EQ(LiveCodes(), (std::vector<std::string>{"B1", "A1", "A2", "C1", "A2", "D1"}));
  EXPECT_EQ(t_->GetRecCount(), 8);

  // AppendIfEof after the refused append: false at once, nothing written.
  h->acceptAppend = true;
  ASSERT_TRUE(t_->Seek("A1"));
  EXPECT_FALSE(t_->AppendIfEof(&more));  // not at the end
  h->acceptAppend = false;
  EXPECT_FALSE(t_->Seek("ZZ"));
  EXPECT_FALSE(t_->AppendIfEof(&more));
  h->acceptAppend = true;
  EXPECT_FALSE(t_->Seek("ZZ"));
  CValue first("E1");
  CValue second(5);
  ASSERT_TRUE(t_->AppendIfEof(&first, &second));
  EXPECT_EQ(t_->GetFieldInt(1), 5);
  EXPECT_EQ(t_->GetFieldString(0), "E1");
  EXPECT_EQ(LiveCodes().back(), "E1");
  EXPECT_EQ(t_->GetRecCount(), 10);
}

TEST_F(AppendTest, DeleteAndRecallUnderTheDeleteCheck) {
  auto* h = new RefusingHandler;
  t_->m_pHandler = h;
  struct Case {
    const char* check;
    bool canDelete;
    bool deleted;
  };
  const Case cases[] = {{".F.", true, false}, {"1", true, true}, {"", false, false}, {".T.", true, true}};
  t_->SetOrder(0);
  for (const Case& c : cases) {
    t_->GoTo(1);
    ASSERT_TRUE(t_->Recall());
    t_->m_deleteCheck.RemoveAll();
    if (*c.check) {
      ASSERT_TRUE(EvalCompile(c.check, t_->m_deleteCheck));
    }
    h->acceptDelete = c.canDelete;
    t_->SetFieldText(2, "changed");
    EXPECT_EQ(t_->Delete(), c.deleted) << c.check;
    EXPECT_EQ(t_->IsDeleted(), c.deleted) << c.check;
    t_->GoTo(2);
    t_->GoTo(1);
    EXPECT_EQ(t_->IsDeleted(), c.deleted) << c.check;
    // A delete drops the pending change; a refusal leaves it to be committed.
    EXPECT_EQ(t_->GetFieldString(2), c.deleted ? "b" : "changed") << c.check;
    t_->SetFieldText(2, "b");
    t_->Commit();
  }
  ASSERT_TRUE(t_->Recall());
  EXPECT_FALSE(t_->IsDeleted());
  t_->GoTo(2);
  t_->GoTo(1);
  EXPECT_FALSE(t_->IsDeleted());
  // The handler's own delete goes through the table's, checks included.
  h->m_pTable = t_;
  h->acceptDelete = false;
  EXPECT_FALSE(h->DeleteRecord(nullptr, nullptr, nullptr));
  EXPECT_FALSE(t_->IsDeleted());
  h->acceptDelete = true;
  EXPECT_TRUE(h->DeleteRecord(nullptr, nullptr, nullptr));
  EXPECT_TRUE(t_->IsDeleted());
}

TEST_F(AppendTest, ScanByKeyStopsAtTheFirstOtherKeyAndRestores) {
  t_->SetOrder(0);
  t_->GoTo(4);
  auto* h = new Collector;
  t_->m_pHandler = h;
  h->m_pTable = t_;
  static const CDbTable::HandlerMember collect = static_cast<CDbTable::HandlerMember>(&Collector::Collect);
  CValue member(const_cast<void*>(static_cast<const void*>(&collect)));
  CValue start("A");
  // By key in order 1: A1, A2 only; order and record come back.
  EXPECT_EQ(t_->ScanWithCallback(&CDbTable::HandlerCallback, &member, &start, 1, true, false), 2);
  EXPECT_EQ(h->seen, (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(t_->GetOrder(), 0);
  EXPECT_EQ(t_->GetRecNo(), 4);
  EXPECT_FALSE(t_->m_interrupted);

  // A callback that stops: interrupted, counted up to the stop; the wait
  // cursor shown for the scan is ended all the same.
  CValue stop(".F.");
  {
    plat::ScopedHeadlessFrameHost host;
    EXPECT_FALSE(t_->ForEach(&stop, nullptr, -1, true));
    EXPECT_EQ(host->waitShown, 1);
    EXPECT_EQ(host->waitDepth, 0);
  }
  EXPECT_TRUE(t_->m_interrupted);
  CValue bad("((");
  EXPECT_FALSE(t_->ForEach(&bad, nullptr, -1, true));
  // onlyCurrent calls once and counts nothing.
  CValue allBlock;
  CCodeArray allCode;
  ASSERT_TRUE(EvalCompile(".T.", allCode));
  allBlock.SetCode(allCode);
  EXPECT_EQ(t_->ScanWithCallback(&CDbTable::EvalCodeCallback, &allBlock, nullptr, -1, true, true), 0);
  EXPECT_EQ(t_->ScanWithCallback(&CDbTable::EvalCodeCallback, &allBlock, nullptr, -1, true, false), 4);
}

TEST_F(AppendTest, ReplaceForKeyKeepsTypes) {
  MakeTable("MIX.DBF", {{"K", "C", 2, 0}, {"C", "C", 6, 0}, {"N", "N", 6, 1}, {"L", "L", 1, 0}}, {});
  CDbTable* m = GetTable(2);
  ASSERT_NE(m->Open(Path("MIX"), "MIX", true, false, 0), 0);
  for (const char* k : {"a", "b", "a"}) {
    ASSERT_TRUE(m->AppendBlank());
    m->SetFieldText(0, k);
    m->SetFieldText(1, "old");
    ASSERT_TRUE(m->Commit());
  }
  ASSERT_TRUE(m->CreateIndex(Path("MIX.NTX").c_str(), "K", false));
  CValue n(12.5);
  CValue yes(true);
  CValue empty;
  EXPECT_TRUE(m->ReplaceForKeyByName("N", "a", &n));
  EXPECT_TRUE(m->ReplaceForKeyByName("C", "a", &n));
  EXPECT_TRUE(m->ReplaceForKeyByName("L", "a", &yes));
  EXPECT_TRUE(m->ReplaceForKeyByName("C", "b", &empty));
  EXPECT_FALSE(m->ReplaceForKeyByName("NONE", "a", &n));
  // The key field itself: the walk notes the next record before the change.
  CValue z("z");
  EXPECT_TRUE(m->ReplaceForKeyByName("K", "a", &z));
  m->SetOrder(0);
  const char* keys[] = {"z", "b", "z"};
  int i = 0;
  for (m->GoTop(); !m->IsEof(); m->Skip(), ++i) {
    EXPECT_EQ(m->GetFieldString(0), keys[i]);
    const bool a = keys[i][0] == 'z';
    EXPECT_DOUBLE_EQ(m->GetFieldDouble(2), a ? 12.5 : 0.0);
    EXPECT_EQ(m->GetFieldString(1), a ? "12.50" : "");
    EXPECT_EQ(m->GetLogical(3), a);
  }
  EXPECT_EQ(i, 3);
}

TEST_F(AppendTest, ZapOnlyWhenExclusive) {
  EXPECT_FALSE(t_->Zap());
  EXPECT_EQ(LiveCodes().size(), 4u);
  t_->Close();
  ASSERT_NE(t_->Open(Path("DOCS"), "DOCS", false, false, 1), 0);
  EXPECT_TRUE(t_->Zap());
  EXPECT_EQ(t_->GetRecCount(), 0);
  EXPECT_TRUE(LiveCodes().empty());
}

TEST_F(AppendTest, NextNumberFromTwoProcessesNeverRepeats) {
  MakeTable("NUMS.DBF", {{"NUM", "N", 8, 0}}, {});
  MakeIndex(Path("NUMS.DBF"), "NUMS.NTX", "STR(NUM,8)");
  t_->Close();
  constexpr int kEach = 40;
  auto worker = [&]() {
    CDbTable n;
    if (!n.Open(Path("NUMS"), "NUMS", true, false, 1)) return 2;
    for (int i = 0; i < kEach; ++i) {
      if (!n.AppendBlank()) return 3;
      CValue out;
      if (!n.NextNumber("NUM", true, &out, 1)) return 4;
    }
    n.Close();
    return 0;
  };
  // Forked before anything is opened here.
  pid_t child = Fork(worker);
  EXPECT_EQ(worker(), 0);
  EXPECT_EQ(Join(child), 0);
  CDbTable n;
  ASSERT_NE(n.Open(Path("NUMS"), "NUMS", true, false, 0), 0);
  std::set<int> seen;
  for (n.GoTop(); !n.IsEof(); n.Skip()) EXPECT_TRUE(seen.insert(n.GetFieldInt(0)).second) << n.GetFieldInt(0);
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(2 * kEach));
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 2 * kEach);
}
