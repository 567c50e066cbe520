#pragma once
// Bases 15 and 16 written by the test (shared, as delivered, each with its
// index), their handlers, and form windows over them.
#include <string>
#include <vector>

#include "core/Units.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankWnd.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "tests/db/db_fixture.h"

namespace blanktest {

using dbtest::TestField;
using namespace plat::literals;

inline const std::vector<TestField>& HeadFields() {
  static const std::vector<TestField> f = {
      {"CODE", "C", 6, 0},   {"FML", "C", 250, 0},  {"FML2", "C", 250, 0}, {"N_OBJ", "C", 2, 0},
      {"FONT", "C", 100, 0}, {"SCALE", "N", 5, 0},  {"WIDTH", "N", 6, 0},  {"HEIGHT", "N", 6, 0},
      {"LEFT", "N", 6, 0},   {"TOP", "N", 6, 0},    {"RIGHT", "N", 6, 0},  {"BOTTOM", "N", 6, 0},
      {"COUNT", "N", 3, 0},  {"F_INC", "N", 1, 0},  {"BSYS", "N", 1, 0},   {"EMPH", "N", 3, 0},
      {"W_INC", "C", 80, 0}, {"F_LABEL", "C", 60, 0}, {"BRD", "N", 1, 0},  {"BLK", "C", 6, 0}};
  return f;
}

inline const std::vector<TestField>& ItemFields() {
  static const std::vector<TestField> f = {
      {"CODE", "C", 6, 0},     {"N_PP", "C", 6, 0},    {"TYPE", "N", 1, 0},  {"TEXT", "M", 10, 0},
      {"FORMULA", "C", 254, 0}, {"FONT", "C", 100, 0}, {"VFORMAT", "N", 1, 0}, {"HFORMAT", "N", 1, 0},
      {"BORDER", "N", 3, 0},   {"BSTYLE", "N", 1, 0},  {"SIZE", "N", 6, 0},  {"SYM", "C", 1, 0},
      {"DIR", "N", 4, 0},      {"WRT", "L", 1, 0},     {"BKCLR", "N", 10, 0}, {"PANCLR", "N", 10, 0},
      {"PAT", "N", 1, 0},      {"SCNT", "N", 3, 0}};
  return f;
}

inline const char* const kArial16 = "-16;0;0;0;400;0;0;0;204;0;0;0;34;Arial";

struct Head {
  std::string code;
  std::string font = kArial16;
  std::string scale = "96";
  std::string blk = "";
  std::string margin = "1000";
  std::string brd = "0";
  std::vector<std::string> Fields() const {
    return {code, "", "", "", font, scale, "21000", "29700", margin, margin, margin, margin,
            "0",  "1", "0", "0", "",   "",    brd,     blk};
  }
};

// A row record or a cell record of base 16, in field order.
inline std::vector<std::string> Item(const std::string& code, const std::string& nPP,
                                     const std::string& type = "", const std::string& font = "") {
  return {code, nPP, type, "", "", font, "0", "0", "0", "0", "1000", " ", "0", "T",
          "16777215", "0", "0", "0"};
}

class BlankTest : public dbtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    SetTableCount(17);
    SetScreenResolution(96, 96);
  }

  // Writes both bases and opens them.
  void Bases(const std::vector<Head>& heads,
             const std::vector<std::vector<std::string>>& items = {}) {
    std::vector<std::vector<std::string>> rows;
    for (const Head& h : heads) rows.push_back(h.Fields());
    MakeIndex(MakeTable("BLANKS.DBF", HeadFields(), rows), "BLANKS.NTX", "CODE");
    MakeIndex(MakeTable("BLROWS.DBF", ItemFields(), items), "BLROWS.NTX", "CODE+N_PP");
    OpenHeads();
    OpenItems();
  }
  void OpenHeads() {
    CDbTable* t = GetTable(15);
    if (!t->m_pHandler) t->m_pHandler = new CBlankHeadHandler;
    ASSERT_NE(t->Open(Path("BLANKS"), "BLANKS", true, false, 1), 0);
  }
  void OpenItems() {
    CDbTable* t = GetTable(16);
    if (!t->m_pHandler) t->m_pHandler = new CBlankItemHandler;
    ASSERT_NE(t->Open(Path("BLROWS"), "BLROWS", true, false, 1), 0);
  }
  CDbTable& Heads() { return *GetTable(15); }
  CDbTable& Items() { return *GetTable(16); }
  CBlankHeadHandler& HeadHandler() { return *BlankHeads(); }

  // Puts base 15 on the header of code.
  void OnHeader(const std::string& code) {
    ASSERT_TRUE(Heads().Seek(BlankSeekKey(Heads(), 0, code))) << code;
  }
  // Loads the header of code into wnd.
  void Load(CBlankWnd& wnd, const std::string& code) {
    ASSERT_NO_FATAL_FAILURE(OnHeader(code));
    ASSERT_TRUE(HeadHandler().LoadBlank(wnd));
  }

  // The live keys of code in base 16, in index order.
  std::vector<std::string> Keys(const std::string& code) {
    std::vector<std::string> keys;
    CDbTable& t = Items();
    for (t.SetOrder(1), t.GoTop(); !t.IsEof(); t.Skip())
      if (!t.IsDeleted() && plat::TrimRight(t.GetFieldRaw(0)) == code)
        keys.emplace_back(plat::TrimRight(t.GetFieldRaw(1)));
    return keys;
  }
  // Every live record of base 16 as "code/key#record".
  std::vector<std::string> AllItems() {
    std::vector<std::string> all;
    CDbTable& t = Items();
    for (t.SetOrder(1), t.GoTop(); !t.IsEof(); t.Skip())
      if (!t.IsDeleted())
        all.push_back(std::string(plat::TrimRight(t.GetFieldRaw(0))) + "/" +
                      std::string(plat::TrimRight(t.GetFieldRaw(1))) + "#" +
                      std::to_string(t.GetRecNo()));
    return all;
  }
  // Puts base 16 on the live record of code and key.
  void OnItem(const std::string& code, const std::string& key) {
    CDbTable& t = Items();
    t.SetOrder(1);
    ASSERT_TRUE(t.Seek(BlankSeekKey(t, 0, code) + key)) << code << "/" << key;
  }

  // Runs step while a second process holds record of the base file base
  // (BLANKS or BLROWS) locked.
  template <class F>
  void WhileLockedElsewhere(const std::string& base, long record, F step) {
    dbtest::Turns turns;
    const pid_t pid = Fork([&] {
      CDbTable other;
      if (!other.Open(Path(base), "OTHER", true, false, 0)) return 1;
      other.GoTo(record);
      if (!other.Lock(true)) return 2;
      dbtest::Turns::Send(turns.toParent[1]);
      dbtest::Turns::Wait(turns.toChild[0]);
      return 0;
    });
    ASSERT_TRUE(dbtest::Turns::Wait(turns.toParent[0]));
    step();
    dbtest::Turns::Send(turns.toChild[1]);
    EXPECT_EQ(Join(pid), 0);
  }

  // A model of rows of cells, each cell a text cell of its text.
  static void GiveRows(CBlankWnd& wnd, const std::vector<std::vector<std::string>>& rows) {
    wnd.m_rows.clear();
    for (const auto& texts : rows) {
      CBlankRow& row = wnd.m_rows.emplace_back();
      row.m_pOwner = &wnd;
      row.m_cells.clear();
      for (const std::string& text : texts) {
        CBlankCell& c = row.m_cells.emplace_back();
        c.m_pOwner = &wnd;
        c.m_font = wnd.m_font;
        c.m_text = text;
      }
      row.EnsureRowEnd();
    }
  }
};

}  // namespace blanktest
