// Forms stored in bases 15 and 16: loading, saving with the mark and the
// sweep, renaming, numbering and copying new forms, deleting them, and the
// failures that must leave the stored form whole.
#include "tests/forms/blank_fixture.h"

using namespace blanktest;

namespace {

// The worked example's two rows, in the form's default font.
void GiveExample(CBlankWnd& w) {
  // The rows and cells are built by hand, so each needs its owner set here. The cells a new row
  // starts with are dropped, and EnsureRowEnd puts the closing cell back once the real ones are
  // in.
  w.m_rows.assign(2, CBlankRow());
  for (CBlankRow& r : w.m_rows) {
    r.m_pOwner = &w;
    r.m_cells.clear();
  }
  CBlankRow& r0 = w.m_rows[0];
  r0.SetHeight(600);
  CBlankCell a, b;
  a.m_pOwner = b.m_pOwner = &w;
  // The form's font is copied as it is now, so the form must be loaded before this runs; otherwise
  // the cells would carry whatever font the window had before the load.
  a.m_font = b.m_font = w.m_font;
  a.m_text = "Итого:"_w;
  // Sizes are in 0.01 mm, so 3000 is a cell 30 mm wide. The 15 below sets the border bits of all
  // four sides.
  a.SetWidth(3000);
  a.m_borders = 15;
  b.m_kind = kCellResult;
  b.m_formula = "2*3";
  b.SetWidth(2000);
  b.m_hAlign = 1;
  r0.m_cells = {a, b};
  r0.EnsureRowEnd();

  CBlankRow& r1 = w.m_rows[1];
  r1.SetHeight(500);
  // A row has no columns of its own for these: the test finds the function in SYM, the repeat
  // count in BORDER and the condition in FORMULA.
  r1.m_function = '#';
  r1.m_repeat = 3;
  r1.m_condition = ".T.";
  CBlankCell p;
  p.m_pOwner = &w;
  p.m_font = w.m_font;
  p.m_kind = kCellPicture;
  // A picture keeps its path in the formula, not in the text, so its memo stays empty when it is
  // saved.
  p.m_formula = "C:\\TMP\\LOGO.BMP";
  p.SetWidth(2540);
  r1.m_cells = {p};
  r1.EnsureRowEnd();
}

// Gives the tests a form that has already been saved once, so the window knows the record numbers
// of its header, rows and cells, and a later save updates these records.
class BlankStorageTest : public BlankTest {
 protected:
  // "00" and "000001" (empty) in base 15; the example saved under "000001".
  void SaveExample(CBlankWnd& w) {
    // An ASSERT inside a helper leaves just that helper. The wrapper stops the caller as well, so
    // nothing goes on with bases that failed to open.
    ASSERT_NO_FATAL_FAILURE(Bases({{"00"}, {"000001"}}));
    ASSERT_NO_FATAL_FAILURE(Load(w, "000001"));
    GiveExample(w);
    ASSERT_TRUE(HeadHandler().SaveBlank(w));
  }
  // Three digits of the row, then three of the cell; a row's own record has the first three alone
  // and sorts ahead of its cells. Two rows with 2 and 1 cells make five records, as the row ends
  // are not stored.
  const std::vector<std::string> kExampleKeys{"000", "000000", "000001", "001", "001000"};
};

}  // namespace

