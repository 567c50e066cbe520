// The table column: cell texts, code lists, names, values, stores and the
// column dialog.
#include "platform/Literal.h"
#include "tests/wnd/wnd_fixture.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

// The functions registered with the evaluator are plain functions without an object of their own,
// so they reach the column and the counter through these globals.
CColumn* g_column = nullptr;
int g_marks = 0;

// OWNVAL(): the value of the column under test, from inside its own block.
int OwnValue(CEvaluator&, CArgList&, CValue& result) {
  // Called while the set block of the same column is still running, so GetValue is entered a
  // second time on it.
  g_column->GetValue(&result);
  return 0;
}
// MARK(): counts its calls.
int Mark(CEvaluator&, CArgList&, CValue& result) {
  ++g_marks;
  result.SetLogical(true);
  return 0;
}

// Columns take their values from two places: fields of the GOODS base, found by name, and elements
// of the window's row array, found by number. The fixture prepares both, and registers the two
// functions that blocks under test may call.
class ColumnTest : public WndTest {
 protected:
  void SetUp() override {
    WndTest::SetUp();
    // Record 1 has all fields filled, record 2 lacks the day and the note, and record 3 has only a
    // sum of zero, so empty and zero values can be told from stored ones.
    goods_ = Base(10, "GOODS",
                  {{"KIND", "C", 3, 0}, {"K1", "C", 1, 0}, {"SUM", "N", 10, 2}, {"QTY", "N", 3, 0},
                   {"DAY", "D", 8, 0}, {"FLAG", "L", 1, 0}, {"NOTE", "M", 10, 0}, {"NAME", "C", 10, 0}},
                  {{{"KIND", "A"}, {"K1", "2"}, {"SUM", "1234.5"}, {"QTY", "2"}, {"DAY", "20040315"},
                    {"FLAG", "T"}, {"NAME", "abc"}},
                   {{"K1", "3"}, {"SUM", "7"}, {"QTY", "3"}, {"FLAG", "F"}},
                   {{"SUM", "0"}}},
                  "KIND", nullptr);
    goods_->GoTo(1);
    // A memo is written to the current record, so the base has to stand on record 1 first.
    ASSERT_TRUE(goods_->WriteMemo(goods_->FieldIndex("NOTE"), "a note"));
    w_.m_pTable = goods_;
    w_.m_rows = {CRowEntry(0), CRowEntry(1)};
    CValue row;
    row.MakeArray(2);
    *row.ArrayItem(0) = CValue("x");
    *row.ArrayItem(1) = CValue(1234.5);
    // The window has two rows but only the first gets an array of elements. The second stands for
    // a row without its data.
    w_.m_values.MakeArray(2);
    *w_.m_values.ArrayItem(0) = row;
    g_marks = 0;
    ASSERT_TRUE(g_pEvaluator->RegisterFunction("OWNVAL", &OwnValue));
    ASSERT_TRUE(g_pEvaluator->RegisterFunction("MARK", &Mark));
  }

  // Builds a column the way a window does, through Fill, so the name is resolved and the blocks
  // are compiled. Window and base must be set up before, since an alias or field is looked up
  // against them.
  CColumn Make(const std::string& name, char type, int len = 0, int dec = 0,
               const std::string& disp = "", const std::string& set = "",
               const std::string& valid = "", const std::string& post = "") {
    CColumn c;
    c.Fill(&w_, "Head", name, type, len, dec, disp, set, "", valid, post, 0);
    c.m_ordinal = 0;
    return c;
  }
  // Moves the base to the record first, since a field column shows the current record. Element
  // columns read the window's row array, so for them the record makes no difference.
  std::string Text(CColumn& c, int rec) {
    goods_->GoTo(rec);
    std::string s;
    c.GetDisplayText(&s);
    return s;
  }
  // Takes the value by copy so that a literal can be given, while StoreValue needs an address.
  static bool Store(CColumn& c, CValue v, bool clearing, bool validate) {
    return c.StoreValue(&v, clearing, validate);
  }
  // Whether another opening of the file can lock the record now.
  bool OthersCanLock(int rec) {
    // Opens the same file a second time and tries the lock from there, because a lock is refused
    // only to another opening. The trial lock is released at once. False may also mean that the
    // file could not be opened.
    CDbTable other;
    if (!other.Open("C:\\GOODS", "OTHER", true, false, 0)) return false;
    other.GoTo(rec);
    const bool ok = other.Lock(true);
    if (ok) other.Unlock(true);
    other.Close();
    return ok;
  }

