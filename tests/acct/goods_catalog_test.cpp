// New goods in the catalogue: the code from the counter "TOV", the group
// that base 60 stands on, the group's rates for a goods typed in, and a
// copy that keeps everything but its code and group; and the goods groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "acct/GoodsCatalogHandler.h"
#include "acct/GoodsGroupTree.h"
#include "acct/GoodsGroupView.h"
#include "acct/GoodsView.h"
#include "platform/HeadlessFrameHost.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"
#include "core/Value.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "tests/acct/example_fixture.h"

namespace accttest {
namespace {

// Drives the handlers of goods base 61 and groups base 60 over the example organisation and
// compares records as trimmed text joined by bars. Input mostly reaches the code through the
// position of a base: a test stands base 60 on a group, then appends, deletes or sets a rate, so
// the seek has to come first. The fixtures build on each other: one scope holds both bases open,
// the next borrows the groups tree from base 60, and the last puts a window and a view on top.
// Questions to the user are answered from a queue filled before the call, and their number is
// checked through the message list.
class GoodsCatalogTest : public ExampleOrgTest {
 public:
  void SetUp() override {
    ExampleOrgTest::SetUp();
    // An ASSERT that fails in the base SetUp only returns from that function, so without this
    // check the bases would be opened over a half-made organisation.
    if (HasFatalFailure()) return;
    scope_ = std::make_unique<CTableUseScope>();
    scope_->Add(61, 1);
    scope_->Add(60, 1);
    ASSERT_TRUE(scope_->Open(false));
  }
  static CDbTable& Goods() { return *GetTable(61); }
  static CDbTable& Groups() { return *GetTable(60); }
  // Fields come in the ANSI code page padded to their width; trimmed UTF-8 can be compared with
  // the literals of this source.
  static std::string F(const char* field) { return plat::AnsiToUtf8(plat::Trim(Goods().GetFieldStringByName(field))); }
  static std::string Row() {
    return F("T_CODE") + "|" + F("NODE") + "|" + F("NDS") + "|" + F("NP") + "|" + F("STRP") + "|" + F("NGTD") +
           "|" + F("T_NAME");
  }
  // The new record stays current after the commit, so Row() and F() read it without a seek.
  static bool Add(bool copy) { return Goods().Append(copy, true, nullptr, nullptr) && Goods().Commit(true); }
};

TEST_F(GoodsCatalogTest, ANewGoodsTakesTheNextCodeAndItsGroupsRates) {
  // The group is passed to Append by position alone: whichever record base 60 stands on gives the
  // new goods its NODE and rates.
  ASSERT_TRUE(Groups().Seek("B0002", true, tbl::kSeekExact));
  // 10 differs from the 18.00 the delivered groups carry, so a rate of 10.00 in the new goods can
  // only have come from this record.
  Groups().SetFieldTextByName("NDS", "10");
  ASSERT_TRUE(Groups().Commit(true));
  ASSERT_TRUE(Add(false));
  EXPECT_EQ(Row(), "B00001|B0002|10.00|0.00|Россия|-|");
  ASSERT_TRUE(Add(false));
  EXPECT_EQ(F("T_CODE"), "B00002");
  // A copy of the kettle keeps its fields; its group is base 60's.
  ASSERT_TRUE(Goods().Seek("G0001", true, tbl::kSeekExact));
  // The kettle itself is filed under B0002, so B0004 in the copy shows that the group was taken
  // from base 60 and not copied with the other fields.
  ASSERT_TRUE(Groups().Seek("B0004", true, tbl::kSeekExact));
  ASSERT_TRUE(Add(true));
  EXPECT_EQ(Row(), "B00003|B0004|18.00|0.00|Китай|-|Чайник электрический");
}

TEST_F(GoodsCatalogTest, WithoutTheGroupsANewGoodsHasNoGroup) {
  // Both bases are let go first, then 61 alone is taken, so this test no longer holds base 60 when
  // the goods is appended.
  scope_.reset();
  scope_ = std::make_unique<CTableUseScope>(61, 1);
  ASSERT_TRUE(scope_->Open(false));
  ASSERT_TRUE(Add(false));
  EXPECT_EQ(Row(), "B00001|00000|||Россия|-|");  // no rates either
}

// The goods groups: a new group's code and rates, a rate pushed down a
// subtree, and a removed group's goods handed to "00000".
class GoodsGroupTest : public GoodsCatalogTest {
 public:
  void SetUp() override {
    GoodsCatalogTest::SetUp();
    if (HasFatalFailure()) return;
    // The tree belongs to base 60 and is only borrowed here. It exists once the base is open,
    // hence after the parent SetUp; a source of another class gives null and fails the next line.
    tree_ = dynamic_cast<CGoodsGroupTree*>(Groups().m_pTreeSource);
    ASSERT_NE(tree_, nullptr);
  }
  static std::string Text(CDbTable& t, const char* field) {
    return plat::AnsiToUtf8(plat::Trim(t.GetFieldStringByName(field)));
  }
  // Besides answering, this leaves base 60 in order 1 and on the group found. Delete, PushDown and
  // the view's Set depend on that position.
  static bool SeekGroup(const char* node) {
    Groups().SetOrder(1);
    return Groups().Seek(node, true, tbl::kSeekExact);
  }
  static std::string GroupRates(const char* node) {
    // "missing" keeps an absent group apart from a group with blank rates, which reads "|".
    if (!SeekGroup(node)) return "missing";
    return Text(Groups(), "NDS") + "|" + Text(Groups(), "NP");
  }
  // Leaves base 61 in order 1, so a test that checks the order has to read it before calling this.
  static std::string GoodsOf(const char* code, const char* field) {
    Goods().SetOrder(1);
    if (!Goods().Seek(code, true, tbl::kSeekExact)) return "missing";
    return Text(Goods(), field);
  }
  // A fixture group, committed.
  static void AddGroup(const char* up, const char* node, bool root = false) {
    // AppendBlank leaves the code to the caller, which lets a test occupy a number of its choice.
    // A failed ASSERT returns from this helper only, not from the test.
    ASSERT_TRUE(Groups().AppendBlank());
    Groups().SetFieldTextByName("UP_NODE", up);
    Groups().SetFieldTextByName("NODE", node);
    Groups().SetFieldTextByName("ROOT", root ? "T" : "F");
    ASSERT_TRUE(Groups().Commit(true));
  }
  static void AddGoods(const char* code, const char* node) {
    ASSERT_TRUE(Goods().AppendBlank());
    Goods().SetFieldTextByName("T_CODE", code);
    Goods().SetFieldTextByName("NODE", node);
    ASSERT_TRUE(Goods().Commit(true));
  }
  // A new group under parent as the tree makes it; its code.
  std::string NewGroup(const char* parent) {
    // The steps stop at the first failure and give "". NewChildKey fills the blank record with its
    // code, parent and rates, so it stands between the append and the commit.
    if (!Groups().AppendBlank() || !tree_->NewChildKey(parent, 0, false, 0) || !Groups().Commit(true)) return "";
    return Text(Groups(), "NODE");
  }
  // False means either that the group was not found or that the tree refused; tests of a refusal
  // look for the group afterwards to tell the two apart.
  bool Delete(const char* node) { return SeekGroup(node) && tree_->DeleteNode(true, true); }
  void PushDown(const char* node, int mode, double rate) {
    ASSERT_TRUE(SeekGroup(node));
    CValue value(rate);
    // The scope sets which rate the walk writes and puts the mode back when it ends, even if an
    // ASSERT below returns early.
    CWalkModeScope scope(*tree_, mode);
    // The group stood on is handled by its own call, then Walk starts from its key for the
    // subtree. Both get the same value.
    ASSERT_TRUE(tree_->AfterChildren(nullptr, &value, nullptr, nullptr));
    ASSERT_TRUE(tree_->Walk(tree_->GetNodeKey(), &value));
  }