// Follows one form through its life: loaded empty, saved, checked field by field in base 16,
// loaded into a second window, rearranged, saved again and loaded a third time.
TEST_F(BlankStorageTest, TheWorkedExampleIsSavedAndLoadedBack) {
  ASSERT_NO_FATAL_FAILURE(Bases({{"00"}, {"000001"}}));
  CBlankWnd w;
  ASSERT_NO_FATAL_FAILURE(Load(w, "000001"));
  // A header without rows is a valid form: it loads with no rows and takes its font, paper and
  // margins from the header.
  EXPECT_TRUE(w.m_rows.empty());
  EXPECT_EQ(w.m_font.height, 120);
  EXPECT_STREQ(w.m_font.faceName, "Arial");
  EXPECT_EQ(w.m_code, "000001");
  EXPECT_EQ(w.m_paperWidth, 21000);
  EXPECT_EQ(w.m_margins, (CBlankMargins{1000, 1000, 1000, 1000}));
  EXPECT_FALSE(w.m_linkedFont);
  GiveExample(w);
  ASSERT_TRUE(HeadHandler().SaveBlank(w));
  EXPECT_TRUE(ui_->messages.empty());

  EXPECT_EQ(Keys("000001"), kExampleKeys);
  CDbTable& t = Items();
  // Both helpers read the record the table stands on, so each group of checks first moves there
  // with OnItem.
  const auto field = [&t](const char* name) { return t.GetFieldString(t.FieldIndex(name)); };
  const auto memo = [&t]() {
    std::string s;
    t.ReadMemo(t.FieldIndex("TEXT"), &s);
    return s;
  };
  // The save leaves its mark on row and cell records alike; the key is printed to tell which
  // record lacks it.
  for (const std::string& key : kExampleKeys) {
    ASSERT_NO_FATAL_FAILURE(OnItem("000001", key));
    EXPECT_TRUE(t.GetLogical(t.FieldIndex("WRT"))) << key;
  }
  // The row's key is padded with blanks to the six characters of a cell key, which tells it apart
  // from 000000 and 000001, whose first three digits are the same.
  ASSERT_NO_FATAL_FAILURE(OnItem("000001", "000   "));
  EXPECT_EQ(field("SIZE"), "600");
  // Read raw, so that the blank stored for a plain row is itself compared. BORDER below is the
  // row's repeat count here, not a set of sides.
  EXPECT_EQ(t.GetFieldRaw(t.FieldIndex("SYM")), " ");
  EXPECT_EQ(field("BORDER"), "0");
  EXPECT_EQ(field("HFORMAT"), "0");
  EXPECT_EQ(field("FORMULA"), "");
  EXPECT_EQ(field("TYPE"), "");
  ASSERT_NO_FATAL_FAILURE(OnItem("000001", "000000"));
  EXPECT_EQ(field("TYPE"), "0");
  EXPECT_EQ(memo(), "Итого:"_w);
  EXPECT_EQ(field("SIZE"), "3000");
  EXPECT_EQ(field("BORDER"), "15");
  // White as a decimal number: 0xFFFFFF is 16777215.
  EXPECT_EQ(field("BKCLR"), "16777215");
  // The height comes first and the face last. The height is written positive, in the form's own
  // units, so loading takes it back without conversion.
  EXPECT_EQ(field("FONT"), "120;0;0;0;400;0;0;0;204;0;0;0;34;Arial");
  ASSERT_NO_FATAL_FAILURE(OnItem("000001", "000001"));
  EXPECT_EQ(field("TYPE"), "1");
  EXPECT_EQ(field("FORMULA"), "2*3");
  EXPECT_EQ(field("SIZE"), "2000");
  EXPECT_EQ(field("HFORMAT"), "1");
  EXPECT_EQ(memo(), "");
  ASSERT_NO_FATAL_FAILURE(OnItem("000001", "001   "));
  EXPECT_EQ(field("SIZE"), "500");
  EXPECT_EQ(field("SYM"), "#");
  // The repeat count of the '#' row, in the same column that held the sides of the text cell.
  EXPECT_EQ(field("BORDER"), "3");
  EXPECT_EQ(field("FORMULA"), ".T.");
  ASSERT_NO_FATAL_FAILURE(OnItem("000001", "001000"));
  EXPECT_EQ(field("TYPE"), "4");
  EXPECT_EQ(field("FORMULA"), "C:\\TMP\\LOGO.BMP");
  EXPECT_EQ(field("SIZE"), "2540");
  EXPECT_EQ(memo(), "");
  ASSERT_NO_FATAL_FAILURE(OnHeader("000001"));
  // The save sets BSYS to 1. A later test puts it back to 0 to see whether a refused save has
  // touched the header.
  EXPECT_EQ(Heads().GetFieldInt(Heads().FieldIndex("BSYS")), 1);

  // A second window, so that nothing left in the memory of the first can hide a field that was not
  // stored.
  CBlankWnd back;
  ASSERT_NO_FATAL_FAILURE(Load(back, "000001"));
  EXPECT_FALSE(back.m_modified);
  EXPECT_EQ(back.m_font.height, 120);
  ASSERT_EQ(back.m_rows.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const CBlankRow &a = w.m_rows[i], &b = back.m_rows[i];
    EXPECT_EQ(b.m_height, a.m_height);
    EXPECT_EQ(b.m_function, a.m_function);
    EXPECT_EQ(b.m_repeat, a.m_repeat);
    EXPECT_EQ(b.m_condition, a.m_condition);
    // The save filled in w's record numbers, and loading must find the same ones: the next save
    // relies on them to update records instead of adding new ones.
    EXPECT_EQ(b.m_record, a.m_record);
    EXPECT_EQ(b.m_changed, 0);
    ASSERT_EQ(b.m_cells.size(), a.m_cells.size());
    for (std::size_t j = 0; j < a.m_cells.size(); ++j) {
      const CBlankCell &x = a.m_cells[j], &y = b.m_cells[j];
      EXPECT_EQ(y.m_kind, x.m_kind);
      EXPECT_EQ(y.m_text, x.m_text);
      EXPECT_EQ(y.m_formula, x.m_formula);
      EXPECT_EQ(y.m_width, x.m_width);
      EXPECT_EQ(y.m_borders, x.m_borders);
      EXPECT_EQ(y.m_hAlign, x.m_hAlign);
      EXPECT_EQ(y.m_bkColor, x.m_bkColor);
      EXPECT_EQ(y.m_font.height, 120);
      EXPECT_EQ(y.m_record, x.m_record);
      EXPECT_EQ(y.m_pOwner, &back);
      // A loaded text counts as unchanged, since it equals its memo. The row end comes from no
      // record, and its flag stands at 1.
      EXPECT_EQ(y.m_textChanged, y.IsRowEnd() ? 1 : 0);
    }
  }
  // The result is not stored; it appears when the row is evaluated, here 2*3 as "6".
  back.m_rows[0].Evaluate();
  EXPECT_EQ(back.m_rows[0].m_cells[1].m_result, "6");

  // The '#' row moved to the top and the text cell removed: every key
  // follows the position, the removed cell's record goes.
  const long fixedRow = back.m_rows[1].m_record;
  // Both numbers are taken before the rows change, because afterwards the removed cell is gone
  // from memory and its record can be found by number alone.
  const long removed = back.m_rows[0].m_cells[0].m_record;
  std::swap(back.m_rows[0], back.m_rows[1]);
  // After the swap the row with the text cell has index 1, so this removes the text and leaves the
  // formula cell as that row's first.
  back.m_rows[1].RemoveCell(0);
  ASSERT_TRUE(HeadHandler().SaveBlank(back));
  // Five records become four. The picture moves from 001000 to 000000 and the formula cell from
  // 000001 to 001000.
  EXPECT_EQ(Keys("000001"), (std::vector<std::string>{"000", "000000", "001", "001000"}));
  ASSERT_NO_FATAL_FAILURE(OnItem("000001", "000   "));
  // The '#' row still has its old record; the save gave it a new key instead of writing a new
  // record.
  EXPECT_EQ(Items().GetRecNo(), fixedRow);
  ASSERT_NO_FATAL_FAILURE(OnItem("000001", "000000"));
  EXPECT_EQ(field("TYPE"), "4");
  ASSERT_NO_FATAL_FAILURE(OnItem("000001", "001000"));
  EXPECT_EQ(field("FORMULA"), "2*3");
  Items().GoTo(removed);
  EXPECT_TRUE(Items().IsDeleted());
  // The swept records stay in the index as deleted ones; loading passes them.
  CBlankWnd again;
  ASSERT_NO_FATAL_FAILURE(Load(again, "000001"));
  // Two rows of two cells each: one stored cell and the row end that loading adds.
  ASSERT_EQ(again.m_rows.size(), 2u);
  EXPECT_EQ(again.m_rows[0].m_function, '#');
  ASSERT_EQ(again.m_rows[0].m_cells.size(), 2u);
  EXPECT_EQ(again.m_rows[0].m_cells[0].m_kind, kCellPicture);
  ASSERT_EQ(again.m_rows[1].m_cells.size(), 2u);
  EXPECT_EQ(again.m_rows[1].m_cells[0].m_formula, "2*3");
}

