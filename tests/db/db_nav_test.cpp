// Seeks, skips with a filter, relations that follow their parent, own
// indexes, and handlers that bind fields by name.
#include "tests/db/db_fixture.h"

#include "platform/CodePage.h"
#include "platform/Literal.h"

using namespace dbtest;
using namespace plat::literals;

// Gives each test a parent and a child table linked by code, opened shared as tables 1 and 2 with
// their first index active. The parent rows are stored out of key order, so a walk by index
// differs from a walk by record number, and only B1 and A2 have a child row, which lets relation
// tests see both a match and a miss. The registry owns both tables; the pointers here are only
// borrowed.
class DbNavTest : public DbTest {
 protected:
  // The base SetUp comes first because it creates the folder and the drive the files are written
  // to. Record numbers are B1 = 1, A2 = 2, A1 = 3, C1 = 4, while key order is A1, A2, B1, C1.
  void SetUp() override {
    DbTest::SetUp();
    parentFile_ = MakeTable("PARENT.DBF", {{"CODE", "C", 4, 0}, {"NAME", "C", 10, 0}},
                            {{"B1", "b"}, {"A2", "x"}, {"A1", "a"}, {"C1", "c"}});
    MakeIndex(parentFile_, "PARENT.NTX", "CODE");
    // A table's own indexes are found by file name: the second adds one underscore to the table's
    // name, the third two.
    MakeIndex(parentFile_, "PARENT_.NTX", "NAME");
    childFile_ = MakeTable("CHILD.DBF", {{"PCODE", "C", 4, 0}, {"QTY", "N", 5, 0}},
                           {{"B1", "7"}, {"A2", "5"}});
    MakeIndex(childFile_, "CHILD.NTX", "PCODE");
    parent_ = GetTable(1);
    child_ = GetTable(2);
    ASSERT_NE(parent_->Open(Path("PARENT"), "PARENT", true, false, 1), 0);
    ASSERT_NE(child_->Open(Path("CHILD"), "CHILD", true, false, 1), 0);
    // Opening the child comes last, so the parent's area is selected again for the tests.
    parent_->Select();
  }
  std::string Code() { return parent_->GetFieldString(0); }
  std::string parentFile_, childFile_;
  CDbTable* parent_ = nullptr;
  CDbTable* child_ = nullptr;
};

