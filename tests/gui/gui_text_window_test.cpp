// The text window's editor on the screen: a memo cell of a table window is
// opened, typed into with keys, found and replaced in, and written back into
// the memo file when the window closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "gui/TxtView.h"
#include "gui_app.h"
#include "platform/Literal.h"
#include "tests/wnd/walk_fixture.h"
#include "wnd/TextWnd.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

// Sends a whole keystroke straight to the widget, so its handlers have run by the time this
// returns. The text is separate from the key code, which lets a test type characters without
// looking up their key.
void Key(QWidget* to, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(to, &release);
}

class GuiTextWindow : public WalkTest {
 protected:
  // The order matters: the record is committed before the table window reloads, and the text
  // window opens last because it works on that window's current cell, which m_curCol = 1 puts on
  // the memo column NOTE.
  void SetUp() override {
    guitest::App();
    WalkTest::SetUp();
    MakeTable("F.DBF", {{"NAME", "C", 12, 0}, {"NOTE", "M", 10, 0}}, {});
    CDbTable& t = *GetTable(5);
    ASSERT_NE(t.Open(Path("F"), "F", true, false, 0), 0);
    ASSERT_TRUE(t.Append(false, false, nullptr, nullptr));
    t.SetFieldText(0, "n");
    ASSERT_TRUE(t.WriteMemo(1, std::string("Счёт 12\r\nоплачен"_w)));
    ASSERT_TRUE(t.Commit(true));
    window_ = std::make_unique<CTblWnd>(50, 2);
    Describe(*window_, 5, {{"NAME", 'C'}, {"NOTE", 'M'}});
    for (CColumn& c : window_->m_columns) c.m_editable = true;
    window_->m_rowsAreRecords = true;
    ASSERT_TRUE(window_->Reload(nullptr, false, false));
    window_->m_curCol = 1;
    text_.m_loaded = true;
    text_.m_fontText = "100;0;0;0;400;0;0;0;204;0;0;0;49;Courier New";
    ASSERT_TRUE(text_.Open(window_.get(), false, nullptr, false));
  }
  // The view refers to text_, so it goes first. A test that closed the window itself leaves
  // nothing to close here.
  void TearDown() override {
    view_.reset();
    if (text_.m_open) text_.Close();
    WalkTest::TearDown();
  }
  // Reads the memo of record 1 back through the table and not from the editor, so the result shows
  // what was stored.
  std::string Memo() {
    CDbTable& t = *GetTable(5);
    t.GoTo(1);
    std::string memo;
    EXPECT_TRUE(t.ReadMemo(1, &memo));
    return memo;
  }
  gui::CTxtView& View() {
    view_ = std::make_unique<gui::CTxtView>(text_, nullptr);
    view_->resize(420, 200);
    view_->show();
    view_->OnInitialUpdate();
    return *view_;
  }

  CTextWnd text_{7, 1};
  std::unique_ptr<gui::CTxtView> view_;
};

TEST_F(GuiTextWindow, TypedTextReachesTheMemoFileWhenTheWindowClosesWithYes) {
  gui::CTxtView& v = View();
  EXPECT_EQ(text_.Editor(), &v);
  EXPECT_EQ(v.LineCount(), 2);
  EXPECT_FALSE(v.IsModified());
  // To the end of the text, a new line (Enter breaks it though it gives a
  // command too), and a word.
  Key(&v, Qt::Key_End, QString(), Qt::ControlModifier);
  Key(&v, Qt::Key_Return, QStringLiteral("\r"));
  // Each character travels in the event's text while the key code stays Key_A, so the editor has
  // to insert the text.
  for (const QChar c : QStringLiteral("в срок")) Key(&v, Qt::Key_A, QString(c));
  QCoreApplication::processEvents();
  // Both positions count from zero: row 2 is the third line, and column 6 lies behind the six
  // characters of "в срок".
  EXPECT_EQ(text_.m_curRow, 2);
  EXPECT_EQ(text_.m_curCol, 6);
  EXPECT_TRUE(v.grab().save(QStringLiteral(TESK_BUILD_DIR "/text_window.png")));
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  text_.GoOut();
  EXPECT_FALSE(text_.m_open);
  EXPECT_EQ(Memo(), std::string("Счёт 12\r\nоплачен\r\nв срок"_w));
}

TEST_F(GuiTextWindow, FindAndReplaceWorkOnTheEditorsText) {
  gui::CTxtView& v = View();
  v.SetSelection(0, 0);
  ASSERT_TRUE(text_.FindValue(std::string("ОПЛАЧЕН"_w), true, true, nullptr));
  EXPECT_EQ(v.SelectedText(), std::string("оплачен"_w));
  // The find left "оплачен" selected. With the flag false the capitals don't match it and nothing
  // is replaced; with true they do.
  EXPECT_FALSE(text_.ReplaceValue(std::string("ОПЛАЧЕН"_w), "x", false, nullptr));
  ASSERT_TRUE(text_.ReplaceValue(std::string("ОПЛАЧЕН"_w), std::string("не оплачен"_w), true,
                                 nullptr));
  EXPECT_EQ(v.GetText(), std::string("Счёт 12\r\nне оплачен"_w));
  ASSERT_TRUE(v.Undo());
  EXPECT_EQ(v.GetText(), std::string("Счёт 12\r\nоплачен"_w));
  // Back from the end, case kept.
  v.SetSelection(100, 100);
  // The text has 16 characters with its line break, so position 100 stands for the end. Lower-case
  // "счёт" misses the capital letter; the exact spelling matches.
  EXPECT_FALSE(text_.FindValue(std::string("счёт"_w), false, false, nullptr));
  EXPECT_TRUE(text_.FindValue(std::string("Счёт"_w), false, false, nullptr));
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  text_.Close();
  EXPECT_EQ(Memo(), std::string("Счёт 12\r\nоплачен"_w));
}

}  // namespace