  CDbTable* goods_ = nullptr;
  CTblWnd w_{5};
};

}  // namespace

// Covers the text of each type for filled, empty and unresolved sources.
TEST_F(ColumnTest, EveryTypeLetterShowsItsCellText) {
  struct Case {
    const char* name;
    char type;
    int len, dec;
    char sep;
    bool trim;
    int rec;
    std::string text;
  };
  // An empty flag shows as false, and a zero number as nothing. Trimming turns 1234.50 into
  // "1234,5" and 7.00 into "7", without a bare separator. A missing field or unknown alias gives
  // an empty text even for a logical column, which would otherwise show "--". An element keeps its
  // point whatever the column's separator, and element 3 of a row of two is empty.
  const Case cases[] = {
      {"NAME", 'C', 10, 0, '.', false, 1, "abc"},
      {"NAME", 'X', 0, 0, '.', false, 1, ""},
      {"DAY", 'D', 8, 0, '.', false, 1, "15.03.04"},
      {"DAY", 'D', 8, 0, '.', false, 2, ""},
      {"FLAG", 'L', 1, 0, '.', false, 1, "++"},
      {"FLAG", 'L', 1, 0, '.', false, 2, "--"},
      {"FLAG", 'L', 1, 0, '.', false, 3, "--"},
      {"NOTE", 'M', 10, 0, '.', false, 1, std::string("<Текст>"_w)},
      {"NOTE", 'M', 10, 0, '.', false, 2, "-"},
      {"SUM", 'N', 10, 2, ',', false, 1, "1234,50"},
      {"SUM", 'N', 10, 2, ',', true, 1, "1234,5"},
      {"SUM", 'N', 10, 2, '.', true, 2, "7"},
      {"SUM", 'N', 10, 2, '.', false, 2, "7.00"},
      {"SUM", 'N', 10, 2, '.', false, 3, ""},
      {"SUM", 'N', 10, 2, ',', true, 3, ""},
      {"SUM", 'U', 10, 2, '.', false, 1, ""},
      {"NOPE", 'C', 10, 0, '.', false, 1, ""},
      {"GOODS->NAME", 'C', 10, 0, '.', false, 1, "abc"},
      {"NOBASE->NAME", 'L', 10, 0, '.', false, 1, ""},
      {"2", 'N', 10, 2, ',', false, 1, "1234.50"},
      {"3", 'N', 10, 2, ',', false, 1, ""},
  };
  for (const Case& k : cases) {
    CColumn c = Make(k.name, k.type, k.len, k.dec);
    c.m_separator = k.sep;
    c.m_trimZeros = k.trim;
    EXPECT_EQ(Text(c, k.rec), k.text) << k.name << " " << k.type << " " << k.rec;
  }
}

// The type of the block's result matters, not only that of the column: a logical shows as "++" in
// a text column. Trimming takes the last zero of 12.500 but leaves the zeros of a whole 100, and a
// text loses its trailing blanks.
TEST_F(ColumnTest, ADisplayBlockShowsItsValueInTheColumnsForm) {
  struct Case {
    const char* disp;
    char type;
    int len, dec;
    bool trim;
    std::string text;
  };
  const Case cases[] = {
      {"|w| 1234.5", 'N', 10, 2, false, "1234.50"},
      {"|w| 12.5", 'N', 10, 3, true, "12.5"},
      {"|w| 100", 'U', 0, 0, true, "100"},
      {"|w| 'txt  '", 'C', 10, 0, true, "txt"},
      {"|w| .T.", 'C', 10, 0, false, "++"},
  };
  for (const Case& k : cases) {
    CColumn c = Make("", k.type, k.len, k.dec, k.disp);
    c.m_trimZeros = k.trim;
    EXPECT_EQ(Text(c, 1), k.text) << k.disp;
  }
}

// The first failure shows the error text and drops the block, so the second call falls back to the
// field. This keeps one bad block from failing again on each repaint.
TEST_F(ColumnTest, AFailingDisplayBlockShowsTheErrorOnceThenTheSource) {
  CColumn c = Make("NAME", 'C', 10, 0, "|w| NoSuchFunction(w)");
  EXPECT_EQ(Text(c, 1), std::string("#ОШИБКА"_w));
  EXPECT_EQ(Text(c, 1), "abc");
  CColumn closed = Make("NAME", 'C', 10, 0, "|w| 'x'");
  // The block here is good and does not read the base, yet a closed base gives the error text
  // before the block can count.
  goods_->Close();
  std::string s;
  closed.GetDisplayText(&s);
  EXPECT_EQ(s, std::string("#ОШИБКА"_w));
}