// A negative height is in pixels at 96 to the inch and is turned into tenths of a point, 720 to
// the inch: 13 * 720 / 96 = 97.5, rounded to 98. A positive height, such as C's 90, is taken as it
// stands.
TEST_F(BlankStorageTest, FontsReadWithTheirScale) {
  ASSERT_NO_FATAL_FAILURE(Bases(
      {{"A", "-13;0;0;0;400;0;0;0;204;0;0;0;34;Arial"},
       {"B", kArial16, "0"},
       {"C", "90;0;0;0;400;0;0;0;204;0;0;0;34;Arial", "96"},
       {"D", "12;x"}},
      {Item("A", "000"), Item("A", "000000", "0", ""),
       Item("A", "000001", "0", "-26;0;0;0;700;0;0;0;204;0;0;0;34;Courier")}));
  struct Case {
    const char* code;
    int height;
    const char* face;
  } cases[] = {{"A", 98, "Arial"}, {"B", 120, "Arial"}, {"C", 90, "Arial"}, {"D", 0, "System"}};
  // D's font text breaks off after the height. Its 12 is not used: the whole font falls back to
  // height 0 and the face System.
  for (const Case& c : cases) {
    CBlankWnd w;
    ASSERT_NO_FATAL_FAILURE(Load(w, c.code));
    EXPECT_EQ(w.m_font.height, c.height) << c.code;
    EXPECT_STREQ(w.m_font.faceName, c.face) << c.code;
  }
  CBlankWnd w;
  ASSERT_NO_FATAL_FAILURE(Load(w, "A"));
  ASSERT_EQ(w.m_rows.size(), 1u);
  // Two stored cells and the row end.
  ASSERT_EQ(w.m_rows[0].m_cells.size(), 3u);
  // An empty FONT is the form's default font; the cell's own one converts.
  EXPECT_EQ(w.m_rows[0].m_cells[0].m_font.height, 98);
  EXPECT_STREQ(w.m_rows[0].m_cells[0].m_font.faceName, "Arial");
  // 26 * 720 / 96 is exactly 195, so the cell's own font goes through the same conversion as the
  // form's.
  EXPECT_EQ(w.m_rows[0].m_cells[1].m_font.height, 195);
  EXPECT_STREQ(w.m_rows[0].m_cells[1].m_font.faceName, "Courier");
}

