// Reading a window's description from the windows register and writing its
// layout back.
#include "app/SystemApp.h"
#include "platform/Text.h"
#include "tests/wnd/wnd_fixture.h"

using namespace wndtest;

namespace {

class WindowRegisterTest : public WndTest {
 protected:
  // Reads by record number, counted from 1 in the order the test added the records. It moves the
  // table to that record, and leaves it there.
  std::string Field(int base, int rec, const std::string& name) {
    CDbTable* t = GetTable(base);
    t->GoTo(rec);
    return t->GetFieldStringByName(name);
  }
};

}  // namespace

// Record 1 matches the number but its W_INC is false; record 2 has no condition, which counts as
// one that holds, and record 3 is not reached. Window 13 has just a record whose condition is
// false, so it fares like window 14, which has none.
TEST_F(WindowRegisterTest, TheFirstRecordWhoseConditionHoldsDescribesTheWindow) {
  Windows({{{"W_ID", "12"}, {"W_INC", ".F."}, {"W_HEAD", "first"}},
           {{"W_ID", "12"}, {"W_HEAD", "second"}},
           {{"W_ID", "12"}, {"W_HEAD", "third"}},
           {{"W_ID", "13"}, {"W_INC", ".F."}, {"W_HEAD", "never"}}});
  CWndBase w12(12), w13(13), w14(14);
  ASSERT_TRUE(WndReg().ReadWindow(&w12));
  EXPECT_EQ(w12.m_heading, "second");
  EXPECT_EQ(w12.m_regRecord, 2);
  for (CWndBase* w : {&w13, &w14}) {
    // A failed read may not touch the object: the heading keeps its old text and m_regRecord stays
    // 0, which means there is no record to write back to.
    w->m_heading = "kept";
    EXPECT_FALSE(WndReg().ReadWindow(w));
    EXPECT_EQ(w->m_heading, "kept");
    EXPECT_EQ(w->m_regRecord, 0);
  }
}

TEST_F(WindowRegisterTest, AClosedRegisterReadsAndWritesNothing) {
  Windows({{{"W_ID", "05"}, {"W_HEAD", "five"}}})->Close();
  CWndBase w(5);
  // A record number is set by hand, so that the write is refused because the table is closed and
  // not because the window has no record.
  w.m_regRecord = 1;
  EXPECT_FALSE(WndReg().ReadWindow(&w));
  EXPECT_FALSE(WndReg().WriteWindow(&w));
  EXPECT_TRUE(w.m_heading.empty());
}

TEST_F(WindowRegisterTest, EveryFieldLandsInItsMember) {
  Windows({{{"W_ID", "05"},       {"W_HEAD", "Heading"},  {"W_TITLE", "T"},      {"W_PROMPT", "Prompt"},
            {"W_INWIND", "8"},    {"W_SAFETY", "T"},      {"W_BKCOLOR", "0"},    {"W_PANCOLOR", "255"},
            {"W_BKSLT", "65280"}, {"W_TXTSLT", "1"},      {"W_TOP", "20"},       {"W_LEFT", "10"},
            {"W_RIGHT", "300"},   {"W_BOTTOM", "400"},    {"W_FONT", "-12;0;0;0;400;0;0;0;204;0;0;0;0;Arial"},
            {"W_BKDEL", "0"},     {"W_TXTDEL", "2"},      {"W_BKFIX", "3"},      {"W_TXTFIX", "4"},
            {"W_VSCROLL", "T"},   {"W_ASIZE", "T"},       {"W_GRIDCLR", "0"},    {"W_MOVE", "T"},
            {"W_HELP", "T"},      {"W_CONTEXT", "21"},    {"W_BLK", "7"},        {"W_SAF", "0"},
            {"W_AWT", "T"},       {"W_SYS", "T"}}});
  CWndBase w(5);
  ASSERT_TRUE(WndReg().ReadWindow(&w));
  EXPECT_EQ(w.m_heading, "Heading");
  EXPECT_TRUE(w.m_captionBar);
  EXPECT_EQ(w.m_prompt, "Prompt");
  EXPECT_EQ(w.m_innerWindow, 8);
  EXPECT_TRUE(w.m_regReadOnly);
  EXPECT_TRUE(w.m_readOnly);
  // Zero in a colour field means a system colour, and which one depends on the field: window for
  // the background, button face for the grid, grey text for deleted rows. Other values are taken
  // as they are.
  EXPECT_EQ(w.m_bkColor, plat::SysColor(plat::kColorWindow));
  EXPECT_EQ(w.m_gridColor, plat::SysColor(plat::kColorBtnFace));
  EXPECT_EQ(w.m_bkDelColor, plat::SysColor(plat::kColorGrayText));
  EXPECT_EQ(w.m_textColor, 255u);
  EXPECT_EQ(w.m_bkSelColor, 65280u);
  EXPECT_EQ(w.m_txtSelColor, 1u);
  EXPECT_EQ(w.m_txtDelColor, 2u);
  EXPECT_EQ(w.m_bkFixColor, 3u);
  EXPECT_EQ(w.m_txtFixColor, 4u);
  // The rectangle is ordered left, top, right, bottom, while the record above names top first; 10
  // and 20 differ so that a swap would show.
  EXPECT_EQ(w.m_rect, (plat::Rect{10, 20, 300, 400}));
  EXPECT_EQ(w.m_fontText, "-12;0;0;0;400;0;0;0;204;0;0;0;0;Arial");
  EXPECT_STREQ(w.m_font.faceName, "Arial");
  EXPECT_TRUE(w.m_vScroll);
  EXPECT_TRUE(w.m_autosize);
  EXPECT_TRUE(w.m_movable);
  EXPECT_TRUE(w.m_helpTopic);
  EXPECT_EQ(w.m_windowMenu, 21);
  EXPECT_EQ(w.m_formsNumber, 7);
  // W_SAF is 0 here, and the window then uses its own number, 5, for its rights.
  EXPECT_EQ(w.m_rightsNumber, 5);
  EXPECT_TRUE(w.m_widthOnlyAutosize);
  EXPECT_TRUE(w.m_system);
}

