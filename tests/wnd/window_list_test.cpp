// The window list built from the windows register, and the shell's service
// windows: a window run for a choice, the forms list, the input window and
// the text editor.
#include "forms/BlankHandlers.h"
#include "tests/wnd/window_fixture.h"
#include "wnd/BlankListView.h"
#include "wnd/ValueListView.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

// Writes small register tables, lets the application build its window list from them, and checks
// which window stands at which number. Later tests skip the registers: Add puts a described window
// straight into the list, and the application runs it for a choice, for printing, for an input
// value or as a text editor. A modal run is played by host_->modalSteps, so the step that looks at
// the window or types into it must be queued before the call that starts the run. State lent to a
// window for a run can be seen only from inside such a step.
class WindowListTest : public WindowTest {
 protected:
  // The registers written to the program folder and registered, not open:
  // the list opens them itself. W_ID is three wide here, so that a
  // three-digit number can be written.
  void Registers(const std::vector<Row>& windows, const std::vector<Row>& columns = {},
                 const std::string& file = "FRM") {
    // A copy of the shared field list, so that widening W_ID does not reach other tests.
    std::vector<TestField> fields = WindowFields();
    fields[0].width = 3;
    MakeTable("C:\\" + file + ".DBF", fields, windows);
    MakeIndex("C:\\" + file + ".DBF", "C:\\" + file + ".NTX", "W_ID");
    MakeTable("C:\\FRMCOL.DBF", ColumnFields(), columns);
    MakeIndex("C:\\FRMCOL.DBF", "C:\\FRMCOL.NTX", "T_ID+T_NPP");
    MakeTable("C:\\CODES.DBF", CodeFields(), {});
    MakeIndex("C:\\CODES.DBF", "C:\\CODES.NTX", "C_ID+C_NPP");
    Register(6, "FRM", new CWndRegHandler);
    Register(7, "FRMCOL", new CColRegHandler);
    Register(3, "CODES", nullptr);
  }
  // An empty inc lets the record apply, ".F." switches it off. With start "F" the window's
  // description waits for its first opening; with "T" it is read while the list is built.
  static Row Window(const std::string& id, const std::string& head, const std::string& kind = "4",
                    const std::string& inc = "", const std::string& start = "F") {
    return {{"W_ID", id}, {"W_HEAD", head}, {"W_TTYPE", kind}, {"W_INC", inc},
            {"W_START", start}, {"W_TITLE", "T"}};
  }
  // The length of the list with its null places, so the highest number plus one.
  std::size_t Slots() const { return app_->m_windows.size(); }
};

TEST_F(WindowListTest, TheHighestApplyingNumberSizesTheListAndEmptyNumbersStayNull) {
  Registers({Window("03", "three"), Window("58", "fifty-eight"), Window("60", "off", "4", ".F.")});
  ASSERT_TRUE(app_->LoadWindowsRegister());
  // Record 60 is switched off, so 58 is the highest and the places run from 0 to 58. Number 60
  // then lies past the end and must give null, just like the gap at 4.
  EXPECT_EQ(Slots(), 59u);
  EXPECT_EQ(app_->GetWindow(4), nullptr);
  EXPECT_NE(app_->GetWindow(58), nullptr);
  EXPECT_EQ(app_->GetWindow(60), nullptr);
  EXPECT_FALSE(app_->OpenWindow(4, nullptr, false));
  EXPECT_FALSE(GetTable(6)->IsOpen());  // the registers are given back
}

TEST_F(WindowListTest, AThreeDigitNumberCountsThoughItSortsBetween) {
  Registers({Window("12", "twelve"), Window("123", "big"), Window("13", "thirteen")});
  ASSERT_TRUE(app_->LoadWindowsRegister());
  // W_ID is text, so the index runs 12, 123, 13. Sizing the list by the last key would give 14
  // places and leave 123 outside.
  EXPECT_EQ(Slots(), 124u);
  ASSERT_NE(app_->GetWindow(123), nullptr);
  EXPECT_EQ(app_->GetWindow(123)->m_number, 123);
}

TEST_F(WindowListTest, DeletingLinkedWindowsReadsNoWindowDeletedBefore) {
  Registers({Window("03", "three"), Window("05", "five"), Window("07", "seven")});
  ASSERT_TRUE(app_->LoadWindowsRegister());
  CWndBase* three = app_->GetWindow(3);
  CWndBase* five = app_->GetWindow(5);
  CWndBase* seven = app_->GetWindow(7);
  ASSERT_TRUE(three && five && seven);
  // 5 was opened from 3, which has opened 7 since: deleted in number order,
  // 5's destructor read 3 after it was freed (the sanitizers see it).
  five->m_pCaller = three;
  // The child link of 3 names 7, so 3 has no link to 5 although 5 still points to 3. Deletion
  // cannot rely on the links agreeing in both directions.
  three->m_pChild = seven;
  seven->m_pCaller = three;
  app_->DeleteWindows(0);
  EXPECT_EQ(app_->GetWindow(5), nullptr);
}

