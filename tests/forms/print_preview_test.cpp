// The print preview of a form, run through the headless host's scripted
// steps: paging, the re-layouts after the print options and the page setup,
// the margin guides, printing from it and every way out.
#include <gtest/gtest.h>

#include "app/MenuData.h"
#include "app/SystemApp.h"
#include "forms/PrintPreview.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/HeadlessWndDialogs.h"
#include "tests/forms/print_fixture.h"
#include "wnd/Frame.h"
#include "wnd/MainFrameRules.h"

using namespace printtest;

namespace {

using Prev = plat::IPreviewClient;

// Preview queues the steps and sends the preview command; the hook opens the preview and the host
// plays the steps inside that call, drawing the page again after a command that changes it. Checks
// within a step therefore see the open preview, and checks after Preview see what it left behind.
class PreviewTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    CBlankView::SetPreviewHook(RunFormPreview);
    // Starts true so that both the suspension during the preview and the return afterwards can be
    // seen.
    app_.m_statusRefresh = true;
  }
  void TearDown() override {
    // The hook belongs to the class and not to one view, so it would otherwise stay set for later
    // tests.
    CBlankView::SetPreviewHook(nullptr);
    PrintTest::TearDown();
  }
  // The page the host drew last.
  Page Shown() {
    // RowsOf reads printer documents, so the host's page is wrapped in one. Previewed rows then
    // have the same "x,y text" form as printed ones and can be compared directly.
    plat::HeadlessPrinter::Document doc;
    doc.pages.push_back(host_->previewPage);
    return RowsOf(doc)[0];
  }
  // Casting to a reference throws if the client is of another type, so a wrong object is never
  // read.
  static const CPrintInfo& Info(Prev& p) { return dynamic_cast<CMyPrev&>(p).Info(); }
  void Preview(std::vector<std::function<void(Prev&)>> steps) {
    for (auto& step : steps) host_->previewSteps.push_back(std::move(step));
    EXPECT_TRUE(view_->OnCommand(kCmdFilePrintPreview));
    EXPECT_FALSE(host_->previewMode);
    EXPECT_TRUE(app_.m_statusRefresh);  // the idle post is back
    EXPECT_FALSE(form.m_previewShown);
  }
  plat::ScopedHeadlessWndDialogs dialogs;
};

// The header row of height 1000 takes 236 and a data row of 500 takes 118. Records thus start at
// 236 + 236 = 472, and after 50 of them the foot stands at 472 + 50 * 118 = 6372.
Page Page1() { return Expect({"236,236 Список"}, 1, 50, 472, 118, {"236,6372 Перенос"}); }
Page Page2() { return Expect({"236,236 Список"}, 51, 100, 472, 118, {"236,6372 Перенос"}); }

// 120 records at 50 a page make pages of 50, 50 and 20, but the preview learns that there are
// three only by laying them out.
TEST_F(PreviewTest, PagesShowOneByOneAndTheHighestPageGrowsAsTheyAreLaidOut) {
  WorkedExample();
  Preview({
      [&](Prev& p) {
        EXPECT_EQ(Shown(), Page1());
        EXPECT_EQ(p.CurrentPage(), 1);
        // With just page 1 laid out the highest page is one ahead, which keeps Next open. Page 3
        // ends the form, so the number stays at 3 there and Next closes.
        EXPECT_EQ(Info(p).maxPage, 2);
        EXPECT_FALSE(p.IsEnabled(Prev::kPrev));
        EXPECT_FALSE(app_.m_statusRefresh);  // suspended while it shows
        p.Command(Prev::kNext);
      },
      [&](Prev& p) {
        EXPECT_EQ(Shown(), Page2());
        p.Command(Prev::kNext);
      },
      [&](Prev& p) {
        EXPECT_EQ(p.CurrentPage(), 3);
        EXPECT_EQ(Info(p).maxPage, 3);
        EXPECT_FALSE(p.IsEnabled(Prev::kNext));
        p.Command(Prev::kNext);  // nothing past the last page
        EXPECT_EQ(p.CurrentPage(), 3);
        p.Command(Prev::kPrev);
      },
      [&](Prev& p) {
        EXPECT_EQ(p.CurrentPage(), 2);
        EXPECT_EQ(Shown(), Page2());  // the page's saved state, not the walk's end
        p.Command(Prev::kZoomIn);
        p.Command(Prev::kZoomIn);
        EXPECT_EQ(p.Zoom(), Prev::kTwiceWidth);
        EXPECT_FALSE(p.IsEnabled(Prev::kZoomIn));
        p.Command(33099);  // no command of the preview: nothing
        EXPECT_TRUE(p.IsOpen());
      },
  });
  EXPECT_EQ(host_->previewRuns, 1);
  EXPECT_TRUE(ui_->messages.empty());  // no 61705
  EXPECT_TRUE(printer->documents.empty());
}

