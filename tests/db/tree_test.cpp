// The tree source: walk order and hooks, walks that end on bad data, the
// climb to the root, new child keys.
#include "db/TreeSource.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/HeadlessFrameHost.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "tests/db/db_fixture.h"

using namespace dbtest;
using namespace plat::literals;

namespace {

// Records the hooks it is called for.
class Recorder : public CTreeSource {
 public:
  using CTreeSource::CTreeSource;
  // The entry is logged and skip is set before the base runs. A skipped node leaves a B and no A:
  // with skipKey "0101" the log reads "B01 B0101 B0102 A0102 A01 ", and 010101 below it is
  // missing.
  bool BeforeChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) override {
    log += "B" + Node() + " ";
    if (Node() == skipKey) *skip = true;
    return CTreeSource::BeforeChildren(skip, a1, a2, a3);
  }
  bool AfterChildren(bool* skip, CValue* a1, CValue* a2, CValue* a3) override {
    log += "A" + Node() + " ";
    return CTreeSource::AfterChildren(skip, a1, a2, a3);
  }
  // Returns true without calling the base, so the climb goes on as far as the data leads.
  bool VisitAncestor(CValue*, CValue*, CValue*) override {
    log += "V" + Node() + " ";
    return true;
  }
  // Logged before the base decides, so a record whose deletion is refused is in the log too.
  // Whether it is really gone has to be read from the table.
  bool DeleteNodeRecord(bool deleteNow) override {
    deletes += "D" + Node() + " ";
    return CTreeSource::DeleteNodeRecord(deleteNow);
  }
  // In the walks below this is called for a start key without children, not for the leaves met on
  // the way.
  void OnNotFound() override {
    ++notFound;
    CTreeSource::OnNotFound();
  }
  std::string Node() { return std::string(plat::TrimRight(GetNodeKey())); }
  std::string log;
  std::string deletes;
  // No node in these tables has the key "-", so nothing is skipped by default. An empty string
  // would match the blank group of the cycle data.
  std::string skipKey = "-";
  int notFound = 0;
};

class TreeTest : public DbTest {
 protected:
  // The records lie in the order 01, 0102, 010101, 0101, 02, which is not key order, so a walk in
  // key order cannot come from the record order. Tests that use record numbers rely on this:
  // record 3 is 010101.
  void SetUp() override {
    DbTest::SetUp();
    std::vector<std::vector<std::string>> rows{
        {"", "01", "T", "One", "01", "2"},      {"01", "0102", "F", "OneTwo", "02", "0"},
        {"0101", "010101", "F", "Leaf", "01", "0"}, {"01", "0101", "T", "OneOne", "01", "0"},
        {"", "02", "F", "Two", "02", "0"}};
    // Added behind the five fixed rows, so records 1 to 5 are the same in the derived fixtures and
    // the extra ones start at 6.
    rows.insert(rows.end(), extra_.begin(), extra_.end());
    const std::string dbf = MakeTable("TREE.DBF",
                                      {{"UP_NODE", "C", 6, 0}, {"NODE", "C", 6, 0}, {"ROOT", "L", 1, 0},
                                       {"N_NAME", "C", 10, 0}, {"N_PP", "C", 2, 0}, {"ROWS", "N", 2, 0}},
                                      rows);
    MakeIndex(dbf, "TREE.NTX", "NODE");
    // Parent and node key joined, both 6 wide, so the children of one parent stand together and
    // sorted by their own key.
    MakeIndex(dbf, "TREE_.NTX", "UP_NODE+NODE");
    t_ = GetTable(1);
    ASSERT_NE(t_->Open(dbf, "TREE", true, false, 2), 0);
    t_->SetOrder(1);
    tree_ = std::make_unique<Recorder>(t_);
    // Without a successful bind Walk and NewChildKey return false.
    ASSERT_TRUE(tree_->BindFields());
  }
  // The recorder was built on the table pointer, so it goes before the base fixture cleans up.
  void TearDown() override {
    tree_.reset();
    DbTest::TearDown();
  }
  // Stands on the node of key (order 1).
  void On(const std::string& key) {
    // A failed ASSERT leaves only this helper, so the calling test goes on from wherever the table
    // then stands.
    ASSERT_TRUE(t_->Seek(key, true, tbl::kSeekExact)) << key;
  }
  std::string Field(const char* name) {
    return std::string(plat::TrimRight(t_->GetFieldRawByName(name)));
  }
  // Has to be filled before TreeTest::SetUp runs, which reads it once to make the table.
  std::vector<std::vector<std::string>> extra_;
  CDbTable* t_ = nullptr;
  std::unique_ptr<Recorder> tree_;
};

