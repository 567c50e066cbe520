// CValue: arrays and bit fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Value.h"

namespace {

// The elements of an array as their texts, for comparing in one line.
std::string Items(CValue& a) {
  std::string s;
  for (int i = 0; i < a.ArrayCount(); ++i) {
    if (i) s += ',';
    CValue& e = *a.ArrayItem(i);
    s += e.TypeLetter() == 'A' ? "[" + Items(e) + "]" : e.Text();
  }
  return s;
}

CValue Array(std::initializer_list<int> items) {
  CValue a;
  a.MakeArray(0);
  for (int i : items) a.ArrayAdd(CValue(i));
  return a;
}

TEST(ValueArray, GrowAndShrink) {
  CValue e;
  EXPECT_EQ(e.ArrayAdd(CValue("x")), 1);
  EXPECT_EQ(e.Type(), VT_ARRAY);
  EXPECT_EQ(e.Length(), 1);
  CValue n(5);
  n.SetNumberFormat(7, 0);
  EXPECT_EQ(n.ArrayAdd(CValue(1)), 7);
  EXPECT_EQ(n.Type(), VT_NUMBER);

  struct Ins {
    int position;
    const char* expected;
  };
  const Ins ins[] = {{-5, "9,1,2"}, {0, "9,1,2"}, {1, "1,9,2"}, {2, "1,2,9"}, {7, "1,2,9"}};
  for (const Ins& c : ins) {
    SCOPED_TRACE(c.position);
    CValue a = Array({1, 2});
    a.ArrayInsert(CValue(9), c.position);
    EXPECT_EQ(Items(a), c.expected);
    EXPECT_EQ(a.Length(), 3);
  }

  CValue one = Array({4});
  one.ArrayDelete(1);
  one.ArrayDelete(-1);
  EXPECT_EQ(one.ArrayCount(), 1);
  one.ArrayDelete(0);
  EXPECT_EQ(one.ArrayCount(), 0);
  EXPECT_EQ(one.Length(), 0);
  EXPECT_TRUE(one.IsEmpty());

  CValue r = Array({1, 2, 3});
  r.ArrayResize(0);
  EXPECT_EQ(r.Type(), VT_ARRAY);
  EXPECT_EQ(r.Length(), 0);
  CValue fresh;
  fresh.ArrayResize(3);
  EXPECT_EQ(fresh.ArrayCount(), 3);
  EXPECT_EQ(fresh.ArrayItem(2)->Type(), VT_EMPTY);
  fresh.ArrayResize(-1);
  EXPECT_EQ(fresh.ArrayCount(), 3);
  CValue text("t");
  text.ArrayResize(2);
  EXPECT_EQ(text.Type(), VT_CHAR);

  CValue m;
  m.MakeArray(2);
  m.ArrayFill(CValue("z"));
  EXPECT_EQ(Items(m), "z,z");
  m.MakeArray(-3);
  EXPECT_EQ(m.ArrayCount(), 0);

  CValue three = Array({1, 2, 3});
  EXPECT_EQ(&three.At(5), &three);
  EXPECT_EQ(&three.At(-1), &three);
  EXPECT_EQ(three.At(1).GetInt(), 2);
  EXPECT_EQ(three.ArrayItem(5), nullptr);
  EXPECT_EQ(CValue(1).ArrayItem(0), nullptr);

  // Operations follow references to the array.
  CValue ref;
  ref.SetRef(three);
  ref.ArrayAdd(CValue(4));
  EXPECT_EQ(Items(three), "1,2,3,4");
  EXPECT_EQ(ref.Type(), VT_REF);
}

TEST(ValueArray, AddingTheArrayOrItsElementsToItself) {
  CValue a = Array({1, 2});
  a.ArrayAdd(a);
  EXPECT_EQ(Items(a), "1,2,[1,2]");
  // An element added to its own array while the array grows many times.
  CValue b = Array({7});
  for (int i = 0; i < 100; ++i) b.ArrayAdd(*b.ArrayItem(0));
  EXPECT_EQ(b.ArrayCount(), 101);
  EXPECT_EQ(b.ArrayItem(100)->GetInt(), 7);
  CValue c = Array({1, 2});
  c.ArrayInsert(c, 0);
  EXPECT_EQ(Items(c), "[1,2],1,2");
  CValue d = Array({1, 2});
  d.ArrayInsert(*d.ArrayItem(1), 0);
  EXPECT_EQ(Items(d), "2,1,2");
  CValue f = Array({1, 2});
  f.ArrayFill(*f.ArrayItem(1));
  EXPECT_EQ(Items(f), "2,2");
  CValue g = Array({1, 2});
  g.ArrayFill(g);
  EXPECT_EQ(Items(g), "[1,2],[1,2]");
  // Copies are deep: changing the copy leaves the original.
  CValue h = Array({1});
  CValue outer;
  outer.ArrayAdd(h);
  outer.ArrayItem(0)->ArrayItem(0)->Assign(CValue(5));
  EXPECT_EQ(h.ArrayItem(0)->GetInt(), 1);
  CValue copy(outer);
  copy.ArrayItem(0)->ArrayAdd(CValue(6));
  EXPECT_EQ(Items(outer), "[5]");
  EXPECT_EQ(Items(copy), "[5,6]");
}

TEST(ValueArray, BitOperations) {
  CValue v('V', 10, 0);
  ASSERT_EQ(v.Length(), 2);
  struct Step {
    int mode, n;
    int state;  // -1: no state pointer
    bool before;
    unsigned char byte0, byte1;
  };
  const Step steps[] = {
      {1, 10, -1, false, 0x00, 0x02},   // SetBit(10): bit 1 of the second byte
      {-1, 10, -1, true, 0x00, 0x02},   // TestBit(10)
      {-1, 11, -1, false, 0x00, 0x02},  // above the count: nothing
      {1, 11, -1, false, 0x00, 0x02},
      {1, 0, -1, false, 0x00, 0x02},
      {1, -3, -1, false, 0x00, 0x02},
      {3, 10, 0, true, 0x00, 0x00},     // PutBit(10, zero byte) clears
      {3, 10, -1, false, 0x00, 0x02},   // PutBit(10, null) sets
      {3, 1, 5, false, 0x01, 0x02},
      {2, 1, -1, true, 0x00, 0x02},     // inverts
      {2, 8, -1, false, 0x80, 0x02},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const Step& s = steps[i];
    unsigned char state = static_cast<unsigned char>(s.state);
    EXPECT_EQ(v.BitOp(s.mode, s.n, s.state < 0 ? nullptr : &state), s.before);
    std::string_view buf = v.BitsView();
    EXPECT_EQ(static_cast<unsigned char>(buf[2]), s.byte0);
    EXPECT_EQ(static_cast<unsigned char>(buf[3]), s.byte1);
  }
  // Eight bits take two bytes; bit 8 is the top bit of the first.
  CValue eight('V', 8, 0);
  EXPECT_EQ(eight.Length(), 2);
  EXPECT_FALSE(eight.SetBit(8));
  EXPECT_EQ(static_cast<unsigned char>(eight.BitsView()[2]), 0x80);
  EXPECT_FALSE(eight.SetBit(9));
  // Bit operations look at the value itself, not through a reference; the
  // bits survive a copy and a round trip through their text form.
  CValue ref;
  ref.SetRef(eight);
  EXPECT_FALSE(ref.TestBit(8));
  CValue copy(eight);
  EXPECT_TRUE(copy.TestBit(8));
  std::string form(copy.BitsView());
  CValue back;
  back.SetTyped(form.data(), 'V', static_cast<int>(form.size()));
  EXPECT_TRUE(back.TestBit(8));
  EXPECT_FALSE(CValue('V', 8, 0).IsEqual(CValue('V', 8, 0)));  // bit fields do not compare
  EXPECT_FALSE(CValue(1).SetBit(1));
  CValue none('V', 0, 0);
  EXPECT_FALSE(none.SetBit(1));
}

}  // namespace