  CGoodsGroupTree* tree_ = nullptr;
};

TEST_F(GoodsGroupTest, ANewGroupTakesTheNextNumberAndItsParentsRates) {
  struct Case {
    const char* parent;
    const char* node;
    // Numbers run through the whole base and not per parent: B0005 goes under B0001, then B0006 at
    // the top level "*****", where there is no parent to give rates and both stay blank. The
    // second case therefore counts on the first.
    const char* rates;
  } cases[] = {{"B0001", "B0005", "18.00|0.00"}, {"*****", "B0006", "|"}};
  for (const Case& c : cases) {
    EXPECT_EQ(NewGroup(c.parent), c.node) << c.parent;
    EXPECT_EQ(Text(Groups(), "ROOT"), "F") << c.parent;
    EXPECT_EQ(Text(Groups(), "NDS") + "|" + Text(Groups(), "NP"), c.rates) << c.parent;
  }
}

TEST_F(GoodsGroupTest, ANewGroupPassesOverANumberInUse) {
  // B0005 is the number the previous test receives, so taking it by hand forces the step on to
  // B0006.
  AddGroup("B0001", "B0005");
  EXPECT_EQ(NewGroup("B0001"), "B0006");
}

TEST_F(GoodsGroupTest, ARatePushedDownReachesEveryGroupAndTheGoodsOfItsLeaves) {
  PushDown("B0001", CGoodsGroupTree::kModeVat, 20);
  for (const char* g : {"B0001", "B0002", "B0003", "B0004"}) EXPECT_EQ(GroupRates(g), "20.00|0.00") << g;
  for (const char* c : {"G0001", "G0002", "G0003"}) EXPECT_EQ(GoodsOf(c, "NDS"), "20.00") << c;
  // The second push writes NP alone: the 20.00 set by the first one has to survive in
  // "20.00|5.00".
  PushDown("B0001", CGoodsGroupTree::kModeSalesTax, 5);
  for (const char* g : {"B0001", "B0003"}) EXPECT_EQ(GroupRates(g), "20.00|5.00") << g;
  for (const char* c : {"G0001", "G0002", "G0003"}) EXPECT_EQ(GoodsOf(c, "NP"), "5.00") << c;
  EXPECT_EQ(tree_->m_mode, 0);
}

TEST_F(GoodsGroupTest, WithoutARateNothingIsSet) {
  ASSERT_TRUE(SeekGroup("B0002"));
  CWalkModeScope scope(*tree_, CGoodsGroupTree::kModeVat);
  // A value that holds nothing is not taken as a rate of zero: the call gives false and 18.00
  // stays.
  CValue none;
  EXPECT_FALSE(tree_->AfterChildren(nullptr, &none, nullptr, nullptr));
  EXPECT_EQ(GroupRates("B0002"), "18.00|0.00");
}

TEST_F(GoodsGroupTest, ADeletedGroupHandsItsGoodsToTheGroupWithoutAGroup) {
  // The answer has to be queued before Delete, because the question is asked and answered inside
  // that call.
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  const std::size_t asked = ui_->messages.size();
  ASSERT_TRUE(Delete("B0003"));
  EXPECT_EQ(ui_->messages.size(), asked + 1);  // it holds goods: asked first
  EXPECT_FALSE(SeekGroup("B0003"));
  EXPECT_EQ(GoodsOf("G0002", "NODE"), "00000");
  // G0001 lies in the neighbouring B0002 and shows that only the goods of the deleted group were
  // moved.
  EXPECT_EQ(GoodsOf("G0001", "NODE"), "B0002");
}

TEST_F(GoodsGroupTest, AnEmptyLeafGroupIsDeletedWithoutAsking) {
  ASSERT_EQ(NewGroup("B0001"), "B0005");
  const std::size_t asked = ui_->messages.size();
  ASSERT_TRUE(Delete("B0005"));
  EXPECT_EQ(ui_->messages.size(), asked);
  EXPECT_FALSE(SeekGroup("B0005"));
}

// Goods codes begin like group codes: "B00030" is not a goods of "B0003".
TEST_F(GoodsGroupTest, OnlyTheGoodsOfTheGroupMoveWhateverTheCatalogueOrder) {
  for (int order : {1, 2}) {
    SCOPED_TRACE(order);
    // The group was deleted and the goods is removed at the end of each round, so the same two
    // codes can be added again under the second order.
    AddGroup("B0001", "B0007");
    AddGoods("B00070", "B0002");
    Goods().SetOrder(order);
    ASSERT_TRUE(Delete("B0007"));
    // Read before GoodsOf, which sets order 1 itself and would hide an order left changed by the
    // deletion.
    EXPECT_EQ(Goods().GetOrder(), order);
    EXPECT_EQ(GoodsOf("B00070", "NODE"), "B0002");
    Goods().SetOrder(1);
    ASSERT_TRUE(Goods().Seek("B00070", true, tbl::kSeekExact));
    ASSERT_TRUE(Goods().Delete());
  }
}

TEST_F(GoodsGroupTest, TheFixedGroupsAreNotDeleted) {
  AddGroup("*****", "G0000");
  for (const char* g : {"00000", "G0000"}) {
    // With Yes waiting, a refusal cannot be put down to the user having said No.
    ui_->messageAnswers.push_back(plat::MsgResult::Yes);
    EXPECT_FALSE(Delete(g)) << g;
    EXPECT_TRUE(SeekGroup(g)) << g;
  }
}

// Window 72 removes a group through TREE_DEL and then deletes the record
// itself: the fixed groups are refused there too, answered Yes or not.
TEST_F(GoodsGroupTest, TheGroupsWindowKeepsTheFixedGroupsAndRemovesAnEmptyOne) {
  // The window needs a frame to open in, so the host is made before OpenWindow and outlives Close.
  plat::ScopedHeadlessFrameHost host;
  AddGroup("*****", "G0000");
  AddGroup("*****", "B0009");
  ASSERT_TRUE(app_->LoadWindowsRegister());
  ASSERT_TRUE(app_->OpenWindow(72, nullptr, false));
  auto* groups = dynamic_cast<CTblWnd*>(app_->GetWindow(72));
  ASSERT_NE(groups, nullptr);
  ASSERT_TRUE(groups->m_tree);
  const struct {
    const char* node;
    bool removed;
  } cases[] = {{"00000", false}, {"G0000", false}, {"B0009", true}};
  std::vector<long> records;
  for (const auto& c : cases) {
    int row = 0;
    // Walks the rows until base 60 stands on the wanted group or the last row is reached; the
    // ASSERT after it catches a walk that ended without finding it.
    for (groups->SetCurrentRow(row); Text(Groups(), "NODE") != c.node && row + 1 < groups->GetRowCount();)
      groups->SetCurrentRow(++row);
    ASSERT_EQ(Text(Groups(), "NODE"), c.node);
    // A deleted record can no longer be looked up by its code, so its number is kept to return to
    // it after the window is closed.
    records.push_back(Groups().GetRecNo());
    // Two answers cover a question from TREE_DEL and one from the deletion of the record; what is
    // left over is cleared below so that it does not answer for the next group.
    ui_->messageAnswers.assign(2, plat::MsgResult::Yes);
    EXPECT_EQ(groups->DeleteCurrentRow(nullptr, nullptr), c.removed) << c.node;
    ui_->messageAnswers.clear();
  }
  groups->Close();
  for (std::size_t i = 0; i < records.size(); ++i) {
    Groups().GoTo(records[i], false);
    EXPECT_EQ(Groups().IsDeleted(), cases[i].removed) << cases[i].node;
  }
}

TEST_F(GoodsGroupTest, TheCatalogueHandsItselfToTheGroupsTree) {
  EXPECT_NE(tree_->m_pGoods, nullptr);
  EXPECT_NE(tree_->m_pGroups, nullptr);
}


// Window 72's set numbers over the delivered groups.
class GoodsViewTest : public GoodsGroupTest {
 public:
  void SetUp() override {
    GoodsGroupTest::SetUp();
    if (HasFatalFailure()) return;
    // The window is built but not opened: the view needs it only as an owner that leads to the
    // table of base 60.
    window_ = std::make_unique<CWndBase>(72, 2);
    window_->m_pTable = &Groups();
    view_.m_pOwner = window_.get();
  }
  void TearDown() override {
    // The window points at the table of base 60, so it goes before the parent takes the bases
    // down.
    window_.reset();
    GoodsGroupTest::TearDown();
  }
  // The view writes to the group the base stands on. The value is taken by copy because OnColumn
  // wants an address it can use.
  void Set(const char* node, int number, CValue value) {
    ASSERT_TRUE(SeekGroup(node));
    CValue out;
    view_.OnColumn(number, &out, &value, false);
  }