// A code found in the list shows the text at the same index, and one not found shows as stored
// with index -1. Trailing blanks do not matter, as "A" is found in a field three wide, and a
// number is compared as text.
TEST_F(ColumnTest, CodeListsShowTheTextOfTheStoredCode) {
  struct Case {
    const char* name;
    char type;
    std::vector<std::string> codes;
    int rec;
    std::string text;
    int index;
  };
  const Case cases[] = {
      {"K1", 'C', {"1", "2"}, 1, "Text 2", 1},
      {"K1", 'C', {"1", "2"}, 2, "3", -1},
      {"KIND", 'C', {"B", "A"}, 1, "Text 2", 1},
      {"QTY", 'N', {"2", "3"}, 2, "Text 2", 1},
      {"QTY", 'N', {"7"}, 1, "2", -1},
  };
  for (const Case& k : cases) {
    CColumn c = Make(k.name, k.type, 3, 0);
    c.m_codes = k.codes;
    for (std::size_t i = 0; i < k.codes.size(); ++i) c.m_codeTexts.push_back("Text " + std::to_string(i + 1));
    c.m_hasCodeList = true;
    EXPECT_EQ(Text(c, k.rec), k.text) << k.name << " " << k.rec;
    // FindCode reads the current record, which the Text call above has already set.
    EXPECT_EQ(c.FindCode(), k.index) << k.name << " " << k.rec;
  }
  CColumn none = Make("K1", 'C', 1, 0);
  EXPECT_EQ(none.FindCode(), -1);
}

// A column with an alias answers to its bare field name or to the full name, but one without an
// alias does not answer to a name with one. Hidden and excluded columns answer to no name.
TEST_F(ColumnTest, NamesMatchByTheFieldPartOrTheWholeNameInAnyCase) {
  struct Case {
    const char* column;
    const char* asked;
    bool match;
  };
  const Case cases[] = {
      {"GOODS->NAME", "name", true},   {"GOODS->NAME", "goods->Name", true},
      {"GOODS->NAME", "OTHER->NAME", false}, {"NAME", "Name", true},
      {"NAME", "GOODS->NAME", false},  {"NAME", "NAMES", false},
  };
  for (const Case& k : cases) {
    CColumn c = Make(k.column, 'C');
    EXPECT_EQ(c.MatchName(k.asked), k.match) << k.column << " " << k.asked;
  }
  CColumn hidden = Make("NAME", 'C'), excluded = Make("NAME", 'C');
  hidden.m_hidden = true;
  excluded.m_included = false;
  EXPECT_FALSE(hidden.MatchName("NAME"));
  EXPECT_FALSE(excluded.MatchName("NAME"));
}

// While its block runs, the column is marked busy, and a read from inside then goes to the field:
// 2 * 10 = 20. Without that mark the block would call itself without end. Afterwards the mark must
// be gone, or later reads would skip the block.
TEST_F(ColumnTest, ASetBlockThatReadsItsOwnColumnGetsTheRawSource) {
  CColumn c = Make("QTY", 'N', 3, 0, "", "|w| OWNVAL() * 10");
  g_column = &c;
  goods_->GoTo(1);
  CValue v;
  c.GetValue(&v);
  EXPECT_EQ(v.GetInt(), 20);
  EXPECT_FALSE(c.m_busy);
  EXPECT_EQ(w_.m_colInWork, 0);
}

TEST_F(ColumnTest, AStoreWritesTheFieldAndCommits) {
  CColumn c = Make("QTY", 'N', 3, 0);
  goods_->GoTo(2);
  EXPECT_TRUE(Store(c, CValue(42), false, true));
  // Leaving the record and coming back makes the base read it again, so the check sees what was
  // stored and not the values still in memory.
  goods_->GoTo(1);
  goods_->GoTo(2);
  EXPECT_EQ(goods_->GetFieldStringByName("QTY"), "42");
  EXPECT_TRUE(OthersCanLock(2));
}