TEST_F(WindowListTest, AnEmptyOrInapplicableRegisterGivesAnEmptyList) {
  Registers({Window("05", "off", "4", ".F.")});
  // A register with no applying record is no failure: the load succeeds with a list of no places.
  ASSERT_TRUE(app_->LoadWindowsRegister());
  EXPECT_EQ(Slots(), 0u);
  EXPECT_EQ(app_->GetWindow(5), nullptr);
}

TEST_F(WindowListTest, TheFirstApplyingRecordDescribesAndTheKindChoosesTheClass) {
  // Number 07 has two records. The first is switched off, so kind and heading come from the
  // second.
  Registers({Window("01", "panel", "2"), Window("07", "old", "1", ".F."),
             Window("07", "editor", "1", "", "T"), Window("09", "table", "3", "", "T")},
            {{{"T_ID", "09"}, {"T_NPP", "001"}, {"CM_NAME", "1"}, {"CM_TYPE", "C"}, {"CM_LEN", "8"}}});
  ASSERT_TRUE(app_->LoadWindowsRegister());
  CWndBase* editor = app_->GetWindow(7);
  ASSERT_NE(editor, nullptr);
  // Kind 1 makes a window that is no table window, while kinds 2 and 3 give a CTblWnd.
  EXPECT_EQ(dynamic_cast<CTblWnd*>(editor), nullptr);
  EXPECT_EQ(editor->m_kind, 1);
  EXPECT_TRUE(editor->m_loadAtStart);
  EXPECT_TRUE(editor->m_loaded);  // loaded at start
  EXPECT_EQ(editor->m_heading, "editor");
  EXPECT_NE(dynamic_cast<CTblWnd*>(app_->GetWindow(9)), nullptr);
  EXPECT_TRUE(app_->GetWindow(9)->m_loaded);
  CWndBase* panel = app_->GetWindow(1);
  EXPECT_NE(dynamic_cast<CTblWnd*>(panel), nullptr);
  EXPECT_FALSE(panel->m_loaded);  // at its first opening
  // 257 leads to window 1, which is 257 - 256. By the same sum 300 would be 44, and no such window
  // exists.
  EXPECT_EQ(app_->GetWindow(257), panel);
  EXPECT_EQ(app_->GetWindow(300), nullptr);
}

TEST_F(WindowListTest, AWaitingNewRegisterIsInstalledFirst) {
  Registers({Window("05", "old five")});
  // FRSRC is the waiting register. Window 6 stands in it alone, so finding 6 proves that it was
  // taken in before the list was built.
  MakeTable("C:\\FRSRC.DBF", WindowFields(), {Window("05", "new five"), Window("06", "six")});
  MakeIndex("C:\\FRSRC.DBF", "C:\\FRSRC.NTX", "W_ID");
  ASSERT_TRUE(app_->LoadWindowsRegister());
  ASSERT_NE(app_->GetWindow(6), nullptr);
  // Window 5 is not described at start, so its heading is read here, after the install, and must
  // be the new one.
  ASSERT_TRUE(app_->GetWindow(5)->LoadDescription(false));
  EXPECT_EQ(app_->GetWindow(5)->m_heading, "new five");
}

TEST_F(WindowListTest, ReloadingRebuildsEveryWindowAndOpensThePanelButNotDuringAModalRun) {
  Registers({Window("01", "panel", "4"), Window("05", "five")});
  ASSERT_TRUE(app_->LoadWindowsRegister());
  ASSERT_TRUE(app_->OpenWindow(1, nullptr, false));
  ASSERT_TRUE(app_->OpenWindow(5, nullptr, false));
  // This pointer may be compared while the reload is refused; after a successful reload the window
  // it names is gone.
  CWndBase* oldFive = app_->GetWindow(5);
  app_->m_modalDepth = 1;
  // Inside a modal run the reload is refused and the windows stay, since the code that started the
  // run may still be using them.
  EXPECT_FALSE(app_->ReloadWindows(0));
  EXPECT_EQ(app_->GetWindow(5), oldFive);
  app_->m_modalDepth = 0;
  // Cleared so that the first call in the record is the reload's own first step.
  host_->ClearRecords();
  EXPECT_TRUE(app_->ReloadWindows(0));
  ASSERT_NE(app_->GetWindow(1), nullptr);
  EXPECT_TRUE(app_->GetWindow(1)->m_open);
  // The panel alone is opened again; window 5 is rebuilt but stays closed.
  EXPECT_FALSE(app_->GetWindow(5)->m_open);
  EXPECT_EQ(host_->FrameCount(), 1u);  // the new panel's frame alone
  EXPECT_EQ(host_->calls.front(), "close 5");
}