TEST_F(DbNavTest, SeekModes) {
  struct Case {
    const char* key;
    int mode;
    bool found;
    const char* code;  // "" at the end
    bool eof;
  };
  // Prefix A lands on A1, the lowest matching key, though A2 is stored earlier. Exact A fails
  // because no whole key is just A. Soft A3 reports not found but stops on the next greater key,
  // B1; soft Z has nothing greater and ends at the end of the table.
  const Case cases[] = {
      {"A", tbl::kSeekPrefix, true, "A1", false},  {"A2", tbl::kSeekPrefix, true, "A2", false},
      {"A", tbl::kSeekExact, false, "", true},      {"A2", tbl::kSeekExact, true, "A2", false},
      {"A3", tbl::kSeekSoft, false, "B1", false},   {"Z", tbl::kSeekPrefix, false, "", true},
      {"Z", tbl::kSeekSoft, false, "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parent_->Seek(c.key, true, c.mode), c.found) << c.key << " " << c.mode;
    EXPECT_EQ(Code(), c.code) << c.key << " " << c.mode;
    EXPECT_EQ(parent_->IsEof(), c.eof) << c.key << " " << c.mode;
  }
  parent_->Seek("B1", false);
  std::string key;
  parent_->GetKey(&key);
  // The key comes at the full width of the index, four characters, not trimmed like a field
  // string.
  EXPECT_EQ(key, "B1  ");
  EXPECT_TRUE(parent_->KeyMatches("B"));
  EXPECT_TRUE(parent_->KeyMatches(""));
  EXPECT_FALSE(parent_->KeyMatches("A"));
  // SetOrder returns the order it replaces. In natural order there is no key to compare, so even
  // the empty prefix, which matched above, fails.
  EXPECT_EQ(parent_->SetOrder(0), 1);
  EXPECT_FALSE(parent_->KeyMatches(""));
}

TEST_F(DbNavTest, FilterSkipsAndSeeks) {
  ASSERT_TRUE(parent_->SetFilter("CODE != 'A2'"));
  std::vector<std::string> seen;
  for (parent_->GoTop(); !parent_->IsEof(); parent_->Skip()) seen.push_back(Code());
  EXPECT_EQ(seen, (std::vector<std::string>{"A1", "B1", "C1"}));
  parent_->GoBottom();
  EXPECT_EQ(Code(), "C1");
  // Only accepted records count as steps: from C1 the first step is B1, A2 is passed over, and the
  // second is A1. Without the filter the move would end on A2.
  parent_->Skip(-2);
  EXPECT_EQ(Code(), "A1");
  parent_->Skip(0);
  EXPECT_EQ(Code(), "A1");
  // Found but rejected: on to the next accepted record, which has another key.
  EXPECT_FALSE(parent_->Seek("A2"));
  EXPECT_EQ(Code(), "B1");
  // With no acceptable record the search must end at the end of the table.
  ASSERT_TRUE(parent_->SetFilter("CODE = 'none'"));
  parent_->GoTop();
  EXPECT_TRUE(parent_->IsEof());

  ui_->ClearRecords();
  EXPECT_FALSE(parent_->SetFilter("CODE"));  // not logical
  // A refused expression does not leave the earlier filter working: filtering is off afterwards.
  EXPECT_FALSE(parent_->m_filterOn);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("логическое"_w), std::string::npos);
  EXPECT_FALSE(parent_->SetFilter("CODE = ("));  // does not compile
  EXPECT_FALSE(parent_->m_filterOn);
  // An empty text is a valid call that removes the filter, so A1 is at the top again.
  EXPECT_TRUE(parent_->SetFilter(""));
  parent_->GoTop();
  EXPECT_EQ(Code(), "A1");
}

TEST_F(DbNavTest, RelationsFollowTheirParent) {
  ASSERT_TRUE(parent_->SetRelation("CODE", 2));
  ASSERT_TRUE(parent_->SetRelation("CODE", 2));
  // Setting a relation to the same child again replaces the first. A plain field name is resolved
  // to its index, here 0.
  EXPECT_EQ(parent_->m_relations.size(), 1u);
  EXPECT_EQ(parent_->m_relations[0].keyField, 0);
  struct Step {
    const char* code;
    bool childEof;
    double qty;
  };
  std::vector<Step> seen;
  // The child is read inside the loop because it moves with each parent step; a parent without a
  // child row puts it at the end.
  for (parent_->GoTop(); !parent_->IsEof(); parent_->Skip())
    seen.push_back({"", child_->IsEof(), child_->GetFieldDouble(1)});
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[0].childEof);   // A1
  EXPECT_EQ(seen[1].qty, 5);       // A2
  EXPECT_EQ(seen[2].qty, 7);       // B1
  EXPECT_TRUE(seen[3].childEof);   // C1
  // A key through an expression; another base's alias is never taken as
  // this base's field.
  parent_->ClearRelations();
  ASSERT_TRUE(parent_->SetRelation("CHILD->PCODE", 2));
  EXPECT_EQ(parent_->m_relations[0].keyField, -1);
  parent_->ClearRelations();
  // The result equals CODE, but the text is not a bare field name, so keyField stays -1 and the
  // key has to be evaluated at each move.
  ASSERT_TRUE(parent_->SetRelation("CODE+''", 2));
  EXPECT_EQ(parent_->m_relations[0].keyField, -1);
  parent_->Seek("B1");
  EXPECT_EQ(child_->GetFieldDouble(1), 7);
  parent_->Seek("A1");
  EXPECT_TRUE(child_->IsEof());
}

