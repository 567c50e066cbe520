// The grid on the screen (offscreen): what it paints for the current cell
// and the selected rows, and typing into its editors down to the base.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <memory>

#include "gui/GridEditors.h"
#include "gui/GridWidget.h"
#include "gui/QtText.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "tests/gui/gui_app.h"
#include "tests/gui/grid_input.h"
#include "tests/wnd/tblwnd_fixture.h"
#include "wnd/Frame.h"

using namespace plat::literals;

namespace {

using guitest::Click;
using guitest::Press;
using guitest::Settle;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kNavy = 0x800000;  // 0x00BBGGRR
constexpr std::uint32_t kPaleYellow = 0xC0FFFF;

// Turns the window's colour order, red in the low byte, into Qt's, red above green above blue:
// kPaleYellow, 0xC0FFFF, becomes qRgb(255, 255, 192). qRgb sets full alpha, as the pixels of a
// Format_RGB32 image have, so the two compare exactly.
QRgb Rgb(std::uint32_t bgr) {
  return qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
              static_cast<int>((bgr >> 16) & 0xFF));
}

// Sends one key press for each character under Key_unknown, so the widget can go only by the text.
// Keys that act by their code, such as Return and Escape, are sent with Press.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) Press(widget, Qt::Key_unknown, QString(c));
}

// Grid() must run first in a test, for Shot() and the tests use the window, frame and grid it
// makes.
class GridWidgetTest : public wndtest::TblWndTest {
 protected:
  // Four rows with Russian names, the amounts summed in the footer, the
  // second row selected, the current cell on the third row's amount.
  gui::CGridWidget& Grid(std::uint32_t bkFix, std::uint32_t txtFix) {
    // Qt needs the application object before the first widget is made.
    guitest::App();
    CTblWnd& w = MakeNamesWindow();
    w.m_columns[1].m_align = plat::kDrawRight;
    w.m_visibleColumns = 3;
    w.m_fixedColumns = 1;
    w.m_headShown = w.m_footShown = true;
    w.m_headHeight = 22;
    w.m_footHeight = 22;
    w.m_rowHeight = 20;
    w.m_hasSums = true;
    w.m_bkColor = kWhite;
    w.m_textColor = 0;
    w.m_gridColor = 0xC0C0C0;
    w.m_bkSelColor = kPaleYellow;
    w.m_txtSelColor = 0;
    // The pair the tests vary. The current cell is expected to be filled with m_bkFixColor, or
    // inverted when both colours are equal.
    w.m_bkFixColor = bkFix;
    w.m_txtFixColor = txtFix;
    EXPECT_TRUE(w.Reload(nullptr, false, false));
    w.SelectRow(1);
    w.SetCurrentRow(2);
    w.m_curCol = 1;
    frame_ = std::make_unique<CFrame>(&w);
    w.m_frame = 1;  // shown: the window's actions run
    w.m_pFrame = frame_.get();
    grid_ = std::make_unique<gui::CGridWidget>(w, frame_.get());
    grid_->OnInitialUpdate();
    grid_->resize(330, 160);
    grid_->show();
    Settle();
    return *grid_;
  }
  // Takes things down against the order of making: the grid refers to both window and frame, so it
  // goes first, and the window lets go of its frame pointer before the frame is deleted. window_
  // is null if a test stopped before making it.
  void TearDown() override {
    grid_.reset();
    if (window_) {
      window_->m_frame = 0;
      window_->m_pFrame = nullptr;
    }
    frame_.reset();
    TblWndTest::TearDown();
  }
  // Renders the viewport alone, so the view's rectangles, such as GetCellRect() and m_data, serve
  // as pixel coordinates without an offset.
  QImage Shot() {
    QImage image(grid_->viewport()->size(), QImage::Format_RGB32);
    grid_->viewport()->render(&image);
    return image;
  }
  std::unique_ptr<CFrame> frame_;
  std::unique_ptr<gui::CGridWidget> grid_;
};

TEST_F(GridWidgetTest, TheCurrentCellIsFilledWithItsColoursAndASelectedRowIsTicked) {
  gui::CGridWidget& g = Grid(kNavy, kWhite);
  const QImage shot = Shot();
  EXPECT_TRUE(g.grab().save(QStringLiteral(TESK_BUILD_DIR "/gui_grid.png")));
  const CTblView& v = g.View();
  const plat::Rect cell = v.GetCellRect();
  // The amount is right-aligned, so a point near the cell's top left corner shows the fill and not
  // a digit.
  EXPECT_EQ(shot.pixel(cell.left + 4, cell.top + 3), Rgb(kNavy));
  // The selected row: its colour in the data, a box drawn in the marker column.
  const int selectedTop = v.m_data.top + 1 * v.LineHeight();
  EXPECT_EQ(shot.pixel(v.m_data.right - 3, selectedTop + 3), Rgb(kPaleYellow));
  EXPECT_EQ(shot.pixel(v.m_data.right - 3, v.m_data.top + 3), Rgb(kWhite));
  // Counts the dark pixels of one row in the strip left of the data, keeping 2 pixels off its
  // edges so that border lines don't count.
  const auto markerPixels = [&](int top) {
    int dark = 0;
    for (int x = 2; x < v.m_data.left - 2; ++x)
      for (int y = top + 2; y < top + v.LineHeight() - 2; ++y)
        if (qGray(shot.pixel(x, y)) < 100) ++dark;
    return dark;
  };
  // The unselected first row is the baseline: what both rows draw there cancels out, and only the
  // box makes the difference.
  EXPECT_GT(markerPixels(selectedTop), markerPixels(v.m_data.top) + 5);
}

