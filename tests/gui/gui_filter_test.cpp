// A filter typed into the input window: the grid on the screen (offscreen)
// then shows only the rows that pass it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "gui/GridWidget.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "tests/gui/gui_app.h"
#include "tests/wnd/walk_fixture.h"
#include "wnd/Frame.h"

using namespace plat::literals;

namespace {

// Drives a filter from typed text to a painted grid. A table window loads four rows, a queued
// modal step types the condition into the input window while AskFilter runs, and the two rows that
// pass are drawn by a grid widget and saved as a picture. The fixture owns the frame and the grid,
// while the table window holds only a raw pointer to the frame, so TearDown has to undo these
// links in order.
class FilterOnScreenTest : public wndtest::WalkTest {
 protected:
  void TearDown() override {
    // The grid was built with a raw pointer to the frame, so it goes first.
    grid_.reset();
    if (window_) {
      // The window outlives the frame here, so its link is cleared before the frame is destroyed.
      window_->m_frame = 0;
      window_->m_pFrame = nullptr;
    }
    frame_.reset();
    WalkTest::TearDown();
  }
  std::unique_ptr<CFrame> frame_;
  std::unique_ptr<gui::CGridWidget> grid_;
};

TEST_F(FilterOnScreenTest, TheTypedFilterLeavesOnlyItsRowsInTheGrid) {
  guitest::App();
  CTblWnd& w = MakeNamesWindow();
  w.m_headShown = w.m_footShown = true;
  w.m_headHeight = w.m_footHeight = 22;
  w.m_rowHeight = 20;
  w.m_bkColor = 0xFFFFFF;
  w.m_gridColor = 0xC0C0C0;
  ASSERT_TRUE(w.Reload(nullptr, false, false));
  ASSERT_EQ(w.GetRowCount(), 4);

  // The input window (19) as the user sees it: the filter typed and accepted.
  CTblWnd& input = ListWindow(19, 1, {{"NAME", 'C'}});
  input.m_pTable = nullptr;
  input.m_columns.resize(2);
  input.m_columns[1].Fill(&input, "", "1", 'C', 255, 0, "", "", "", "", "", -1);
  input.m_columns[1].m_editable = true;
  std::string title;
  // Queued before AskFilter, because the answer has to be given while that call is still running.
  host_->modalSteps.push_back([&] {
    title = input.m_columns[1].m_heading;
    input.m_editing = true;
    ASSERT_TRUE(input.SetColumnText(1, "AMT > 300", false, true));
    input.EndEdit();
  });
  w.AskFilter(nullptr);
  EXPECT_EQ(title, std::string("Фильтр"_w));
  ASSERT_EQ(w.GetRowCount(), 2);

  frame_ = std::make_unique<CFrame>(&w);
  w.m_frame = 1;
  w.m_pFrame = frame_.get();
  grid_ = std::make_unique<gui::CGridWidget>(w, frame_.get());
  grid_->OnInitialUpdate();
  grid_->resize(330, 130);
  grid_->show();
  // Lets the posted layout and paint events arrive before the grab.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(grid_->grab().save(QStringLiteral(TESK_BUILD_DIR "/gui_filter.png")));
}

}  // namespace
