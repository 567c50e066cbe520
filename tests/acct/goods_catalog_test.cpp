// New goods in the catalogue: the code from the counter "TOV", the group
// that base 60 stands on, the group's rates for a goods typed in, and a
// copy that keeps everything but its code and group.
#include <gtest/gtest.h>

#include <string>

#include "acct/GoodsCatalogHandler.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "tests/acct/example_fixture.h"

namespace accttest {
namespace {

class GoodsCatalogTest : public ExampleOrgTest {
 public:
  void SetUp() override {
    ExampleOrgTest::SetUp();
    if (HasFatalFailure()) return;
    scope_ = std::make_unique<CTableUseScope>();
    scope_->Add(61, 1);
    scope_->Add(60, 1);
    ASSERT_TRUE(scope_->Open(false));
  }
  static CDbTable& Goods() { return *GetTable(61); }
  static CDbTable& Groups() { return *GetTable(60); }
  static std::string F(const char* field) { return plat::AnsiToUtf8(plat::Trim(Goods().GetFieldStringByName(field))); }
  static std::string Row() {
    return F("T_CODE") + "|" + F("NODE") + "|" + F("NDS") + "|" + F("NP") + "|" + F("STRP") + "|" + F("NGTD") +
           "|" + F("T_NAME");
  }
  static bool Add(bool copy) { return Goods().Append(copy, true, nullptr, nullptr) && Goods().Commit(true); }
};

TEST_F(GoodsCatalogTest, ANewGoodsTakesTheNextCodeAndItsGroupsRates) {
  ASSERT_TRUE(Groups().Seek("B0002", true, tbl::kSeekExact));
  Groups().SetFieldTextByName("NDS", "10");
  ASSERT_TRUE(Groups().Commit(true));
  ASSERT_TRUE(Add(false));
  EXPECT_EQ(Row(), "B00001|B0002|10.00|0.00|Россия|-|");
  ASSERT_TRUE(Add(false));
  EXPECT_EQ(F("T_CODE"), "B00002");
  // A copy of the kettle keeps its fields; its group is base 60's.
  ASSERT_TRUE(Goods().Seek("G0001", true, tbl::kSeekExact));
  ASSERT_TRUE(Groups().Seek("B0004", true, tbl::kSeekExact));
  ASSERT_TRUE(Add(true));
  EXPECT_EQ(Row(), "B00003|B0004|18.00|0.00|Китай|-|Чайник электрический");
}

TEST_F(GoodsCatalogTest, WithoutTheGroupsANewGoodsHasNoGroup) {
  scope_.reset();
  scope_ = std::make_unique<CTableUseScope>(61, 1);
  ASSERT_TRUE(scope_->Open(false));
  ASSERT_TRUE(Add(false));
  EXPECT_EQ(Row(), "B00001|00000|||Россия|-|");  // no rates either
}

}  // namespace
}  // namespace accttest