// The parsed font falls back to "System", but the text as read is kept beside it. Writing uses
// that text, so saving a layout does not replace what the register held with the fallback.
TEST_F(WindowRegisterTest, AFontTextThatDoesNotParseIsKeptAndWrittenBackUnchanged) {
  Windows({{{"W_ID", "05"}, {"W_FONT", "12;bold"}}});
  CWndBase w(5);
  ASSERT_TRUE(WndReg().ReadWindow(&w));
  EXPECT_STREQ(w.m_font.faceName, "System");
  ASSERT_TRUE(WndReg().WriteWindow(&w));
  EXPECT_EQ(Field(6, 1, "W_FONT"), "12;bold");
}

TEST_F(WindowRegisterTest, TheTwelveBlocksCompileAndOneThatDoesNotKeepsItsFailedMark) {
  // The first block breaks off after its operator and costs one message; the eleven after it must
  // still compile.
  Windows({{{"W_ID", "05"}, {"W_INIT", "1 +"}, {"W_KEY", "'K'"}, {"W_BHEAD", "'H'"},
            {"W_BIN", ".T."}, {"W_BOUT", "1"}, {"W_BADD", "2"}, {"W_BAPOST", "3"},
            {"W_BPOST", "4"}, {"W_BDEL", "5"}, {"W_BDISP", "6"}, {"W_BRESET", "7"},
            {"W_BFIRST", "8"}}});
  CWndBase w(5);
  ASSERT_TRUE(WndReg().ReadWindow(&w));
  EXPECT_EQ(ui_->messages.size(), 1u);
  // A block that failed to compile differs from an empty one: it has no code to run but remembers
  // the failure.
  EXPECT_TRUE(w.m_initCode.HasFailed());
  EXPECT_FALSE(w.m_initCode.HasCode());
  for (CCodeArray* c : {&w.m_keyCode, &w.m_headCode, &w.m_inCode, &w.m_outCode, &w.m_addCode,
                        &w.m_afterAddCode, &w.m_postCode, &w.m_delCode, &w.m_dispCode,
                        &w.m_resetCode, &w.m_firstCode})
    EXPECT_TRUE(c->HasCode());
  // HasCode cannot tell whether two fields were swapped. Each block returns its own number, so 4
  // from m_postCode and 2 from m_addCode show that W_BPOST and W_BADD reached the right members.
  CValue v;
  ASSERT_TRUE(EvalCode(w.m_postCode, &v));
  EXPECT_EQ(v.GetInt(), 4);
  ASSERT_TRUE(EvalCode(w.m_addCode, &v));
  EXPECT_EQ(v.GetInt(), 2);
}

TEST_F(WindowRegisterTest, BasesParseIntoTheScopeAndMalformedEntriesAreSkipped) {
  struct Case {
    const char* text;
    std::vector<std::pair<int, int>> entries;  // base, order
  };
  // An entry is a base number with an optional order, which is 0 when left out. In the fourth row
  // "x" is no number, "3,y" and "5," have no usable order and one entry is empty, which leaves
  // 4,1. In the last row spaces do not matter, and the second entry for base 2 is dropped in
  // favour of the first.
  const Case cases[] = {
      {"", {}},
      {"12", {{12, 0}}},
      {"  12;7,2", {{12, 0}, {7, 2}}},
      {"x;3,y;;4,1;5,", {{4, 1}}},
      {"2; 3 , 1 ;2,4", {{2, 0}, {3, 1}}},
  };
  Windows({});
  for (const Case& c : cases) {
    CWndBase w(5);
    // Base 9 is set first to show that a new text replaces the old list. With an empty text
    // m_pTable must go back to null as well, not keep pointing at base 9.
    w.SetBases("9");
    w.SetBases(plat::TrimLeft(c.text));
    std::vector<std::pair<int, int>> got;
    for (const CTableUse& e : w.m_scope.m_entries)
      got.emplace_back(e.m_pTable ? e.m_pTable->GetTableNumber() : -1, e.m_order);
    EXPECT_EQ(got, c.entries) << c.text;
    EXPECT_EQ(w.m_pTable, c.entries.empty() ? nullptr : GetTable(c.entries[0].first)) << c.text;
  }
}

