// Enter on a form's cell opens the engine's own windows of the default data
// set: the input window for a result cell's formula, the text window for
// the text of the others.
#include "forms/BlankWnd.h"
#include "platform/Literal.h"
#include "platform/TextEditor.h"
#include "tests/wnd/engine_fixture.h"
#include "wnd/TextWnd.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

// Drives EditValue on a form window with a single cell and checks both what the modal window was
// given and what came back into the cell. The step for the modal window is queued before EditValue
// is called, stands in for the user while the window is up, and copies what it saw into locals of
// the test. Those locals and the cell are compared once EditValue has returned. The windows
// register must be loaded first, because the steps look the engine's windows up by number.
class BlankEditWindowsTest : public EngineWindowsTest {
 protected:
  void SetUp() override {
    EngineWindowsTest::SetUp();
    ASSERT_TRUE(app_.LoadWindowsRegister());
    CBlankRow& row = wnd.m_rows.emplace_back();
    row.m_pOwner = &wnd;
    CBlankCell cell;
    cell.m_pOwner = &wnd;
    // A new row already holds its row end, so the cell goes in front of it and becomes the
    // m_cells[0] that Cell() returns.
    row.m_cells.insert(row.m_cells.begin(), cell);
  }
  void TearDown() override {
    // wnd is a member and outlives TearDown, so its rows are dropped while the engine still
    // stands.
    wnd.m_rows.clear();
    EngineWindowsTest::TearDown();
  }
  CBlankCell& Cell() { return wnd.m_rows[0].m_cells[0]; }
  CBlankWnd wnd{18};
};

}  // namespace

TEST_F(BlankEditWindowsTest, AResultCellsFormulaIsEditedInTheInputWindow) {
  Cell().m_kind = kCellResult;
  Cell().m_textChanged = 0;
  // The first pass changes "" to "2+3" and sets both change marks; the second enters the same text
  // and must leave them clear, which is why they are reset at the end of each pass.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "a new formula" : "the same again");
    std::string heading;
    std::string preset;
    host_->modalSteps.push_back([&] {
      auto* input = dynamic_cast<CTblWnd*>(app_.GetWindow(19));
      ASSERT_NE(input, nullptr);
      heading = input->m_columns[1].m_heading;
      input->SetCurrentRow(0);
      CValue shown;
      input->GetColumnValue(shown, 1);
      preset = std::string(plat::Trim(shown.Deref().PlainText()));
      ASSERT_TRUE(input->SetColumnText(1, "2+3", false, true));
      input->m_modified = true;
    });
    wnd.EditValue(false);
    EXPECT_EQ(heading, std::string("Формула Ячейки"_w));
    EXPECT_EQ(preset, pass == 0 ? "" : "2+3");
    EXPECT_EQ(Cell().m_formula, "2+3");
    EXPECT_EQ(Cell().m_result, "5");
    EXPECT_EQ(Cell().m_textChanged, pass == 0 ? 1 : 0);
    EXPECT_EQ(wnd.m_modified, pass == 0);
    Cell().m_textChanged = 0;
    wnd.m_modified = false;
  }
  // A formula that does not compile is kept; the cell shows the error.
  AnswerInput("2+");
  wnd.EditValue(false);
  EXPECT_EQ(Cell().m_formula, "2+");
  EXPECT_EQ(Cell().m_result, std::string("#ОШИБКА"_w));
}

TEST_F(BlankEditWindowsTest, AnotherCellsTextIsEditedInTheTextWindow) {
  Cell().m_text = "old";
  Cell().m_textChanged = 0;
  std::string head;
  std::string shown;
  // Starts as true so that a step that did not run fails the check below.
  bool readOnly = true;
  host_->modalSteps.push_back([&] {
    auto* text = dynamic_cast<CTextWnd*>(app_.GetWindow(7));
    ASSERT_NE(text, nullptr);
    head = text->m_headText;
    readOnly = text->m_readOnly;
    shown = text->m_text.PlainText();
    plat::HeadlessTextEditor editor;
    text->SetEditor(&editor);
    text->InitEditor();
    editor.SetText("typed");
    editor.SetModified(true);
    EXPECT_TRUE(text->WriteBack(false));
    // The editor is a local of this step, so the window must let go of it before it is destroyed.
    text->SetEditor(nullptr);
  });
  wnd.EditValue(false);
  EXPECT_EQ(head, std::string("Ячейка"_w));
  EXPECT_FALSE(readOnly);
  EXPECT_EQ(shown, "old");
  EXPECT_EQ(Cell().m_text, "typed");
  EXPECT_EQ(Cell().m_textChanged, 1);
  EXPECT_TRUE(wnd.m_modified);
}