// Values that other programs may have left in base 16 are brought into range while loading, so the
// rest of the code can rely on positive sizes that fit 16 bits and on known kinds.
TEST_F(BlankStorageTest, StoredSizesAndKindsOutsideTheModelAreMadeSafe) {
  std::vector<std::string> zeroRow = Item("F", "000");
  // Item returns the fields in the order of the base's columns, and index 10 is the size: a row's
  // height or a cell's width.
  zeroRow[10] = "0";
  std::vector<std::string> oddCell = Item("F", "000000", "7");
  oddCell[10] = "-5";
  std::vector<std::string> wideCell = Item("F", "000001", "0");
  wideCell[10] = "99999";
  ASSERT_NO_FATAL_FAILURE(Bases({{"F"}}, {zeroRow, oddCell, wideCell}));
  CBlankWnd w;
  ASSERT_NO_FATAL_FAILURE(Load(w, "F"));
  ASSERT_EQ(w.m_rows.size(), 1u);
  const CBlankRow& r = w.m_rows[0];
  EXPECT_EQ(r.m_height, 20);
  ASSERT_EQ(r.m_cells.size(), 3u);
  // Kind 7 is unknown and becomes plain text.
  EXPECT_EQ(r.m_cells[0].m_kind, kCellText);
  // Zero and negative sizes are raised to 20, the least the model takes, as with the row height
  // above.
  EXPECT_EQ(r.m_cells[0].m_width, 20);
  // The largest signed 16-bit number. Stored without the limit, 99999 would wrap round to -31073.
  EXPECT_EQ(r.m_cells[1].m_width, 32767);
  EXPECT_EQ(r.m_cells[2].m_kind, kCellRowEnd);
}

