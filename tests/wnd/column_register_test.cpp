// The columns register, the code lists and the field-format bases.
#include "tests/wnd/wnd_fixture.h"

using namespace wndtest;

namespace {

// Window 5 has base 3, the code base, as its own. The columns under test are records of the
// register in base 7, which each test fills for itself.
class ColumnRegisterTest : public WndTest {
 protected:
  void SetUp() override {
    WndTest::SetUp();
    Windows({{{"W_ID", "05"}, {"W_BASES", "3"}}});
    // The two KIND records are stored in reverse order, so a list in the right order must have
    // been put there by C_NPP. KINDS begins with the same letters and catches a search that stops
    // at a partial key.
    Codes({{{"C_ID", "KIND"}, {"C_NPP", "002"}, {"C_ITEM", "Second"}, {"C_CMP", "B"}},
           {{"C_ID", "KIND"}, {"C_NPP", "001"}, {"C_ITEM", "First"}, {"C_CMP", "A"}},
           {{"C_ID", "KINDS"}, {"C_NPP", "001"}, {"C_ITEM", "Other"}, {"C_CMP", "Z"}}});
  }
  // Goes to the record by its number, counted from 1, and leaves the register standing there.
  std::string Field(int rec, const std::string& name) {
    CDbTable* t = GetTable(7);
    t->GoTo(rec);
    return t->GetFieldStringByName(name);
  }
};

}  // namespace

