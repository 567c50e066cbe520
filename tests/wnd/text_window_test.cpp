// The text window over the headless editor: reading the caller's cell,
// writing it back at close or substitution, find and replace, paste, rows and
// the keys the editor keeps.
#include <gtest/gtest.h>

#include "platform/Literal.h"
#include "platform/TextEditor.h"
#include "tests/wnd/walk_fixture.h"
#include "wnd/TextWnd.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

using plat::MsgResult;

// Drives a text window over a headless editor, in the storing tests with a table window as its
// caller. Caller writes base 5 with one record and puts the current column on the memo; OpenText
// opens the text window from it and attaches the editor. A test then types into the editor and
// closes, substitutes, searches or pastes. Answers to questions must be queued in
// ui_->messageAnswers before the call that asks. Memo reads the record back from the table, which
// shows what was really stored and not just what the window holds.
class TextWindowTest : public WalkTest {
 protected:
  void TearDown() override {
    // A test that stops at a failed assertion can leave the window open. The editor is taken off
    // before the close, and the window goes before the base fixture clears up.
    if (text_ && text_->m_open) {
      text_->SetEditor(nullptr);
      text_->Close();
    }
    text_.reset();
    WalkTest::TearDown();
  }
  // Base 5 (NAME, NOTE memo) with one row, shown by a table window of kind.
  CTblWnd& Caller(int kind, const std::string& note, const std::string& name = "n") {
    MakeTable("F.DBF", {{"NAME", "C", 12, 0}, {"NOTE", "M", 10, 0}}, {});
    CDbTable& t = *GetTable(5);
    EXPECT_NE(t.Open(Path("F"), "F", true, false, 0), 0);
    EXPECT_TRUE(t.Append(false, false, nullptr, nullptr));
    t.SetFieldText(0, name);
    // An empty note skips the memo write, so the record has no memo at all; the end-of-rows case
    // relies on this.
    EXPECT_TRUE(note.empty() || t.WriteMemo(1, note));
    EXPECT_TRUE(t.Commit(true));
    window_ = std::make_unique<CTblWnd>(50, kind);
    Describe(*window_, 5, {{"NAME", 'C'}, {"NOTE", 'M'}});
    for (CColumn& c : window_->m_columns) c.m_editable = true;
    window_->m_rowsAreRecords = true;
    EXPECT_TRUE(window_->Reload(nullptr, false, false));
    // Column 1 is NOTE, the cell the text window takes as its text.
    window_->m_curCol = 1;
    return *window_;
  }
  // The text window opened from caller, its editor attached as a view would.
  CTextWnd& OpenText(CWndBase* caller, bool withEditor = true) {
    text_ = std::make_unique<CTextWnd>(70, 1);
    // Marks the window as described, so opening it needs no register record.
    text_->m_loaded = true;
    EXPECT_TRUE(text_->Open(caller, false, nullptr, false));
    if (withEditor) {
      // The editor comes after Open because InitEditor hands it the text that Open has already
      // taken from the caller.
      text_->SetEditor(&editor_);
      text_->InitEditor();
    }
    return *text_;
  }
  std::string Memo() {
    CDbTable& t = *GetTable(5);
    t.GoTo(1);
    std::string memo;
    EXPECT_TRUE(t.ReadMemo(1, &memo));
    return memo;
  }
  bool Shown(int message) {
    // The first 12 bytes are compared, so a message whose later part is filled in still matches.
    // Two messages with the same beginning would not be told apart.
    const std::string start = plat::LoadString(message).substr(0, 12);
    for (const auto& m : ui_->messages)
      if (m.text.rfind(start, 0) == 0) return true;
    return false;
  }

  // Declared before text_ and so destroyed after it, since the window is given a bare pointer to
  // this editor.
  plat::HeadlessTextEditor editor_;
  std::unique_ptr<CTextWnd> text_;
};