class TreeCycleTest : public TreeTest {
 protected:
  void SetUp() override {
    // Two groups that are each other's parent, and a blank group under the
    // blank top key (a freshly appended record made a group).
    extra_ = {{"0202", "0201", "T", "Loop1", "", ""},
              {"0201", "0202", "T", "Loop2", "", ""},
              {"", "", "T", "", "", ""}};
    // This makes 0201 record 6, 0202 record 7 and the blank group record 8, the numbers the delete
    // test goes by.
    TreeTest::SetUp();
  }
};

// A group 03 with 150 leaves, more than the counted skip passes between
// two looks at the keyboard.
class TreeWideTest : public TreeTest {
 protected:
  void SetUp() override {
    extra_ = {{"", "03", "T", "Three", "03", "0"}};
    for (int i = 0; i < 150; ++i) {
      // Three digits give the keys 03000 to 03149, which fit the 6 wide field and sort in the
      // order they are made.
      const std::string n = plat::FormatZeroPadded(static_cast<std::uint32_t>(i), 3, '0');
      extra_.push_back({"03", "03" + n, "F", "Leaf" + n, "01", "0"});
    }
    TreeTest::SetUp();
  }
};

}  // namespace

// Walk visits what lies under the key, not the node of the key: from "01" the first entry is
// B0101. A walk that finds nothing still returns true and reports it once through OnNotFound.
TEST_F(TreeTest, WalkVisitsDepthFirstWithHooksAroundTheChildren) {
  struct Case {
    const char* key;
    const char* skip;
    const char* log;
    int notFound;
  };
  const std::vector<Case> cases{
      {"", "-", "B01 B0101 B010101 A010101 A0101 B0102 A0102 A01 B02 A02 ", 0},
      {"01", "-", "B0101 B010101 A010101 A0101 B0102 A0102 ", 0},
      {"01    ", "-", "B0101 B010101 A010101 A0101 B0102 A0102 ", 0},
      {"", "0101", "B01 B0101 B0102 A0102 A01 B02 A02 ", 0},
      {"0102", "-", "", 1},
      {"0", "-", "", 1},  // a prefix of a key has no children
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key '") + c.key + "'");
    // Record, order and g_CurBase have known values before the walk, which must put all three
    // back, also when it finds nothing.
    On("0102");
    g_CurBase = 3;
    tree_->log.clear();
    tree_->notFound = 0;
    tree_->skipKey = c.skip;
    EXPECT_TRUE(tree_->Walk(c.key));
    EXPECT_EQ(tree_->log, c.log);
    EXPECT_EQ(tree_->notFound, c.notFound);
    EXPECT_EQ(tree_->Node(), "0102");
    EXPECT_EQ(t_->GetOrder(), 1);
    EXPECT_EQ(g_CurBase, 3);
    EXPECT_FALSE(tree_->m_walking);
  }
  g_CurBase = 0;
}

