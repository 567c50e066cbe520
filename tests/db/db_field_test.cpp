// Typed field reads and writes, field lookup and whole-record exchange.
#include "tests/db/db_fixture.h"

#include <cmath>

#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/Literal.h"

using namespace dbtest;
using namespace plat::literals;

namespace {
// The tests reach these fields by position: 0 NAME, 1 SUM, 2 DAT, 3 OK, 4 NOTE, 5 W. Reordering or
// inserting entries would shift the indexes used with this table.
const std::vector<TestField> kFields = {
    {"NAME", "C", 10, 0}, {"SUM", "N", 8, 2}, {"DAT", "D", 8, 0}, {"OK", "L", 1, 0}, {"NOTE", "M", 10, 0},
    {"W", "N", 6, 1}};
}

class DbFieldTest : public DbTest {
 protected:
  // The row gives four texts, so NOTE and W start blank. The table is the registry's number 1,
  // which TearDown closes and resets. The open is checked with EXPECT because a gtest ASSERT
  // cannot stand in a function that returns a value.
  CDbTable& OpenFixture() {
    MakeTable("F.DBF", kFields, {{"AB", "   12.50", "20240131", "Y"}});
    CDbTable& t = *GetTable(1);
    EXPECT_NE(t.Open(Path("F"), "F", true, false, 0), 0);
    return t;
  }
};

TEST_F(DbFieldTest, ReadsEveryTypeAndLooksFieldsUp) {
  CDbTable& t = OpenFixture();
  EXPECT_EQ(t.GetFieldString(0), "AB");
  // The string read drops the padding; the raw read below keeps all eight characters of the field.
  EXPECT_EQ(t.GetFieldString(1), "12.50");
  EXPECT_EQ(t.GetFieldRaw(1), "   12.50");
  EXPECT_DOUBLE_EQ(t.GetFieldDouble(1), 12.5);
  CValue v;
  ASSERT_TRUE(t.GetField(1, &v));
  EXPECT_EQ(v.TypeLetter(), 'N');
  EXPECT_EQ(v.Length(), 8);
  EXPECT_EQ(v.Decimals(), 2);
  ASSERT_TRUE(t.GetField(2, &v));
  EXPECT_EQ(v.DateKey(), "20240131");
  // 'Y' is true as a value but not as a logical read of the text.
  EXPECT_FALSE(t.GetLogical(3));
  ASSERT_TRUE(t.GetField(3, &v));
  EXPECT_TRUE(v.GetLogical());

  // Lookup ignores case and accepts the table's own alias F before the name. SUM+DAT must give -1
  // although it begins with a valid field name.
  struct Case { const char* name; int index; };
  for (const Case& c : std::vector<Case>{{"SUM", 1}, {"sum", 1}, {"F->sum", 1}, {"SUM+DAT", -1},
                                          {"NONE", -1}, {"", -1}})
    EXPECT_EQ(t.FieldIndex(c.name), c.index) << c.name;
  EXPECT_FALSE(t.GetField(99, &v));
  EXPECT_EQ(t.GetFieldRaw(-1), "");
  EXPECT_DOUBLE_EQ(t.SumFields(1, 0, 1), 25.0);
  EXPECT_DOUBLE_EQ(t.SumFields(0, 1), 0.0);
  // The arguments pick fields 0 and 3, not a range: SUM and DAT do not appear. The texts are
  // joined at full width, so AB brings its eight spaces.
  EXPECT_EQ(t.FieldsText(0, 3), "AB        Y");
}

TEST_F(DbFieldTest, WritesConvertByFieldType) {
  CDbTable& t = OpenFixture();
  // The cases run in order on one record, so a refused write expects the text an earlier case
  // left: the date refused by SUM must leave the -2.00 stored before it.
  struct Case {
    int index;
    CValue value;
    std::string stored;  // raw text after the write
    bool ok;
  };
  CValue date;
  date.SetDate(2025, 3, 4);
  std::vector<Case> cases;
  cases.push_back({0, CValue("Привет"_w), std::string("Привет    "_w), true});
  cases.push_back({0, CValue(), "          ", true});
  cases.push_back({1, CValue(3.14159), "    3.14", true});
  cases.push_back({1, CValue(-2), "   -2.00", true});
  cases.push_back({2, date, "20250304", true});
  cases.push_back({3, CValue(0), "F", true});
  cases.push_back({3, CValue(2), "T", true});
  cases.push_back({3, CValue(true), "T", true});
  // Mismatches and overflows leave the field as it was.
  cases.push_back({1, date, "   -2.00", false});
  cases.push_back({2, CValue("x"), "20250304", false});
  // W has six characters and one decimal: 123456.7 and -99999.9 both need eight and are refused,
  // while -999.9 needs exactly six and fits.
  cases.push_back({5, CValue(123456.7), "      ", false});
  cases.push_back({5, CValue(-99999.9), "      ", false});
  cases.push_back({5, CValue(-999.9), "-999.9", true});
  for (Case& c : cases) {
    // Cleared before each write so that the message count belongs to this case alone: one for a
    // refusal, none for a success.
    ui_->ClearRecords();
    EXPECT_EQ(t.SetFieldValue(c.index, &c.value), c.ok) << c.stored;
    EXPECT_EQ(t.GetFieldRaw(c.index), c.stored);
    EXPECT_EQ(ui_->messages.size(), c.ok ? 0u : 1u) << c.stored;
  }
  ASSERT_TRUE(t.Commit(true));
  t.GoTo(1);
  // With the remembered number set to 0, GoTo(1) is a move to another record again, so the checks
  // below compare what the commit stored and not a leftover buffer.
  t.m_recNo = 0;
  t.GoTo(1);
  EXPECT_EQ(t.GetFieldRaw(0), "          ");
  EXPECT_EQ(t.GetFieldRaw(2), "20250304");
  EXPECT_EQ(t.GetFieldRaw(5), "-999.9");
  // Cyrillic goes to disk as OEM and comes back as it was written.
  t.SetFieldText(0, "Ёж"_w);
  ASSERT_TRUE(t.Commit(true));
  t.m_recNo = 0;
  t.GoTo(1);
  EXPECT_EQ(t.GetFieldString(0), std::string("Ёж"_w));
}