TEST_F(WindowListTest, ThePanelsReloadRequestRebuildsOnlyOutsideAModalRun) {
  Registers({Window("01", "panel", "4")});
  ASSERT_TRUE(app_->LoadWindowsRegister());
  ASSERT_TRUE(app_->OpenWindow(1, nullptr, false));
  // The request is a mark on the panel's view. Showing the panel posts the command, and the main
  // frame's client handles it when the posted messages are delivered.
  dynamic_cast<CPanelView*>(app_->GetWindow(1)->View())->m_reloadRequest = true;
  struct Main : plat::IFrameClient {
    CSystemApp* app;
    std::vector<bool> results;
    void OnFrameCommand(int command) override {
      if (command == plat::kCmdReloadWindows) results.push_back(app->ReloadWindows(0));
    }
    void OnFrameClose() override {}
  } main;
  main.app = app_.get();
  host_->mainClient = &main;
  app_->m_modalDepth = 1;  // the command arrives inside a nested loop
  ASSERT_TRUE(app_->GetWindow(1)->Show(true, false));
  host_->DeliverPosted();
  EXPECT_EQ(main.results, std::vector<bool>{false});
  // A refused reload leaves the mark set, so the next Show posts the command again.
  EXPECT_TRUE(dynamic_cast<CPanelView*>(app_->GetWindow(1)->View())->m_reloadRequest);
  app_->m_modalDepth = 0;
  ASSERT_TRUE(app_->GetWindow(1)->Show(true, false));
  host_->DeliverPosted();
  EXPECT_EQ(main.results, (std::vector<bool>{false, true}));
  // The view is fetched anew because the reload has replaced the panel and its view.
  EXPECT_FALSE(dynamic_cast<CPanelView*>(app_->GetWindow(1)->View())->m_reloadRequest);
}

TEST_F(WindowListTest, AWindowRunForAValueIsTrueOnlyWithAChoice) {
  TestWnd* w = Add(5);
  SetSysVarText(SysVar::Last_S, "stale");
  EXPECT_FALSE(app_->RunWindowForValue(5, nullptr, false));  // Esc ends the run
  // The run empties Last_S first, so a value left from before cannot pass for a choice.
  EXPECT_EQ(SysVarValue(SysVar::Last_S)->Type(), VT_EMPTY);
  // Substitute now succeeds at once and puts "chosen" in Last_S.
  w->chooses = true;
  EXPECT_TRUE(app_->RunWindowForValue(5, nullptr, true));
  EXPECT_EQ(SysVarText(SysVar::Last_S), "chosen");
  // There is no window 44: the answer is false, as for a run without a choice.
  EXPECT_FALSE(app_->RunWindowForValue(44, nullptr, false));
}

