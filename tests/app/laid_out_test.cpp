// The shell over a program folder freshly laid out from the built data set:
// the register of bases, the variables bases, the example organisation, the
// counters and the formula bases work as delivered.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "app/DocNumHandler.h"
#include "app/FirmRegHandler.h"
#include "app/FmlHandler.h"
#include "app/Period.h"
#include "app/RegKeys.h"
#include "app/ProgramFolder.h"
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/Files.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "db/UpdateRegisters.h"
#include "platform/CodePage.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "dataset_fixture.h"
#include "tests/app/app_fixture.h"

namespace {

// A program folder laid out from the built set, its register of bases loaded.
class LaidOutFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = plat::SetSettings(&settings_);
    ASSERT_TRUE(PrepareProgramFolder((temp_.path() / "tesk").string(), TESK_DATA_DIR));
    ResetTables(0);
    apptest::RegisterDeliveredNames(evaluator_);
    ASSERT_TRUE(app_.LoadBasesRegister());
  }
  void TearDown() override {
    for (auto& t : GetTableArray())
      if (t) t->Close();
    ResetTables(0);
    plat::SetSettings(previous_);
    plat::ClearDriveRoots();
  }

  plat::ScopedHeadlessUi ui_;
  plat::MemorySettings settings_;
  plat::ISettings* previous_ = nullptr;
  datatest::TempFolder temp_;
  CEvaluator evaluator_;
  CSystemApp app_;
};

TEST_F(LaidOutFolder, TheDeliveredBasesLoadAndTheExampleOrganisationIsSelected) {
  CSystemApp& app = app_;
  plat::ScopedHeadlessUi& ui = ui_;
  {
    EXPECT_EQ(GetTableArray().size(), 72u);  // the goods' monthly average prices, base 71, come last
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
    EXPECT_EQ(bar, (std::vector<std::string>{"Файл", "Окно", "Строки", "Сервис", "Учёт", "Справка"}));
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
  }
}

TEST_F(LaidOutFolder, CountersAndFormulasWorkAsDelivered) {
  EXPECT_NE(dynamic_cast<CFmlNodeHandler*>(GetTable(13)->m_pHandler), nullptr);
  auto* counters = dynamic_cast<CDocNumHandler*>(GetTable(17)->m_pHandler);
  auto* formulas = dynamic_cast<CFmlHandler*>(GetTable(18)->m_pHandler);
  EXPECT_NE(dynamic_cast<CDopHandler*>(GetTable(21)->m_pHandler), nullptr);
  ASSERT_NE(counters, nullptr);
  ASSERT_NE(formulas, nullptr);
  EXPECT_EQ(FindTable("FKKM"), 22);

  // The example organisation numbers its documents in its own folder.
  auto* firms = dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler);
  ASSERT_NE(firms, nullptr);
  ASSERT_TRUE(firms->SelectFirm());
  CValue number, year(2004);
  ASSERT_TRUE(counters->NextNumber("inv", &number, &year, nullptr, "", nullptr, 6, 0, true, ""));
  EXPECT_EQ(number.PlainText(), "000001");
  EXPECT_EQ(GetTable(17)->GetFilePath(0), "C:\\WORK\\DOCNUM");

  {
    CTableUseScope scope;
    for (int base : {13, 18, 19, 21, 22}) scope.Add(base, 1);
    ASSERT_TRUE(scope.Open(false));
    EXPECT_TRUE(GetTable(13)->HasTreeSource());
    // The cache is this station's alone, so the formulas window can empty it.
    EXPECT_TRUE(GetTable(19)->Zap());
    CValue missing;
    EXPECT_FALSE(formulas->Recompute(&missing, "A"));
  }

  CDbTable upd;
  ASSERT_NE(upd.Open("C:\\WORK\\BSUPD", "BSUPDN", true, true, 1), 0);
  for (const char* entry : {"13c:\\fnodes.dbf", "17docnum.dbf", "18c:\\fml.dbf", "19fmlres.dbf",
                            "21c:\\dop.dbf", "22c:\\fkkm.dbf"})
    EXPECT_TRUE(upd.Seek(entry, false, tbl::kSeekExact)) << entry;
  upd.Close();
  EXPECT_TRUE(ui_->messages.empty()) << plat::AnsiToUtf8(ui_->messages.front().text);
}

// A delivered folder is up to date: its first database test converts
// nothing, and the first start finds REGSYS.DBF in the organisation's folder.
TEST_F(LaidOutFolder, TheFirstTestOfADeliveredFolderConvertsNothing) {
  CPeriod period;
  auto* firms = dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler);
  ASSERT_NE(firms, nullptr);
  ASSERT_TRUE(firms->SelectFirm());
  EXPECT_TRUE(FileExists(SystemFolder("Net_Dir") + "REGSYS.DBF"));
  auto snapshot = [&] {
    std::map<std::string, std::filesystem::file_time_type> times;
    for (const auto& e : std::filesystem::recursive_directory_iterator(temp_.path()))
      if (e.is_regular_file() && e.path().filename().string().rfind("BSUPD", 0) != 0)
        times[e.path().string()] = e.last_write_time();
    return times;
  };
  const auto before = snapshot();
  CRegKeys keys;
  int mode = CSystemApp::kTestPending;
  ASSERT_TRUE(keys.Open("Main", &mode, true, nullptr));
  app_.m_startMode = CSystemApp::kTestPending;
  ui_->choiceAnswers = {1};
  ASSERT_TRUE(app_.TestRebuildBases(true, true));
  EXPECT_EQ(app_.m_startMode, CSystemApp::kNormalStart);
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(ui_->messages.empty()) << plat::AnsiToUtf8(ui_->messages.front().text);
}

// A rebuild run while a window holds the chart open cannot replace its
// file: it names the file and stops, and the chart keeps its file and its
// records.
TEST_F(LaidOutFolder, TheRebuildStopsAtABaseThatAWindowHoldsOpen) {
  CPeriod period;
  auto* firms = dynamic_cast<CFirmRegHandler*>(GetTable(9)->m_pHandler);
  ASSERT_NE(firms, nullptr);
  ASSERT_TRUE(firms->SelectFirm());
  CTableUseScope chart(25, 1);  // as the chart's window holds it
  ASSERT_TRUE(chart.Open(false));
  CDbTable& counts = *GetTable(25);
  const std::string file = counts.GetPath();
  ASSERT_NE(file.find("COUNTS.DBF"), std::string::npos);
  auto bytes = [&] {
    std::ifstream in(plat::DiskPath(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto records = [&] {
    std::vector<std::string> out;
    for (counts.GoTop(); !counts.IsEof(); counts.Skip(1)) out.push_back(counts.GetBuffer());
    return out;
  };
  const std::string before = bytes();
  const std::vector<std::string> rows = records();
  ASSERT_FALSE(rows.empty());

  CRegKeys keys;
  int mode = CSystemApp::kNormalStart;
  ASSERT_TRUE(keys.Open("Main", &mode, true, nullptr));
  ui_->choiceAnswers = {1};  // all bases
  ASSERT_TRUE(app_.TestRebuildBases(false, false));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(1752, {file}));
  EXPECT_EQ(bytes(), before);
  EXPECT_TRUE(counts.IsOpen());
  EXPECT_EQ(records(), rows);
  // Nothing of the stopped conversion is left in the work folder.
  EXPECT_FALSE(FileExists(SystemFolder("Work_Dir") + "tmp$.DBF"));
}

}  // namespace