TEST_F(TreeTest, ExpressionHooksSkipFlagAndWalkOnlyMode) {
  CTreeSource tree(t_);
  ASSERT_TRUE(tree.BindFields());
  CValue empty(""), zero(0);
  g_pEvaluator->SetVar("LOG", &empty);
  g_pEvaluator->SetVar("N", &zero);
  // Every group leaves out its children, and its after hook with them.
  ASSERT_TRUE(EvalCompile("|s, a, b, c| s := ROOT, .T.", tree.m_beforeChildren));
  // NODE is read with its padding, so an entry is 6 characters. Group 01 sets skip from ROOT and
  // loses this hook, so leaf 02 alone adds to LOG.
  ASSERT_TRUE(EvalCompile("|s, a, b, c| LOG := LOG + NODE, .T.", tree.m_afterChildren));
  ASSERT_TRUE(EvalCompile("N := N + 100", tree.m_notFoundAction));
  EXPECT_TRUE(tree.Walk(""));
  EXPECT_EQ(g_pEvaluator->FindSymbol("LOG")->value.String(), "02    ");
  EXPECT_EQ(g_pEvaluator->FindSymbol("N")->value.GetInt(), 0);

  // Walk only: the walk expression after each node's children, hooks never.
  g_pEvaluator->SetVar("LOG", &empty);
  // The before and after expressions stay compiled. If this mode ran them, group 01 would be
  // skipped and LOG would get further entries.
  tree.m_mode = kTreeModeWalkOnly;
  // Runs in the order 010101, 0101, 0102, 01, 02. The argument 10 arrives as a at each of the five
  // nodes, so N ends at 50.
  ASSERT_TRUE(EvalCompile("|a, b, c| LOG := LOG + NODE, N := N + a, .T.", tree.m_walkExpr));
  CValue ten(10);
  {
    // A walk (with its scans inside) shows one wait cursor and ends it.
    plat::ScopedHeadlessFrameHost host;
    EXPECT_TRUE(tree.Walk("", &ten));
    EXPECT_EQ(host->waitShown, 1);
    EXPECT_EQ(host->waitDepth, 0);
  }
  EXPECT_EQ(g_pEvaluator->FindSymbol("LOG")->value.String(), "0101010101  0102  01    02    ");
  EXPECT_EQ(g_pEvaluator->FindSymbol("N")->value.GetInt(), 50);

  // A walk expression that is not true stops the whole walk.
  On("02");
  g_pEvaluator->SetVar("N", &zero);
  // N becomes 1 at 010101, where 1 < 2 lets the walk go on, and 2 at 0101, where the false result
  // ends it. Walk returns false but still goes back to 02.
  ASSERT_TRUE(EvalCompile("|a, b, c| N := N + 1, N < 2", tree.m_walkExpr));
  tree.m_notFoundAction.RemoveAll();
  EXPECT_FALSE(tree.Walk(""));
  EXPECT_EQ(g_pEvaluator->FindSymbol("N")->value.GetInt(), 2);
  EXPECT_EQ(std::string(plat::TrimRight(tree.GetNodeKey())), "02");
  tree.m_mode = 0;
}

// From "0201" the child 0202 is entered, but its child is the start key again, so the walk turns
// back. The blank group would be its own child under the top key; it is left out, as no bare "B "
// is in the log.
TEST_F(TreeCycleTest, BadDataNeverMakesAWalkOrAClimbLoop) {
  struct Case {
    const char* key;
    const char* log;
  };
  const std::vector<Case> cases{
      {"0201", "B0202 A0202 "},
      {"0202", "B0201 A0201 "},
      {"", "B01 B0101 B010101 A010101 A0101 B0102 A0102 A01 B02 A02 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key '") + c.key + "'");
    tree_->log.clear();
    EXPECT_TRUE(tree_->Walk(c.key));
    EXPECT_EQ(tree_->log, c.log);
  }
  // WalkUp begins with the node of the key itself. From 0201 it reaches 0202, whose parent it has
  // already visited, and ends there with true, just as it does at a root.
  const std::vector<Case> climbs{
      {"0201", "V0201 V0202 "},
      {"010101", "V010101 V0101 V01 "},
  };
  for (const Case& c : climbs) {
    SCOPED_TRACE(std::string("climb from '") + c.key + "'");
    tree_->log.clear();
    On("02");
    EXPECT_TRUE(tree_->WalkUp(c.key, 1));
    EXPECT_EQ(tree_->log, c.log);
    EXPECT_EQ(tree_->Node(), "02");
    EXPECT_FALSE(tree_->m_climbing);
  }
}

TEST_F(TreeWideTest, EscStopsOnlyAWalkWithTheCountedSkip) {
  for (bool counted : {true, false}) {
    SCOPED_TRACE(counted);
    ui_->ClearRecords();
    ui_->pendingKeys = {plat::kVkEscape};
    tree_->log.clear();
    tree_->m_countedSkip = counted;
    On("02");
    // The counted walk meets the waiting Esc after 100 of the 150 leaves and returns false. The
    // other one polls no key and visits them all.
    EXPECT_EQ(tree_->Walk("03"), !counted);
    const auto visited = std::count(tree_->log.begin(), tree_->log.end(), 'B');
    EXPECT_EQ(visited, counted ? 100 : 150);
    EXPECT_EQ(tree_->Node(), "02");
    EXPECT_EQ(ui_->polledKeys.empty(), !counted);
  }
}