// Code 1 is the beginning of code 10, so a search that compared just the given characters would
// mix the two forms. Saving, copying and deleting form 1 must each leave the rows of form 10
// alone.
TEST_F(BlankStorageTest, AFormsRecordsAreThoseOfItsWholeCode) {
  ASSERT_NO_FATAL_FAILURE(Bases({{"1"}, {"10"}}));
  for (const char* code : {"10", "1"}) {
    CBlankWnd w;
    ASSERT_NO_FATAL_FAILURE(Load(w, code));
    GiveRows(w, {{"a", "b"}, {"c"}});
    ASSERT_TRUE(HeadHandler().SaveBlank(w));
  }
  const std::vector<std::string> ten = AllItems();
  // AllItems gives each record as code/key. The slash in the prefix ends the code, so a copy
  // numbered 100, say, would not be taken for 10.
  const auto tenKept = [&]() {
    std::vector<std::string> now;
    for (const std::string& s : AllItems())
      if (s.rfind("10/", 0) == 0) now.push_back(s);
    std::vector<std::string> before;
    for (const std::string& s : ten)
      if (s.rfind("10/", 0) == 0) before.push_back(s);
    // Form 10 has two rows with three cells, five records. Without the count, two empty lists
    // would also pass as equal.
    return now == before && now.size() == 5u;
  };
  EXPECT_EQ(Keys("1"), (std::vector<std::string>{"000", "000000", "000001", "001", "001000"}));

  CBlankWnd one;
  ASSERT_NO_FATAL_FAILURE(Load(one, "1"));
  ASSERT_EQ(one.m_rows.size(), 2u);
  // Removing a cell makes the save sweep, the step that could reach into the other form.
  one.m_rows[0].RemoveCell(0);
  ASSERT_TRUE(HeadHandler().SaveBlank(one));
  EXPECT_TRUE(tenKept());
  EXPECT_EQ(Keys("1").size(), 4u);

  ASSERT_NO_FATAL_FAILURE(OnHeader("1"));
  // The first argument asks for a copy of the current header. The copy gets a free code of its
  // own, and the rows follow it.
  ASSERT_TRUE(Heads().Append(true, true, nullptr, nullptr));
  const std::string copy(plat::TrimRight(Heads().GetFieldRaw(0)));
  EXPECT_NE(copy, "1");
  EXPECT_NE(copy, "10");
  EXPECT_EQ(Keys(copy).size(), 4u);
  EXPECT_TRUE(tenKept());

  ASSERT_NO_FATAL_FAILURE(OnHeader("1"));
  ASSERT_TRUE(Heads().Delete());
  EXPECT_TRUE(Keys("1").empty());
  EXPECT_TRUE(tenKept());
  // The copy owns separate records, so deleting its source does not take them.
  EXPECT_EQ(Keys(copy).size(), 4u);
}

TEST_F(BlankStorageTest, ABlankCodeAndARefusedAppendTouchNoRows) {
  CBlankWnd w;
  ASSERT_NO_FATAL_FAILURE(SaveExample(w));
  // A header without a code.
  Heads().GoBottom();
  ASSERT_TRUE(Heads().Append(false, true, nullptr, nullptr));
  const long blank = Heads().GetRecNo();
  // Append has already given the header a number, so the code is blanked by hand. Its record
  // number is kept because the record can no longer be looked up by code.
  Heads().SetFieldText(0, "");
  ASSERT_TRUE(Heads().Commit());
  const std::vector<std::string> before = AllItems();
  Heads().GoTo(blank);
  // The header itself may be deleted, but its rows are not looked for: an empty code is the
  // beginning of every key, and a match on it would take the example's rows.
  ASSERT_TRUE(Heads().Delete());
  EXPECT_EQ(AllItems(), before);

  // Appends that base 15's check refuses, fresh and a copy.
  ASSERT_TRUE(EvalCompile(".F.", Heads().m_appendCheck));
  // The check above is constantly false. The refusal must come before any rows are copied, or they
  // would be left without a header.
  EXPECT_FALSE(Heads().Append(false, true, nullptr, nullptr));
  EXPECT_EQ(AllItems(), before);
  ASSERT_NO_FATAL_FAILURE(OnHeader("000001"));
  EXPECT_FALSE(Heads().Append(true, true, nullptr, nullptr));
  // A refused copy leaves the table on the record it had added, already marked as deleted.
  EXPECT_TRUE(Heads().IsDeleted());
  EXPECT_EQ(AllItems(), before);
  EXPECT_EQ(Keys("000001"), kExampleKeys);
  Heads().m_appendCheck.RemoveAll();
}

