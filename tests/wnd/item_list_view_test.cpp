// The item list: the records of a field-format base as items, each with its
// own value code, code list, search and validation.
#include "core/SysVars.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "tests/wnd/window_fixture.h"
#include "wnd/ItemListView.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

// F_DISP wide enough for the item codes.
const std::vector<TestField>& ItemFields() {
  static const std::vector<TestField> f = [] {
    std::vector<TestField> v = FormatFields();
    for (TestField& s : v)
      if (s.name == "F_DISP") s.width = 120;
    return v;
  }();
  return f;
}

// An item that reads and writes the variable V<name>; written (a logical
// clearing flag given) it also counts the writes in W<name>.
std::string VarCode(const std::string& name) {
  return "|v,c| IF(c == .T. .OR. c == .F., (W" + name + " := W" + name + " + 1, V" + name +
         " := v), V" + name + ")";
}

Row Item(const std::string& name, const std::string& disp, const std::string& inc = "",
         const std::string& combo = "", const std::string& type = "C",
         const std::string& search = "", const std::string& valid = "",
         const std::string& sum = "F") {
  return {{"F_NAME", name},    {"F_DISP", disp},   {"F_INC", inc},   {"F_COMBO", combo},
          {"F_TYPE", type},    {"F_LEN", "10"},    {"F_BSRCH", search}, {"F_VALID", valid},
          {"F_SUM", sum}};
}

class ItemListViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* v : {"VA", "VB", "VC", "VD", "WA", "WB", "WC", "WD"}) Var(v) = CValue(0);
  }
  // Base 2 with the items in order of F_NAME, base 3 with codes, and
  // window 9 over base 2: the caption and the value column.
  CItemListView& Items(const std::vector<Row>& items, const std::vector<Row>& codes = {}) {
    Codes(codes);
    GetTable(3)->Close();
    CDbTable* t = GetTable(2);
    Base(2, "FLDFMT", ItemFields(), items, "F_NAME", nullptr);
    t->m_pHandler = new CFieldFmtHandler(t);
    t->m_pHandler->BindFields();
    window_ = std::make_unique<CTblWnd>(9, 2);
    CTblWnd& w = *window_;
    w.m_pTable = t;
    w.m_rowsAreRecords = true;
    CColumn caption;
    caption.Fill(&w, "", "F_NAME", 'C', 40, 0, "", "", "", "", "", -1);
    caption.m_ordinal = 0;
    w.m_columns.push_back(std::move(caption));
    CColumn value;
    value.Fill(&w, "", "", 'U', 10, 0, "", "", "", "", "", -1);
    value.m_ordinal = 1;
    value.m_setNumber = 1;
    value.m_dispNumber = 1;
    value.m_editable = true;
    w.m_columns.push_back(std::move(value));
    auto* view = new CItemListView;
    view->m_pOwner = &w;
    w.m_pViewHandler.reset(view);
    return *view;
  }
  bool Show() { return window_->View()->CanShow(0) && window_->Reload(nullptr, false, false); }
  CItemListView& View() { return *static_cast<CItemListView*>(window_->View()); }
  CValue Read(int row) {
    window_->SetCurrentRow(row);
    CValue out, none;
    View().OnColumn(1, &out, &none, false);
    return out;
  }
  void Write(int row, const CValue& v) {
    window_->SetCurrentRow(row);
    CValue out, in(v);
    View().OnColumn(1, &out, &in, false);
  }
  CValue Shown(int row) {
    window_->SetCurrentRow(row);
    CValue out;
    View().GetDisplayValue(1, &out);
    return out;
  }
  std::unique_ptr<CTblWnd> window_;
};

}  // namespace

