// The error callback, and two stations on one shared base: the commit that
// keeps the other's changes, and the switch to exclusive use.
#include "tests/db/db_fixture.h"

#include <fstream>
#include <functional>

#include "platform/Literal.h"
#include "platform/Text.h"

using namespace dbtest;
using namespace plat::literals;

namespace {
bool g_quit = false;
void Quit() { g_quit = true; }
}  // namespace

class DbSharedTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    file_ = MakeTable("S.DBF", {{"NAME", "C", 6, 0}, {"QTY", "N", 8, 2}, {"NOTE", "C", 6, 0}},
                      {{"a", "10", "n"}, {"b", "20", "m"}});
    MakeIndex(file_, "S.NTX", "NAME");
    g_quit = false;
    SetDbAppHooks({nullptr, &Quit});
  }
  void TearDown() override {
    SetDbAppHooks({});
    DbTest::TearDown();
  }
  // Opens S once its index was spoiled while it was closed, with no boxes
  // recorded yet.
  void OpenWithSpoiledIndex(CDbTable& t) {
    ASSERT_NE(t.Open(Path("S"), "S", true, false, 1), 0);
    SpoilIndex();
    t.Close();
    ASSERT_NE(t.Open(Path("S"), "S", true, false, 1), 0);
    ui_->ClearRecords();
  }
  // Spoils the index behind the engine's back (another program, a crash).
  void SpoilIndex() {
    std::fstream f(dir_ / "S.NTX", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(1024);
    const std::string junk(1024, '\xFF');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  bool IndexSpoiled() {
    std::ifstream f(dir_ / "S.NTX", std::ios::binary);
    std::string page(1024, '\0');
    f.seekg(1024);
    f.read(page.data(), 1024);
    return page == std::string(1024, '\xFF');
  }
  std::string file_;
};

TEST_F(DbSharedTest, CallbackAsksByCode) {
  CDbTable& t = *GetTable(1);
  ASSERT_NE(t.Open(Path("S"), "S", true, false, 1), 0);
  t.m_title = "Тест"_w;
  struct Case {
    int code;
    plat::MsgResult answer;  // for the yes/no question
    int choice;              // for the choice box
    bool retry;
    bool quit;
  };
  const Case cases[] = {
      {1700, plat::MsgResult::Yes, 0, true, false},
      {1800, plat::MsgResult::No, 0, false, false},
      {1001, plat::MsgResult::None, 2, false, true},
      {1001, plat::MsgResult::None, 1, true, false},
  };
  for (const Case& c : cases) {
    ui_->ClearRecords();
    g_quit = false;
    if (c.choice) ui_->choiceAnswers.push_back(c.choice);
    else ui_->messageAnswers.push_back(c.answer);
    tbl::ErrorInfo info;
    info.code = c.code;
    info.text = "engine text";
    info.detail = c.code == 1001 ? "detail" : nullptr;
    info.table = &t;
    DbErrorCallback(&info);
    EXPECT_EQ(t.m_retry, c.retry) << c.code;
    EXPECT_EQ(g_quit, c.quit) << c.code;
    if (c.choice) {
      ASSERT_EQ(ui_->choices.size(), 1u);
      EXPECT_EQ(ui_->choices[0].question, "engine text\ndetail");
      EXPECT_EQ(ui_->choices[0].captions,
                (std::vector<std::string>{std::string("Повторить"_w), std::string("Отменить"_w)}));
    } else {
      ASSERT_EQ(ui_->messages.size(), 1u);
      const std::string& q = ui_->messages[0].text;
      EXPECT_NE(q.find(t.GetPath()), std::string::npos);
      EXPECT_NE(q.find("Тест"_w), std::string::npos);
      EXPECT_EQ(q.substr(q.size() - 11), std::string("\nПовторить?"_w));
      EXPECT_EQ(ui_->messages[0].defaultButton, 0);
    }
  }
  // Without a table in the record nothing is shown.
  ui_->ClearRecords();
  tbl::ErrorInfo none;
  none.code = 1001;
  DbErrorCallback(&none);
  EXPECT_TRUE(ui_->choices.empty() && ui_->messages.empty());
  for (int code : {2100, 4600, 4900, 5000, 5100, 5200, 5300, 5400, 5500, 5600})
    EXPECT_TRUE(IsIndexError(code)) << code;
  for (int code : {0, 1700, 1800, 2000, 4700, 5700})
    EXPECT_FALSE(IsIndexError(code)) << code;
}

TEST_F(DbSharedTest, DamagedIndexIsRebuiltAndTheSeekRepeated) {
  CDbTable& t = *GetTable(1);
  ASSERT_NO_FATAL_FAILURE(OpenWithSpoiledIndex(t));
  EXPECT_TRUE(t.Seek("b"));
  EXPECT_EQ(t.GetFieldString(0), "b");
  EXPECT_TRUE(ui_->choices.empty());
  EXPECT_TRUE(t.m_shared);
  EXPECT_EQ(t.GetIndexCount(), 1);
  EXPECT_TRUE(t.Seek("a"));
  EXPECT_FALSE(IndexSpoiled());
}

TEST_F(DbSharedTest, AWriteThatMetADamagedIndexIsNotRepeated) {
  CDbTable& t = *GetTable(1);
  ASSERT_NO_FATAL_FAILURE(OpenWithSpoiledIndex(t));
  t.GoTo(1);
  t.SetFieldText(0, "c");
  EXPECT_TRUE(t.Commit());  // the record was written before the index failed
  EXPECT_TRUE(ui_->choices.empty());
  EXPECT_FALSE(IndexSpoiled());
  EXPECT_TRUE(t.Seek("c"));
  EXPECT_EQ(t.GetRecNo(), 1);
  EXPECT_FALSE(t.Seek("a"));
  int n = 0;
  for (t.GoTop(); !t.IsEof(); t.Skip()) ++n;
  EXPECT_EQ(n, 2);
}

TEST_F(DbSharedTest, RebuildThatFailsShowsTheError) {
  Turns turns;
  pid_t pid = Fork([&] {
    // Another station keeps the base open, so it cannot be taken exclusively.
    CDbTable other;
    if (!other.Open(Path("S"), "S", true, false, 0)) return 1;
    Turns::Send(turns.toParent[1]);
    Turns::Wait(turns.toChild[0]);
    return 0;
  });
  ASSERT_TRUE(Turns::Wait(turns.toParent[0]));
  CDbTable& t = *GetTable(1);
  ASSERT_NO_FATAL_FAILURE(OpenWithSpoiledIndex(t));
  ui_->messageAnswers.push_back(plat::MsgResult::No);  // the busy file: do not retry
  ui_->choiceAnswers.push_back(1);
  t.Seek("b");
  EXPECT_EQ(ui_->choices.size(), 1u);
  EXPECT_FALSE(g_quit);
  EXPECT_TRUE(t.IsOpen());
  EXPECT_TRUE(t.m_shared);
  Turns::Send(turns.toChild[1]);
  EXPECT_EQ(Join(pid), 0);
}

TEST_F(DbSharedTest, SharedCommitKeepsTheOtherStationsChanges) {
  Turns turns;
  pid_t pid = Fork([&] {
    CDbTable& c = *GetTable(1);
    if (!c.Open(Path("S"), "S", true, false, 0)) return 1;
    c.GoTo(1);
    Turns::Wait(turns.toChild[0]);  // both have read the records
    c.SetFieldText(2, "child");
    c.AddFieldDouble(1, 3);
    if (!c.Commit()) return 2;
    c.GoTo(2);
    if (!c.Select() || !tbl::LockRecord(2) || !tbl::Delete()) return 3;
    tbl::Unlock(2);
    tbl::Commit();
    Turns::Send(turns.toParent[1]);
    return 0;
  });
  CDbTable& t = *GetTable(1);
  ASSERT_NE(t.Open(Path("S"), "S", true, false, 0), 0);
  t.GoTo(1);
  CDbTable second;  // the same station's view of record 2
  ASSERT_NE(second.Open(Path("S"), "S2", true, false, 0), 0);
  second.GoTo(2);
  t.SetFieldText(0, "parent");
  t.AddFieldDouble(1, 5);
  second.SetFieldText(2, "late");
  Turns::Send(turns.toChild[1]);
  ASSERT_TRUE(Turns::Wait(turns.toParent[0]));
  ASSERT_EQ(Join(pid), 0);
  ASSERT_TRUE(t.Commit());
  ASSERT_TRUE(second.Commit());
  // The buffer is the record as written.
  EXPECT_EQ(t.GetFieldString(0), "parent");
  EXPECT_EQ(t.GetFieldString(2), "child");
  EXPECT_DOUBLE_EQ(t.GetFieldDouble(1), 18.0);
  t.m_recNo = 0;
  t.GoTo(1);
  EXPECT_EQ(t.GetFieldString(0), "parent");
  EXPECT_EQ(t.GetFieldString(2), "child");
  EXPECT_DOUBLE_EQ(t.GetFieldDouble(1), 18.0);
  // Deleted meanwhile: the mark stays, the write lands.
  tbl::SetHideDeleted(0);
  second.m_recNo = 0;
  second.GoTo(2);
  tbl::SetHideDeleted(1);
  EXPECT_TRUE(second.IsDeleted());
  EXPECT_EQ(second.GetFieldString(2), "late");
  EXPECT_EQ(second.GetFieldString(0), "b");
}

// Two stations on record 1: the parent reads it and changes a field, the
// child (another process) changes and commits, then the parent commits. A
// field that both wrote is never overwritten without the user's word.
TEST_F(DbSharedTest, AFieldChangedByAnotherStationIsNotOverwrittenSilently) {
  struct Change {
    int field;
    const char* text;  // null: add `add` to the number
    double add;
    void Apply(CDbTable& t) const {
      if (text) t.SetFieldText(field, text);
      else t.AddFieldDouble(field, add);
    }
  };
  struct Case {
    const char* what;
    Change child, parent;
    plat::MsgResult answer;
    bool asked, committed;
    const char *name, *note;  // in the file and in the parent's buffer afterwards
    double qty;
  };
  const Case cases[] = {
      {"both wrote NAME, keep theirs", {0, "child", 0}, {0, "parent", 0}, plat::MsgResult::No,
       true, false, "child", "n", 10},
      {"both wrote NAME, write ours", {0, "child", 0}, {0, "parent", 0}, plat::MsgResult::Yes,
       true, true, "parent", "n", 10},
      {"another field", {2, "child", 0}, {0, "parent", 0}, plat::MsgResult::None, false, true,
       "parent", "child", 10},
      {"both added", {1, nullptr, 3}, {1, nullptr, 5}, plat::MsgResult::None, false, true, "a",
       "n", 18},
      {"both wrote the same", {0, "parent", 0}, {0, "parent", 0}, plat::MsgResult::None, false,
       true, "parent", "n", 10},
      {"ours written back unchanged", {0, "child", 0}, {0, "a", 0}, plat::MsgResult::None, false,
       true, "child", "n", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeTable("S.DBF", {{"NAME", "C", 6, 0}, {"QTY", "N", 8, 2}, {"NOTE", "C", 6, 0}},
              {{"a", "10", "n"}});
    Turns turns;
    pid_t pid = Fork([&] {
      // The parent waits for the turn on every way out.
      const int rc = [&] {
        CDbTable other;
        if (!other.Open(Path("S"), "S", true, false, 0)) return 1;
        other.GoTo(1);
        Turns::Wait(turns.toChild[0]);  // the parent has read and changed the record
        c.child.Apply(other);
        return other.Commit() ? 0 : 2;
      }();
      Turns::Send(turns.toParent[1]);
      return rc;
    });
    CDbTable& t = *GetTable(1);
    ASSERT_NE(t.Open(Path("S"), "S", true, false, 0), 0);
    t.GoTo(1);
    c.parent.Apply(t);
    Turns::Send(turns.toChild[1]);
    ASSERT_TRUE(Turns::Wait(turns.toParent[0]));
    ASSERT_EQ(Join(pid), 0);
    ui_->ClearRecords();
    if (c.asked) ui_->messageAnswers.push_back(c.answer);
    EXPECT_EQ(t.Commit(), c.committed);
    ASSERT_EQ(ui_->messages.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(ui_->messages[0].text,
                "Запись изменена на другой станции: поле NAME сейчас 'child'. Записать ваше значение?"_w);
      EXPECT_EQ(ui_->messages[0].defaultButton, 1);  // No
    }
    for (bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile ? "file" : "buffer");
      if (fromFile) {
        t.m_recNo = 0;
        t.GoTo(1);
      }
      EXPECT_EQ(t.GetFieldString(0), c.name);
      EXPECT_EQ(t.GetFieldString(2), c.note);
      EXPECT_DOUBLE_EQ(t.GetFieldDouble(1), c.qty);
      EXPECT_FALSE(t.IsDeleted());
    }
    t.Close();
  }
}

// The question shows the other station's text cut to 60 characters.
TEST_F(DbSharedTest, TheConflictQuestionCutsTheOtherStationsText) {
  MakeTable("L.DBF", {{"LONG", "C", 80, 0}}, {{"old"}});
  CDbTable& t = *GetTable(1);
  ASSERT_NE(t.Open(Path("L"), "L", true, false, 0), 0);
  CDbTable other;  // a second view stands for the other station
  ASSERT_NE(other.Open(Path("L"), "L2", true, false, 0), 0);
  t.GoTo(1);
  other.GoTo(1);
  t.SetFieldText(0, "mine");
  other.SetFieldText(0, std::string(70, 'x'));
  ASSERT_TRUE(other.Commit());
  EXPECT_FALSE(t.Commit());  // the headless answer is No
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("'" + std::string(60, 'x') + "'"), std::string::npos);
  EXPECT_EQ(t.GetFieldString(0), std::string(70, 'x'));
}