TEST_F(BlankStorageTest, ARenameCarriesTheRowsUnlessTheCodeIsTaken) {
  CBlankWnd w;
  ASSERT_NO_FATAL_FAILURE(SaveExample(w));
  // A second form with a row of its own.
  Heads().GoBottom();
  // The new header takes the number after 000001. LoadBlank then reads whatever header is current,
  // so it must follow the append directly.
  ASSERT_TRUE(Heads().Append(false, true, nullptr, nullptr));
  CBlankWnd second;
  ASSERT_TRUE(HeadHandler().LoadBlank(second));
  EXPECT_EQ(second.m_code, "000002");
  GiveRows(second, {{"x"}});
  ASSERT_TRUE(HeadHandler().SaveBlank(second));

  // The window finds its header by record number, not by code, so a changed code is a rename and
  // not a new form.
  w.m_code = "*00001";
  ASSERT_TRUE(HeadHandler().SaveBlank(w));
  EXPECT_EQ(Keys("*00001"), kExampleKeys);
  // The five records were moved, not copied: none are left under the old code.
  EXPECT_TRUE(Keys("000001").empty());
  ASSERT_NO_FATAL_FAILURE(OnHeader("*00001"));
  EXPECT_EQ(Heads().GetRecNo(), w.m_headerRecord);

  w.m_code = "000002";
  // The save is refused before anything is written, so both forms keep their rows. Had it gone on,
  // two forms would share one set of keys.
  EXPECT_FALSE(HeadHandler().SaveBlank(w));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "Бланк с кодом 000002 уже есть: бланк не записан"_w);
  EXPECT_EQ(Keys("*00001"), kExampleKeys);
  EXPECT_EQ(Keys("000002"), (std::vector<std::string>{"000", "000000"}));
  ASSERT_NO_FATAL_FAILURE(OnHeader("*00001"));
}

TEST_F(BlankStorageTest, NewHeadersAreNumberedAndCopyTheirSource) {
  CBlankWnd w;
  ASSERT_NO_FATAL_FAILURE(SaveExample(w));
  CDbTable& h = Heads();
  const auto num = [&h](const char* name) { return h.GetFieldInt(h.FieldIndex(name)); };

  // Standing on header 00 shows that the new number does not depend on the current record: it is
  // one past the highest, 000001.
  h.GoTop();
  ASSERT_TRUE(h.Append(false, true, nullptr, nullptr));
  EXPECT_EQ(h.GetFieldString(0), "000002");
  EXPECT_EQ(num("F_INC"), 1);
  EXPECT_EQ(num("WIDTH"), 21000);
  EXPECT_EQ(num("HEIGHT"), 29700);
  for (const char* m : {"LEFT", "TOP", "RIGHT", "BOTTOM"}) EXPECT_EQ(num(m), 1000) << m;
  EXPECT_TRUE(Keys("000002").empty());

  ASSERT_NO_FATAL_FAILURE(OnHeader("000001"));
  // The source is 000001 but the copy gets 000003, as 000002 is now taken. All five row records
  // are copied under the new code.
  ASSERT_TRUE(h.Append(true, true, nullptr, nullptr));
  EXPECT_EQ(h.GetFieldString(0), "000003");
  EXPECT_EQ(Keys("000003"), kExampleKeys);

  CValue values;
  // The third way to copy: a value list whose first item is the source's code. The new header does
  // not keep that code; it is numbered 000004 and receives the source's rows.
  values.MakeArray(1);
  *values.ArrayItem(0) = CValue("000001");
  ASSERT_TRUE(h.Append(false, true, nullptr, &values));
  EXPECT_EQ(h.GetFieldString(0), "000004");
  EXPECT_EQ(Keys("000004"), kExampleKeys);
  // Exactly one header a code.
  int headers = 0;
  for (h.GoTop(); !h.IsEof(); h.Skip())
    if (!h.IsDeleted()) ++headers;
  // 00 and 000001 from the start, and three appended.
  EXPECT_EQ(headers, 5);
  EXPECT_EQ(Keys("000001"), kExampleKeys);
  EXPECT_TRUE(ui_->messages.empty());
}