TEST_F(TreeCycleTest, DeletingOnBadDataTakesNoMoreThanTheSubtree) {
  struct Case {
    // A record number, because the blank group has no key to seek.
    long record;
    const char* deletes;
  };
  const std::vector<Case> cases{
      {8, "D "},  // a blank group is not the parent of the top nodes
      {6, "D0202 D0201 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // Marks left by the case before would be counted in gone, so all eight records are recalled
    // first.
    for (long r = 1; r <= 8; ++r) {
      t_->GoTo(r);
      t_->Recall();
    }
    tree_->deletes.clear();
    t_->GoTo(c.record);
    EXPECT_TRUE(tree_->DeleteNode(false, true));
    EXPECT_EQ(tree_->deletes, c.deletes);
    int gone = 0;
    for (long r = 1; r <= 8; ++r) {
      t_->GoTo(r);
      gone += t_->IsDeleted() ? 1 : 0;
    }
    // One D stands for one record, so the marks must match the log: 1 for the blank group, 2 for
    // the loop. More marks would mean records deleted past the hook.
    EXPECT_EQ(gone, static_cast<int>(std::count(c.deletes, c.deletes + std::strlen(c.deletes), 'D')));
  }
}

// The key is the parent's key and its counter raised by one, in two digits: 7 gives "0108". If
// that key is taken the counter is raised again, to "0109". After 99 no two-digit number is left,
// so the call fails with a message and the counter stays.
TEST_F(TreeTest, NewChildKeyCountsUnderTheParent) {
  struct Case {
    int rows;             // the parent's counter before
    const char* existing; // a node that already has the next key, or ""
    bool ok;
    const char* key;
    int rowsAfter;
  };
  const std::vector<Case> cases{
      {7, "", true, "0108", 8},
      {7, "0108", true, "0109", 9},
      {98, "", true, "0199", 99},
      {99, "", false, "02", 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    ui_->ClearRecords();
    On("01");
    t_->SetFieldIntByName("ROWS", c.rows);
    ASSERT_TRUE(t_->Commit(true));
    On("0102");
    t_->SetFieldTextByName("NODE", *c.existing ? c.existing : "0102");
    ASSERT_TRUE(t_->Commit(true));
    // The new child is the record of node 02.
    On("02");
    // The call rewrites NODE, so only the record number can tell whether the table is back on the
    // same record.
    const long child = t_->GetRecNo();
    EXPECT_EQ(tree_->NewChildKey("01", 3, true, 2), c.ok);
    EXPECT_EQ(t_->GetRecNo(), child);
    EXPECT_EQ(t_->GetOrder(), 1);
    // Holds in the refused case too: the parent is written even when no key can be made, while
    // NODE and N_PP keep "02".
    EXPECT_EQ(Field("UP_NODE"), "01");
    EXPECT_EQ(Field("NODE"), c.key);
    EXPECT_EQ(Field("N_PP"), c.ok ? "03" : "02");
    EXPECT_EQ(Field("ROOT"), "F");  // never written
    EXPECT_EQ(ui_->messages.size(), c.ok ? 0u : 1u);
    // Put the record back as it was.
    t_->SetFieldTextByName("UP_NODE", "");
    t_->SetFieldTextByName("NODE", "02");
    t_->SetFieldTextByName("N_PP", "02");
    ASSERT_TRUE(t_->Commit(true));
    On("01");
    EXPECT_EQ(t_->GetFieldIntByName("ROWS"), c.rowsAfter);
    if (*c.existing) {
      On(c.existing);
      // The next case seeks 0102 again, so the renamed node needs its old key back.
      t_->SetFieldTextByName("NODE", "0102");
      ASSERT_TRUE(t_->Commit(true));
    }
  }
  // Without make key only the parent and the ordinal are written.
  On("02");
  EXPECT_TRUE(tree_->NewChildKey("0101", 12, false, 2));
  EXPECT_EQ(Field("UP_NODE"), "0101");
  EXPECT_EQ(Field("NODE"), "02");
  EXPECT_EQ(Field("N_PP"), "12");
}

TEST_F(TreeTest, BindFieldsNeedsTheKeyFields) {
  MakeTable("FLAT.DBF", {{"UP_NODE", "C", 4, 0}, {"NODE", "C", 4, 0}, {"N_NAME", "C", 4, 0}}, {});
  CDbTable flat;
  ASSERT_NE(flat.Open(Path("FLAT"), "FLAT", true, false, 0), 0);
  CTreeSource tree(&flat);
  // The table has no ROOT field, so binding by the default names fails.
  EXPECT_FALSE(tree.BindFields());
  EXPECT_FALSE(tree.Walk(""));
  EXPECT_FALSE(tree.NewChildKey("01", 1, true, 2));
  // Naming an existing field as the third one is enough to bind. N_PP and ROWS are missing too,
  // but they are optional and get the index -1.
  ASSERT_TRUE(tree.BindFields(nullptr, nullptr, "N_NAME"));
  EXPECT_EQ(tree.m_ppField, -1);
  EXPECT_EQ(tree.m_rowsField, -1);
  flat.Close();
}

TEST_F(TreeTest, DeleteNodeTakesTheSubtreeChildrenFirst) {
  struct Case {
    const char* node;
    // False spares the node itself. It still passes through DeleteNodeRecord, so D01 is logged
    // although 01 is not in gone.
    bool deleteNow;
    plat::MsgResult answer;  // None: no question expected
    const char* nodeCondition;
    // In the order of the calls, children before their parent. The list in gone follows the record
    // numbers, so the same nodes stand in another sequence there.
    const char* deletes;
    bool ok;
    const char* gone;  // the nodes marked deleted afterwards
    const char* deleteCheck = "";
  };
  using plat::MsgResult;
  const std::vector<Case> cases{
      {"01", true, MsgResult::Yes, "", "D010101 D0101 D0102 D01 ", true, "01 0102 010101 0101 "},
      {"01", true, MsgResult::No, "", "", false, ""},
      {"01", false, MsgResult::Yes, "", "D010101 D0101 D0102 D01 ", true, "0102 010101 0101 "},
      {"0102", true, MsgResult::None, ".T.", "D0102 ", true, "0102 "},
      {"0102", true, MsgResult::No, ".F.", "", false, ""},
      // The check gets delete now: the descendants go, the node is kept.
      {"01", false, MsgResult::Yes, "", "D010101 D0101 D0102 D01 ", false, "0102 010101 0101 ",
       "|now| now"},
      // A check that cannot run refuses.
      {"0102", true, MsgResult::None, ".T.", "D0102 ", false, "", "NOSUCHVAR + 1"},
  };
  EvalShowErrors(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.node) + (c.deleteNow ? " now" : " later"));
    for (long r = 1; r <= 5; ++r) {
      t_->GoTo(r);
      t_->Recall();
    }
    ui_->ClearRecords();
    // Queued only where a question is expected; elsewhere the message count below must be 0.
    if (c.answer != MsgResult::None) ui_->messageAnswers.push_back(c.answer);
    tree_->m_nodeCondition.RemoveAll();
    if (*c.nodeCondition) {
      ASSERT_TRUE(EvalCompile(c.nodeCondition, tree_->m_nodeCondition));
    }
    tree_->m_deleteCheck.RemoveAll();
    tree_->m_deleteCheck.SetFailed(false);
    if (*c.deleteCheck) {
      ASSERT_TRUE(EvalCompile(c.deleteCheck, tree_->m_deleteCheck));
    }
    tree_->deletes.clear();
    On(c.node);
    EXPECT_EQ(tree_->DeleteNode(true, c.deleteNow), c.ok);
    EXPECT_EQ(tree_->deletes, c.deletes);
    EXPECT_EQ(ui_->messages.size(), c.answer == MsgResult::None ? 0u : 1u);
    EXPECT_FALSE(tree_->m_deleting);
    std::string gone;
    for (long r = 1; r <= 5; ++r) {
      t_->GoTo(r);
      if (t_->IsDeleted()) gone += tree_->Node() + " ";
    }
    EXPECT_EQ(gone, c.gone);
  }
  EvalShowErrors(true);
}

