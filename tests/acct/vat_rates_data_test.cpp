// The VAT rates the default data give: the example organisation's of 2004,
// and the defaults for an organisation made from the template.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "builtins/VatSplit.h"
#include "core/SysVars.h"
#include "tests/acct/journal_fixture.h"

namespace accttest {
namespace {

using VatRatesDataTest = JournalTest;

double Rate(SysVar v) { return SysVarValue(v)->Deref().GetNumber(); }

TEST_F(VatRatesDataTest, ExampleOrganisationSplitsAtTheRatesOfItsYear) {
  EXPECT_EQ(Rate(SysVar::MAX_NDS), 18);
  EXPECT_EQ(Rate(SysVar::MIN_NDS), 10);
  // The sale by invoice 1: 118,000 with 18,000 VAT.
  CVatSplit sale(118000, Rate(SysVar::MAX_NDS), 0, 1);
  EXPECT_EQ(sale.m_vat, 18000);
  EXPECT_EQ(sale.m_net, 100000);
  EXPECT_EQ(sale.m_unitPrice, 100000);
  CValue b;
  AddVatSplit(b, 18, sale.m_net, sale.m_vat, 118000);
  ASSERT_EQ(b.ArrayCount(), 3);
  const double rows[3][4] = {{18, 100000, 18000, 118000}, {10, 0, 0, 0}, {0, 0, 0, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(b.ArrayItem(i)->ArrayItem(j)->GetNumber(), rows[i][j]);
}

TEST_F(VatRatesDataTest, VariablesMadeFromTheTemplateGiveTheDefaultRates) {
  // The example organisation's variables are the template's rows with its
  // own rates and its folder of exchange files.
  auto rows = [&](const std::string& path) {
    std::map<std::string, std::string> out;
    const auto names = Column(path, "VAR_NAME");
    const auto values = Column(path, "VAR_VALUE");
    for (std::size_t i = 0; i < names.size(); ++i)
      out[std::string(plat::TrimRight(names[i]))] = std::string(plat::TrimRight(values[i]));
    return out;
  };
  auto work = rows("C:\\WORK\\FVARS.DBF");
  auto templ = rows("C:\\TEMPL\\FVARS.DBF");
  EXPECT_EQ(work["MAX_NDS"], "18");
  EXPECT_EQ(templ["MAX_NDS"], "20");
  EXPECT_EQ(work["DIR_TMP"], "'C:\\TMP\\OBMEN\\'");
  EXPECT_EQ(templ["DIR_TMP"], "''");
  for (const char* own : {"MAX_NDS", "DIR_TMP"}) {
    work.erase(own);
    templ.erase(own);
  }
  EXPECT_EQ(work, templ);

  scope_.reset();
  for (auto& t : GetTableArray())
    if (t) t->Close();
  for (const char* ext : {".DBF", ".NTX"})
    std::filesystem::copy_file(Disk(std::string("C:\\TEMPL\\FVARS") + ext),
                               Disk(std::string("C:\\WORK\\FVARS") + ext),
                               std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(app_->LoadVariables(false));
  EXPECT_EQ(Rate(SysVar::MAX_NDS), 20);
  EXPECT_EQ(Rate(SysVar::MIN_NDS), 10);
}

}  // namespace
}  // namespace accttest