TEST_F(TextWindowTest, PrepareTakesTheCurrentCellOfEitherTableKind) {
  for (int kind : {2, 3}) {
    SCOPED_TRACE(kind);
    CTblWnd& caller = Caller(kind, "line one\r\nline two");
    CTextWnd& w = OpenText(&caller);
    EXPECT_EQ(w.m_text.String(), "line one\r\nline two");
    EXPECT_FALSE(w.m_endOfRows);
    // The editor holds breaks as a single LF while m_text keeps the CR LF of the memo; the way
    // back is checked where a changed text is stored.
    EXPECT_EQ(editor_.Raw(), "line one\nline two");
    EXPECT_EQ(w.GetRowCount(), 2);
    w.Close();
    // The next pass writes and opens base 5 again, so the caller and the table must both be gone
    // by then.
    window_.reset();
    GetTable(5)->Close();
  }
  CTblWnd& caller = Caller(2, "");
  CTextWnd& w = OpenText(&caller, false);
  // An empty memo opens as end of rows with no row, unlike an empty text in an attached editor,
  // which counts as one line.
  EXPECT_TRUE(w.m_endOfRows);
  EXPECT_EQ(w.GetRowCount(), 0);
}

TEST_F(TextWindowTest, ClosingAnUnchangedWindowAsksNothingAndWritesNothing) {
  CTblWnd& caller = Caller(2, "old");
  CTextWnd& w = OpenText(&caller);
  w.Close();
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_FALSE(w.m_open);
  EXPECT_EQ(Memo(), "old");
}

TEST_F(TextWindowTest, AChangedTextIsStoredOnYesAndKeptOutOnNo) {
  struct Case {
    const char* what;
    MsgResult answer;
    const char* memo;
  } cases[] = {
      {"yes stores the text with CR LF breaks", MsgResult::Yes, "old\r\nnew"},
      {"no keeps the memo", MsgResult::No, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass counts its own messages; without this the second would find two.
    ui_->ClearRecords();
    CTblWnd& caller = Caller(2, "old");
    CTextWnd& w = OpenText(&caller);
    // The caret goes behind "old", so the editor holds "old\nnew" and a Yes must store
    // "old\r\nnew".
    editor_.SetSelection(3, 3);
    editor_.Type("\nnew");
    ui_->messageAnswers.push_back(c.answer);
    w.Close();
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(762, {std::string("Текст"_w)}));
    EXPECT_FALSE(w.m_open);
    EXPECT_EQ(Memo(), c.memo);
    // With a caller's cell the window drops its text after either answer, because the cell is
    // where the text lives.
    EXPECT_TRUE(w.m_text.String().empty());
    EXPECT_FALSE(editor_.IsModified());
    window_.reset();
    GetTable(5)->Close();
  }
}

TEST_F(TextWindowTest, AFailedStoreKeepsTheTextAndTheWindowForTheUser) {
  // A memo cannot hold the end-of-text character: the store refuses it.
  CTblWnd& caller = Caller(2, "old");
  CTextWnd& w = OpenText(&caller);
  editor_.SetSelection(0, 3);
  editor_.Type("bad\x1A\x1A");
  ui_->messageAnswers.push_back(MsgResult::Yes);
  // GoOut may be refused: when the store fails the window stays open, with the typed text still in
  // the editor and still marked as changed.
  w.GoOut();  // Esc
  EXPECT_TRUE(w.m_open);
  EXPECT_TRUE(editor_.IsModified());
  EXPECT_EQ(editor_.Raw(), "bad\x1A\x1A");
  EXPECT_TRUE(Shown(1900));
  EXPECT_EQ(Memo(), "old");
  // The user mends the text and closes again: now it is stored.
  editor_.SetSelection(3, 5);
  // The range 3 to 5 covers the two refused characters, so "bad" and "!" give "bad!".
  editor_.Type("!");
  ui_->messageAnswers.push_back(MsgResult::Yes);
  w.GoOut();
  EXPECT_FALSE(w.m_open);
  EXPECT_EQ(Memo(), "bad!");
}

TEST_F(TextWindowTest, AFailedStoreAtTheCallersCloseSaysTheTextIsLost) {
  CTblWnd& caller = Caller(2, "old");
  caller.m_readOnly = true;  // the caller refuses every store
  CTextWnd& w = OpenText(&caller);
  editor_.Type("x");
  ui_->messageAnswers.push_back(MsgResult::Yes);
  // Close, unlike GoOut, goes through even when the store fails, so the message is 1901 and not
  // 1900.
  w.Close();
  EXPECT_FALSE(w.m_open);
  EXPECT_TRUE(Shown(1901));
  EXPECT_EQ(Memo(), "old");
}