TEST_F(ItemListViewTest, AnItemThatItsConditionHidesCollectsNoKeyAndNoCode) {
  CItemListView& view = Items({Item("1", VarCode("A"), ".T.", "K1"), Item("2", VarCode("B"), ".F.", "K2"),
                               Item("3", VarCode("C"), "1 + 1", "K3"), Item("4", VarCode("D"), "", "K4")});
  ASSERT_TRUE(Show());
  EXPECT_EQ(window_->GetRowCount(), 2);
  EXPECT_EQ(view.m_comboKeys, (std::vector<std::string>{"K1", "K4"}));
  EXPECT_EQ(view.RowCodes().size(), 2u);
  EXPECT_TRUE(window_->m_typedColumn1);
  EXPECT_FALSE(window_->m_appendRows);
  // A reload reads the items again, not on top of the previous ones.
  ASSERT_TRUE(window_->Reload(nullptr, false, false));
  EXPECT_EQ(view.m_comboKeys.size(), 2u);
  EXPECT_EQ(view.RowCodes().size(), 2u);
}

TEST_F(ItemListViewTest, EachRowReadsAndWritesThroughItsOwnItemAlsoAfterARowIsDropped) {
  Items({Item("1", VarCode("A")), Item("2", VarCode("B")), Item("3", VarCode("C")),
         Item("4", "bad(")});
  ASSERT_TRUE(Show());
  Var("VA") = CValue("a");
  Var("VB") = CValue("b");
  Var("VC") = CValue("c");
  EXPECT_EQ(Read(1).String(), "b");
  Write(2, CValue("new"));
  EXPECT_EQ(Var("VC").String(), "new");
  EXPECT_EQ(Var("WC").GetInt(), 1);
  EXPECT_FALSE(SysVarLogical(SysVar::F_INSET));
  // An item whose code did not compile leaves the value as it was.
  window_->SetCurrentRow(3);
  CValue out("kept");
  View().GetDisplayValue(1, &out);
  EXPECT_EQ(out.String(), "kept");
  // The second row goes (another station deleted its record): the rows
  // below still run their own items.
  window_->SetCurrentRow(1);
  window_->DropCurrentRows();
  ASSERT_EQ(window_->GetRowCount(), 3);
  EXPECT_EQ(Read(1).String(), "new");
  Write(1, CValue("again"));
  EXPECT_EQ(Var("VC").String(), "again");
  EXPECT_EQ(Var("VB").String(), "b");
  EXPECT_EQ(Read(0).String(), "a");
}

