// The shell over a program folder freshly laid out from the built data set:
// the register of bases, the variables bases and the example organisation
// work as delivered.
#include <gtest/gtest.h>

#include "app/FirmRegHandler.h"
#include "app/ProgramFolder.h"
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Files.h"
#include "db/TableRegistry.h"
#include "db/UpdateRegisters.h"
#include "platform/CodePage.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "platform/Settings.h"
#include "dataset_fixture.h"

namespace {

TEST(LaidOutFolder, TheDeliveredBasesLoadAndTheExampleOrganisationIsSelected) {
  plat::ScopedHeadlessUi ui;
  plat::MemorySettings settings;
  plat::ISettings* previous = plat::SetSettings(&settings);
  datatest::TempFolder temp;
  {
    CEvaluator evaluator;
    CSystemApp app;
    ASSERT_TRUE(PrepareProgramFolder((temp.path() / "tesk").string(), TESK_DATA_DIR));
    ResetTables(0);
    ASSERT_TRUE(app.LoadBasesRegister());
    EXPECT_EQ(GetTableArray().size(), 16u);  // the form headers, base 15, come last
    for (int base : {1, 9, 12, 14}) EXPECT_FALSE(GetTable(base)->m_alias.empty()) << base;
    EXPECT_EQ(FindTable("BASES"), 1);
    EXPECT_EQ(GetTable(1)->GetFilePath(0), "C:\\BASES");
    EXPECT_EQ(GetTable(14)->GetFilePath(1), "C:\\TEMPL\\FVARS");

    // Base 12 opens as delivered, without being made.
    EXPECT_TRUE(app.LoadVariables(true));

    // The menu bar of the delivered menus, the window menu second.
    ASSERT_TRUE(app.CreateMainMenu());
    std::vector<std::string> bar;
    for (const plat::MenuItem& item : app.m_mainMenu.Items()) bar.push_back(plat::AnsiToUtf8(item.text));
    EXPECT_EQ(bar, (std::vector<std::string>{"Файл", "Окно", "Строки", "Сервис"}));
    EXPECT_EQ(app.WindowMenuSlot(), 1);
    ASSERT_NE(app.FindPopup(5), nullptr);
    EXPECT_EQ(app.FindPopup(4)->m_itemIds.back(), -1);
    EXPECT_NE(app.FindCommand(33026), nullptr);

    auto* firms = dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler);
    ASSERT_NE(firms, nullptr);
    ASSERT_TRUE(firms->SelectFirm());
    EXPECT_EQ(SystemFolder("Net_Dir"), "C:\\WORK\\");
    EXPECT_EQ(SystemFolder("Work_Dir"), "C:\\WORK\\");

    // Base 14 is made from its template in the organisation's folder, and
    // recorded up to date beside the delivered files.
    EXPECT_TRUE(app.LoadVariables(false));
    EXPECT_TRUE(FileExists("C:\\WORK\\FVARS.DBF"));
    CDbTable upd;
    ASSERT_NE(upd.Open("C:\\WORK\\BSUPD", "BSUPDN", true, true, 1), 0);
    EXPECT_TRUE(upd.Seek("14fvars.dbf", false, tbl::kSeekExact));
    EXPECT_TRUE(upd.Seek("12c:\\vars.dbf", false, tbl::kSeekExact));
    upd.Close();
    EXPECT_TRUE(ui->messages.empty()) << plat::AnsiToUtf8(ui->messages.front().text);

    for (auto& t : GetTableArray())
      if (t) t->Close();
    ResetTables(0);
  }
  plat::SetSettings(previous);
  plat::ClearDriveRoots();
}

}  // namespace