TEST_F(TextWindowTest, WithoutACellTheWindowKeepsItsTextForTheNextOpening) {
  // With no caller there is no cell to write to: a Yes keeps the text in m_text, where it outlives
  // the close.
  CTextWnd& w = OpenText(nullptr);
  editor_.Type("draft");
  ui_->messageAnswers.push_back(MsgResult::Yes);
  w.GoOut();
  EXPECT_FALSE(w.m_open);
  EXPECT_EQ(ui_->messages.size(), 1u);  // the question only
  struct Case {
    const char* what;
    MsgResult answer;
    const char* kept;
  } cases[] = {
      {"a No leaves the kept text as it was", MsgResult::No, "draft"},
      {"a Yes keeps the new text", MsgResult::Yes, "draft 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same window is opened again and not through OpenText, which would make a new one without
    // the kept text.
    ASSERT_TRUE(w.Open(nullptr, false, nullptr, false));
    w.SetEditor(&editor_);
    w.InitEditor();
    EXPECT_EQ(editor_.Raw(), "draft");
    EXPECT_FALSE(w.m_endOfRows);
    editor_.SetSelection(5, 5);
    editor_.Type(" 2");
    ui_->messageAnswers.push_back(c.answer);
    w.GoOut();
    EXPECT_FALSE(w.m_open);
    EXPECT_EQ(w.m_text.String(), c.kept);
  }
}

TEST_F(TextWindowTest, SubstituteWritesWithoutAsking) {
  CTblWnd& caller = Caller(2, "old");
  CTextWnd& w = OpenText(&caller);
  editor_.SetSelection(0, 3);
  editor_.Type("fresh");
  // Substitute stores at once and leaves the window open; the editor's text then counts as
  // unchanged.
  EXPECT_TRUE(w.Substitute(true));
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_EQ(Memo(), "fresh");
  EXPECT_TRUE(w.m_open);
  // Written once: closing now asks nothing.
  w.Close();
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(TextWindowTest, PasteIntoAReadOnlyWindowIsRefused) {
  CTblWnd& caller = Caller(2, "old");
  CTextWnd& w = OpenText(&caller);
  w.m_readOnly = true;
  w.PasteText("more");
  EXPECT_TRUE(Shown(500));
  EXPECT_EQ(editor_.Raw(), "old");
  w.m_readOnly = false;
  w.PasteText("more");
  // InitEditor leaves the caret at 0, so the paste lands before "old". It is one undo step.
  EXPECT_EQ(editor_.Raw(), "moreold");
  ASSERT_TRUE(editor_.Undo());
  EXPECT_EQ(editor_.Raw(), "old");
}

TEST_F(TextWindowTest, FindLooksFromTheSelectionBothWays) {
  CTextWnd& w = OpenText(nullptr);
  // The three words start at 0, 4 and 8. A match that begins right at the caret counts, as the
  // second case shows, and a failed search leaves the selection where it was.
  editor_.SetText("Abc abc ABC");
  struct Case {
    const char* what;
    int from;
    bool forward, ignoreCase, found;
    int at;
  } cases[] = {
      {"forward with case", 0, true, false, true, 4},
      {"forward without case", 0, true, true, true, 0},
      {"forward past the last", 9, true, false, false, 9},
      {"back with case", 11, false, false, true, 4},
      {"back without case", 11, false, true, true, 8},
      {"back from the start", 0, false, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor_.SetSelection(c.from, c.from);
    EXPECT_EQ(w.FindValue("abc", c.forward, c.ignoreCase, nullptr), c.found);
    int start = 0, end = 0;
    editor_.GetSelection(start, end);
    EXPECT_EQ(start, c.at);
  }
  // A window without an editor answers false.
  CTextWnd none;
  EXPECT_FALSE(none.FindValue("abc", true, true, nullptr));
}

TEST_F(TextWindowTest, ReplaceChangesOnlyAMatchAndCanBeUndone) {
  CTextWnd& w = OpenText(nullptr);
  editor_.SetText("one two");
  struct Case {
    const char* what;
    int start, end;
    bool ignoreCase, replaced;
    const char* text;
  } cases[] = {
      {"a selection that is no match", 0, 3, true, false, "one two"},
      {"a match only without case, case kept", 4, 7, false, false, "one two"},
      {"a match without case", 4, 7, true, true, "one 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor_.SetSelection(c.start, c.end);
    EXPECT_EQ(w.ReplaceValue("TWO", "2", c.ignoreCase, nullptr), c.replaced);
    EXPECT_EQ(editor_.Raw(), c.text);
  }
  EXPECT_TRUE(w.m_modified);
  ASSERT_TRUE(editor_.Undo());
  EXPECT_EQ(editor_.Raw(), "one two");
}

TEST_F(TextWindowTest, RowsAreTheTextsOwnLines) {
  CTextWnd w;
  EXPECT_EQ(w.GetRowCount(), 0);
  // Without an editor the rows come from m_text: none for an empty value, one for "x".
  w.m_text = CValue("x");
  EXPECT_EQ(w.GetRowCount(), 1);
  w.SetEditor(&editor_);
  editor_.SetText("");
  EXPECT_EQ(w.GetRowCount(), 1);
  editor_.SetText("a\r\nb\nc\r\n");
  // CR LF and a lone LF each end a line, and the last break opens an empty fourth one: a, b, c and
  // nothing.
  EXPECT_EQ(w.GetRowCount(), 4);
  editor_.SetSelection(3, 3);  // after the b
  w.UpdatePosition();
  // The editor's text is "a\nb\nc\n", so offset 3 lies behind the b: row 1, column 1, both counted
  // from 0.
  EXPECT_EQ(w.m_curRow, 1);
  EXPECT_EQ(w.m_curCol, 1);
  w.SetEditor(nullptr);
}

TEST_F(TextWindowTest, TheEditorKeepsNoCommandTheMovesAndDeleteAndTheFrameGetsTheRest) {
  CTextWnd w;
  struct Case {
    int key;
    bool ctrl, shift;
    int command;  // 0: the editor's own key
  } cases[] = {
      {'A', false, false, 0},          {plat::kVkRight, false, false, 0},
      {plat::kVkLeft, false, false, 0}, {plat::kVkUp, false, false, 0},
      {plat::kVkDown, false, false, 0}, {plat::kVkHome, true, false, 0},
      {plat::kVkEnd, false, false, 0}, {plat::kVkPrior, true, false, 0},
      {plat::kVkNext, false, false, 0}, {plat::kVkDelete, false, false, 0},
      {plat::kVkEscape, false, false, 32785},
      {plat::kVkReturn, true, false, 32789},
      {plat::kVkSubtract, false, false, 32772},
      {plat::kVkF7, false, false, 32803},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The answer depends on the key and its modifiers alone; no editor is attached here.
    EXPECT_EQ(w.EditorKeyCommand(c.key, c.ctrl, c.shift), c.command);
  }
}

TEST_F(TextWindowTest, LevelsAreOneNumber) {
  CTextWnd w;
  w.SaveLevel(4);
  EXPECT_EQ(w.GetLevelCount(), 4);
  // Build(false) leaves the level as saved, and Build(true) goes back to 1.
  EXPECT_TRUE(w.Build(false));
  EXPECT_EQ(w.GetLevelCount(), 4);
  EXPECT_TRUE(w.Build(true));
  EXPECT_EQ(w.GetLevelCount(), 1);
}

TEST_F(TextWindowTest, RefreshSetsTheFontKeepingTheMargins) {
  CTextWnd w;
  w.Refresh(true, true);  // no view: nothing
  // The fifth field is the weight, 700, and the last is the face name.
  w.m_fontText = "100;0;0;0;700;0;0;0;204;0;0;0;49;Courier New";
  w.SetEditor(&editor_);
  w.Refresh(true, true);
  EXPECT_EQ(editor_.fontsSet, 1);
  EXPECT_TRUE(editor_.marginsKept);
  EXPECT_EQ(editor_.font.weight, 700);
  EXPECT_EQ(editor_.repaints, 1);
  w.m_fontText = "not a font";
  w.Refresh(false, true);
  // A text that cannot be read as a font still sets one, with an empty face name, instead of
  // keeping the old face.
  EXPECT_EQ(editor_.font.faceName[0], '\0');
  w.SetEditor(nullptr);
}

}  // namespace