TEST_F(DbNavTest, OwnIndexesAndOrders) {
  parent_->Close();
  ASSERT_NE(parent_->Open(Path("PARENT"), "PARENT", true, false, 2), 0);
  EXPECT_EQ(parent_->GetIndexCount(), 2);
  // After opening several indexes the last one is active.
  EXPECT_EQ(parent_->GetOrder(), 2);
  // Asking for the key of another order must not change the active one, and a number beyond the
  // open indexes gives an empty text.
  EXPECT_EQ(parent_->GetIndexKey(1), "CODE");
  EXPECT_EQ(parent_->GetIndexKey(3), "");
  EXPECT_EQ(parent_->GetOrder(), 2);
  // This index is already open, so it is only made active: the order becomes 1 and the count stays
  // 2.
  EXPECT_TRUE(parent_->AddIndex(Path("PARENT"), false));
  EXPECT_EQ(parent_->GetOrder(), 1);
  EXPECT_EQ(parent_->GetIndexCount(), 2);
  parent_->Close();
  ui_->ClearRecords();
  // A third own index that does not exist: reported, and the table is not open.
  EXPECT_EQ(parent_->Open(Path("PARENT"), "PARENT", true, false, 3), 0);
  EXPECT_FALSE(parent_->IsOpen());
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("PARENT__.NTX"), std::string::npos);
  EXPECT_TRUE(GetWorkAreas().size() == 1u);  // only the child's
  // Until the first missing one, quietly.
  ASSERT_NE(parent_->Open(Path("PARENT"), "PARENT", true, false, 0), 0);
  // PARENT.NTX and PARENT_.NTX are found, and the missing PARENT__.NTX ends the search without an
  // error.
  EXPECT_TRUE(parent_->OpenOwnIndexes(true));
  EXPECT_EQ(parent_->GetIndexCount(), 2);
}

TEST_F(DbNavTest, CyrillicSeekWhereTheLayerConvertsFields) {
  parent_->Close();
  // The mark is on CODE, yet it is NAME that the test seeks: one raw field makes the layer convert
  // all the others itself.
  parent_->m_fields[0].raw = true;  // as a handler marks it in BindFields
  ASSERT_NE(parent_->Open(Path("PARENT"), "PARENT", true, false, 2), 0);
  ASSERT_TRUE(parent_->m_fieldConversion);
  parent_->GoTo(1);
  parent_->SetFieldText(1, "Ёжик"_w);
  ASSERT_TRUE(parent_->Commit());
  ASSERT_EQ(parent_->GetOrder(), 2);
  // The seek text must go through the same conversion as the stored name, or the prefix would not
  // match the key. KeyMatches below depends on the same rule.
  EXPECT_TRUE(parent_->Seek("Ёж"_w));
  EXPECT_EQ(parent_->GetFieldString(1), std::string("Ёжик"_w));
  EXPECT_TRUE(parent_->KeyMatches("Ёж"_w));
}

TEST_F(DbNavTest, StateSurvivesExclusiveSwitch) {
  ASSERT_TRUE(parent_->SetRelation("CODE", 2));
  ASSERT_TRUE(parent_->SetFilter("CODE != 'A2'"));
  // Set by hand so that a use count reset during the switch would show.
  parent_->m_useCount = 2;
  bool switched = false;
  // The flag reports whether the mode really changed. A second request for the same mode succeeds
  // but leaves it false, so a caller can tell whether there is anything to switch back.
  ASSERT_TRUE(parent_->SetExclusive(true, &switched));
  EXPECT_TRUE(switched);
  EXPECT_FALSE(parent_->m_shared);
  EXPECT_EQ(parent_->m_useCount, 2);
  EXPECT_EQ(parent_->GetIndexCount(), 1);
  EXPECT_TRUE(parent_->m_filterOn);
  EXPECT_EQ(parent_->m_relations.size(), 1u);
  ASSERT_TRUE(parent_->SetExclusive(true, &switched));
  EXPECT_FALSE(switched);
  ASSERT_TRUE(parent_->SetExclusive(false, &switched));
  EXPECT_TRUE(switched);
  EXPECT_TRUE(parent_->m_shared);
  parent_->Close();
  ASSERT_NE(parent_->Open(Path("PARENT"), "PARENT", true, true, 0), 0);
  // A table opened with the fourth argument set refuses the switch.
  EXPECT_FALSE(parent_->SetExclusive(true, &switched));
}

