// The column list: another window's columns as rows of ten values, and
// their properties written back to the listed window's columns.
#include "core/SysVars.h"
#include "platform/Literal.h"
#include "tests/wnd/window_fixture.h"
#include "wnd/ColListView.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

// Two windows work together here. Window 30 holds the columns being described, and window 20 lists
// them through a CColListView, which finds its subject by the number in the start key. A property
// written in window 20 ends up in the columns of window 30.
class ColListViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    MakeTable("C:\\LISTED.DBF", {{"QTY", "N", 6, 2}, {"NAME", "C", 10, 0}}, {});
    listed_ = Add<CTblWnd>(30, false, 2);
    base_.reset(new CDbTable);
    ASSERT_NE(base_->Open("C:\\LISTED", "LISTED", true, false, 0), 0);
    // The marker column takes index 0, so the listed indexes are QTY 1, NAME 2, N2 3, TEXT 4 and
    // DAY 5. With NAME hidden, the rows are marker 0, QTY 1, N2 2, TEXT 3 and DAY 4, and the tests
    // rely on this shift.
    AddColumn(*listed_, "", 'X', 2, 0);
    // QTY alone is tied to an open base and marked as a field, so its length can be held to that
    // of the field. N2 has the same type and size without a field.
    AddColumn(*listed_, "QTY", 'N', 6, 2).m_pTable = base_.get();
    listed_->m_columns.back().m_sourceKind = kSourceField;
    AddColumn(*listed_, "NAME", 'C', 10, 0).m_hidden = true;
    AddColumn(*listed_, "N2", 'N', 6, 2).m_align = plat::kDrawRight;
    AddColumn(*listed_, "TEXT", 'C', 10, 0).m_summed = false;
    AddColumn(*listed_, "DAY", 'D', 8, 0).m_align = plat::kDrawCenter;
    list_ = Add<CTblWnd>(20, false, 3);
    AddColumn(*list_, "", 'X', 2, 0);
    for (int i = 1; i <= 10; ++i) {
      CColumn& c = AddColumn(*list_, std::to_string(i), 'C', 10, 0);
      // The set number tells the view which property a column stands for. It runs from 1 to 10,
      // while the elements of a row run from 0 to 9.
      c.m_setNumber = static_cast<std::uint8_t>(i);
    }
    auto* view = new CColListView;
    view->m_pOwner = list_;
    // The list window takes ownership of the view here. The view's own pointer back to the window
    // does not own it.
    list_->m_pViewHandler.reset(view);
    list_->m_startKey = CValue(30);
  }
  void TearDown() override {
    base_->Close();
    WindowTest::TearDown();
  }
  // The ordinal is taken before the column is added, so it equals the column's index. The returned
  // reference holds only until the next column is added to that window, since the vector may then
  // move its elements.
  static CColumn& AddColumn(CTblWnd& w, const std::string& name, char type, int length,
                            int decimals) {
    CColumn c;
    c.Fill(&w, name, name, type, length, decimals, "", "", "", "", "", -1);
    c.m_ordinal = static_cast<std::uint8_t>(w.m_columns.size());
    c.m_editable = true;
    w.m_columns.push_back(std::move(c));
    return w.m_columns.back();
  }
  // The cast holds because SetUp installs a CColListView as the handler of this window and no test
  // replaces it.
  CColListView& View() { return *static_cast<CColListView*>(list_->View()); }
  // Writes in through set number n on row and reads the cell back.
  CValue Write(int row, int n, const CValue& in) {
    list_->SetCurrentRow(row);
    CValue out, value(in), none;
    View().OnColumn(n, &out, &value, false);
    // An empty value turns the same call into a read, so the result is what the column holds after
    // the rules were applied and not what was passed in.
    View().OnColumn(n, &out, &none, false);
    return out;
  }
  // Takes the index in the listed window, which counts the hidden column, and not the row number
  // in the list.
  CColumn& Listed(int index) { return listed_->m_columns[static_cast<std::size_t>(index)]; }

  std::unique_ptr<CDbTable> base_;
  CTblWnd* listed_ = nullptr;
  CTblWnd* list_ = nullptr;
};

}  // namespace

