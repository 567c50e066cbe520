// Window 23 from the default data set: the formulas of one code with their
// values, recomputed at each reload, and the subcode a new formula gets.
#include "app/FmlHandler.h"
#include "core/SysVars.h"
#include "db/NumberingLock.h"
#include "platform/Literal.h"
#include "tests/wnd/engine_fixture.h"
#include "wnd/FmlListView.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

class FmlListTest : public EngineWindowsTest {
 protected:
  void SetUp() override {
    EngineWindowsTest::SetUp();
    ASSERT_TRUE(app_.LoadWindowsRegister());
    SetSysVarLogical(SysVar::D_Empty, false);
  }
  // Window 23 on code; its bases stay open with it.
  CTblWnd* List(const std::string& code) {
    SetSysVarText(SysVar::UD, code);
    return Open(23, nullptr);
  }
  void AddFormula(const std::string& code, const std::string& scode, const std::string& formula) {
    CDbTable& f = *GetTable(18);
    ASSERT_TRUE(f.Append(false, false, nullptr, nullptr));
    f.SetFieldTextByName("CODE", code);
    f.SetFieldTextByName("SCODE", scode);
    f.SetFieldTextByName("FML", formula);
    ASSERT_TRUE(f.Commit(true));
  }
  std::vector<std::string> Column(CTblWnd& w, int column) {
    std::vector<std::string> out;
    for (int r = 0; r < w.GetRowCount(); ++r) {
      w.SetCurrentRow(r);
      CValue v;
      w.GetColumnValue(v, column);
      const CValue& d = v.Deref();
      out.push_back(d.IsNumber() ? std::to_string(d.GetInt()) : std::string(plat::Trim(d.PlainText())));
    }
    return out;
  }
  // The three codes of which "1" is a prefix of the others.
  void ThreeCodes() {
    AddFormula("1", "0010", "2+3");
    AddFormula("1", "0030", "NOSUCH(1)");
    AddFormula("10", "0010", "7");
    AddFormula("12", "0050", "8");
  }
};

}  // namespace

TEST_F(FmlListTest, AReloadComputesEveryFormulaAfreshAndTheValueCellTakesNoWrites) {
  CTblWnd* w = List("1");
  ASSERT_NE(w, nullptr);
  ThreeCodes();
  // A stale result in the cache is not what the list shows.
  CDbTable& cache = *GetTable(19);
  ASSERT_TRUE(cache.Append(false, false, nullptr, nullptr));
  cache.SetFieldTextByName("CODE", "1");
  cache.SetFieldTextByName("SCODE", "0010");
  cache.SetFieldTextByName("R_TYPE", "C");
  cache.SetFieldTextByName("R_VALUE", "stale");
  ASSERT_TRUE(cache.Commit(true));
  ASSERT_TRUE(w->Reload(nullptr, false, false));
  EXPECT_EQ(Column(*w, 0), (std::vector<std::string>{"0010", "0030"}));
  EXPECT_EQ(Column(*w, 2), (std::vector<std::string>{"5", std::string("#ОШИБКА"_w)}));
  EXPECT_EQ(cache.GetRecCount(), 2);  // emptied, then one result a row

  w->SetCurrentRow(0);
  w->SetColumnText(2, "99", false, true);
  EXPECT_EQ(Column(*w, 2)[0], "5");

  // With blank values the value is the blank of its type.
  SetSysVarLogical(SysVar::D_Empty, true);
  ASSERT_TRUE(w->Reload(nullptr, false, true));
  w->SetCurrentRow(0);
  CValue shown;
  w->GetColumnValue(shown, 2);
  EXPECT_TRUE(shown.Deref().IsNumber());
  EXPECT_EQ(shown.Deref().GetInt(), 0);
}

TEST_F(FmlListTest, ACodeListsAndNumbersOnlyItsOwnFormulasBesideLongerCodes) {
  ASSERT_NE(List("1"), nullptr);
  ThreeCodes();
  for (const std::string& ud : {std::string("1"), std::string("1     ")}) {
    SCOPED_TRACE("[" + ud + "]");
    CTblWnd* w = dynamic_cast<CTblWnd*>(app_.GetWindow(23));
    w->Close();
    w = List(ud);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(dynamic_cast<CFmlHandler*>(GetTable(18)->m_pHandler)->m_currentCode, "1     ");
    const int before = w->GetRowCount();
    ASSERT_TRUE(w->AddRows(1, false, false, false));
    CDbTable& f = *GetTable(18);
    EXPECT_EQ(f.GetFieldStringByName("SCODE"), ud == "1" ? "0040" : "0050");
    EXPECT_EQ(w->GetRowCount(), before + 1);
  }
  CTblWnd* w = dynamic_cast<CTblWnd*>(app_.GetWindow(23));
  ASSERT_TRUE(w->Reload(nullptr, false, false));
  EXPECT_EQ(Column(*w, 0), (std::vector<std::string>{"0010", "0030", "0040", "0050"}));
  // A duplicated row keeps its subcode.
  w->SetCurrentRow(1);
  ASSERT_TRUE(w->AddRows(1, true, false, false));
  EXPECT_EQ(GetTable(18)->GetFieldStringByName("SCODE"), "0030");
}

TEST_F(FmlListTest, WhileAnotherStationNumbersACancelledWaitRefusesTheNewFormula) {
  CTblWnd* w = List("1");
  ASSERT_NE(w, nullptr);
  ThreeCodes();
  ASSERT_TRUE(w->Reload(nullptr, false, false));
  const long records = GetTable(18)->GetRecCount();
  CDbTable station;
  ASSERT_NE(station.Open(GetTable(18)->GetPath(), "STATION", true, false, 0), 0);
  CNumberingLock held;
  ASSERT_TRUE(held.Acquire(station));
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_FALSE(w->AddRows(1, false, false, false));
  EXPECT_EQ(ui_->messages.size(), 1u);  // the busy question
  EXPECT_EQ(w->GetRowCount(), 2);
  // The new record is deleted again.
  CDbTable& f = *GetTable(18);
  EXPECT_EQ(f.GetRecCount(), records + 1);
  f.GoTo(records + 1);
  EXPECT_TRUE(f.IsDeleted());
  held.Release();
  station.Close();
}