// Numbers are written for every changed record by a short way of their own;
// the stored text must be exactly the number formatter's, ties, signs,
// overflows and widths included.
TEST_F(DbFieldTest, NumbersAreStoredAsTheFormatterWritesThem) {
  const std::vector<TestField> fields = {{"A", "N", 8, 2}, {"B", "N", 6, 1}, {"C", "N", 12, 0},
                                         {"D", "N", 19, 6}, {"E", "N", 10, 3}, {"F", "N", 1, 0},
                                         {"G", "N", 19, 10}};
  MakeTable("NUM.DBF", fields, {{"1", "1", "1", "1", "1", "1", "1"}});
  CDbTable& t = *GetTable(1);
  ASSERT_NE(t.Open(Path("NUM"), "NUM", true, false, 0), 0);
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.005, 0.015, 2.675, -2.675, 0.045, 1e-7, -1e-7,
                                -0.004, -0.005, 0.05, 0.25, 0.35, -0.35, 12.5, 99999.995, 99999.994,
                                -9999.99, 1234567.895, 123456789012.0, 1e13, 4.5e15, -4.5e15, 1e300,
                                0.0000005, 0.0000015, 9.9999995, 1.0 / 3, -2.0 / 3, 5e-324};
  // A fixed seed gives the same sequence on every run, so a failure can be repeated. It must not
  // be zero, since the shifts and xors below would then yield only zeros.
  std::uint64_t x = 88172645463325252ULL;
  for (int i = 0; i < 3000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    const double scale = std::pow(10.0, static_cast<double>(x % 15) - 6);
    // The top 53 bits divided by 2 to the 53rd give a fraction from 0 up to but not including 1.
    // Shifted by 0.5 and scaled by 1e-6 to 1e8, it covers both signs and magnitudes up to 50
    // million.
    values.push_back((static_cast<double>(x >> 11) / 9007199254740992.0 - 0.5) * scale);
    // Three decimals produce values such as 0.125, which sit at or next to a tie for the field
    // with two decimals.
    values.push_back(std::round(values.back() * 1000) / 1000);
  }
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const CDbField& d = t.GetFields()[f];
    for (double v : values) {
      // Taken before each write because a number that does not fit must leave the previous text in
      // place.
      const std::string before = t.GetFieldRaw(static_cast<int>(f));
      const std::string want = plat::FormatNumber(plat::RoundTo(v, d.decimals), d.len, d.decimals);
      // The formatter marks a number too wide for the field with asterisks, so their absence
      // decides whether the write should succeed.
      const bool fits = want.find('*') == std::string::npos;
      EXPECT_EQ(t.SetFieldDouble(static_cast<int>(f), v), fits) << d.name << " " << v;
      EXPECT_EQ(t.GetFieldRaw(static_cast<int>(f)), fits ? want : before) << d.name << " " << v;
    }
  }
}