// Each record tries one group of rules: defaults by type, names with and without an alias,
// out-of-range sizes, and flags that count only for some types. The whole window layout is read,
// so the columns also get their bases.
TEST_F(ColumnRegisterTest, ColumnsReadTheirRecordsByType) {
  Columns({
      {{"T_ID", "05"}, {"T_NPP", "001"}, {"CM_TYPE", "X"}, {"CM_LEN", "0"}, {"CM_FIX", "F"}, {"CM_LEFT", "F"}},
      {{"T_ID", "05"}, {"T_NPP", "002"}, {"CM_TYPE", "L"}, {"CM_NAME", "C_ID"}, {"CM_FORMAT", "-1"},
       {"CM_SETONLY", "F"}, {"CM_MULTI", "T"}},
      {{"T_ID", "05"}, {"T_NPP", "003"}, {"CM_TYPE", "N"}, {"CM_NAME", "C_NPP"}, {"CM_LEN", "10"},
       {"CM_DEC", "2"}, {"CM_FORMAT", "-1"}, {"CM_FOOT", "X"}, {"CM_SEP", ","}, {"CM_TRIM", "T"},
       {"CM_PIC", "$$"}},
      {{"T_ID", "05"}, {"T_NPP", "004"}, {"CM_TYPE", "C"}, {"CM_NAME", "NOPE->C_ITEM"}, {"CM_FORMAT", "7"},
       {"CM_FOOT", "X"}, {"CM_NEDIT", "T"}, {"CM_WIDTH", "120"}, {"T_INC", "T"}},
      {{"T_ID", "05"}, {"T_NPP", "005"}, {"CM_TYPE", "C"}, {"CM_NAME", "codes->C_ITEM"}, {"CM_FORMAT", "2"},
       {"CM_COMBO", "KIND"}, {"CM_SEARCH", "'s'"}, {"CM_NDISP", "3"}, {"CM_NSET", "4"}, {"CM_BRD", "6"}},
      {{"T_ID", "05"}, {"T_NPP", "006"}, {"CM_TYPE", "N"}, {"CM_NAME", "2"}, {"CM_LEN", "-5"},
       {"CM_DEC", "4"}, {"CM_FORMAT", "1"}, {"CM_TRIM", "T"}},
      {{"T_ID", "05"}, {"T_NPP", "007"}, {"CM_TYPE", "N"}, {"CM_LEN", "300"}, {"CM_DEC", "400"}},
      {{"T_ID", "05"}, {"T_NPP", "008"}, {"CM_TYPE", "N"}, {"CM_LEN", "3"}, {"CM_DEC", "5"}},
  });
  CTblWnd w(5);
  ASSERT_TRUE(WndReg().ReadWindowLayout(&w));
  ASSERT_EQ(w.m_columns.size(), 8u);
  struct Expect {
    std::uint8_t kind;
    int length, decimals, align;
    bool fixed, leading, setOnly, multi, summed;
    char separator;
    bool trim;
  };
  // Format -1 takes the alignment of the type, centre for L and right for N, and the unknown 7
  // falls back to left. A marker of length 0 gets 2. A negative length becomes 0, 300 is cut to
  // 255, and decimals stay below the length: 400 becomes 254 in the 255 wide column, and 5 becomes
  // 2 in length 3.
  const Expect e[] = {
      {kSourceEmpty, 2, 0, plat::kDrawLeft, true, true, false, false, false, '.', false},
      {kSourceField, 0, 0, plat::kDrawCenter, false, false, true, false, false, '.', false},
      {kSourceField, 10, 2, plat::kDrawRight, false, false, false, false, true, ',', true},
      {kSourceField, 0, 0, plat::kDrawLeft, false, false, false, false, false, '.', false},
      {kSourceField, 0, 0, plat::kDrawCenter, false, false, false, false, false, '.', false},
      {kSourceElement, 0, 0, plat::kDrawRight, false, false, false, false, false, '.', false},
      {kSourceBlocks, 255, 254, plat::kDrawLeft, false, false, false, false, false, '.', false},
      {kSourceBlocks, 3, 2, plat::kDrawLeft, false, false, false, false, false, '.', false},
  };
  for (std::size_t i = 0; i < w.m_columns.size(); ++i) {
    const CColumn& c = w.m_columns[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(c.m_ordinal, i);
    // Record numbers of the register count from 1, ordinals from 0.
    EXPECT_EQ(c.m_regRecord, static_cast<int>(i) + 1);
    EXPECT_EQ(c.m_sourceKind, e[i].kind);
    EXPECT_EQ(c.m_length, e[i].length);
    EXPECT_EQ(c.m_decimals, e[i].decimals);
    EXPECT_EQ(c.m_align, e[i].align);
    EXPECT_EQ(c.m_fixed, e[i].fixed);
    EXPECT_EQ(c.m_leading, e[i].leading);
    EXPECT_EQ(c.m_setOnly, e[i].setOnly);
    EXPECT_EQ(c.m_multiLine, e[i].multi);
    EXPECT_EQ(c.m_summed, e[i].summed);
    EXPECT_EQ(c.m_separator, e[i].separator);
    EXPECT_EQ(c.m_trimZeros, e[i].trim);
  }
  // In a number column the "X" is taken as the request for a sum, so it must not remain as footer
  // text.
  EXPECT_TRUE(w.m_columns[2].m_footer.empty());
  EXPECT_EQ(w.m_columns[2].m_money, 2);
  // A footer "X" sums only an N column.
  EXPECT_EQ(w.m_columns[3].m_footer, "X");
  EXPECT_FALSE(w.m_columns[3].m_editable);
  EXPECT_EQ(w.m_columns[3].m_width, 120);
  // An alias that names no base leaves the column without one.
  EXPECT_EQ(w.m_columns[3].m_pTable, nullptr);
  // The alias finds its base whatever the case of its letters. A name without an alias, as in
  // column 1, uses the window's own base and is marked so.
  EXPECT_EQ(w.m_columns[4].m_pTable, GetTable(3));
  EXPECT_FALSE(w.m_columns[4].m_noAlias);
  EXPECT_TRUE(w.m_columns[1].m_noAlias);
  EXPECT_EQ(w.m_columns[1].m_pTable, GetTable(3));
  // Codes and texts are parallel lists, so the same index belongs to the same code. Both follow
  // C_NPP, and "Z" of the longer key KINDS stays out.
  EXPECT_EQ(w.m_columns[4].m_codes, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(w.m_columns[4].m_codeTexts, (std::vector<std::string>{"First", "Second"}));
  EXPECT_TRUE(w.m_columns[4].m_hasCodeList);
  EXPECT_TRUE(w.m_columns[4].m_pSearchCode && w.m_columns[4].m_pSearchCode->HasCode());
  EXPECT_EQ(w.m_columns[4].m_dispNumber, 3);
  EXPECT_EQ(w.m_columns[4].m_setNumber, 4);
  EXPECT_EQ(w.m_columns[4].m_bandWidth, 6);
  // A name that is a number means an element of the row. It counts from 1 in the register and from
  // 0 in the column, so "2" gives 1.
  EXPECT_EQ(w.m_columns[5].m_sourceIndex, 1);
}

// A condition that does not compile or cannot be evaluated counts as false, so of the four columns
// of window 5 only D remains, with ordinal 0 since the omitted ones take no number. E belongs to
// another window.
TEST_F(ColumnRegisterTest, ColumnsWhoseConditionDoesNotHoldOrFailsAreLeftOut) {
  Columns({{{"T_ID", "05"}, {"T_NPP", "001"}, {"CM_NAME", "A"}, {"W_INC", "1 +"}},
           {{"T_ID", "05"}, {"T_NPP", "002"}, {"CM_NAME", "B"}, {"W_INC", "NoSuchVariable"}},
           {{"T_ID", "05"}, {"T_NPP", "003"}, {"CM_NAME", "C"}, {"W_INC", ".F."}},
           {{"T_ID", "05"}, {"T_NPP", "004"}, {"CM_NAME", "D"}, {"W_INC", ".T."}},
           {{"T_ID", "06"}, {"T_NPP", "001"}, {"CM_NAME", "E"}}});
  CTblWnd w(5), none(8);
  ASSERT_TRUE(ColReg().ReadColumns(&w));
  ASSERT_EQ(w.m_columns.size(), 1u);
  EXPECT_EQ(w.m_columns[0].m_name, "D");
  EXPECT_EQ(w.m_columns[0].m_ordinal, 0);
  // A column left from before must disappear when the register has no record for the window,
  // although the read returns false.
  none.m_columns.emplace_back();
  EXPECT_FALSE(ColReg().ReadColumns(&none));
  EXPECT_TRUE(none.m_columns.empty());
  // A closed register leaves the columns alone.
  GetTable(7)->Close();
  // False here has another effect than above: the register is found closed before the old columns
  // are dropped, so the window keeps what it had.
  EXPECT_FALSE(ColReg().ReadColumns(&w));
  EXPECT_EQ(w.m_columns.size(), 1u);
}

// The key has to match in full: "KINDS" does not bring in the codes of KIND, and "KIN" finds
// neither list. A failed read also leaves the column without the list it had before.
TEST_F(ColumnRegisterTest, CodeListsComeByTheirWholeKeyInListOrder) {
  Columns({});
  CColumn c;
  EXPECT_TRUE(ColReg().ReadCodeList(&c, "KINDS"));
  EXPECT_EQ(c.m_codes, (std::vector<std::string>{"Z"}));
  EXPECT_FALSE(ColReg().ReadCodeList(&c, "KIN"));
  EXPECT_FALSE(c.m_hasCodeList);
  GetTable(3)->Close();
  EXPECT_FALSE(ColReg().ReadCodeList(&c, "KIND"));
  EXPECT_TRUE(c.m_codes.empty());
}

// Reads four columns and writes them back untouched, so each difference in the register comes from
// the writing rules and not from an edit.
TEST_F(ColumnRegisterTest, AChangedColumnIsWrittenBackAsItHoldsIt) {
  Columns({{{"T_ID", "05"}, {"T_NPP", "001"}, {"CM_TYPE", "N"}, {"CM_NAME", "A"}, {"CM_LEN", "8"},
            {"CM_DEC", "2"}, {"CM_SEP", ","}, {"CM_FORMAT", "1"}, {"CM_FOOT", "X"}, {"CM_TRIM", "T"}},
           {{"T_ID", "05"}, {"T_NPP", "002"}, {"CM_TYPE", "N"}, {"CM_NAME", "B"}, {"CM_LEN", "8"},
            {"CM_SEP", "."}, {"CM_FORMAT", "2"}, {"CM_FOOT", "total"}},
           {{"T_ID", "05"}, {"T_NPP", "003"}, {"CM_TYPE", "U"}, {"CM_NAME", "C"}, {"CM_TRIM", "T"},
            {"CM_FORMAT", "0"}, {"CM_FOOT", "kept"}, {"CM_SEP", ","}},
           {{"T_ID", "05"}, {"T_NPP", "004"}, {"CM_TYPE", "L"}, {"CM_NAME", "D"}, {"CM_MULTI", "T"},
            {"CM_TRIM", "T"}}});
  CTblWnd w(5);
  ASSERT_TRUE(WndReg().ReadWindowLayout(&w));
  ASSERT_EQ(w.m_columns.size(), 4u);
  for (CColumn& c : w.m_columns) {
    // WriteToRegister skips a column that is not marked, so the mark is set by hand.
    c.m_changed = true;
    EXPECT_TRUE(c.WriteToRegister()) << c.m_name;
  }
  // The records are committed before they are read back, as reading them moves the register to
  // other records.
  GetTable(7)->Commit();
  struct Expect {
    const char* format;
    const char* sep;
    const char* foot;
    const char* trim;
    const char* multi;
  };
  // A separator is written only when it is not the plain point, and the footer of a number only as
  // the "X" of a sum, so "total" is lost in the second record while the U column keeps its text.
  // The trim flag given to the logical column is written back as F.
  const Expect e[] = {
      {"1", ",", "X", "T", "F"},
      {"2", "", "", "F", "F"},
      {"0", ",", "kept", "T", "F"},
      {"0", "", "", "F", "T"},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Field(i + 1, "CM_FORMAT"), e[i].format);
    EXPECT_EQ(Field(i + 1, "CM_SEP"), e[i].sep);
    EXPECT_EQ(Field(i + 1, "CM_FOOT"), e[i].foot);
    EXPECT_EQ(Field(i + 1, "CM_TRIM"), e[i].trim);
    EXPECT_EQ(Field(i + 1, "CM_MULTI"), e[i].multi);
  }
  // An unchanged column is not written.
  w.m_columns[0].m_changed = false;
  EXPECT_FALSE(w.m_columns[0].WriteToRegister());
}

// Bases 2 and 32 must give the same answers through the same handler, so every case runs on both.
TEST_F(ColumnRegisterTest, FieldFormatsComeFromTheCurrentRecordOfEitherBase) {
  for (int n : {2, 32}) {
    // The first width is computed from an expression, 3 * 4 = 12, and wins over the length 8. The
    // second expression fails, so the length 300 is used and cut to 255, with decimals -1 raised
    // to 0. The third has no type and becomes C, and its 7 decimals are cut to 2, one below the
    // width of 3.
    CDbTable* t = Base(n, "FMT" + std::to_string(n), FormatFields(),
                       {{{"F_BLEN", "3 * 4"}, {"F_TYPE", "N"}, {"F_LEN", "8"}, {"F_DEC", "2"}},
                        {{"F_BLEN", "1 +"}, {"F_TYPE", "D"}, {"F_LEN", "300"}, {"F_DEC", "-1"}},
                        {{"F_LEN", "3"}, {"F_DEC", "7"}}},
                       "F_LEN", nullptr);
    auto* fmt = new CFieldFmtHandler(t);
    t->m_pHandler = fmt;
    fmt->BindFields();
    struct Expect {
      char type;
      int width;
      int decimals;
    };
    const Expect e[] = {{'N', 12, 2}, {'D', 255, 0}, {'C', 3, 2}};
    for (int rec = 1; rec <= 3; ++rec) {
      SCOPED_TRACE(rec);
      t->GoTo(rec);
      // None of the starting values occurs in the expected results, so a result that was not
      // filled in fails the test.
      char type = 0;
      int width = -1;
      std::int16_t decimals = -1;
      fmt->GetFieldFormat(&type, &width, &decimals);
      EXPECT_EQ(type, e[rec - 1].type);
      EXPECT_EQ(width, e[rec - 1].width);
      EXPECT_EQ(decimals, e[rec - 1].decimals);
    }
    // Only what is asked for is computed.
    t->GoTo(1);
    std::int16_t decimals = -1;
    // A null pointer means that this part of the format is not wanted.
    fmt->GetFieldFormat(nullptr, nullptr, &decimals);
    EXPECT_EQ(decimals, 2);
  }
}