// After OK the preview starts from the new first page, so page 2 shows at once and Prev is closed
// although the form has a page before it.
TEST_F(PreviewTest, PrintOptionsLayThePagesOutAgainFromTheFirstPageAsked) {
  WorkedExample();
  dialogs->printParamAnswers.push_back([](plat::IPrintParamDialogClient& d) {
    d.Typed(plat::IPrintParamDialogClient::kFirstPage, "2");
    d.Typed(plat::IPrintParamDialogClient::kLastPage, "3");
    return true;
  });
  Preview({[&](Prev& p) { p.Command(CMyPrev::kCmdPrintParams); },
           [&](Prev& p) {
             EXPECT_EQ(p.CurrentPage(), 2);
             EXPECT_EQ(Shown(), Page2());
             EXPECT_FALSE(p.IsEnabled(Prev::kPrev));
           }});
  EXPECT_EQ(dialogs->printParamRuns, 1);
}

TEST_F(PreviewTest, AFormWithoutDataShowsOnePageWithItsHeader) {
  WorkedExample(0);
  Preview({[&](Prev& p) {
    EXPECT_EQ(p.CurrentPage(), 1);
    EXPECT_EQ(Shown().front(), "236,236 Список");
    EXPECT_FALSE(p.IsEnabled(Prev::kNext));
  }});
}

// The form has three pages and the option asks for page 9: the preview falls back to page 3, and
// the printout must give that same single page.
TEST_F(PreviewTest, AFirstPageBeyondTheFormsEndShowsItsLastPage) {
  WorkedExample();
  SetSysVar(SysVar::Pg_Start, CValue(9));
  form.m_firstPage = 9;
  Page shown;
  Preview({[&](Prev& p) {
    EXPECT_EQ(p.CurrentPage(), 3);
    shown = Shown();
    EXPECT_FALSE(p.IsEnabled(Prev::kNext));
  }});
  // The page the printout gives under the same option.
  form.m_firstPage = 9;
  Again();
  const std::vector<Page> printed = Print();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(shown, printed[0]);
  // Two full pages hold records 1 to 100, so the last page starts with 101 right below the header.
  EXPECT_EQ(shown[1], "236,472 101");
}

TEST_F(PreviewTest, MarginGuidesAreDrawnWhileOn) {
  WorkedExample();
  // The guides are recognised by their pen in the last drawn page. A toggle shows only in the next
  // step, once the page has been drawn again.
  const auto dotted = [&] {
    int n = 0;
    for (const std::string& call : host_->previewPage) n += call == "pen 000000 6 dotted";
    return n > 0;
  };
  Preview({[&](Prev& p) {
             EXPECT_FALSE(dotted());
             p.Command(CMyPrev::kCmdPageGuides);
           },
           [&](Prev& p) {
             EXPECT_TRUE(dotted());
             p.Command(CMyPrev::kCmdPageGuides);
           },
           [&](Prev&) { EXPECT_FALSE(dotted()); }});
}

TEST_F(PreviewTest, PrintingFromThePreviewClosesItAndTheJobsEndStartsThePrint) {
  WorkedExample();
  // Set beforehand so that the check after the preview can see it cleared.
  SetSysVarLogical(SysVar::Stop, true);
  Preview({[&](Prev& p) {
    p.Command(Prev::kPrint);
    EXPECT_FALSE(p.IsOpen());
    EXPECT_TRUE(widget.posted.empty());  // the job ends once the preview's loop is left
  }});
  EXPECT_FALSE(SysVarLogical(SysVar::Stop));
  EXPECT_EQ(widget.posted, std::vector<int>{kCmdFilePrint});
  EXPECT_TRUE(printer->documents.empty());  // the print runs from the posted command
}