// SetRoot returns the state the node has afterwards, not whether the call succeeded, so the change
// from group to leaf gives false.
TEST_F(TreeTest, SetRootSwitchesBetweenLeafAndGroup) {
  CValue no, yes;
  no.SetLogical(false);
  yes.SetLogical(true);
  On("0102");
  ASSERT_TRUE(EvalCompile(".T.", tree_->m_nodeCondition));
  EXPECT_TRUE(tree_->SetRoot(&yes));  // a leaf whose condition holds: no question
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_FALSE(t_->IsDeleted());
  On("0101");
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  EXPECT_FALSE(tree_->SetRoot(&no));  // the group loses its subtree
  EXPECT_FALSE(t_->IsDeleted());
  t_->GoTo(3);  // 010101
  EXPECT_TRUE(t_->IsDeleted());
  CValue text("T");
  On("02");
  EXPECT_FALSE(tree_->SetRoot(&text));  // not a logical: the state as it is
}

using TreeListTest = DbTest;

// The table has no ROWS field, so the number follows from the nodes present: 0002 is the last,
// which gives 0003, in four digits although 2 is passed.
TEST_F(TreeListTest, WithoutACounterTheKeyIsTheNextNodeNumber) {
  const std::string dbf = MakeTable("LIST.DBF",
                                    {{"UP_NODE", "C", 4, 0}, {"NODE", "C", 4, 0}, {"ROOT", "L", 1, 0},
                                     {"N_NAME", "C", 4, 0}},
                                    {{"", "0001", "F", "a"}, {"", "0002", "F", "b"}, {"", "", "F", ""}});
  MakeIndex(dbf, "LIST.NTX", "NODE");
  CDbTable* t = GetTable(1);
  ASSERT_NE(t->Open(dbf, "LIST", true, false, 1), 0);
  CTreeSource tree(t);
  ASSERT_TRUE(tree.BindFields());
  t->SetOrder(0);
  t->GoTo(3);
  EXPECT_TRUE(tree.NewChildKey("", 5, true, 2));
  t->GoTo(3);
  EXPECT_EQ(t->GetFieldRawByName("NODE"), "0003");
}

