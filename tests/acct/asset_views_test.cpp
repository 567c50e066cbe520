// The fixed-asset card windows over a fixture card file: moving cards into
// a group, and the moving flag that carries the moving from one window to
// the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "acct/AssetHandler.h"
#include "acct/AssetViews.h"
#include "core/Evaluator.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"
#include "tests/acct/example_fixture.h"
#include "wnd/WndBase.h"

namespace accttest {
namespace {

// Drives the card window's views directly, without opening a real window, over a small card file
// of three cards with the codes O0001, N0001 and 10001. The test puts the window into moving mode,
// sends an action number to FilterAction and then reads the cards' groups or the m_moving flag.
// That flag lives in the card file's handler, which is how a move outlasts the window it was
// started in.
class AssetViewTest : public ExampleOrgTest {
 public:
  void SetUp() override {
    ExampleOrgTest::SetUp();
    if (HasFatalFailure()) return;
    // The card base needs a slot in the registry, which may be shorter than its number.
    if (static_cast<int>(GetTableArray().size()) <= CAssetHandler::kBase) SetTableCount(CAssetHandler::kBase + 1);
    MakeTable("C:\\WORK\\OBASE.DBF", {{"NODE", "C", 4, 0}, {"T_CODE", "C", 5, 0}, {"T_NAME", "C", 30, 0}},
              {{{"NODE", "0000"}, {"T_CODE", "O0001"}}, {{"NODE", "0000"}, {"T_CODE", "N0001"}},
               {{"NODE", "0000"}, {"T_CODE", "10001"}}});
    CDbTable& t = *GetTable(CAssetHandler::kBase);
    t.m_alias = "OBASE";
    // The fixture file is made without indexes, so the table must not expect any.
    t.m_ownIndexCount = 0;
    ASSERT_TRUE(EvalCompileBlock("|n| Net_Dir + 'OBASE'", t.m_pathCode));
    // The table holds its handler by raw pointer, so the old one is deleted before it is replaced.
    delete t.m_pHandler;
    t.m_pHandler = new CAssetHandler(&t);
    scope_ = std::make_unique<CTableUseScope>(CAssetHandler::kBase, 0);
    ASSERT_TRUE(scope_->Open(false));
    // Binding follows the opening, when the fields of this narrower fixture file are known.
    t.m_pHandler->BindFields();
    window_ = std::make_unique<CWndBase>(78, 2);
    view_.m_pOwner = window_.get();
    window_->m_pTable = &t;
  }
  void TearDown() override {
    // The window points to a table of the registry, so it goes before the base class tears its
    // world down.
    window_.reset();
    ExampleOrgTest::TearDown();
  }
  static CAssetHandler& Cards() { return *AssetCards(); }
  static std::string Groups() {
    CDbTable& t = *GetTable(CAssetHandler::kBase);
    std::string out;
    for (t.GoTop(false); !t.IsEof(); t.Skip(1, false))
      out += std::string(plat::Trim(t.GetFieldStringByName("T_CODE"))) + "=" +
             std::string(plat::Trim(t.GetFieldStringByName("NODE"))) + ";";
    return out;
  }
  // The window moving every card, shown for group.
  void Moving(const std::string& group) {
    window_->m_startKey = CValue(group);
    // The record numbers of all three fixture cards.
    window_->m_moveList = {1, 2, 3};
    window_->m_statusMode = kStatusMoving;
  }

 protected:
  std::unique_ptr<CWndBase> window_;
  CAssetMoveView view_;
};

TEST_F(AssetViewTest, CardsJoinAGroupOnlyUnderTheirOwnLetter) {
  struct Case {
    const char* group;
    const char* groups;
  };
  // The cases build on each other: O0001 stays in O001 during the second one. The group 0002 takes
  // 10001, so a code that starts with a digit fits a group that starts with a digit even when the
  // digits differ. N0001 fits neither group.
  for (const Case& c : {Case{"O001", "O0001=O001;N0001=0000;10001=0000;"},
                        Case{"0002", "O0001=O001;N0001=0000;10001=0002;"}}) {
    Moving(c.group);
    // The result 0 means the view has used up the action; the level-up and Esc actions below come
    // back unchanged.
    EXPECT_EQ(view_.FilterAction(CAssetMoveView::kActionEnter), 0);
    EXPECT_EQ(Groups(), c.groups) << c.group;
    // The move ends even though some cards were refused.
    EXPECT_NE(window_->m_statusMode, kStatusMoving);
    EXPECT_FALSE(Cards().m_moving);
  }
}

TEST_F(AssetViewTest, TheMovingFlagGoesUpALevelAndEscOrClosingTheCardFileClearIt) {
  EXPECT_EQ(view_.FilterAction(CAssetMoveView::kActionLevelUp), CAssetMoveView::kActionLevelUp);
  EXPECT_FALSE(Cards().m_moving);  // not moving: nothing
  Moving("O001");
  EXPECT_EQ(view_.FilterAction(CAssetMoveView::kActionLevelUp), CAssetMoveView::kActionLevelUp);
  // Going up a level leaves the move unfinished and records it in the handler for the next window
  // to find.
  EXPECT_TRUE(Cards().m_moving);
  // The next window starts moving the same cards.
  window_->m_statusMode = 0;
  view_.OnFrameCreated();
  EXPECT_EQ(window_->m_statusMode, kStatusMoving);
  EXPECT_EQ(window_->m_moveList.size(), 3u);
  EXPECT_EQ(view_.FilterAction(CAssetMoveView::kActionEsc), CAssetMoveView::kActionEsc);
  EXPECT_FALSE(Cards().m_moving);
  // Set by hand, since Esc has just cleared it, to test closing on its own.
  Cards().m_moving = true;
  CAssetView cards;
  cards.OnClose();
  EXPECT_FALSE(Cards().m_moving);
  EXPECT_TRUE(view_.CanShow(0));
  EXPECT_TRUE(window_->m_movable);
}

}  // namespace
}  // namespace accttest