// The conflict question runs the event loop: idle work that selects another
// base and moves this one meanwhile (a window loading its rows) neither
// commits the pending change a second time nor makes it land on another
// record.
TEST_F(DbSharedTest, TheConflictQuestionSurvivesIdleWorkOnTheTable) {
  struct IdleUi : plat::HeadlessUi {
    std::function<void()> idle;
    plat::MsgResult MessageBox(const plat::MessageRequest& request) override {
      if (idle) idle();
      return HeadlessUi::MessageBox(request);
    }
  };
  for (plat::MsgResult answer : {plat::MsgResult::Yes, plat::MsgResult::No}) {
    const bool yes = answer == plat::MsgResult::Yes;
    SCOPED_TRACE(yes ? "Yes" : "No");
    CDbTable& t = *GetTable(1);
    ASSERT_NE(t.Open(Path("S"), "S", true, false, 1), 0);
    CDbTable other;  // stands for the other station
    ASSERT_NE(other.Open(Path("S"), "S2", true, false, 1), 0);
    t.GoTo(1);
    other.GoTo(1);
    t.SetFieldText(0, yes ? "parent" : "mine");
    other.SetFieldText(0, yes ? "child" : "kid");
    ASSERT_TRUE(other.Commit());
    IdleUi ui;
    ui.messageAnswers.push_back(answer);
    ui.idle = [&] {
      other.GoTo(2);
      t.GoTo(2);
    };
    plat::IUi* previous = plat::SetUi(&ui);
    EXPECT_EQ(t.Commit(), yes);
    plat::SetUi(previous);
    EXPECT_EQ(ui.messages.size(), 1u);
    t.m_recNo = 0;
    t.GoTo(1);
    EXPECT_EQ(t.GetFieldString(0), yes ? "parent" : "kid");
    t.GoTo(2);
    EXPECT_EQ(t.GetFieldString(0), "b");
    EXPECT_EQ(t.GetFieldString(2), "m");
    other.Close();
    t.Close();
  }
}

