// The window list over a program folder laid out from the delivered data
// set: the service windows are there with their classes and behaviours.
#include "app/ProgramFolder.h"
#include "app/SystemApp.h"
#include "platform/HeadlessFrameHost.h"
#include "tests/app/app_fixture.h"
#include "wnd/EngineViews.h"
#include "wnd/TblWnd.h"

using namespace apptest;

namespace {

TEST_F(AppTest, TheDeliveredRegisterGivesTheServiceWindowsTheirClassesAndBehaviours) {
  const std::filesystem::path home = dir_ / "home";
  std::string cause;
  ASSERT_TRUE(LayOutProgramFolder(home.string(), TESK_DATA_DIR, &cause)) << cause;
  MapProgramDrives(home.string());
  plat::ScopedHeadlessFrameHost host;
  CSystemApp app;
  ASSERT_TRUE(app.LoadBasesRegister());
  ASSERT_TRUE(app.LoadWindowsRegister());
  CWndBase* editor = app.GetWindow(7);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->m_kind, 1);
  for (int n : {17, 19}) {
    CWndBase* w = app.GetWindow(n);
    ASSERT_NE(dynamic_cast<CTblWnd*>(w), nullptr) << n;
    ASSERT_TRUE(w->CreateViewHandler()) << n;
  }
  EXPECT_NE(dynamic_cast<CBlankListView*>(app.GetWindow(17)->View()), nullptr);
  EXPECT_NE(dynamic_cast<CValueListView*>(app.GetWindow(19)->View()), nullptr);
  EXPECT_GE(dynamic_cast<CTblWnd*>(app.GetWindow(19))->m_columns.size(), 2u);
  EXPECT_TRUE(ui_->messages.empty());
}

}  // namespace
