// A filter typed in a view-only table window runs restricted: a built-in
// that changes a base is refused and the base keeps its records.
#include <gtest/gtest.h>

#include "tests/wnd/walk_fixture.h"

using namespace wndtest;

namespace {

class ViewOnlyFilterTest : public WalkTest {};

TEST_F(ViewOnlyFilterTest, AFilterThatWouldEmptyTheBaseIsRefusedAndNothingChanges) {
  MakeBase({{"A", "1", "a"}, {"B", "2", "b"}});
  CTblWnd& w = MakeWindow();
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  CDbTable& t = *w.m_pTable;
  // Exclusive, where ZAP would empty it.
  t.Close();
  ASSERT_NE(t.Open(Path("T"), "T", false, false, 1), 0);
  w.m_access = 2;
  w.AskFilter("ZAP() .OR. .T.");
  const std::string refused = plat::LoadString(560);
  bool shown = false;
  for (const auto& m : ui_->messages) shown = shown || m.text.rfind(refused, 0) == 0;
  EXPECT_TRUE(shown);
  EXPECT_EQ(t.GetRecCount(), 2);
  EXPECT_EQ(RowCodes(), (Strings{"A", "B"}));
  // With full access the same filter would run whole: the access decides.
  w.m_access = 3;
  w.AskFilter("CODE = 'B'");
  EXPECT_EQ(RowCodes(), (Strings{"B"}));
}

}  // namespace