TEST_F(WindowRegisterTest, MenuStatesParseForTheItemsOfExistingPopups) {
  CSystemApp menus;
  menus.m_popups.resize(2);
  menus.m_popups[0].m_number = 3;
  menus.m_popups[0].m_itemIds = {33001, 33002, 33003};
  menus.m_popups[1].m_number = 4;
  menus.m_popups[1].m_itemIds = {33010};
  struct Case {
    const char* text;
    std::vector<std::pair<int, bool>> states;
  };
  // States go to the popup's items by position, so "T,F,t" gives 33001, 33002 and 33003 their
  // values in turn. A state allows when it contains a T in either case: "at" allows, while "x" and
  // "yes" forbid. A malformed group drops out without harming the groups after it.
  const Case cases[] = {
      {"", {}},
      {"3|T,F,t", {{33001, true}, {33002, false}, {33003, true}}},
      {"3|,  ,x", {{33003, false}}},             // empty states leave their items alone
      {"4|T,T,T", {{33010, true}}},              // cut to the popup's items
      {"9|T;3|T|F;x|T;4|T", {{33010, true}}},    // no such popup, two bars, not a number
      {"3|yes; 4 | at ", {{33001, false}, {33010, true}}},
  };
  Windows({});
  for (const Case& c : cases) {
    CWndBase w(5);
    // A first text leaves a state behind on purpose; each row must end without it unless its own
    // text sets one.
    w.SetMenuStates("3|T");
    w.SetMenuStates(c.text);
    std::vector<std::pair<int, bool>> got;
    for (const CMenuPos& p : w.m_menuStates) got.emplace_back(p.m_id, p.m_allow != 0);
    EXPECT_EQ(got, c.states) << c.text;
  }
}

// The register keeps tenths of a millimetre, the shown window pixels. An inch is 254 tenths, so at
// 96 dpi a length is multiplied by 254 and divided by 96: 48 becomes 127, 192 becomes 508 and 960
// becomes 2540.
TEST_F(WindowRegisterTest, TheLayoutIsWrittenInRgbAndInTenthsOfAMillimetre) {
  Windows({{{"W_ID", "05"}, {"W_BKCOLOR", "0"}, {"W_TOP", "20"}, {"W_LEFT", "10"}, {"W_RIGHT", "300"},
            {"W_BOTTOM", "400"}, {"W_TITLE", "T"}}});
  CWndBase w(5);
  ASSERT_TRUE(WndReg().ReadWindow(&w));
  // Never shown: the lengths are still those of the register.
  ASSERT_TRUE(WndReg().WriteWindow(&w));
  EXPECT_EQ(Field(6, 1, "W_LEFT"), "10");
  EXPECT_EQ(Field(6, 1, "W_BOTTOM"), "400");
  // The zero that was read comes back as the actual colour, so after a save the register no longer
  // says "use the system colour".
  EXPECT_EQ(Field(6, 1, "W_BKCOLOR"), std::to_string(plat::SysColor(plat::kColorWindow)));
  // Shown at 96 dpi: 96 pixels are an inch.
  w.m_scalePending = false;
  w.m_rect = {96, 48, 192, 960};
  w.m_captionBar = false;
  w.m_textColor = 0x123456;
  w.m_vScroll = true;
  ASSERT_TRUE(WndReg().WriteWindow(&w));
  GetTable(6)->Commit();
  EXPECT_EQ(Field(6, 1, "W_LEFT"), "254");
  EXPECT_EQ(Field(6, 1, "W_TOP"), "127");
  EXPECT_EQ(Field(6, 1, "W_RIGHT"), "508");
  EXPECT_EQ(Field(6, 1, "W_BOTTOM"), "2540");
  // Colours are written as decimal text, here 1193046.
  EXPECT_EQ(Field(6, 1, "W_PANCOLOR"), std::to_string(0x123456));
  EXPECT_EQ(Field(6, 1, "W_TITLE"), "F");
  EXPECT_EQ(Field(6, 1, "W_VSCROLL"), "T");
}