// A header may name another form as its block. Loading then fills the block's rows, margins and
// frame beside the form's own, provided that the block has rows.
TEST_F(BlankStorageTest, TheBlockFormLoadsOnlyWithRows) {
  Head withBlock{"000001"};
  withBlock.blk = "000002";
  Head noRows{"000003"};
  noRows.blk = "000009";
  Head block{"000002"};
  block.margin = "500";
  block.brd = "2";
  ASSERT_NO_FATAL_FAILURE(
      Bases({withBlock, block, noRows}, {Item("000002", "000"), Item("000002", "000000", "0")}));

  CBlankWnd none;
  // Form 000009 does not exist. This does not fail the load; the form just has no block.
  ASSERT_NO_FATAL_FAILURE(Load(none, "000003"));
  EXPECT_FALSE(none.m_blockForm);
  EXPECT_TRUE(none.m_blockRows.empty());

  ASSERT_NO_FATAL_FAILURE(OnHeader("000001"));
  const long header = Heads().GetRecNo();
  // Loading the block moves through the same header base. Order 0 and the record number are
  // checked at the end to see that both are put back.
  Heads().SetOrder(0);
  CBlankWnd w;
  ASSERT_TRUE(HeadHandler().LoadBlank(w));
  EXPECT_TRUE(w.m_blockForm);
  ASSERT_EQ(w.m_blockRows.size(), 1u);
  // The block's one stored cell and its row end.
  EXPECT_EQ(w.m_blockRows[0].m_cells.size(), 2u);
  EXPECT_EQ(w.m_blockMargins, (CBlankMargins{500, 500, 500, 500}));
  EXPECT_EQ(w.m_blockFrame, 2);
  EXPECT_TRUE(w.m_rows.empty());
  EXPECT_EQ(Heads().GetOrder(), 0);
  EXPECT_EQ(Heads().GetRecNo(), header);
}

TEST_F(BlankStorageTest, ASaveWithoutTheRowsBaseWritesNothing) {
  CBlankWnd w;
  ASSERT_NO_FATAL_FAILURE(SaveExample(w));
  ASSERT_NO_FATAL_FAILURE(OnHeader("000001"));
  // Set back to 0 so that a header write would show, as a save turns it to 1. FML, still empty
  // below, is the second witness.
  Heads().SetFieldInt(Heads().FieldIndex("BSYS"), 0);
  ASSERT_TRUE(Heads().Commit());
  Items().Close();
  w.m_entryCode = "changed";
  EXPECT_FALSE(HeadHandler().SaveBlank(w));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "Бланк 000001 не записан"_w);
  // The header is looked up anew so that the fields come from the stored record.
  ASSERT_NO_FATAL_FAILURE(OnHeader("000001"));
  EXPECT_EQ(Heads().GetFieldInt(Heads().FieldIndex("BSYS")), 0);
  EXPECT_EQ(Heads().GetFieldString(Heads().FieldIndex("FML")), "");

  // Nor does a row that cannot be read load the form.
  EXPECT_FALSE(HeadHandler().LoadBlank(w));
}

TEST_F(BlankStorageTest, ALockedHeaderRefusesTheSave) {
  CBlankWnd w;
  ASSERT_NO_FATAL_FAILURE(SaveExample(w));
  const std::vector<std::string> before = AllItems();
  // The removed cell would change the keys and leave a record to sweep, so any write to base 16
  // would show in the comparison below.
  w.m_rows[0].RemoveCell(0);
  ASSERT_NO_FATAL_FAILURE(WhileLockedElsewhere("BLANKS", w.m_headerRecord, [&] {
    // The answer is queued before the save, since the save asks its question while it runs.
    ui_->messageAnswers.push_back(plat::MsgResult::No);  // no retry
    EXPECT_FALSE(HeadHandler().SaveBlank(w));
  }));
  ASSERT_EQ(ui_->messages.size(), 2u);  // the lock question, then ours
  EXPECT_EQ(ui_->messages[1].text, "Бланк 000001 не записан"_w);
  EXPECT_EQ(AllItems(), before);
}