TEST_F(DbSharedTest, ExclusiveSwitchWhileAnotherHoldsALock) {
  Turns turns;
  pid_t pid = Fork([&] {
    CDbTable c;
    if (!c.Open(Path("S"), "S", true, false, 0)) return 1;
    c.GoTo(1);
    if (!c.Lock(true)) return 2;
    Turns::Send(turns.toParent[1]);
    Turns::Wait(turns.toChild[0]);
    return 0;
  });
  ASSERT_TRUE(Turns::Wait(turns.toParent[0]));
  CDbTable& t = *GetTable(1);
  ASSERT_NE(t.Open(Path("S"), "S", true, false, 1), 0);
  t.GoTo(2);
  t.SetFieldText(2, "x");
  ui_->ClearRecords();
  bool switched = true;
  EXPECT_FALSE(t.SetExclusive(true, &switched));  // the headless answer is No
  EXPECT_FALSE(switched);
  EXPECT_TRUE(t.m_shared);
  EXPECT_TRUE(t.IsOpen());
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("занят в сети"_w), std::string::npos);
  // The record lock of the other station stops a commit there, not here.
  EXPECT_TRUE(t.Commit());
  Turns::Send(turns.toChild[1]);
  ASSERT_EQ(Join(pid), 0);
  ASSERT_TRUE(t.SetExclusive(true, &switched));
  EXPECT_TRUE(switched);
  EXPECT_FALSE(t.m_shared);
  EXPECT_EQ(t.GetIndexCount(), 1);
  // Exclusive commits wait for the idle flush.
  g_DbFlushPending = false;
  t.GoTo(1);
  t.SetFieldText(2, "y");
  ASSERT_TRUE(t.Commit());
  EXPECT_TRUE(g_DbFlushPending);
  FlushExclusiveTables();
  EXPECT_FALSE(g_DbFlushPending);
  EXPECT_TRUE(t.IsOpen());
  ASSERT_TRUE(t.Maintain(2));
  EXPECT_FALSE(t.m_shared);
}

// A station that dies right after its commits on an exclusive base keeps
// every committed record, appended ones included.
TEST_F(DbSharedTest, ExclusiveCommitsSurviveADyingProgram) {
  pid_t pid = Fork([&] {
    CDbTable c;
    if (!c.Open(Path("S"), "S", false, false, 1)) return 1;
    for (const char* name : {"c", "d"}) {
      if (!c.AppendBlank()) return 2;
      c.SetFieldText(0, name);
      if (!c.Commit()) return 3;
    }
    c.GoTo(1);
    c.SetFieldText(2, "z");
    if (!c.Commit()) return 4;
    ::_exit(0);  // no close, no flush
  });
  ASSERT_EQ(Join(pid), 0);
  CDbTable& t = *GetTable(1);
  ASSERT_NE(t.Open(Path("S"), "S", true, false, 1), 0);
  ASSERT_EQ(t.GetRecCount(), 4);
  std::string text;
  t.GoTo(4);
  t.GetFieldTextN(0, 6, &text, false);
  EXPECT_EQ(plat::TrimRight(text), "d");
  t.GoTo(1);
  t.GetFieldTextN(2, 6, &text, false);
  EXPECT_EQ(plat::TrimRight(text), "z");
}
