// The main frame's rules: the pane texts, the message line, the background
// commands and the help ids of the bars.
#include <fstream>

#include "app/Period.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "tests/wnd/window_fixture.h"
#include "wnd/Frame.h"
#include "wnd/MainFrameRules.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

// Calls one CMainFrameRules object directly and checks what it returns or changes: pane texts,
// message strings, the background state and help ids. Windows, commands and dialog answers come
// from the fixture's fakes, which a test fills before it calls the rule that uses them. The steps
// of a test share this object and the system variables, so a later check can depend on what an
// earlier call left behind.
class MainFrameRulesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // UpdatePanes writes nothing while this flag is set, so the pane tests need it cleared first.
    rules.m_panesFrozen = false;
  }
  // A 1 x 1 picture of 24 bits at a program path.
  void WriteBmp(const std::string& path) {
    // File header 14 bytes, info header 40, and one pixel row: 3 bytes of colour padded to 4,
    // since BMP rows end on a 4-byte boundary. The zeros also serve as the header fields not set
    // below.
    std::vector<unsigned char> b(14 + 40 + 4, 0);
    // BMP numbers are little-endian, so the low byte goes first whatever the host's byte order.
    auto put32 = [&b](std::size_t at, unsigned v) {
      for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<unsigned>(b.size()));
    // The pixels start right after both headers, 14 + 40 = 54.
    put32(10, 54);
    put32(14, 40);
    put32(18, 1);
    put32(22, 1);
    // Planes and bit depth are 16-bit fields; their high bytes stay zero, so one byte each is
    // enough.
    b[26] = 1;
    b[28] = 24;
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(Disk(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  CMainFrameRules rules;
};

TEST_F(MainFrameRulesTest, PositionPaneShowsTheKindsPrefixAndTheNumbers) {
  CDbTable* base = GetTable(20);
  struct Case {
    int kind;
    bool filtered;
    std::string_view text;
  };
  // Only kind 2 is tried with the filter on, which replaces its table prefix. Kind 4 expects an
  // empty text.
  const Case cases[] = {
      {2, true, "Фильтр: 3 / 10"_w}, {2, false, "Таблица: 3 / 10"_w}, {3, false, "Таблица: 3 / 10"_w},
      {1, false, "Текст: 3 / 10"_w}, {5, false, "Бланк: 3 / 10"_w},  {4, false, ""},
  };
  for (const Case& c : cases) {
    TestWnd* w = Add(5, false);
    w->m_kind = static_cast<std::uint8_t>(c.kind);
    w->m_pTable = base;
    base->m_filterOn = c.filtered;
    // Rows count from zero, so 2 is shown as 3; likewise the 9 below is shown as 10.
    w->m_curRow = 2;
    w->m_curCol = 9;  // the base window's total
    CMainFrameRules::Panes panes;
    // The old text makes the kind 4 case prove that the pane is emptied, not just left alone.
    panes.position = "old";
    rules.UpdatePanes(w, panes);
    EXPECT_EQ(panes.position, c.text) << c.kind;
  }
  base->m_filterOn = false;
}

TEST_F(MainFrameRulesTest, WithoutAnActiveWindowTheCaptionStaysAndThePositionEmpties) {
  SetSysVarText(SysVar::Firm, "Example");
  // Caption and position both start filled, so that keeping one and emptying the other can be told
  // apart.
  CMainFrameRules::Panes panes{"", "", "Last caption", std::string("Таблица: 1 / 2"_w)};
  rules.UpdatePanes(nullptr, panes);
  EXPECT_EQ(panes.firm, "Example");
  EXPECT_EQ(panes.caption, "Last caption");
  EXPECT_EQ(panes.position, "");
  // An active editor's status text wins.
  rules.m_editorStatus = [](std::string& out) {
    out = "editing";
    return true;
  };
  // Still no window: the callback's true return makes its text the position instead of the empty
  // one.
  rules.UpdatePanes(nullptr, panes);
  EXPECT_EQ(panes.position, "editing");
  // Frozen panes do not change.
  rules.m_panesFrozen = true;
  // The firm changes after the freeze, so an update that ignored the flag would show Other.
  SetSysVarText(SysVar::Firm, "Other");
  rules.UpdatePanes(nullptr, panes);
  EXPECT_EQ(panes.firm, "Example");
}

TEST_F(MainFrameRulesTest, MessageLineTakesPromptsAndTheWindowsStatus) {
  // Only 33100 is registered with a prompt; 33101 below has none and falls back to the text passed
  // in.
  app_->m_commands.emplace_back();
  app_->m_commands.back().m_id = 33100;
  app_->m_commands.back().m_prompt = "Run it";
  TestWnd* w = Add(5, false);
  w->m_prompt = "Window prompt";
  // The idle message takes the window's prompt and raises m_statusRefresh; the command message
  // after it lowers the flag again.
  EXPECT_EQ(rules.GetMessageString(kCmdIdleMessage, w, "now"), "Window prompt");
  EXPECT_TRUE(app_->m_statusRefresh);
  EXPECT_EQ(rules.GetMessageString(33100, w, "now"), "Run it");
  EXPECT_FALSE(app_->m_statusRefresh);
  EXPECT_EQ(rules.GetMessageString(33101, w, "now"), "now");
  // This id is not among the commands added here, yet it has a text of its own.
  EXPECT_EQ(rules.GetMessageString(32896, w, "now"), "Поиск"_w);
  // In print preview the idle message keeps the current text even though the window still has a
  // prompt.
  rules.m_printPreview = true;
  EXPECT_EQ(rules.GetMessageString(kCmdIdleMessage, w, "now"), "now");
}

TEST_F(MainFrameRulesTest, BackgroundCommandsSetTheStateAndNoPic) {
  WriteBmp("C:\\PIC.BMP");
  // The file exists but is no bitmap, so the later failure comes from its content and not from a
  // missing path.
  std::ofstream(Disk("C:\\BAD.BMP")) << "not a picture";
  SetSysVarLogical(SysVar::NoPic, false);
  EXPECT_TRUE(rules.OnBackground(kCmdNoBackground));
  EXPECT_TRUE(SysVarLogical(SysVar::NoPic));

  // An empty answer stands for a cancelled colour dialog: the command returns false and NoPic
  // stays set.
  ui_->colorAnswers.push_back(std::nullopt);
  EXPECT_FALSE(rules.OnBackground(kCmdBackColor));
  EXPECT_TRUE(SysVarLogical(SysVar::NoPic));
  ui_->colorAnswers.push_back(0x00102030u);
  EXPECT_TRUE(rules.OnBackground(kCmdBackColor));
  EXPECT_EQ(rules.Color(), 0x00102030u);
  EXPECT_FALSE(SysVarLogical(SysVar::NoPic));

  // NoPic is set again because the colour choice cleared it; otherwise the check after loading the
  // picture would prove nothing. Loading also resets the colour from 0x00102030 to 0.
  SetSysVarLogical(SysVar::NoPic, true);
  ui_->fileAnswers.push_back("C:\\PIC.BMP");
  EXPECT_TRUE(rules.OnBackground(32900));
  EXPECT_TRUE(rules.Picture().IsLoaded());
  EXPECT_EQ(rules.PictureName(), "C:\\PIC.BMP");
  EXPECT_EQ(rules.Color(), 0u);
  EXPECT_FALSE(SysVarLogical(SysVar::NoPic));
  ASSERT_FALSE(ui_->fileDialogs.empty());
  EXPECT_EQ(ui_->fileDialogs.back().filter, "Файлы рисунков BMP (*.bmp) |*.bmp|"_w);

  // A bad file changes nothing, its name included, and is reported.
  SetSysVarLogical(SysVar::NoPic, true);
  // Drops earlier messages so that the count of one belongs to the bad file alone.
  ui_->messages.clear();
  ui_->fileAnswers.push_back("C:\\BAD.BMP");
  EXPECT_FALSE(rules.OnBackground(32900));
  EXPECT_TRUE(rules.Picture().IsLoaded());
  EXPECT_EQ(rules.PictureName(), "C:\\PIC.BMP");
  EXPECT_TRUE(SysVarLogical(SysVar::NoPic));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(kMsgPictureFailed, {"C:\\BAD.BMP"}));
}

TEST_F(MainFrameRulesTest, BarsGiveHelpIdsAndAskForPopups) {
  // A nonzero pane id wins over the bar id: 101 + 0x10000 = 65637, and popup help is requested.
  EXPECT_EQ(rules.StatusBarHelpId(kBarSecond, 101), 101 + 0x10000);
  EXPECT_TRUE(app_->m_popupHelp);
  // Cleared by hand to show that the fallback to the bar's own id, with offset 0x50000, does not
  // request a popup.
  app_->m_popupHelp = false;
  EXPECT_EQ(rules.StatusBarHelpId(kBarMain, 0), kBarMain + 0x50000);
  EXPECT_FALSE(app_->m_popupHelp);
  EXPECT_EQ(rules.StatusBarHelpId(0, 0), 0);
  EXPECT_EQ(rules.ToolBarHelpId(32896), 32896 + 0x10000);
  EXPECT_TRUE(app_->m_popupHelp);
}

}  // namespace
