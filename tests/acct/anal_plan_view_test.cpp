// The analytic plan: the section of a node, and window 26's name column,
// which has an unnamed leaf named by choosing in its section's window.
#include <gtest/gtest.h>

#include "acct/AnalPlanView.h"
#include "core/SysVars.h"
#include "plan_fixture.h"
#include "recording_window.h"

using namespace accttest;

namespace {

constexpr int kChooser = 90;

class PlanViewTest : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    window_.m_pTable = &Plan();
    view_.m_pOwner = &window_;
    // The section of the counterparties names a window to choose from.
    ASSERT_TRUE(OnNode("0001"));
    Plan().SetFieldTextByName("N_OBJ", std::to_string(kChooser));
    Plan().SetFieldTextByName("FML", "  F_HEAD := 'Контрагенты'  "_w);
    ASSERT_TRUE(Plan().Commit());
    app_->m_windows.resize(kChooser + 1, nullptr);
    app_->m_windows[kChooser] = chooser_ = new CTblWnd(kChooser, 2);
  }

  CValue ReadName(const std::string& node) {
    EXPECT_TRUE(OnNode(node)) << node;
    SetSysVarLogical(SysVar::OnlySet, false);
    CValue out, none;
    view_.OnColumn(CAnalPlanView::kNameSet, &out, &none, false);
    return out;
  }
  void StoreName(const std::string& node, const std::string& name) {
    ASSERT_TRUE(OnNode(node)) << node;
    CValue out, in(name);
    view_.OnColumn(CAnalPlanView::kNameSet, &out, &in, false);
  }
  // Makes an unnamed object of the counterparties, "00010006".
  void AddUnnamedLeaf() {
    ASSERT_TRUE(Plan().AppendBlank());
    ASSERT_TRUE(PlanTree().NewChildKey("0001", 0, true, 4));
    ASSERT_TRUE(Plan().Commit());
  }

  CRecordingWindow window_{CAnalPlanView::kWindow};
  CAnalPlanView view_;
  CTblWnd* chooser_ = nullptr;  // owned by the application
};

TEST_F(PlanViewTest, TheSectionOfANodeGivesItsWindowAndExpression) {
  ASSERT_TRUE(OnNode("00030002"));
  Plan().SetOrder(2);
  const long record = Plan().GetRecNo();
  std::string expression;
  EXPECT_EQ(PlanHandler().GetSectionObject(
                CAcctPlanHandler::Widen("00010003", CAnalPlanHandler::kKeyWidth), &expression),
            kChooser);
  EXPECT_EQ(expression, "F_HEAD := 'Контрагенты'"_w);
  EXPECT_EQ(Plan().GetRecNo(), record);
  EXPECT_EQ(Plan().GetOrder(), 2);
  // A key of no section.
  EXPECT_EQ(PlanHandler().GetSectionObject("00090001", &expression), 0);
  EXPECT_EQ(expression, "");
  EXPECT_EQ(Plan().GetRecNo(), record);
  EXPECT_EQ(Plan().GetOrder(), 2);
}

TEST_F(PlanViewTest, AnUnnamedLeafIsNamedInItsSectionsWindow) {
  AddUnnamedLeaf();
  ReadName("00010006");
  EXPECT_TRUE(SysVarLogical(SysVar::OnlySet));
  EXPECT_EQ(view_.m_window, kChooser);

  // Storing runs the section's expression, then opens the window as a
  // child of window 26 without an argument.
  SetSysVar(SysVar::F_HEAD, CValue(""));
  window_.answers.push_back("00010006");
  StoreName("00010006", "typed");
  ASSERT_EQ(window_.openings.size(), 1u);
  EXPECT_EQ(window_.openings[0].window, kChooser);
  EXPECT_EQ(window_.openings[0].start, "<none>");
  EXPECT_EQ(SysVarText(SysVar::F_HEAD), "Контрагенты"_w);
  EXPECT_EQ(plat::TrimRight(Plan().GetFieldRawByName("N_NAME")), "");
  EXPECT_EQ(view_.m_window, 0);
}

TEST_F(PlanViewTest, ANamedLeafOrAnOpenChooserLetsTheNameBeTyped) {
  CValue name = ReadName("00010004");
  EXPECT_EQ(plat::TrimRight(name.PlainText()), "ООО \"Вектор-Торг\""_w);
  EXPECT_FALSE(SysVarLogical(SysVar::OnlySet));
  StoreName("00010004", std::string("ООО \"Вектор\""_w));
  EXPECT_TRUE(window_.openings.empty());
  EXPECT_EQ(plat::TrimRight(Plan().GetFieldRawByName("N_NAME")), "ООО \"Вектор\""_w);

  AddUnnamedLeaf();
  chooser_->m_open = true;
  ReadName("00010006");
  EXPECT_FALSE(SysVarLogical(SysVar::OnlySet));
  chooser_->m_open = false;
  // A section without a window: the name is typed.
  ASSERT_TRUE(Plan().AppendBlank());
  ASSERT_TRUE(PlanTree().NewChildKey("0003", 0, true, 4));
  ASSERT_TRUE(Plan().Commit());
  ReadName("00030004");
  EXPECT_FALSE(SysVarLogical(SysVar::OnlySet));
}

TEST_F(PlanViewTest, ASectionExpressionThatFailsOpensNothing) {
  ASSERT_TRUE(OnNode("0001"));
  Plan().SetFieldTextByName("FML", "NO_SUCH_FUNCTION(1)");
  ASSERT_TRUE(Plan().Commit());
  AddUnnamedLeaf();
  ReadName("00010006");
  ASSERT_EQ(view_.m_window, kChooser);
  StoreName("00010006", "typed");
  EXPECT_TRUE(window_.openings.empty());
  EXPECT_EQ(ui_->messages.size(), 1u);  // the language's message
  EXPECT_EQ(plat::TrimRight(Plan().GetFieldRawByName("N_NAME")), "");
}

}  // namespace