TEST_F(DbFieldTest, MemoAndRawFields) {
  CDbTable& t = OpenFixture();
  // At 618 characters the text cannot fit in the ten characters of the field itself.
  const std::string memo = std::string("Длинное примечание"_w) + std::string(600, 'x');
  ASSERT_TRUE(t.WriteMemo(4, memo));
  std::string back;
  ASSERT_TRUE(t.ReadMemo(4, &back));
  EXPECT_EQ(back, memo);
  CValue v;
  ASSERT_TRUE(t.GetField(4, &v));
  EXPECT_EQ(v.TypeLetter(), 'M');
  EXPECT_EQ(v.String(), memo);
  CValue text("короче"_w);
  // A value written to a memo field goes the same way as WriteMemo, and the shorter text leaves no
  // tail of the longer one.
  ASSERT_TRUE(t.SetFieldValue(4, &text));
  ASSERT_TRUE(t.ReadMemo(4, &back));
  EXPECT_EQ(back, std::string("короче"_w));
  EXPECT_FALSE(t.ReadMemo(0, &back));
  // A text holding the end mark is refused with a message, the old one kept.
  ui_->ClearRecords();
  EXPECT_FALSE(t.WriteMemo(4, "до\x1Aпосле"_w));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("(код 26)"_w), std::string::npos);
  ASSERT_TRUE(t.ReadMemo(4, &back));
  EXPECT_EQ(back, std::string("короче"_w));

  // A raw field keeps its bytes; the others are converted by the layer.
  t.Close();
  t.m_fields[0].raw = true;  // as a handler marks it in BindFields
  t.m_fields.back().raw = false;
  const auto keep = t.m_fields;
  ASSERT_NE(t.Open(Path("F"), "F", true, false, 0), 0);
  // One field marked raw is enough to turn on conversion field by field.
  ASSERT_TRUE(t.m_fieldConversion);
  // The length is given because the text contains a zero byte. The literal is split so that the
  // letters after \xFF are not read as more hex digits.
  const std::string bytes("\x01\x00\xE0\xFF"  "abcdef", 10);
  t.SetFieldText(0, bytes);
  t.SetFieldText(4, "Ёж"_w);
  ASSERT_TRUE(t.Commit(true));
  t.m_recNo = 0;
  t.GoTo(1);
  EXPECT_EQ(t.GetFieldRaw(0), bytes);
  ASSERT_TRUE(t.ReadMemo(4, &back));
  EXPECT_EQ(back, std::string("Ёж"_w));
  t.Close();
  CDbTable plain;  // the same bytes through the engine without the raw mark
  ASSERT_NE(plain.Open(Path("F"), "F2", true, true, 0), 0);
  ASSERT_TRUE(plain.Select());
  EXPECT_TRUE(plain.ReadMemo(4, &back));
  EXPECT_EQ(back, std::string("Ёж"_w));
}

TEST_F(DbFieldTest, DescriptorsKeptOnlyWhenEveryFieldMatches) {
  // Counts the rebuilds of the descriptors, since BindFields runs only when they are made anew.
  struct Counting : CTblHandler {
    int binds = 0;
    void BindFields() override { ++binds; }
  };
  MakeTable("A.DBF", {{"X", "C", 4, 0}, {"Y", "N", 4, 0}}, {{"1", "2"}});
  MakeTable("B.DBF", {{"X", "C", 4, 0}, {"Y", "N", 4, 0}}, {{"1", "2"}});
  MakeTable("C.DBF", {{"Y", "N", 4, 0}, {"X", "C", 4, 0}}, {{"2", "1"}});
  CDbTable& t = *GetTable(1);
  auto* h = new Counting;
  // The handler must come from new: TearDown deletes it through the table.
  t.m_pHandler = h;
  ASSERT_NE(t.Open(Path("A"), "T", true, false, 0), 0);
  t.Close();
  ASSERT_NE(t.Open(Path("B"), "T", true, false, 0), 0);
  EXPECT_EQ(h->binds, 1);
  t.Close();
  // Same count and record length, other order: rebuilt.
  ASSERT_NE(t.Open(Path("C"), "T", true, false, 0), 0);
  EXPECT_EQ(h->binds, 2);
  EXPECT_EQ(t.FieldIndex("X"), 1);
  // With the descriptors of A or B kept, index 1 would still mean Y.
  EXPECT_EQ(t.GetFieldString(1), "1");
}

TEST_F(DbFieldTest, RecordArrayAndNumbers) {
  CDbTable& t = OpenFixture();
  CValue all;
  // An empty value is turned into an array with one item per field, texts at full width; a value
  // that already holds a number is refused below.
  ASSERT_TRUE(t.RecordArray(&all, 0, false, 0));
  ASSERT_EQ(all.ArrayCount(), 6);
  EXPECT_EQ(all.ArrayItem(0)->String(), "AB        ");
  CValue notArray(1);
  EXPECT_FALSE(t.RecordArray(&notArray, 0, false, 0));
  CValue two;
  two.MakeArray(2);
  *two.ArrayItem(0) = CValue("QQ");
  *two.ArrayItem(1) = CValue(1.5);
  // Item positions are field positions, and numbers are added: 12.5 + 1.5 = 14. An array shorter
  // than the record is accepted.
  ASSERT_TRUE(t.RecordArray(&two, 1, true, 0));  // from field 1: the text stays
  EXPECT_EQ(t.GetFieldString(0), "AB");
  EXPECT_DOUBLE_EQ(t.GetFieldDouble(1), 14.0);
  std::vector<double> nums = {7, 1, 9, 9, 9, 2.5};
  // Adds again, 14 + 1 = 15, while the blank W counts as zero and becomes 2.5. The 7 meant for the
  // text field NAME is ignored.
  ASSERT_TRUE(t.PutNumbers(&nums, 0, true, 0));
  EXPECT_DOUBLE_EQ(t.GetFieldDouble(1), 15.0);
  EXPECT_DOUBLE_EQ(t.GetFieldDouble(5), 2.5);
  EXPECT_EQ(t.GetFieldString(0), "AB");
}
