// The form bases of the delivered data set: the rows base is in the register
// beside the headers and opens on its index; the general form "00" has its
// page and its rows, and the chart's list and the waybill of the
// goods-keeping side their own.
#include <algorithm>

#include "app/ProgramFolder.h"
#include "app/SystemApp.h"
#include "db/TableUseScope.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankWnd.h"
#include "platform/CodePage.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "tests/app/app_fixture.h"

using namespace apptest;
using namespace plat::literals;

namespace {
// Lays the delivered data out in a home folder under the test's directory and checks that
// registers, tables, window descriptions and menus load from it with the values the code relies
// on. Both tests lay out the folder and map the program drives first, then build a CSystemApp and
// load its registers, because tables, windows and popups are looked up by number. One test reads
// the rows and heads tables through their indexes, the other the form window and its popups.
class BlankDeliveredTest : public AppTest {};
}  // namespace

TEST_F(BlankDeliveredTest, TheFormRowsBaseIsDeliveredBesideTheHeaders) {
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
    // The block ends this scope object before the one for table 15 is made below.
    CTableUseScope scope(16, 1);
    ASSERT_TRUE(scope.Open(false));
    CDbTable& t = *GetTable(16);
    EXPECT_EQ(t.GetIndexKey(1), "CODE+N_PP");
    // The index joins CODE and N_PP, so the blanks matter: "00" is padded to six characters before
    // 000001 begins.
    ASSERT_TRUE(t.Seek("00    000001"));
    EXPECT_EQ(plat::TrimRight(t.GetFieldString(t.FieldIndex("FORMULA"))), "DATE()");
    // A key shorter than CODE+N_PP is found by its beginning. The row reached here is numbered
    // 001, with three digits where form "00" uses six.
    ASSERT_TRUE(t.Seek("2501"));
    EXPECT_EQ(plat::TrimRight(t.GetFieldString(t.FieldIndex("N_PP"))), "001");
    ASSERT_TRUE(t.Seek("5801"));
    EXPECT_EQ(plat::TrimRight(t.GetFieldString(t.FieldIndex("N_PP"))), "001");
    EXPECT_EQ(t.GetFields()[static_cast<std::size_t>(t.FieldIndex("TEXT"))].type, 'M');
    // The handler keeps its own field numbers, which must agree with the positions in the
    // delivered table, or it would read the wrong column.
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
    // Sizes are in hundredths of a millimetre: 29700 is the 297 mm height of A4, 1000 a left
    // margin of 10 mm.
    EXPECT_EQ(h.GetFieldInt(h.FieldIndex("HEIGHT")), 29700);
    EXPECT_EQ(h.GetFieldInt(h.FieldIndex("LEFT")), 1000);
  }
}

TEST_F(BlankDeliveredTest, TheFormWindowAndItsPopupsAreDelivered) {
  const std::filesystem::path home = dir_ / "home";
  std::string cause;
  ASSERT_TRUE(LayOutProgramFolder(home.string(), TESK_DATA_DIR, &cause)) << cause;
  MapProgramDrives(home.string());
  plat::ScopedHeadlessFrameHost host;
  CSystemApp app;
  ASSERT_TRUE(app.LoadBasesRegister());
  ASSERT_TRUE(app.LoadWindowsRegister());
  auto* form = dynamic_cast<CBlankWnd*>(app.GetWindow(18));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->LoadDescription(false));
  EXPECT_EQ(form->m_heading, "Бланк"_w);
  EXPECT_EQ(form->m_prompt, "Бланк для печати"_w);
  EXPECT_EQ(form->m_windowMenu, 7);
  EXPECT_EQ(form->m_baseNumbers, (std::vector<int>{15, 16}));
  EXPECT_EQ(form->m_bkDelColor, 0xFFFFFFu);
  EXPECT_EQ(form->m_bkSelColor, 0xF0E0C0u);
  EXPECT_EQ(form->m_bkFixColor, form->m_txtFixColor);
  EXPECT_FALSE(form->m_regReadOnly);
  ASSERT_TRUE(app.GetWindow(17)->LoadDescription(false));
  EXPECT_EQ(app.GetWindow(17)->m_innerWindow, 18);

  // The bar keeps its drop-downs; numbers 6 and 7 are the context popups of
  // the preview and of the form, whose menu holds the form commands.
  ASSERT_TRUE(app.CreateMainMenu());
  std::vector<std::string> bar;
  for (const plat::MenuItem& item : app.m_mainMenu.Items()) bar.push_back(plat::AnsiToUtf8(item.text));
  EXPECT_EQ(bar, (std::vector<std::string>{"Файл", "Окно", "Строки", "Сервис", "Учёт", "Справка"}));
  ASSERT_NE(app.FindPopup(8), nullptr);
  EXPECT_NE(std::find(app.FindPopup(8)->m_itemIds.begin(), app.FindPopup(8)->m_itemIds.end(), 33122),
            app.FindPopup(8)->m_itemIds.end());
  ASSERT_NE(app.FindPopup(7), nullptr);
  // The whole vector is compared, so adding, dropping or reordering a command in the delivered
  // menu fails here, while popup 8 above is only searched for one command.
  EXPECT_EQ(app.FindPopup(7)->m_itemIds,
            (std::vector<int>{33048, 33063, 33049, 33050, 33051, 33052, 33053, 33054, 33055, 33062,
                              33039, 33040}));
  EXPECT_TRUE(ui_->messages.empty());
}
