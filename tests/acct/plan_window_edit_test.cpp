// The delivered chart of accounts (window 25) and analytic plan (window 26)
// add a node under the level's parent, completed by their trees, and delete
// it again.
#include <gtest/gtest.h>

#include <string>

#include "plan_fixture.h"
#include "platform/HeadlessFrameHost.h"
#include "wnd/TblWnd.h"

using namespace accttest;

namespace {

class PlanWindowTest : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    ASSERT_TRUE(app_->LoadWindowsRegister());
  }
  // The window opened, gone into the node of key; the rows of that level.
  CTblWnd* OpenAt(int number, const std::string& key) {
    auto* w = dynamic_cast<CTblWnd*>(app_->GetWindow(number));
    if (!w || !app_->OpenWindow(number, nullptr, false)) return nullptr;
    CDbTable& t = *w->m_pTable;
    for (int row = 0; row < w->GetRowCount(); ++row) {
      w->SetCurrentRow(row);
      if (Field(t, 1) == key) return w->EnterChildLevel() ? w : nullptr;
    }
    return nullptr;
  }
  static std::string Field(CDbTable& t, int i) {
    const std::string text = t.GetFieldString(i);
    return std::string(plat::TrimRight(text));
  }
  plat::ScopedHeadlessFrameHost host_;
};

}  // namespace

TEST_F(PlanWindowTest, ANewAccountTakesItsPlaceUnderTheLevelsAccountAndIsDeletedAgain) {
  CTblWnd* w = OpenAt(25, "41");
  ASSERT_NE(w, nullptr);
  CDbTable& t = *w->m_pTable;
  const int rows = w->GetRowCount();
  ASSERT_TRUE(w->AddRows(1, false, false, false));
  ASSERT_EQ(w->GetRowCount(), rows + 1);
  EXPECT_EQ(Field(t, 0), "41");
  EXPECT_EQ(Field(t, 1).substr(0, 3), "41.");
  EXPECT_EQ(t.GetFieldDouble(2), 1);  // the type of 41, taken by the tree
  const long record = t.GetRecNo();
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  ASSERT_TRUE(w->DeleteRows(false));
  t.GoTo(record);
  EXPECT_TRUE(t.IsDeleted());
  w->Close();
}

// A new node of the plan gets its parent's key and the parent's next number
// in four digits: an object under Товары (0003, three objects given out) and
// a section at the top, whose key carries nothing of the root's "****".
TEST_F(PlanWindowTest, ANewAnalyticNodeTakesItsSectionsKeyAndTheNextNumber) {
  struct Case {
    const char* section;  // the node gone into; "" for the top
    const char* parent;   // UP_NODE of the new node
    const char* node;     // its NODE
    bool group;
  };
  for (const Case& c : {Case{"0003", "0003", "00030004", false}, Case{"", "****", "0007", true}}) {
    SCOPED_TRACE(c.node);
    auto* w = dynamic_cast<CTblWnd*>(app_->GetWindow(26));
    ASSERT_NE(w, nullptr);
    if (*c.section) {
      ASSERT_EQ(OpenAt(26, c.section), w);
    } else {
      ASSERT_TRUE(app_->OpenWindow(26, nullptr, false));
    }
    CDbTable& t = *w->m_pTable;
    const int rows = w->GetRowCount();
    ASSERT_TRUE(w->AddRows(1, false, false, false));
    ASSERT_EQ(w->GetRowCount(), rows + 1);
    EXPECT_EQ(Field(t, t.FieldIndex("UP_NODE")), c.parent);
    EXPECT_EQ(Field(t, t.FieldIndex("NODE")), c.node);
    EXPECT_EQ(t.GetLogical(t.FieldIndex("ROOT")), c.group);
    const long record = t.GetRecNo();
    ASSERT_TRUE(w->DeleteRows(false));
    t.GoTo(record);
    EXPECT_TRUE(t.IsDeleted());
    w->Close();
  }
}
