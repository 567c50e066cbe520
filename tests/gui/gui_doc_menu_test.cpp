// The context menu of the invoices issued on the screen: the program on a
// new folder laid out from the default data set, the clock on 15 March 2004.
// A right click on ООО "Вектор-Торг"'s invoice 000002, which is in the journal,
// shows "Провести в журнал", "Отменить проведение" and "Зарегистрировать";
// "Отменить проведение" asks, and "Да" takes the invoice and its postings
// out of the journal.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>

#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui_app.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

using guitest::ColumnTexts;
using guitest::Poll;

// Each stage is a Poll whose function returns false to be called again and true when it is done. A
// stage whose action opens a menu or a message box starts the next Poll first, because that action
// may not return until the menu or box has closed.
TEST(GuiDocMenu, TheInvoicesContextMenuTakesAnInvoiceOutOfTheJournal) {
  QStringList items;
  QString question;
  // These start at the opposite of what is expected, and the journal rows at a dummy entry, so a
  // run that stops early fails the checks at the end.
  bool inJournalBefore = false, inJournalAfter = true;
  std::string key;
  std::vector<std::string> journalRows{"not read"};
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    guitest::EndRunIn30Seconds(frame);
    // The state moves to 1 only when the panel entry was opened, so a failed try is repeated and a
    // successful one is not.
    Poll(&frame, [&, state = 0]() mutable {
      // Both windows are looked up on every call, since the invoices' window may not exist until
      // its entry has been opened.
      auto* panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(1));
      auto* docs = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(49));
      if (state == 0) {
        if (QApplication::activeModalWidget() || !panel || !guitest::ShownActive(frame, panel)) return false;
        const std::vector<std::string> names = ColumnTexts(*panel, 1);
        const auto it = std::find(names.begin(), names.end(), "Счета-фактуры выданные");
        if (it != names.end() && guitest::OpenPanelEntry(frame, static_cast<int>(it - names.begin()))) ++state;
        return false;
      }
      if (!docs || !guitest::ShownActive(frame, docs) || docs->GetRowCount() == 0) return false;
      const std::vector<std::string> codes = ColumnTexts(*docs, 0);
      const auto it = std::find(codes.begin(), codes.end(), "000002");
      if (it == codes.end()) return false;
      // The reads from table 51 below take its current record, so the invoice's row has to be made
      // current first.
      docs->SetCurrentRow(static_cast<int>(it - codes.begin()));
      inJournalBefore = GetTable(51)->GetLogicalByName("ISCONT");
      key = std::string(plat::Trim(GetTable(51)->GetFieldStringByName("B_CODE")));
      Poll(&frame, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        QAction* unpost = nullptr;
        for (QAction* a : menu->actions()) {
          // The mnemonic mark and the shortcut after the tab are cut off; separators have no text
          // and are skipped.
          const QString text = a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
          if (text.isEmpty()) continue;
          items << text;
          if (text == QStringLiteral("Отменить проведение")) unpost = a;
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(guitest::WithDialog(frame, *menu).save(QStringLiteral(TESK_BUILD_DIR "/document_menu.png")));
        // Without the entry the run is ended here, and the checks after it report what is missing.
        if (!unpost) {
          menu->close();
          frame.close();
          return true;
        }
        // Waits for the question before the key that raises it is sent.
        Poll(&frame, [&] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (!box) return false;
          question = box->text();
          for (QAbstractButton* b : box->buttons())
            if (b->text().remove('&') == QStringLiteral("Да")) b->click();
          // Passes are counted only while no box is open: the first ten return false and the
          // eleventh reads the result, which leaves the program time to finish after the answer.
          Poll(&frame, [&, settled = 0]() mutable {
            if (QApplication::activeModalWidget() || settled++ < 10) return false;
            inJournalAfter = GetTable(51)->GetLogicalByName("ISCONT");
            QCoreApplication::processEvents();
            EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/document_unposted.png")));
            // If the journal cannot be opened the dummy entry stays in journalRows and the last
            // check fails.
            if (!g_pSystemApp->OpenWindow(30, nullptr, false)) {
              frame.close();
              return true;
            }
            // The journal no longer lists the invoice's postings.
            Poll(&frame, [&] {
              auto* journal = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(30));
              // Waiting for at least one row keeps a journal that is not yet filled from passing
              // as one without the invoice's postings.
              if (!journal || !guitest::ShownActive(frame, journal) || journal->GetRowCount() == 0) return false;
              journalRows = guitest::JournalRows(*journal, key);
              QCoreApplication::processEvents();
              EXPECT_TRUE(frame.grab().save(QStringLiteral(TESK_BUILD_DIR "/document_unposted_journal.png")));
              frame.close();
              return true;
            });
            return true;
          });
          return true;
        });
        // The entry is made active and then taken with Enter, so the menu itself runs the action.
        menu->setActiveAction(unpost);
        guitest::PostKey(menu, Qt::Key_Return);
        return true;
      });
      // Posted: the menu's own loop must not run inside this step.
      QWidget* viewport = guitest::GridOf(frame, docs)->viewport();
      const QPoint at(40, 40);
      // The event queue takes ownership of the event, so it must be allocated with new and not
      // deleted here.
      QCoreApplication::postEvent(viewport,
                                  new QContextMenuEvent(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at)));
      return true;
    });
  });
  // The list is compared whole, so an extra entry or another order fails too.
  EXPECT_EQ(items, (QStringList{QStringLiteral("Провести в журнал"), QStringLiteral("Отменить проведение"),
                                QStringLiteral("Зарегистрировать")}));
  EXPECT_TRUE(inJournalBefore);
  EXPECT_FALSE(question.isEmpty());
  EXPECT_FALSE(inJournalAfter);
  EXPECT_EQ(key, "103120010");
  EXPECT_EQ(journalRows, std::vector<std::string>{});
}

}  // namespace