// A store can be refused at several points, before and after the record is locked. In each case
// the field keeps its 3 and another opening can lock the record.
TEST_F(ColumnTest, RefusedStoresChangeNothingAndLeaveTheRecordUnlocked) {
  struct Case {
    const char* what;
    const char* name;
    const char* set;
    const char* valid;
    CValue value;
  };
  // A validation that cannot run refuses, just like one that gives false. An unknown alias refuses
  // too, although the window's own base has a QTY field: it does not fall back to that base.
  const Case cases[] = {
      {"validation false", "QTY", "", "|w, v| v < 10", CValue(42)},
      {"validation cannot run", "QTY", "", "|w, v| NoSuchFunction(v)", CValue(42)},
      {"field the base lacks", "NOPE", "", "", CValue(42)},
      {"alias without a base", "NOBASE->QTY", "", "", CValue(42)},
      {"wrong type", "QTY", "", "", CValue("text")},
      {"set block fails", "QTY", "|w, v, f| NoSuchFunction(v)", "", CValue(42)},
  };
  for (const Case& k : cases) {
    // The column is built anew for each case, since a block that failed is dropped and would not
    // be tried again.
    CColumn c = Make(k.name, 'N', 3, 0, "", k.set, k.valid);
    goods_->GoTo(2);
    EXPECT_FALSE(c.StoreValue(&k.value, false, true)) << k.what;
    goods_->GoTo(1);
    goods_->GoTo(2);
    EXPECT_EQ(goods_->GetFieldStringByName("QTY"), "3") << k.what;
    EXPECT_TRUE(OthersCanLock(2)) << k.what;
  }
}

// Reading drops the failed set block and gives the field's 3. The column must still remember the
// failure, because a column that never had a set block writes straight to the field, and the 9
// would get in past the rule the block stood for.
TEST_F(ColumnTest, AFailedSetBlockStopsLaterStoresButReadsGoOnToTheSource) {
  CColumn c = Make("QTY", 'N', 3, 0, "", "|w| NoSuchFunction()");
  goods_->GoTo(2);
  CValue v;
  c.GetValue(&v);
  EXPECT_EQ(v.GetInt(), 3);
  EXPECT_FALSE(c.m_pSetCode);
  EXPECT_FALSE(Store(c, CValue(9), false, false));
  goods_->GoTo(1);
  goods_->GoTo(2);
  EXPECT_EQ(goods_->GetFieldStringByName("QTY"), "3");
}

// Both the store and the post block need the lock of the record. While another opening holds it,
// the store returns false and the block is not run, and once it is free the block runs once and
// the lock is given back.
TEST_F(ColumnTest, AStoreOrPostOnARecordLockedElsewhereDoesNothing) {
  CDbTable other;
  ASSERT_NE(other.Open("C:\\GOODS", "OTHER", true, false, 0), 0);
  other.GoTo(2);
  ASSERT_TRUE(other.Lock(true));
  CColumn c = Make("QTY", 'N', 3, 0, "", "", "", "|w| MARK()");
  goods_->GoTo(2);
  EXPECT_FALSE(Store(c, CValue(5), false, true));
  c.RunPost();
  EXPECT_EQ(g_marks, 0);
  other.Unlock(true);
  other.Close();
  c.RunPost();
  EXPECT_EQ(g_marks, 1);
  EXPECT_TRUE(OthersCanLock(2));
}

// With no base on window or column, the value goes into the row array: name "1" is element 0 of
// the current row. A row of two has no element 3, so that store is refused and does not lengthen
// the row.
TEST_F(ColumnTest, AValueColumnStoresIntoItsElement) {
  CColumn c = Make("1", 'C', 5, 0), missing = Make("3", 'C', 5, 0);
  w_.m_pTable = nullptr;
  c.m_pTable = missing.m_pTable = nullptr;
  w_.m_curRow = 0;
  EXPECT_TRUE(Store(c, CValue("new"), false, true));
  EXPECT_EQ(w_.m_values.ArrayItem(0)->ArrayItem(0)->String(), "new");
  EXPECT_FALSE(Store(missing, CValue("new"), false, true));
  w_.m_curRow = 1;  // a row without its element
  EXPECT_FALSE(Store(c, CValue("new"), false, true));
}