TEST_F(TreeListTest, ChildKeysFromTwoProcessesNeverRepeat) {
  MakeTable("TWO.DBF",
            {{"UP_NODE", "C", 5, 0}, {"NODE", "C", 5, 0}, {"ROOT", "L", 1, 0},
             {"N_NAME", "C", 4, 0}, {"ROWS", "N", 3, 0}},
            {{"", "01", "T", "top", "0"}});
  MakeIndex(Path("TWO.DBF"), "TWO.NTX", "NODE");
  // Twice 40 children take the keys 0101 to 0180. More than 99 in all would not fit the two digits
  // asked for, and NewChildKey would fail.
  constexpr int kEach = 40;
  // A parent locked by the other process asks whether to retry: always.
  ui_->messageAnswers.assign(100000, plat::MsgResult::Yes);
  // Each step that fails has its own number, so the result of Join tells where the other process
  // stopped.
  auto worker = [&]() {
    CDbTable t;
    if (!t.Open(Path("TWO"), "TWO", true, false, 1)) return 2;
    CTreeSource tree(&t);
    if (!tree.BindFields()) return 3;
    for (int i = 0; i < kEach; ++i) {
      if (!t.AppendBlank()) return 4;
      if (!tree.NewChildKey("01", i, true, 2)) return 5;
      if (!t.Commit(true)) return 6;
    }
    t.Close();
    return 0;
  };
  // Forked before anything is opened here.
  pid_t child = Fork(worker);
  EXPECT_EQ(worker(), 0);
  EXPECT_EQ(Join(child), 0);
  CDbTable t;
  ASSERT_NE(t.Open(Path("TWO"), "TWO", true, false, 1), 0);
  std::set<std::string> keys;
  for (t.GoTop(); !t.IsEof(); t.Skip()) {
    // Raw fields keep their padding, so the key is compared in its full width of 5. The one other
    // record is the parent, whose counter must have reached 80 with no step lost.
    if (t.GetFieldRawByName("UP_NODE") != "01   ") {
      EXPECT_EQ(t.GetFieldIntByName("ROWS"), 2 * kEach);
      continue;
    }
    EXPECT_TRUE(keys.insert(t.GetFieldRawByName("NODE")).second) << t.GetFieldRawByName("NODE");
  }
  EXPECT_EQ(keys.size(), static_cast<std::size_t>(2 * kEach));
  t.Close();
  ui_->messageAnswers.clear();
}

// A loose seek for "01010" could stop at 010101, so the climb needs the whole key to match.
// Otherwise it returns false, visits nothing and leaves the table on 02.
TEST_F(TreeTest, TheClimbStartsOnlyAtTheNodeOfTheKeyItself) {
  struct Case {
    const char* key;
    bool found;
    const char* log;
  };
  const std::vector<Case> cases{
      // Keys that only begin an existing node's key find nothing.
      {"0", false, ""},
      {"01010", false, ""},
      // Trimmed and padded keys of existing nodes climb to the top.
      {"01", true, "V01 "},
      {"0101  ", true, "V0101 V01 "},
      {"010101", true, "V010101 V0101 V01 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key '") + c.key + "'");
    tree_->log.clear();
    On("02");
    EXPECT_EQ(tree_->WalkUp(c.key, 1), c.found);
    EXPECT_EQ(tree_->log, c.log);
    EXPECT_EQ(tree_->Node(), "02");
  }
}