TEST_F(BlankStorageTest, ARecordTheSweepCannotDeleteIsReportedAndSweptNextTime) {
  CBlankWnd w;
  ASSERT_NO_FATAL_FAILURE(SaveExample(w));
  // A stale record of an earlier save, which another station holds locked.
  Items().GoBottom();
  ASSERT_TRUE(Items().Append(false, true, nullptr, nullptr));
  const long stale = Items().GetRecNo();
  Items().SetFieldText(0, "000001");
  // Row 5 does not exist in the example, so no cell of the form takes this record over, and it is
  // left to the sweep.
  Items().SetFieldText(1, "005000");
  ASSERT_TRUE(Items().Commit());
  ASSERT_NO_FATAL_FAILURE(WhileLockedElsewhere("BLROWS", stale, [&] {
    ui_->messageAnswers.push_back(plat::MsgResult::No);
    // The form's own records are written, yet the save reports failure because one old record
    // remains. The message gives the number left.
    EXPECT_FALSE(HeadHandler().SaveBlank(w));
  }));
  ASSERT_FALSE(ui_->messages.empty());
  EXPECT_EQ(ui_->messages.back().text,
            "Бланк 000001: 1 прежних записей не удалены, запишите бланк еще раз"_w);
  ui_->ClearRecords();
  // The lock is gone by now, so a plain second save finishes the sweep; the record is then checked
  // by number.
  ASSERT_TRUE(HeadHandler().SaveBlank(w));
  EXPECT_EQ(Keys("000001"), kExampleKeys);
  Items().GoTo(stale);
  EXPECT_TRUE(Items().IsDeleted());
}

TEST_F(BlankStorageTest, DeletingAHeaderDeletesItsRowsUnlessAnotherHeaderNamesThem) {
  CBlankWnd w;
  ASSERT_NO_FATAL_FAILURE(SaveExample(w));
  // Base 16 closed: the delete is refused.
  Items().Close();
  ASSERT_NO_FATAL_FAILURE(OnHeader("000001"));
  // The rows cannot be deleted while base 16 is closed, so the header stays too; otherwise they
  // would be left without an owner.
  EXPECT_FALSE(Heads().Delete());
  EXPECT_FALSE(Heads().IsDeleted());
  ASSERT_NO_FATAL_FAILURE(OpenItems());
  EXPECT_EQ(Keys("000001"), kExampleKeys);

  // A second header with the same code: its rows stay.
  Heads().GoBottom();
  ASSERT_TRUE(Heads().Append(false, true, nullptr, nullptr));
  const long twin = Heads().GetRecNo();
  // The new header is given the example's code by hand, which makes two headers name the same
  // rows.
  Heads().SetFieldText(0, "000001");
  ASSERT_TRUE(Heads().Commit());
  Heads().SetOrder(0);
  // Reached by record number in order 0, because the code no longer tells the two apart. The
  // delete has to search for the other header and still come back to this record and order.
  Heads().GoTo(twin);
  ASSERT_TRUE(Heads().Delete());
  EXPECT_EQ(Heads().GetRecNo(), twin);
  EXPECT_TRUE(Heads().IsDeleted());
  EXPECT_EQ(Heads().GetOrder(), 0);
  EXPECT_EQ(Keys("000001"), kExampleKeys);

  // The last header of the code takes its rows with it.
  Heads().GoTo(w.m_headerRecord);
  // No other live header names the code now, so the rows go too.
  ASSERT_TRUE(Heads().Delete());
  EXPECT_TRUE(Keys("000001").empty());
}

TEST_F(BlankStorageTest, ATextTheMemoCannotHoldFailsTheSaveAndKeepsTheStoredText) {
  CBlankWnd w;
  ASSERT_NO_FATAL_FAILURE(SaveExample(w));
  const std::vector<std::string> before = AllItems();
  // The literal is split because a hex escape takes as many hex digits as follow: written
  // together, the b would become part of it. The character 0x1A marks the end of a memo's text.
  w.m_rows[0].m_cells[0].m_text = "a\x1A" "b";
  // The text is assigned directly, so the flag that makes the save write the memo has to be set by
  // hand.
  w.m_rows[0].m_cells[0].m_textChanged = 1;
  EXPECT_FALSE(HeadHandler().SaveBlank(w));
  ASSERT_EQ(ui_->messages.size(), 2u);  // the layer's, then ours
  EXPECT_EQ(ui_->messages[1].text, "Бланк 000001 не записан"_w);
  EXPECT_EQ(AllItems(), before);
  ASSERT_NO_FATAL_FAILURE(OnItem("000001", "000000"));
  std::string text;
  Items().ReadMemo(Items().FieldIndex("TEXT"), &text);
  // The key list above does not show texts, so the memo is read itself.
  EXPECT_EQ(text, "Итого:"_w);
  // The flag stays set after the failure, so the change still counts as unsaved.
  EXPECT_EQ(w.m_rows[0].m_cells[0].m_textChanged, 1);
}