TEST_F(DbNavTest, HandlerBindsFieldsByName) {
  struct Handler : CTblHandler {
    explicit Handler(CDbTable* t) : CTblHandler(t) {}
    // Starting at -2 tells a binding that never ran from one that found no field, which gives -1.
    int code = -2, missing = -2, opened = 0;
    void BindFields() override {
      code = BindField("code");
      missing = BindField("NOSUCH");
    }
    void OnOpened() override { ++opened; }
    bool SupplyKey(std::string* key) override {
      *key = "K" + m_pTable->GetFieldString(code);
      return true;
    }
  };
  parent_->Close();
  auto* h = new Handler(parent_);
  parent_->m_pHandler = h;
  // The structure is unchanged, so without clearing the descriptors Open would keep them and not
  // call BindFields. The handler must be attached before Open for the same reason.
  parent_->m_fields.clear();
  ASSERT_NE(parent_->Open(Path("PARENT"), "PARENT", true, false, 1), 0);
  EXPECT_EQ(h->code, 0);
  EXPECT_EQ(h->missing, -1);
  EXPECT_EQ(h->opened, 1);
  parent_->GoTop();
  // A write to the absent field is skipped; the record is untouched.
  parent_->SetFieldText(h->missing, "zz");
  CValue v("zz");
  EXPECT_FALSE(parent_->SetFieldValue(h->missing, &v));
  EXPECT_FALSE(parent_->m_modified);
  std::string key;
  parent_->GetKey(&key);
  EXPECT_EQ(key, "A1  ");  // the flag is clear: the index gives the key
  // Only with this flag does SupplyKey replace the index key: K plus A1 gives KA1, and KeyMatches
  // then compares with that text too.
  parent_->m_handlerKeys = true;
  parent_->GetKey(&key);
  EXPECT_EQ(key, "KA1");
  EXPECT_TRUE(parent_->KeyMatches("KA"));
  // The result starts with a text so that its clearing by the default GetLinkKey can be seen.
  CValue mode(3), result("old");
  EXPECT_TRUE(h->GetLinkKey(&mode, &result, nullptr));
  EXPECT_TRUE(result.IsEmpty());
}