// The first call has no answer queued and ends like a cancelled dialog: the request shows what was
// offered, and the column stays as it was. The second answers OK with new values.
TEST_F(ColumnTest, TheDialogEditsTheColumnOnlyOnOk) {
  CColumn c = Make("SUM", 'N', 10, 2);
  c.m_align = plat::kDrawCenter;
  c.m_separator = ',';
  c.m_footer = "total";
  EXPECT_FALSE(c.EditProperties(nullptr, nullptr, nullptr));
  ASSERT_EQ(dialogs_->columnRequests.size(), 1u);
  // Refers into the list of requests, so it is used only before the next dialog adds one.
  const plat::ColumnDialogRequest& r = dialogs_->columnRequests[0];
  EXPECT_EQ(r.alignment, 2);
  EXPECT_EQ(r.maxLength, 10);
  EXPECT_EQ(r.maxDecimals, 2);
  EXPECT_EQ(r.separator, ",");
  EXPECT_EQ(r.name, "Head");
  EXPECT_EQ(r.fieldName, "SUM");
  EXPECT_EQ(c.m_length, 10);
  EXPECT_FALSE(w_.m_layoutChanged);

  // The dialog numbers alignments 1 for right and 2 for centre. A length of 3 leaves room for one
  // decimal beside a digit and the point, so the 2 decimals fall to 1. Asking for totals empties
  // the footer text, whose place the sum takes.
  dialogs_->columnAnswers.push_back([](plat::ColumnDialogRequest& q) {
    q.length = 3;
    q.alignment = 1;
    q.totals = true;
    q.hideZeros = true;
    return true;
  });
  // Each flag starts as the opposite of what is expected, so a flag the call does not write fails
  // the test.
  bool heading = true, format = false, multi = true;
  ASSERT_TRUE(c.EditProperties(&heading, &format, &multi));
  EXPECT_EQ(c.m_length, 3);
  EXPECT_EQ(c.m_decimals, 1);
  EXPECT_EQ(c.m_align, plat::kDrawRight);
  EXPECT_TRUE(c.m_summed);
  EXPECT_TRUE(c.m_trimZeros);
  EXPECT_TRUE(c.m_footer.empty());
  EXPECT_TRUE(c.m_changed);
  EXPECT_TRUE(w_.m_layoutChanged);
  EXPECT_FALSE(heading);
  EXPECT_TRUE(format);
  EXPECT_FALSE(multi);

  // Without a field: 19 and 6 for a number, the dialog's own for the rest.
  CColumn n = Make("", 'N', 5, 0), t = Make("", 'C', 5, 0);
  n.EditProperties(nullptr, nullptr, nullptr);
  t.EditProperties(nullptr, nullptr, nullptr);
  // Requests 0 and 1 came from the first column, so 2 is the number and 3 the text.
  EXPECT_EQ(dialogs_->columnRequests[2].maxLength, 19);
  EXPECT_EQ(dialogs_->columnRequests[2].maxDecimals, 6);
  EXPECT_EQ(dialogs_->columnRequests[3].maxLength, 255);
  EXPECT_EQ(dialogs_->columnRequests[3].maxDecimals, 0);
  EXPECT_EQ(dialogs_->columnRequests[3].separator, " ");
}

// Adding twenty columns makes the vector grow and move those already in it. Both blocks of a
// column must come along intact, or showing and validating would fail or use freed code.
TEST_F(ColumnTest, ColumnsMoveWithTheirBlocks) {
  std::vector<CColumn> columns;
  for (int i = 0; i < 20; ++i) columns.push_back(Make("NAME", 'C', 10, 0, "|w| 'd'", "", "|w, v| .T."));
  for (CColumn& c : columns) {
    // This call also sets record 1, which the store below writes to.
    EXPECT_EQ(Text(c, 1), "d");
    EXPECT_TRUE(Store(c, CValue("zz"), false, true));
  }
}

// The variable set here turns on digit grouping in a value's own text. Field texts, block results
// and totals go through the column's number form and stay ungrouped, while an element shows the
// difference: "1,234.50" here.
TEST_F(ColumnTest, ColumnNumbersAreNotGroupedWhateverTheNationalStyle) {
  g_pEvaluator->SetVarNumber("IsBusy", 1);
  CColumn field = Make("SUM", 'N', 10, 2), block = Make("", 'N', 12, 2, "|w| 1234567.5"),
          element = Make("2", 'N', 10, 2);
  EXPECT_EQ(Text(field, 1), "1234.50");
  EXPECT_EQ(Text(block, 1), "1234567.50");
  std::string total;
  field.FormatNumber(CValue(1234567.5), &total);
  EXPECT_EQ(total, "1234567.50");
  // An element without a display block keeps the value's own display text.
  EXPECT_EQ(Text(element, 1), "1,234.50");
  // Put back so that the grouping does not reach what runs after this test.
  g_pEvaluator->SetVarNumber("IsBusy", 0);
}