// Turning the paper changes the size of the page, so the preview closes and a command to open it
// again is posted after its loop has ended. A new margin keeps the size, so the pages are laid out
// again in the open preview.
TEST_F(PreviewTest, ThePageSetupTurningThePaperReopensThePreviewElseLaysOutAgain) {
  WorkedExample();
  dialogs->pageSetupAnswers.push_back([](plat::IPageSetupDialogClient& d) {
    return d.OrientationChosen(true, nullptr);
  });
  Preview({[&](Prev& p) {
    p.Command(CMyPrev::kCmdPageSetup);
    EXPECT_TRUE(widget.posted.empty());  // never posted into the loop that closes
  }});
  EXPECT_EQ(widget.posted, std::vector<int>{kCmdFilePrintPreview});
  EXPECT_TRUE(form.m_modified);

  // The widget only records the posted command, so the test opens the preview again itself. The
  // flag is cleared so that the margin alone must set it.
  form.m_modified = false;
  dialogs->pageSetupAnswers.push_back([](plat::IPageSetupDialogClient& d) {
    d.Typed(plat::IPageSetupDialogClient::kTop, "20");
    return true;
  });
  Preview({[&](Prev& p) {
             EXPECT_GT(p.PageWidth(), p.PageHeight());  // opened again in landscape
             EXPECT_EQ(form.m_paperWidth, 29700);
             EXPECT_EQ(form.m_paperHeight, 21000);
             p.Command(CMyPrev::kCmdPageSetup);
             EXPECT_TRUE(p.IsOpen());
           },
           [&](Prev& p) { EXPECT_EQ(p.CurrentPage(), 1); }});
  // The 20 typed is millimetres and the form keeps hundredths of one, as with its paper of 29700
  // by 21000.
  EXPECT_EQ(form.m_formMargins.top, 2000);
  EXPECT_TRUE(form.m_modified);
}

// This form has m_linkedFont off, so the font command is closed, and sending it all the same opens
// no dialog.
TEST_F(PreviewTest, TheCalculatorRunsAndTheFontIsTheLinkedFontsOnly) {
  WorkedExample();
  Preview({[&](Prev& p) {
    EXPECT_FALSE(p.IsEnabled(CMyPrev::kCmdFont));
    p.Command(CMyPrev::kCmdFont);  // an ordinary form: nothing
    p.Command(CMyPrev::kCmdCalculator);
  }});
  EXPECT_EQ(dialogs->calculatorRuns, 1);
  EXPECT_TRUE(ui_->fontDialogs.empty());
}

TEST_F(PreviewTest, LayingAPageOutLeavesTheKeysWaitingAndEscReachesTheFormsFrame) {
  // An Esc that waits while the page is laid out is neither taken as the
  // print's stop nor dispatched inside the preview's drawing.
  WorkedExample();
  // polledKeys would list a key taken during layout. After two pages it must still be empty, with
  // the Esc waiting in the queue.
  ui_->pendingKeys = {plat::kVkEscape};
  ui_->polledKeys.clear();
  Preview({[&](Prev& p) {
             EXPECT_EQ(Shown(), Page1());
             p.Command(Prev::kNext);
           },
           [&](Prev& p) {
             EXPECT_EQ(Shown(), Page2());
             EXPECT_TRUE(ui_->polledKeys.empty());
             EXPECT_EQ(ui_->pendingKeys, std::deque<int>{plat::kVkEscape});
             // Esc as the main frame sends it in the preview mode.
             EXPECT_TRUE(view_->OnCommand(Prev::kClose));
             EXPECT_FALSE(p.IsOpen());
           }});
  EXPECT_EQ(host_->previewRuns, 1);
}

// The step runs inside the view's own OnCommand, so the view is destroyed in the middle of that
// call and none of its members may be read afterwards. The running preview lets go of the view,
// and the call still returns true and restores the idle post.
TEST_F(PreviewTest, AViewDestroyedWhileItsPreviewShowsIsTouchedNoMore) {
  WorkedExample();
  CBlankView* view = view_.get();
  host_->previewSteps.push_back([&](Prev& p) {
    view_.reset();
    EXPECT_FALSE(p.IsOpen());
    EXPECT_EQ(CMyPrev::Running()->View(), nullptr);
  });
  EXPECT_TRUE(view->OnCommand(kCmdFilePrintPreview));
  EXPECT_EQ(CMyPrev::Running(), nullptr);
  EXPECT_TRUE(app_.m_statusRefresh);
  EXPECT_TRUE(widget.posted.empty());
}