TEST_F(ItemListViewTest, CodeListsComeFromBaseThreeAndMapTheShownValue) {
  const std::vector<Row> codes = {
      {{"C_ID", "KIND"}, {"C_NPP", "001"}, {"C_ITEM", "Text"}, {"C_CMP", "1"}},
      {{"C_ID", "KIND"}, {"C_NPP", "002"}, {"C_ITEM", "Table"}, {"C_CMP", "2"}},
      {{"C_ID", "KINDS"}, {"C_NPP", "001"}, {"C_ITEM", "Other"}, {"C_CMP", "3"}},
      {{"C_ID", "SIDE"}, {"C_NPP", "001"}, {"C_ITEM", "Left"}, {"C_CMP", "L"}}};
  CItemListView& view = Items({Item("1", VarCode("A"), "", "KIND"), Item("2", VarCode("B"), "", "SIDE"),
                               Item("3", VarCode("C"), "", "NONE"), Item("4", VarCode("D"), "", "", "M")},
                              codes);
  ASSERT_TRUE(Show());
  ASSERT_EQ(view.m_codeLists.size(), 3u);
  EXPECT_EQ(view.m_codeLists[0].codes, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(view.m_codeLists[0].texts, (std::vector<std::string>{"Text", "Table"}));
  EXPECT_TRUE(view.m_codeLists[2].codes.empty());
  struct Case {
    int row;
    CValue value;
    std::string shown;
  };
  CValue memo, emptyMemo;
  memo.SetTyped("some text", 'M');
  emptyMemo.SetTyped("", 'M');
  const Case cases[] = {
      {0, CValue(2), "Table"},         // a number by its plain text
      {0, CValue(2.5), "2.50"},        // no equal code: unchanged
      {1, CValue("L"), "Left"},        // a text exactly
      {1, CValue("L "), "L "},         // not a prefix
      {2, CValue("x"), "x"},           // a key without records: the raw value
      {3, memo, std::string("<Текст>"_w)},
      {3, emptyMemo, "-"},
  };
  const char* vars[] = {"VA", "VB", "VC", "VD"};
  for (const Case& c : cases) {
    Var(vars[c.row]) = c.value;
    CValue shown = Shown(c.row);
    EXPECT_EQ(shown.Deref().IsText() ? shown.String() : shown.PlainText(), c.shown)
        << c.row << " " << c.shown;
  }
}

TEST_F(ItemListViewTest, EditingInstallsTheItemsListSearchAndValidationUntilItEnds) {
  const std::vector<Row> codes = {
      {{"C_ID", "SIDE"}, {"C_NPP", "001"}, {"C_ITEM", "Left"}, {"C_CMP", "L"}}};
  Items({Item("1", VarCode("A"), "", "SIDE", "C", "1 + 1", "|w,v| .T."),
         Item("2", VarCode("B"), "", "NONE", "C", "bad(", "bad("), Item("3", VarCode("C"))},
        codes);
  ASSERT_TRUE(Show());
  CColumn& value = window_->m_columns[1];
  window_->SetCurrentRow(0);
  ASSERT_TRUE(window_->View()->CanEdit(false));
  EXPECT_TRUE(value.m_hasCodeList);
  EXPECT_EQ(value.m_codes, (std::vector<std::string>{"L"}));
  EXPECT_EQ(value.m_codeTexts, (std::vector<std::string>{"Left"}));
  EXPECT_NE(value.m_pSearchCode, nullptr);
  EXPECT_NE(value.m_pValidCode, nullptr);
  window_->View()->OnEndEdit();
  EXPECT_FALSE(value.m_hasCodeList);
  EXPECT_TRUE(value.m_codes.empty());
  EXPECT_EQ(value.m_pSearchCode, nullptr);
  EXPECT_EQ(value.m_pValidCode, nullptr);
  // A key without records gives an empty list; blocks that do not compile
  // give none.
  window_->SetCurrentRow(1);
  ASSERT_TRUE(window_->View()->CanEdit(false));
  EXPECT_TRUE(value.m_hasCodeList);
  EXPECT_TRUE(value.m_codes.empty());
  EXPECT_EQ(value.m_pSearchCode, nullptr);
  EXPECT_EQ(value.m_pValidCode, nullptr);
  window_->View()->OnEndEdit();
  window_->SetCurrentRow(2);
  ASSERT_TRUE(window_->View()->CanEdit(false));
  EXPECT_FALSE(value.m_hasCodeList);
}

TEST_F(ItemListViewTest, AnItemMarkedForSumsKeepsTheCallersTotals) {
  Items({Item("1", VarCode("A"), "", "", "N", "", "", "T"), Item("2", VarCode("B"))});
  // The caller: two rows whose summed column shows VA.
  CTblWnd caller(50, 3);
  CColumn marker, sum;
  marker.Fill(&caller, "", "", 'X', 2, 0, "", "", "", "", "", -1);
  marker.m_ordinal = 0;
  sum.Fill(&caller, "", "1", 'N', 8, 0, "", "|w| VA", "", "", "", -1);
  sum.m_ordinal = 1;
  sum.m_summed = true;
  caller.m_columns.push_back(std::move(marker));
  caller.m_columns.push_back(std::move(sum));
  caller.m_values.MakeArray(2);
  caller.m_values.ArrayItem(0)->MakeArray(1);
  caller.m_values.ArrayItem(1)->MakeArray(1);
  Var("VA") = CValue(5);
  ASSERT_TRUE(caller.Reload(nullptr, false, false));
  auto total = [&caller] {
    CValue v;
    caller.GetColumnTotal(v, 1, false);
    return v.GetNumber();
  };
  ASSERT_EQ(total(), 10);
  window_->m_pCaller = &caller;
  ASSERT_TRUE(Show());
  Write(0, CValue(9));
  EXPECT_EQ(total(), 14);  // the caller's current row went from 5 to 9
  // An item without the mark, or a caller adding rows, leaves them.
  Write(1, CValue(1));
  EXPECT_EQ(total(), 14);
  caller.m_addingRows = true;
  Write(0, CValue(20));
  EXPECT_EQ(total(), 14);
  window_->m_pCaller = nullptr;
}