TEST_F(DbNavTest, RegistryLookups) {
  // Numbers outside the registry give null on both sides; the table count itself is already one
  // too high.
  EXPECT_EQ(GetTable(-1), nullptr);
  EXPECT_EQ(GetTable(static_cast<int>(GetTableArray().size())), nullptr);
  EXPECT_EQ(GetTable(0), GetTableArray()[0].get());
  CDbTable substitute;
  g_pTable0 = &substitute;
  EXPECT_EQ(GetTable(0), &substitute);
  // The override points at a local object, so it must be cleared before the test ends.
  g_pTable0 = nullptr;
  EXPECT_EQ(FindTable("parent"), 1);
  EXPECT_EQ(FindTable("nosuch"), -1);
  CDbTable* before = GetTable(1);
  SetTableCount(200);
  // Code keeps table pointers for a long time, as this fixture does, so growing the registry must
  // leave existing tables where they are.
  EXPECT_EQ(GetTable(1), before);  // never moved
  EXPECT_EQ(GetTable(150)->GetTableNumber(), 150);
  // Expressions read and store ALIAS->FIELD through the tables.
  parent_->Seek("B1");
  CValue r;
  ASSERT_TRUE(EvalText("PARENT->NAME", &r));
  EXPECT_EQ(r.String(), "b         ");
  ASSERT_TRUE(EvalText("CHILD->QTY", &r));
  EXPECT_EQ(r.GetNumber(), 7);
  ASSERT_TRUE(EvalText("PARENT->NAME := 'zz'", &r));
  EXPECT_EQ(parent_->GetFieldString(1), "zz");
  // Bad input: the language's message or the layer's, and nothing written.
  struct Bad {
    const char* text;
    const char* shown;  // part of the message
  };
  // In turn: an unknown alias, a logical value stored in a text field, and a number of six digits
  // for a field of five characters.
  const Bad bad[] = {{"'NOSUCH'->NAME", "Имя Базы не найдено"},
                     {"PARENT->NAME := 5 > 3", "Не соответствует тип поля"},
                     {"CHILD->QTY := 123456", "Число не помещается в поле QTY"}};
  for (const Bad& b : bad) {
    ui_->ClearRecords();
    EvalText(b.text, &r);
    ASSERT_FALSE(ui_->messages.empty()) << b.text;
    // The expected texts are UTF-8 in the source and the messages are ANSI, so one side is
    // converted before the search.
    EXPECT_NE(ui_->messages[0].text.find(plat::Utf8ToAnsi(b.shown)), std::string::npos)
        << b.text << " " << plat::AnsiToUtf8(ui_->messages[0].text);
  }
  EXPECT_EQ(parent_->GetFieldString(1), "zz");
  EXPECT_EQ(child_->GetFieldDouble(1), 7);

  std::string t;
  // An empty expression counts as valid.
  EXPECT_TRUE(CheckExpression(&t));
  t = "CODE";
  EXPECT_TRUE(CheckExpression(&t));
  // A refused text: message 531 only (not the engine's complaint), and the
  // error record gets its table back.
  parent_->Select();
  ui_->ClearRecords();
  t = "CODE +";
  EXPECT_FALSE(CheckExpression(&t));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("CODE +"), std::string::npos);
  EXPECT_TRUE(ui_->choices.empty());
  EXPECT_EQ(GetDbErrorInfo()->table, parent_);
}

TEST_F(DbNavTest, WorkAreasBelongToTheirTables) {
  // Two local tables under one alias: each works on the area the engine
  // opened for it, and a destroyed one leaves no entry behind.
  const std::size_t before = GetWorkAreas().size();
  {
    CDbTable a, b;
    ASSERT_NE(a.Open(Path("CHILD"), "TEMP", true, false, 0), 0);
    ASSERT_NE(b.Open(Path("PARENT"), "TEMP", true, false, 0), 0);
    EXPECT_NE(a.GetWorkArea(), b.GetWorkArea());
    a.GoTo(2);
    b.GoTo(3);
    // Someone switches areas behind the layer's back.
    tbl::Select(b.GetWorkArea());
    // The skip must select its own area first; otherwise it would move b, which has to stay on
    // record 3.
    a.Skip(-1);
    EXPECT_EQ(a.GetFieldString(0), "B1");
    EXPECT_EQ(b.GetRecNo(), 3);
    EXPECT_EQ(GetWorkAreas().size(), before + 2);
  }
  // Both tables were destroyed at the end of the block without an explicit Close, and their
  // entries went with them.
  EXPECT_EQ(GetWorkAreas().size(), before);
  for (const CDbWorkArea& e : GetWorkAreas()) EXPECT_TRUE(e.table == parent_ || e.table == child_);
  // A record appended by another table on the file is reachable at once.
  CDbTable other;
  ASSERT_NE(other.Open(Path("PARENT"), "OTHER", true, false, 0), 0);
  for (const char* code : {"D1", "E1"}) {
    ASSERT_TRUE(other.Select());
    ASSERT_TRUE(other.Lock(false));
    ASSERT_NE(tbl::AppendBlank(), 0);
    other.Unlock(false);
    // The append bypassed the table object, so its buffer must be loaded with the new blank record
    // before a field is set.
    other.ReadRecord(false);
    other.SetFieldText(0, code);
    ASSERT_TRUE(other.Commit());
  }
  // The parent was opened with four records; D1 and E1 became 5 and 6, so the move must not rely
  // on the old count.
  parent_->GoTo(6);
  EXPECT_EQ(parent_->GetRecNo(), 6);
  EXPECT_EQ(Code(), "E1");
}