// The elements of a row are, from 0: index, heading, name, type, length, decimals, width,
// included, summed and alignment. Each is one less than the set number used for writing the same
// property.
TEST_F(ColListViewTest, EveryShownColumnGivesARowOfItsTenProperties) {
  Listed(1).m_heading = "Qty";
  Listed(1).m_width = 80;
  Listed(1).m_summed = true;
  ASSERT_TRUE(list_->Reload(nullptr, false, false));
  EXPECT_EQ(View().ListedWindow(), listed_);
  ASSERT_EQ(list_->GetRowCount(), 5);  // NAME is hidden
  // This refers into the list's own row array and is used only before the next reload, which
  // builds the rows again.
  CValue& qty = list_->m_values.At(1);
  EXPECT_EQ(qty.At(0).GetInt(), 1);
  EXPECT_EQ(qty.At(1).String(), "Qty");
  EXPECT_EQ(qty.At(2).String(), "QTY");
  EXPECT_EQ(qty.At(3).String(), "N");
  EXPECT_EQ(qty.At(4).GetInt(), 6);
  EXPECT_EQ(qty.At(5).GetInt(), 2);
  EXPECT_EQ(qty.At(6).GetInt(), 80);
  EXPECT_TRUE(qty.At(7).GetLogical());
  EXPECT_TRUE(qty.At(8).GetLogical());
  EXPECT_EQ(qty.At(9).String(), "R");  // a number's default alignment
  EXPECT_EQ(list_->m_values.At(2).At(0).GetInt(), 3);  // the index skips the hidden one
  EXPECT_EQ(list_->m_values.At(2).At(9).String(), "R");
  EXPECT_EQ(list_->m_values.At(4).At(9).String(), "C");
  EXPECT_EQ(list_->m_values.At(3).At(9).String(), "L");
  // Read through its column, element e of the row.
  list_->SetCurrentRow(1);
  CValue v;
  // Column 3 of the list has set number 3 and so reads element 2 of the row, the name.
  list_->GetColumnValue(v, 3);
  EXPECT_EQ(v.String(), "QTY");
  EXPECT_FALSE(list_->m_readOnly);
  // A number without a window fails the reload.
  list_->m_startKey = CValue(31);
  EXPECT_FALSE(list_->Reload(nullptr, false, false));
}

// Checks how a length or decimals written to the list is corrected, refused or ignored. A
// corrected value still marks the column as changed, a refused or ignored one does not.
TEST_F(ColListViewTest, PropertiesFollowTheRulesOfTheColumnsType) {
  ASSERT_TRUE(list_->Reload(nullptr, false, false));
  // Rows: 0 marker, 1 QTY (N 6.2, field of length 6), 2 N2 (N 6.2, no
  // field), 3 TEXT (C), 4 DAY (D).
  struct Case {
    const char* what;
    int row, n;
    CValue in;
    int listed;       // the listed column
    int length, decimals;
    bool changed;
  };
  // A number keeps room for one digit and the point before its decimals. Length 3 with 2 decimals
  // therefore rises to 2 + 2 = 4, and 5 decimals in length 6 fall to 6 - 2 = 4. The upper limit is
  // the field's length, here 6, or 19 without a field.
  const Case cases[] = {
      {"N length 3 with 2 decimals gives 4", 2, 5, CValue(3), 3, 4, 2, true},
      {"N decimals 5 of length 6 give 4", 2, 6, CValue(5), 3, 6, 4, true},
      {"N length without a field caps at 19", 2, 5, CValue(40), 3, 19, 2, true},
      {"N field column caps at its field", 1, 5, CValue(12), 1, 6, 2, true},
      {"C decimals unchanged", 3, 6, CValue(3), 4, 10, 0, false},
      {"D length unchanged", 4, 5, CValue(12), 5, 8, 0, false},
      {"C length below 1 refused", 3, 5, CValue(0), 4, 10, 0, false},
      {"C length taken", 3, 5, CValue(30), 4, 30, 0, true},
  };
  // Length and decimals of each listed column by its index, the hidden NAME included.
  const std::vector<std::pair<int, int>> start = {{2, 0}, {6, 2}, {10, 0}, {6, 2}, {10, 0}, {8, 0}};
  for (const Case& c : cases) {
    // Writes go straight to the listed columns, so each case first puts them back and clears their
    // marks. The reload after it brings the rows in line with the restored columns.
    for (std::size_t i = 0; i < start.size(); ++i) {
      listed_->m_columns[i].m_length = static_cast<std::int16_t>(start[i].first);
      listed_->m_columns[i].m_decimals = static_cast<std::uint8_t>(start[i].second);
      listed_->m_columns[i].m_changed = false;
    }
    ASSERT_TRUE(list_->Reload(nullptr, false, false));
    const CValue shown = Write(c.row, c.n, c.in);
    const CColumn& col = Listed(c.listed);
    EXPECT_EQ(col.m_length, c.length) << c.what;
    EXPECT_EQ(col.m_decimals, c.decimals) << c.what;
    EXPECT_EQ(col.m_changed, c.changed) << c.what;
    if (c.changed) {
      // Set number 5 is the length and 6 the decimals. The cell must show the corrected number,
      // for example 19 after 40 was entered.
      EXPECT_EQ(shown.GetInt(), c.n == 5 ? c.length : c.decimals) << c.what;
    }
  }
}

