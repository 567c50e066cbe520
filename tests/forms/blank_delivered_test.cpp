// The form bases of the delivered data set: the rows base is in the register
// beside the headers, opens on its index and holds no rows yet.
#include "app/ProgramFolder.h"
#include "app/SystemApp.h"
#include "db/TableUseScope.h"
#include "forms/BlankHandlers.h"
#include "platform/Literal.h"
#include "tests/app/app_fixture.h"

using namespace apptest;
using namespace plat::literals;

namespace {
class BlankDeliveredTest : public AppTest {};
}  // namespace

TEST_F(BlankDeliveredTest, TheFormRowsBaseIsDeliveredEmptyBesideTheHeaders) {
  const std::filesystem::path home = dir_ / "home";
  std::string cause;
  ASSERT_TRUE(LayOutProgramFolder(home.string(), TESK_DATA_DIR, &cause)) << cause;
  MapProgramDrives(home.string());
  CSystemApp app;
  ASSERT_TRUE(app.LoadBasesRegister());
  EXPECT_EQ(GetTable(16)->m_alias, "BLROWS");
  ASSERT_NE(BlankItems(), nullptr);
  ASSERT_NE(BlankHeads(), nullptr);
  {
    CTableUseScope scope(16, 1);
    ASSERT_TRUE(scope.Open(false));
    CDbTable& t = *GetTable(16);
    EXPECT_EQ(t.GetIndexKey(1), "CODE+N_PP");
    EXPECT_EQ(t.GetRecCount(), 0);
    EXPECT_EQ(t.GetFields()[static_cast<std::size_t>(t.FieldIndex("TEXT"))].type, 'M');
    EXPECT_EQ(BlankItems()->FieldNumber(CBlankItemHandler::WRT), t.FieldIndex("WRT"));
  }
  {
    CTableUseScope scope(15, 1);
    ASSERT_TRUE(scope.Open(false));
    CDbTable& h = *GetTable(15);
    EXPECT_EQ(h.FieldLen(h.FieldIndex("CODE")), 6);
    EXPECT_EQ(h.FieldLen(h.FieldIndex("BLK")), 6);
    ASSERT_TRUE(h.Seek("00"));
    EXPECT_EQ(h.GetFieldString(h.FieldIndex("F_LABEL")), "Общий бланк"_w);
  }
}