TEST_F(WindowListTest, PrintingFillsTheFormsRequestForTheRunOnly) {
  CWndBase* forms = Add<CWndBase>(17);
  TestWnd* w = Add(5);
  // The forms list shows only over the form headers' handler.
  CBlankHeadHandler headers;
  ASSERT_TRUE(forms->CreateViewHandler());
  dynamic_cast<CBlankListView*>(forms->View())->m_pHeaders = &headers;
  w->m_formsNumber = 12;
  struct Seen {
    int windowCode, state;
    bool print, preview, exportMode, isPrint;
    std::string pattern;
    CWndBase* printWindow;
  };
  std::vector<Seen> seen;
  // Runs inside the modal run, while the request is filled in; PrintFromWindow clears it before it
  // returns.
  auto look = [&] {
    auto* r = dynamic_cast<CBlankListView*>(forms->View());
    seen.push_back({r->m_windowCode, app_->m_printRunState, r->m_print, r->m_preview, r->m_export,
                    SysVarLogical(SysVar::Is_Print), r->m_namePattern, app_->m_pPrintWindow});
    // A second request during the run is ignored.
    app_->PrintFromWindow(w, true, true, false, "other");
  };
  host_->modalSteps.push_back(look);
  app_->PrintFromWindow(w, false, false, true, "INV");
  // Without a forms number the window's own number, 5, goes into the request.
  w->m_formsNumber = 0;
  host_->modalSteps.push_back(look);
  app_->PrintFromWindow(w, true, true, false, nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].windowCode, 12);
  EXPECT_EQ(seen[0].state, 57609);
  EXPECT_TRUE(seen[0].preview);
  EXPECT_FALSE(seen[0].print);
  EXPECT_EQ(seen[0].pattern, "INV");
  EXPECT_TRUE(seen[0].isPrint);
  EXPECT_EQ(seen[0].printWindow, w);
  EXPECT_EQ(seen[1].windowCode, 5);
  EXPECT_EQ(seen[1].state, 32800);
  EXPECT_TRUE(seen[1].exportMode);
  EXPECT_FALSE(seen[1].print || seen[1].preview);
  EXPECT_EQ(seen[1].pattern, "");
  // After the run the state, the printing window, Is_Print and the request's window code are all
  // back to nothing, so a later opening of the forms list does not look like printing.
  EXPECT_EQ(app_->m_printRunState, 0);
  EXPECT_EQ(app_->m_pPrintWindow, nullptr);
  EXPECT_FALSE(SysVarLogical(SysVar::Is_Print));
  EXPECT_EQ(dynamic_cast<CBlankListView*>(forms->View())->m_windowCode, 0);
  // From the forms list itself nothing happens.
  host_->ClearRecords();
  app_->PrintFromWindow(forms, false, false, false, nullptr);
  EXPECT_TRUE(host_->calls.empty());
}

class InputValueTest : public WindowListTest {
 protected:
  void SetUp() override {
    WindowListTest::SetUp();
    // The list holds the window; input_ is a second pointer to it.
    input_ = Add<CTblWnd>(19, false, 2);
    input_->m_columns.resize(2);
    // The column gets a check block of its own, so that a test can see it replaced for the run and
    // put back.
    input_->m_columns[1].m_pValidCode = CompileColumnBlock("|v| .T.");
  }
  CColumn& Value() { return input_->m_columns[1]; }
  CTblWnd* input_ = nullptr;
};

TEST_F(InputValueTest, TheValueColumnIsSetUpAndTheLentBlocksComeBack) {
  // Compared by address at the end of each pass: the same block must return, not a copy of it.
  CCodeArray* own = Value().m_pValidCode.get();
  CCodeArray check, search;
  ASSERT_TRUE(EvalCompile("|v| .T.", check));
  ASSERT_TRUE(EvalCompile("|v| 'x'", search));
  struct Case {
    char type;
    int length, decimals;
    CCodeArray* search;
    int wantLength, wantDecimals;
    std::string footer;
  };
  // A date takes length 8 and no decimals whatever was asked for: 12 and 2 become 8 and 0. The
  // footer with text 760 appears when a search block is given.
  const Case cases[] = {{'D', 12, 2, nullptr, 8, 0, ""},
                        {'N', 12, 2, &search, 12, 2, plat::LoadString(760)},
                        {'C', 30, 0, nullptr, 30, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.type));
    struct Seen {
      char type;
      int length, decimals;
      CCodeArray *valid, *search;
      std::string heading, footer;
    } seen{};
    // The column is read during the run, because its blocks are put back before InputValue
    // returns.
    host_->modalSteps.push_back([&] {
      seen = {Value().m_type, Value().m_length, Value().m_decimals, Value().m_pValidCode.get(),
              Value().m_pSearchCode.get(), Value().m_heading, Value().m_footer};
    });
    CValue value(7);
    EXPECT_FALSE(app_->InputValue(std::string("Сумма"_w).c_str(), &value, c.type, c.length, c.decimals, &check, nullptr,
                                  c.search, false));  // Esc: cancelled
    // Esc leaves the caller's value untouched.
    EXPECT_EQ(value.GetInt(), 7);
    EXPECT_EQ(seen.type, c.type);
    EXPECT_EQ(seen.length, c.wantLength);
    EXPECT_EQ(seen.decimals, c.wantDecimals);
    // During the run the column points to the caller's own block, a local here. It must be handed
    // back afterwards, or the column would keep the address of a block that ends with this test.
    EXPECT_EQ(seen.valid, &check);
    EXPECT_EQ(seen.search, c.search);
    EXPECT_EQ(seen.heading, std::string("Сумма"_w));
    EXPECT_EQ(seen.footer, c.footer);
    EXPECT_EQ(Value().m_pValidCode.get(), own);
    EXPECT_EQ(Value().m_pSearchCode.get(), nullptr);
  }
  // The value went into the one row of the window.
  const CValue* cell = input_->m_values.Deref().ArrayItem(0)->Deref().ArrayItem(0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetInt(), 7);
}