// Row 3 of the list is TEXT, column 4 of the listed window, and row 2 is N2, column 3. Each write
// is checked on the column itself, not only in the list.
TEST_F(ColListViewTest, TheOtherPropertiesReachTheColumnAndMarkIt) {
  ASSERT_TRUE(list_->Reload(nullptr, false, false));
  EXPECT_EQ(Write(3, 2, CValue("Текст"_w)).String(), "Текст"_w);
  EXPECT_EQ(Listed(4).m_heading, "Текст"_w);
  EXPECT_TRUE(Listed(4).m_changed);
  Write(3, 7, CValue(55));
  EXPECT_EQ(Listed(4).m_width, 55);
  // A negative width is refused and the 55 from the write before stays.
  Write(3, 7, CValue(-1));
  EXPECT_EQ(Listed(4).m_width, 55);
  CValue off;
  off.SetLogical(false);
  Write(3, 8, off);
  EXPECT_FALSE(Listed(4).m_included);
  // "L" and "R" have their own alignment and another letter gives the centre, as "X" shows.
  for (const auto& [letter, align] : std::vector<std::pair<const char*, int>>{
           {"L", plat::kDrawLeft}, {"R", plat::kDrawRight}, {"X", plat::kDrawCenter}}) {
    Write(3, 10, CValue(letter));
    EXPECT_EQ(Listed(4).m_align, align) << letter;
  }
  // The summed flag toggles only on a number, whatever is written, and
  // switching it off empties the footer.
  Listed(3).m_footer = "12.00";
  // Both writes pass false, yet the first gives true and the second false, because the flag is
  // turned over each time.
  EXPECT_TRUE(Write(2, 9, off).GetLogical());
  EXPECT_TRUE(Listed(3).m_summed);
  EXPECT_FALSE(Write(2, 9, off).GetLogical());
  EXPECT_TRUE(Listed(3).m_footer.empty());
  // The earlier writes have marked this column. Clearing the mark lets the last check prove that
  // none of the ignored writes below sets it again.
  Listed(4).m_changed = false;
  Write(3, 9, off);
  EXPECT_FALSE(Listed(4).m_summed);
  // The index, the name and the type are not written.
  Write(3, 3, CValue("OTHER"));
  Write(3, 4, CValue("N"));
  EXPECT_EQ(Listed(4).m_name, "TEXT");
  EXPECT_EQ(Listed(4).m_type, 'C');
  EXPECT_FALSE(Listed(4).m_changed);
}

// Reading a property that the column's type does not allow to change sets the OnlySet variable:
// length and decimals of a date, decimals of a text. For a text's length and both sizes of a
// number it stays false.
TEST_F(ColListViewTest, ReadingAnInapplicablePropertyHandlesTheCellWithoutAnEditor) {
  ASSERT_TRUE(list_->Reload(nullptr, false, false));
  struct Case {
    int row, n;
    bool onlySet;
  };
  for (const Case& c : {Case{4, 5, true}, Case{4, 6, true}, Case{3, 6, true}, Case{3, 5, false},
                        Case{2, 6, false}, Case{2, 5, false}}) {
    // Cleared before each read, so a true left by the case before cannot pass for the result of
    // this one.
    SetSysVarLogical(SysVar::OnlySet, false);
    list_->SetCurrentRow(c.row);
    CValue out, none;
    View().OnColumn(c.n, &out, &none, false);
    EXPECT_EQ(SysVarLogical(SysVar::OnlySet), c.onlySet) << c.row << " " << c.n;
  }
}

// Reload is what turns the choice flag into a read-only list, so the flag is set first. After the
// choice Last_S holds the cells of the row, and since expressions count elements from 1, the name
// at element 2 is Last_S[3].
TEST_F(ColListViewTest, OpenedForAChoiceItIsReadOnlyAndTheChosenRowGivesTheNameAtThree) {
  list_->m_forChoice = true;
  ASSERT_TRUE(list_->Reload(nullptr, false, false));
  EXPECT_TRUE(list_->m_readOnly);
  list_->SetCurrentRow(3);
  // Emptied first so that the name read at the end can only come from this choice.
  SetSysVarText(SysVar::Last_S, "");
  // The window's own choice: the row's cells, as the filter prompt's
  // search reads them.
  list_->Substitute(false);
  CValue name;
  ASSERT_TRUE(EvalText("Last_S[3]", &name));
  EXPECT_EQ(name.String(), "TEXT");
}
