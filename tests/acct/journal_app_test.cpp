// The journal in the accounting application: the handlers the bases get,
// the commands of its account filter, and documents linked to the journal
// that move with their operation.
#include "acct/DocLinks.h"
#include "tests/acct/journal_fixture.h"
#include "wnd/TblWnd.h"

using namespace accttest;

TEST_F(JournalTest, TheJournalsAndTheDocumentKindsGetTheirHandlersAtStart) {
  EXPECT_NE(dynamic_cast<CJournalHandler*>(GetTable(30)->m_pHandler), nullptr);
  EXPECT_NE(dynamic_cast<CJournalHandler*>(GetTable(50)->m_pHandler), nullptr);
  EXPECT_NE(dynamic_cast<CPrimDocHandler*>(GetTable(31)->m_pHandler), nullptr);
  EXPECT_TRUE(GetTable(30)->m_handlerKeys);
  EXPECT_FALSE(GetTable(50)->m_handlerKeys);
  EXPECT_FALSE(J().IsSecondJournal());
}

TEST_F(JournalTest, TheFilterCommandsSetAndClearTheAccountFilterOfTheWindowsJournal) {
  CTblWnd window(30, 2);
  window.m_pTable = &T();
  J().SetFilterTexts("51", "51", "", "");
  EXPECT_TRUE(app_->OnWindowCommand(&window, 33110));
  EXPECT_TRUE(J().IsFilterActive());
  EXPECT_EQ(J().FilterCaption(), std::string("Счет <51>"_w));
  EXPECT_TRUE(window.m_reopenPending);
  EXPECT_TRUE(window.m_reloadPending);

  window.m_reopenPending = window.m_reloadPending = false;
  EXPECT_TRUE(app_->OnWindowCommand(&window, 33111));
  EXPECT_FALSE(J().IsFilterActive());
  EXPECT_TRUE(window.m_reopenPending);
  // The texts stay for the next 33110.
  EXPECT_TRUE(app_->OnWindowCommand(&window, 33110));
  EXPECT_TRUE(J().IsFilterActive());

  // A window over a base without a journal: claimed, nothing happens.
  CTblWnd other(31, 2);
  other.m_pTable = GetTable(31);
  EXPECT_TRUE(app_->OnWindowCommand(&other, 33110));
  EXPECT_FALSE(other.m_reopenPending);
  EXPECT_TRUE(app_->OnWindowCommand(nullptr, 33111));
}

TEST_F(JournalTest, ADocumentLinkedToTheJournalMovesWithItsOperation) {
  MakeTable("C:\\WORK\\LINKED.DBF", {{"B_CODE", "C", 9, 0}, {"ISCONT", "L", 1, 0}},
            {{{"B_CODE", "103170013"}, {"ISCONT", "T"}}});
  CDbTable doc;
  ASSERT_NE(doc.Open("C:\\WORK\\LINKED", "LINKED", false, false, 0), 0);
  doc.GoTop(false);
  RecordingSheet& sheet = LinkSheet();
  CValue date;
  date.SetDate(2004, 4, 2);
  EXPECT_TRUE(RekeyDocumentCode(&doc, date));
  EXPECT_EQ(doc.GetFieldStringByName("B_CODE"), "204020013");
  EXPECT_EQ(CountKey("204020013"), 1);
  EXPECT_EQ(CountKey("103170013"), 0);
  // Out of the working period's bounds: the sheet no longer holds it.
  ASSERT_EQ(sheet.calls.size(), 1u);
  EXPECT_FALSE(sheet.calls[0].add);
  date.SetDate(2005, 1, 10);
  EXPECT_FALSE(RekeyDocumentCode(&doc, date));
  EXPECT_EQ(doc.GetFieldStringByName("B_CODE"), "204020013");
  doc.Close();
}