TEST_F(InputValueTest, TheInputWindowMakesOneRowAndPostsTheEditorOncePerShowing) {
  ASSERT_TRUE(input_->CreateViewHandler());
  auto* view = dynamic_cast<CValueListView*>(input_->View());
  ASSERT_NE(view, nullptr);
  // A value that is no array is replaced by one row with one empty cell, so the 42 is not carried
  // over.
  input_->m_values = CValue(42);
  EXPECT_TRUE(view->CanShow(0));
  ASSERT_EQ(input_->m_values.ArrayCount(), 1);
  ASSERT_EQ(input_->m_values.ArrayItem(0)->ArrayCount(), 1);
  EXPECT_EQ(input_->m_values.ArrayItem(0)->ArrayItem(0)->Type(), VT_EMPTY);
  // An array stays as it is.
  input_->m_values.ArrayItem(0)->ArrayItem(0)->SetText("kept");
  EXPECT_TRUE(view->CanShow(0));
  EXPECT_EQ(input_->m_values.ArrayItem(0)->ArrayItem(0)->String(), "kept");
  ASSERT_TRUE(OpenWindow(input_, nullptr, false, false, nullptr, false));
  view->OnFrameCreated();  // told again: nothing more
  // OnFrameCreated has been told twice by now, by the opening and by the test, yet the editor
  // command was posted once.
  EXPECT_EQ(std::count(host_->calls.begin(), host_->calls.end(), "post 19 32787"), 1);
  input_->Close();
  ASSERT_TRUE(OpenWindow(input_, nullptr, false, false, nullptr, false));
  // The second showing adds one more post, so the once-only mark must not outlive a close.
  EXPECT_EQ(std::count(host_->calls.begin(), host_->calls.end(), "post 19 32787"), 2);
  input_->Close();
}

TEST_F(InputValueTest, AnAcceptedValueComesBackFromTheWindowsRow) {
  // The value column as the register describes it: element 1 of the row.
  Value().Fill(input_, "", "1", 'C', 10, 0, "", "", "", "", "", -1);
  // Editable, so that the store below is accepted.
  Value().m_editable = true;
  host_->modalSteps.push_back([&] {
    // The user types 42 and accepts: the store ends the editing, and the
    // input window's frame closes with it.
    input_->m_editing = true;
    // The text is stored in a column that InputValue has turned to type N for the run, so "42"
    // comes back as the number 42.
    ASSERT_TRUE(input_->SetColumnText(1, "42", false, true));
    input_->EndEdit();
  });
  CValue value(7);
  // True means accepted: the 7 passed in is overwritten from the window's row.
  ASSERT_TRUE(app_->InputValue("Sum", &value, 'N', 12, 2, nullptr, nullptr, nullptr, false));
  EXPECT_DOUBLE_EQ(value.GetNumber(), 42.0);
  EXPECT_FALSE(input_->m_open);
}

TEST_F(WindowListTest, TheTextEditorShowsItsHeadingAsTextAndIsOpenedOnce) {
  CWndBase* editor = Add<CWndBase>(7);
  editor->m_heading = std::string("Текст"_w);
  // The window's own caption block. A text given to EditText takes its place for that run, and the
  // second run must find it again.
  Compile(editor->m_headCode, "|w| '(own)'");
  TestWnd* caller = Add(5);
  std::vector<std::string> captions;
  auto look = [&] { captions.push_back(host_->Find(editor->m_frame)->caption); };
  host_->modalSteps.push_back(look);
  // The quote and brackets would break out of a string constant if the text were pasted into an
  // expression. The caption must show them as typed, with NO_SUCH_VAR never looked up.
  app_->EditText(caller, "it's ')+NO_SUCH_VAR+('", true);
  host_->modalSteps.push_back(look);
  // Without a text the caption comes from the window's own block, "(own)".
  app_->EditText(caller, nullptr, false);
  EXPECT_EQ(captions, (std::vector<std::string>{std::string("Текст it's ')+NO_SUCH_VAR+('"_w), "(own)"}));
  // An expression that failed to evaluate could show up as a message, so there must be none.
  EXPECT_TRUE(ui_->messages.empty());
  // A second request while it is open shows 761 and opens nothing.
  host_->modalSteps.push_back([&] {
    host_->ClearRecords();
    app_->EditText(caller, "again", false);
    // One frame, the first editor's: the refused request has made no second one.
    EXPECT_EQ(host_->FrameCount(), 1u);
  });
  app_->EditText(caller, "first", false);
  EXPECT_EQ(Messages(), std::vector<int>{761});
}

}  // namespace