TEST_F(PreviewTest, ThePreviewsMenuIsPopupSixWithTheFontForALinkedFontFormOnly) {
  plat::Menu menu;
  for (const int id : {CMyPrev::kCmdFont, CMyPrev::kCmdPageGuides}) menu.AppendCommand(id, "item");
  CPopupEntry popup;
  popup.m_number = kPreviewPopup;
  popup.m_pMenu = &menu;
  popup.m_itemIds = {CMyPrev::kCmdFont, CMyPrev::kCmdPageGuides};
  app_.m_popups.push_back(popup);
  CMenuCmd font;
  font.m_id = CMyPrev::kCmdFont;
  Records(130);
  window_->m_rowHeight = 100;
  for (const bool linkedFont : {false, true}) {
    SCOPED_TRACE(linkedFont);
    Form({{"Шапка"}, {"", kRowRepeatStart}});
    form.m_linkedFont = linkedFont;
    form.m_font.height = -16;
    GiveFrame(form);
    // Starts as the opposite of the expected answer, so the check after the preview fails if the
    // step never ran.
    bool fontEnabled = !linkedFont;
    host_->popupAnswers = {CMyPrev::kCmdPageGuides};
    ui_->fontAnswers.push_back(plat::HeadlessUi::FontAnswer{form.m_font, 240});
    ui_->fontAnswers.back()->font.height = -32;
    int rowHeight = 0;
    Preview({[&](Prev& p) {
               host_->ClearRecords();
               p.ContextMenu();
               EXPECT_EQ(host_->calls, std::vector<std::string>{"popup 18 2"});  // the form's frame
               EXPECT_TRUE(view_->m_pageGuides);  // the item chosen
               // What the menu's update pass asks of the form while popup 6 shows.
               form.m_pFrame->m_popupNumber = kPreviewPopup;
               // Offered as enabled, so a false afterwards is the form's own refusal.
               fontEnabled = true;
               form.UpdateCommand(fontEnabled, font);
               form.m_pFrame->m_popupNumber = 0;
               EXPECT_EQ(p.IsEnabled(CMyPrev::kCmdFont), linkedFont);
               rowHeight = form.m_linkedRowHeight;
               // 1 serves as a marker: the linked-font form must replace it with the height saved
               // just before, while the ordinary form must leave it alone.
               form.m_linkedRowHeight = 1;  // scaled again from the printer's measure
               p.Command(CMyPrev::kCmdFont);
             },
             [&](Prev&) {}});
    EXPECT_EQ(form.m_pFrame->m_popupNumber, 0);
    EXPECT_EQ(fontEnabled, linkedFont);
    // The font chosen scales the linked window's rows again.
    EXPECT_EQ(ui_->fontDialogs.size(), linkedFont ? 1u : 0u);
    EXPECT_EQ(form.m_linkedRowHeight, linkedFont ? rowHeight : 1);
    // The ordinary form never asks for a font, so its unused answer would otherwise be waiting
    // first in the next round.
    ui_->fontAnswers.clear();
    ui_->fontDialogs.clear();
  }
}

TEST_F(PreviewTest, WhileThePreviewShowsTheIdlePassPostsNoStatusUpdate) {
  WorkedExample();
  GiveFrame(form);
  // A wanted update and an active window are what the idle pass needs to post. The last check of
  // the test proves they suffice, so the silence during the preview comes from the preview.
  form.m_statusUpdate = true;
  app_.m_pActiveWindow = &form;
  CMainFrameRules rules;
  // Whether one idle pass posts the status update.
  const auto posts = [&] {
    host_->ClearRecords();
    app_.OnIdle(0);
    // The space before the number keeps a longer number with the same ending from matching.
    for (const std::string& call : host_->calls)
      if (call.rfind("post ", 0) == 0 && call.ends_with(" " + std::to_string(plat::kCmdUpdateStatus)))
        return true;
    return false;
  };
  Preview({[&](Prev&) {
    EXPECT_FALSE(posts());
    // Activating the main frame would normally turn the idle post back on; in preview mode it must
    // not.
    rules.m_printPreview = true;
    rules.OnActivate(true);  // the main frame activated again
    EXPECT_FALSE(posts());
  }});
  EXPECT_TRUE(posts());
  app_.m_pActiveWindow = nullptr;
}

// The same activation is made twice and only m_printPreview differs: with it on the flag stays
// false, with it off the flag becomes true.
TEST_F(PreviewTest, AnActivatedMainFrameLeavesTheIdlePostSuspended) {
  CMainFrameRules rules;
  rules.m_printPreview = true;
  app_.m_statusRefresh = false;
  rules.OnActivate(true);
  EXPECT_FALSE(app_.m_statusRefresh);
  rules.m_printPreview = false;
  rules.OnActivate(true);
  EXPECT_TRUE(app_.m_statusRefresh);
}

}  // namespace