 protected:
  std::unique_ptr<CWndBase> window_;
  CGoodsView view_;
};

TEST_F(GoodsViewTest, ARateTypedInGoesDownTheSubtreeOnlyWhenAnswered) {
  struct Case {
    plat::MsgResult answer;
    const char* subgroup;
    // The No round leaves B0001 at 20 and its subtree at 18. The Yes round then enters the same 20
    // again, so the push down must not depend on the group's own rate having changed.
    const char* goods;
  } cases[] = {{plat::MsgResult::No, "18.00|0.00", "18.00"}, {plat::MsgResult::Yes, "20.00|0.00", "20.00"}};
  for (const Case& c : cases) {
    ui_->messageAnswers.push_back(c.answer);
    Set("B0001", CGoodsView::kSetVat, CValue(20.0));
    EXPECT_EQ(GroupRates("B0001"), "20.00|0.00");
    EXPECT_EQ(GroupRates("B0003"), c.subgroup);
    EXPECT_EQ(GoodsOf("G0002", "NDS"), c.goods);
    EXPECT_EQ(tree_->m_mode, 0);
  }
}

TEST_F(GoodsViewTest, AnUnknownNumberAsksAndChangesNothingAndTheFixedGroupKeepsItsFlag) {
  const std::size_t asked = ui_->messages.size();
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  // Number 4 still asks its question, but even a Yes leaves the rates at 18.00|0.00.
  Set("B0001", 4, CValue(1.0));
  EXPECT_EQ(ui_->messages.size(), asked + 1);
  EXPECT_EQ(GroupRates("B0001"), "18.00|0.00");
  Set("00000", CGoodsView::kSetGroupFlag, CValue(true));
  ASSERT_TRUE(SeekGroup("00000"));
  EXPECT_EQ(Text(Groups(), "ROOT"), "F");
  // The flag of "00000" is refused silently: the count is still the one question asked for number
  // 4.
  EXPECT_EQ(ui_->messages.size(), asked + 1);
}

// Window 73 moving goods into the group it shows.
TEST_F(GoodsGroupTest, MovingGoodsFilesThemUnderTheGroupShownAndEndsTheMoving) {
  CWndBase window(73, 2);
  window.m_pTable = &Goods();
  CGoodsGroupView view;
  view.m_pOwner = &window;
  auto* catalogue = dynamic_cast<CGoodsCatalogHandler*>(Goods().m_pHandler);
  ASSERT_NE(catalogue, nullptr);
  window.m_statusMode = kStatusMoving;
  // While goods are being moved, going up a level is handed back for the window to carry out, and
  // the handler is told that a move is pending.
  EXPECT_EQ(view.FilterAction(CGoodsGroupView::kActionLevelUp), CGoodsGroupView::kActionLevelUp);
  EXPECT_TRUE(catalogue->m_movePending);
  std::vector<int> records;
  for (const char* code : {"G0001", "G0002"}) {
    Goods().SetOrder(1);
    ASSERT_TRUE(Goods().Seek(code, true, tbl::kSeekExact));
    // The goods to move are listed by record number, which stays valid when NODE changes and the
    // record shifts in an index.
    records.push_back(static_cast<int>(Goods().GetRecNo()));
  }
  window.m_moveList = records;
  window.m_startKey = CValue("B0004");
  // The start key names the group shown, B0004, where both goods end up from B0002 and B0003. Zero
  // means that the view has dealt with the key itself, unlike the level-up above.
  EXPECT_EQ(view.FilterAction(CGoodsGroupView::kActionEnter), 0);
  EXPECT_EQ(GoodsOf("G0001", "NODE"), "B0004");
  EXPECT_EQ(GoodsOf("G0002", "NODE"), "B0004");
  EXPECT_FALSE(catalogue->m_movePending);
  EXPECT_NE(window.m_statusMode, kStatusMoving);
}

}  // namespace
}  // namespace accttest