TEST_F(WindowRegisterTest, ATableWindowWritesItsBandsAndWindowSixOnlyItsFirstColumn) {
  Windows({{{"W_ID", "05"}, {"W_HEADH", "50"}, {"W_ISHEAD", "T"}},
           {{"W_ID", "06"}}});
  // Records 1 and 2 belong to window 5, records 3 and 4 to window 6. The checks at the end go by
  // these record numbers.
  Columns({{{"T_ID", "05"}, {"T_NPP", "001"}, {"CM_NAME", "A"}, {"CM_TYPE", "C"}, {"CM_WIDTH", "100"}},
           {{"T_ID", "05"}, {"T_NPP", "002"}, {"CM_NAME", "B"}, {"CM_TYPE", "C"}, {"CM_WIDTH", "100"}},
           {{"T_ID", "06"}, {"T_NPP", "001"}, {"CM_NAME", "A"}, {"CM_TYPE", "C"}, {"CM_WIDTH", "100"}},
           {{"T_ID", "06"}, {"T_NPP", "002"}, {"CM_NAME", "B"}, {"CM_TYPE", "C"}, {"CM_WIDTH", "100"}}});
  for (int n : {5, 6}) {
    CTblWnd w(n);
    ASSERT_TRUE(WndReg().ReadWindowLayout(&w));
    EXPECT_EQ(w.m_headHeight, n == 5 ? 50 : 0);
    EXPECT_EQ(w.m_headShown, n == 5);
    ASSERT_EQ(w.m_columns.size(), 2u);
    // Clearing the flag stands for a window already shown, whose sizes are in pixels. Without it
    // the 96 set below would be stored as 96 tenths.
    w.m_scalePending = false;
    w.m_headHeight = 96;
    w.m_footHeight = 48;
    w.m_rowHeight = 19;
    w.m_footShown = true;
    for (CColumn& c : w.m_columns) {
      c.m_width = 96;
      // Both columns are marked as changed in both windows, so the untouched width in record 4
      // comes from the rule for window 6 and not from a missing mark.
      c.m_changed = true;
    }
    EXPECT_TRUE(WndReg().WriteWindowLayout(&w));
  }
  GetTable(6)->Commit();
  GetTable(7)->Commit();
  EXPECT_EQ(Field(6, 1, "W_HEADH"), "254");
  EXPECT_EQ(Field(6, 1, "W_FOOTH"), "127");
  // The row height of 19 pixels makes 50.27 tenths and is stored as the whole number 50.
  EXPECT_EQ(Field(6, 1, "W_ROWH"), "50");
  EXPECT_EQ(Field(6, 1, "W_ISFOOT"), "T");
  EXPECT_EQ(Field(7, 1, "CM_WIDTH"), "254");
  EXPECT_EQ(Field(7, 2, "CM_WIDTH"), "254");
  EXPECT_EQ(Field(7, 3, "CM_WIDTH"), "254");
  EXPECT_EQ(Field(7, 4, "CM_WIDTH"), "100");
}

// A record number may be stale by the time the layout is saved, so the key or name in the record
// has to match before anything is written. Otherwise one window's layout would land in the record
// of another.
TEST_F(WindowRegisterTest, ARecordThatNoLongerCarriesItsKeyOrNameIsNotWritten) {
  Windows({{{"W_ID", "05"}, {"W_HEAD", "five"}}, {{"W_ID", "07"}, {"W_HEAD", "seven"}}});
  Columns({{{"T_ID", "05"}, {"T_NPP", "001"}, {"CM_NAME", "A"}, {"CM_TYPE", "C"}, {"CM_WIDTH", "100"}},
           {{"T_ID", "05"}, {"T_NPP", "002"}, {"CM_NAME", "B"}, {"CM_TYPE", "C"}, {"CM_WIDTH", "100"}}});
  CTblWnd w(5);
  ASSERT_TRUE(WndReg().ReadWindowLayout(&w));
  ASSERT_EQ(w.m_columns.size(), 2u);
  // Another station replaced the windows register and renumbered the columns.
  w.m_regRecord = 2;
  std::swap(w.m_columns[0].m_regRecord, w.m_columns[1].m_regRecord);
  w.m_bkColor = 77;
  for (CColumn& c : w.m_columns) {
    c.m_width = 5;
    c.m_changed = true;
  }
  EXPECT_FALSE(WndReg().WriteWindowLayout(&w));
  // The column is also written directly, because the failure of the whole layout could come from
  // the window record alone.
  EXPECT_FALSE(ColReg().WriteColumn(&w.m_columns[0]));
  GetTable(6)->Commit();
  GetTable(7)->Commit();
  EXPECT_EQ(Field(6, 2, "W_BKCOLOR"), "");
  EXPECT_EQ(Field(7, 1, "CM_WIDTH"), "100");
  EXPECT_EQ(Field(7, 2, "CM_WIDTH"), "100");
}