TEST_F(GridWidgetTest, TheCurrentCellIsInvertedWhenItsColoursAreEqual) {
  gui::CGridWidget& g = Grid(kWhite, kWhite);
  const QImage shot = Shot();
  const plat::Rect cell = g.View().GetCellRect();
  // White inverted is 255 - 255 = 0 in each channel.
  EXPECT_EQ(shot.pixel(cell.left + 4, cell.top + 3), qRgb(0, 0, 0));
}

TEST_F(GridWidgetTest, EnterOpensTheEditorAndTheTypedNumberReachesTheBase) {
  gui::CGridWidget& g = Grid(kNavy, kWhite);
  CTblView& v = g.View();
  // A click on the first row's amount, Enter, "12,5", Enter.
  const int x = v.RightOfColumn(1) - 10;
  Click(g.viewport(), QPoint(x, v.m_data.top + 5));
  // Grid() left row 2 current, so this shows that the click moved the cell before anything is
  // typed.
  ASSERT_EQ(window_->m_curRow, 0);
  ASSERT_EQ(window_->m_curCol, 1);
  g.setFocus();
  Press(&g, Qt::Key_Return, QStringLiteral("\r"));
  QWidget* editor = g.ValueEditor();
  ASSERT_NE(editor, nullptr);
  Type(editor, QStringLiteral("12,5"));
  EXPECT_TRUE(g.grab().save(QStringLiteral(TESK_BUILD_DIR "/gui_grid_edit.png")));
  Press(editor, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(g.ValueEditor(), nullptr);
  // The field is read from the table's current record, so the edited row is made current again
  // first.
  window_->SetCurrentRow(0);
  EXPECT_DOUBLE_EQ(window_->m_pTable->GetFieldDouble(1), 12.5);
  // A letter never reaches a number.
  Press(&g, Qt::Key_Return, QStringLiteral("\r"));
  editor = g.ValueEditor();
  ASSERT_NE(editor, nullptr);
  Type(editor, QStringLiteral("7x"));
  EXPECT_EQ(gui::FromQt(static_cast<QLineEdit*>(editor)->text()).find('x'), std::string::npos);
  // Escape drops the 7 typed above, so the base still holds 12.5.
  Press(editor, Qt::Key_Escape);
  EXPECT_EQ(g.ValueEditor(), nullptr);
  window_->SetCurrentRow(0);
  EXPECT_DOUBLE_EQ(window_->m_pTable->GetFieldDouble(1), 12.5);
}

TEST_F(GridWidgetTest, TheCodeListStoresTheCodeNotItsText) {
  gui::CGridWidget& g = Grid(kNavy, kWhite);
  CColumn& name = window_->m_columns[2];
  name.m_hasCodeList = true;
  // The two lists run in parallel: index 1 shows "Второй" and stands for "B2".
  name.m_codeTexts = {std::string("Первый"_w), std::string("Второй"_w)};
  name.m_codes = {"A1", "B2"};
  window_->m_curCol = 2;
  g.setFocus();
  Press(&g, Qt::Key_Return, QStringLiteral("\r"));
  auto* list = static_cast<QComboBox*>(g.CodeList());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 2);
  // With the popup closed, the choice and the Return go to the combo box itself.
  list->hidePopup();
  list->setCurrentIndex(1);
  Press(list, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(g.CodeList(), nullptr);
  window_->SetCurrentRow(2);
  EXPECT_EQ(plat::TrimRight(window_->m_pTable->GetFieldString(2)), "B2");
}

}  // namespace

namespace {

TEST_F(GridWidgetTest, TypingStartsTheQuickSearchAndTheBarsDownMovesTheGridDown) {
  gui::CGridWidget& g = Grid(kNavy, kWhite);
  window_->m_letterSearch = true;
  window_->SetCurrentRow(0);
  window_->m_curCol = 0;
  QString shown;
  QTimer drive;
  // The bar is modal and may hold the key press that opens it, so the timer that types into it is
  // started beforehand.
  QObject::connect(&drive, &QTimer::timeout, [&] {
    auto* bar = qobject_cast<gui::CQuickSearchDialog*>(QApplication::activeModalWidget());
    if (!bar) return;
    // Stopped before the keys are sent, so that a later tick can't type them twice; the loop below
    // also reads this as the sign that the bar came up.
    drive.stop();
    Press(bar->Edit(), Qt::Key_0, QStringLiteral("0"));
    Press(bar->Edit(), Qt::Key_2, QStringLiteral("2"));
    shown = bar->Edit()->text();
    Press(bar->Edit(), Qt::Key_Down);
  });
  drive.start(20);
  g.setFocus();
  Press(&g, Qt::Key_0, QStringLiteral("0"));
  // Waits at most 50 rounds; if no bar appears, shown stays empty and the check below fails.
  for (int i = 0; i < 50 && drive.isActive(); ++i) Settle();
  Settle();
  // The 0 that opened the bar is kept as its first character, and the two typed into it follow.
  EXPECT_EQ(shown, QStringLiteral("002"));
  EXPECT_EQ(window_->m_typedSearch, "002");
  EXPECT_EQ(window_->m_curRow, 2);  // found on row 1, then one down
  EXPECT_FALSE(window_->m_quickSearchRunning);
}

}  // namespace
