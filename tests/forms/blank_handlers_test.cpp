// The handlers of the form bases bind their fields by name when the base
// opens; a field the base lacks gets -1.
#include "forms/BlankHandlers.h"
#include "tests/db/db_fixture.h"

using namespace dbtest;

namespace {

// Opens tables with cut-down field lists under the two form handlers and checks which number each
// handler gives a field. The handler has to be on the table before Open, since opening is what
// binds the fields. The table count of 17 makes numbers 15 and 16 available.
class BlankHandlersTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    SetTableCount(17);
  }
  // Opens base n over a table of the fields given, with handler.
  void OpenWith(int n, CTblHandler* handler, const std::vector<TestField>& fields) {
    const std::string dbf = MakeTable("B" + std::to_string(n) + ".DBF", fields, {});
    CDbTable* t = GetTable(n);
    // A new handler already points to its own table, so n must be the number that handler belongs
    // to.
    ASSERT_EQ(handler->m_pTable, t);
    t->m_pHandler = handler;
    ASSERT_NE(t->Open(dbf, "B", false, false, 0), 0);
  }
};

}  // namespace

TEST_F(BlankHandlersTest, HeadersBindTheirFieldsByName) {
  auto* h = new CBlankHeadHandler;
  // Numbers count from 0 in the table's own order: N_OBJ stands first here and gets 0, CODE gets
  // 1.
  OpenWith(15, h,
           {{"N_OBJ", "C", 2, 0}, {"CODE", "C", 6, 0}, {"FML", "C", 60, 0}, {"BLK", "C", 6, 0},
            {"WIDTH", "N", 6, 0}});
  EXPECT_EQ(h->FieldNumber(CBlankHeadHandler::CODE), 1);
  EXPECT_EQ(h->FieldNumber(CBlankHeadHandler::FML), 2);
  EXPECT_EQ(h->FieldNumber(CBlankHeadHandler::N_OBJ), 0);
  EXPECT_EQ(h->FieldNumber(CBlankHeadHandler::WIDTH), 4);
  EXPECT_EQ(h->FieldNumber(CBlankHeadHandler::BLK), 3);
  // FML is present but does not pass for FML2; the whole name has to match.
  EXPECT_EQ(h->FieldNumber(CBlankHeadHandler::FML2), -1);
  EXPECT_EQ(h->FieldNumber(CBlankHeadHandler::F_LABEL), -1);
}

TEST_F(BlankHandlersTest, RowsAndCellsBindTheirFieldsByName) {
  auto* h = new CBlankItemHandler;
  OpenWith(16, h,
           {{"CODE", "C", 6, 0}, {"N_PP", "C", 6, 0}, {"TYPE", "N", 1, 0}, {"TEXT", "M", 10, 0},
            {"WRT", "L", 1, 0}, {"SCNT", "N", 2, 0}});
  EXPECT_EQ(h->FieldNumber(CBlankItemHandler::CODE), 0);
  EXPECT_EQ(h->FieldNumber(CBlankItemHandler::N_PP), 1);
  EXPECT_EQ(h->FieldNumber(CBlankItemHandler::TYPE), 2);
  EXPECT_EQ(h->FieldNumber(CBlankItemHandler::TEXT), 3);
  // WRT is 4 here but would be 13 in the full field list of the fixture, so a fixed position would
  // fail.
  EXPECT_EQ(h->FieldNumber(CBlankItemHandler::WRT), 4);
  EXPECT_EQ(h->FieldNumber(CBlankItemHandler::SCNT), 5);
  EXPECT_EQ(h->FieldNumber(CBlankItemHandler::FORMULA), -1);
  EXPECT_EQ(h->FieldNumber(CBlankItemHandler::PAT), -1);
}
