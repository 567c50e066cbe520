// ACCOUNT: the turnover sheet rebuilt from a formula of a window, in the
// window's own scope, linked to the journal for the saved period's months.
#include <gtest/gtest.h>

#include "acct/JournalHandler.h"
#include "acct/TurnSheetHandler.h"
#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "tests/acct/recording_window.h"
#include "tests/acct/sheet_fixture.h"

namespace accttest {
namespace {

// Each test evaluates an ACCOUNT formula as text against the worked example, with window_ as the
// current window and table 30 already open in its scope. The tests then read tables 40 and 39 and
// the journal's sheet link to see what the formula built.
class AccountBuiltinTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    WriteWorkedExample();
    g_pEvaluator->m_showErrors = false;
    window_ = std::make_unique<CRecordingWindow>(41);
    window_->m_scope.Add(30, 1);
    // A failure here ends SetUp before the window becomes current; the test body is then skipped,
    // but TearDown still runs.
    ASSERT_TRUE(window_->m_scope.Open(false));
    g_pSystemApp->m_pCurWindow = window_.get();
  }
  // The global pointer and the journal's link are cleared before the window goes, so neither
  // outlives what it points to. The cast gives null for a missing or different handler, and the
  // unlinking is then skipped.
  void TearDown() override {
    g_pSystemApp->m_pCurWindow = nullptr;
    if (auto* j = dynamic_cast<CJournalHandler*>(T(30).m_pHandler)) j->SetSheetLink(nullptr);
    window_.reset();
    SheetTest::TearDown();
  }
  // A failed evaluation and a result that is not logical both count as false, so EXPECT_FALSE does
  // not tell them from a plain false.
  static bool Yes(std::string_view formula) {
    CValue r;
    return EvalText(formula, &r) && r.Deref().Type() == VT_LOGICAL && r.Deref().GetLogical();
  }
  CJournalHandler& Journal() { return Handler<CJournalHandler>(30); }
  std::unique_ptr<CRecordingWindow> window_;
};

TEST_F(AccountBuiltinTest, RebuildsTheSheetInTheWindowsScopeLinkedToTheJournal) {
  ASSERT_TRUE(Yes("ACCOUNT(1)"));
  EXPECT_TRUE(window_->m_scope.IsActive());
  EXPECT_NE(window_->m_scope.Find(40), nullptr);
  EXPECT_NE(window_->m_scope.Find(39), nullptr);
  EXPECT_NE(window_->m_scope.Find(30), nullptr);
  EXPECT_TRUE(T(40).IsOpen());
  EXPECT_EQ(Journal().GetSheetLink(), &Handler<CTurnSheetHandler>(40));
  const auto rows = Rows(40, {"NODE", "WDOP", "D_SALDO", "C_SALDO"});
  EXPECT_NE(std::find(rows.begin(), rows.end(), "51|1|21500.00|0.00"), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "60|4|2200.00|1500.00"), rows.end());
  EXPECT_EQ(Rows(39, {"D_COUNT", "C_COUNT", "D_SUM"}).size(), 6u);

  // Built again without correspondences, and the plan's rows after the chart's.
  ASSERT_TRUE(Yes("ACCOUNT()"));
  EXPECT_TRUE(Rows(39, {"D_COUNT"}).empty());
  // Counted before the next build replaces the rows, as the baseline for ACCOUNT(2).
  const std::size_t chartRows = Rows(40, {"NODE"}).size();
  ASSERT_TRUE(Yes("ACCOUNT(2)"));
  const auto both = Rows(40, {"NODE"});
  EXPECT_GT(both.size(), chartRows);
  EXPECT_EQ(both.back().size(), 8u) << both.back();  // an analytic object's code
}

TEST_F(AccountBuiltinTest, SheetOfOtherMonthsIsBuiltUnlinked) {
  ASSERT_TRUE(Yes("ACCOUNT(0, 4, 4)"));
  EXPECT_NE(Journal().GetSheetLink(), nullptr);  // April is the saved period
  ASSERT_TRUE(Yes("ACCOUNT(0, 3, 4)"));
  // The first build had set the link, so null here shows that the March to April build removed it.
  EXPECT_EQ(Journal().GetSheetLink(), nullptr);
  EXPECT_FALSE(Yes("ACCOUNT(0, 13)"));
  EXPECT_EQ(Journal().GetSheetLink(), nullptr);
}

TEST_F(AccountBuiltinTest, WithoutAWindowNothingIsBuilt) {
  g_pSystemApp->m_pCurWindow = nullptr;
  EXPECT_FALSE(Yes("ACCOUNT(1)"));
  EXPECT_FALSE(T(40).IsOpen());
  EXPECT_EQ(Journal().GetSheetLink(), nullptr);
}

TEST_F(AccountBuiltinTest, TheActiveWindowServesWhenNoWindowIsBeingProcessed) {
  CWndBase* processed = g_pSystemApp->m_pCurWindow;
  g_pSystemApp->m_pCurWindow = nullptr;
  g_pSystemApp->m_pActiveWindow = processed;
  const bool built = Yes("ACCOUNT(0, 4, 4)");
  // TearDown does not reset this pointer, so it is cleared here, before the checks.
  g_pSystemApp->m_pActiveWindow = nullptr;
  EXPECT_TRUE(built);
  EXPECT_TRUE(T(40).IsOpen());
}

}  // namespace
}  // namespace accttest
