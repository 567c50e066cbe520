// The fill of the bases from the DOS version on the screen: the program on a
// new folder laid out from the default data set, the clock on 15 March 2004,
// DOS_DIR at a DOS folder the test writes. "Заполнить базы из DOS-версии" in
// the Учёт menu asks which files to read; "Файлы текущего года" fills the
// journal from the DOS journal of 2004 and says "Базы успешно заменены.".
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "acct/AcctSettings.h"
#include "core/Files.h"
#include "core/SysVars.h"
#include "db/TableUseScope.h"
#include "gui/ChoiceDlg.h"
#include "gui/MFrame.h"
#include "gui_app.h"
#include "platform/Text.h"
#include "tests/db/db_fixture.h"

namespace {

constexpr int kFillFromDos = 33141;

using guitest::Poll;
using guitest::RunOnMarch2004;

// The DOS journal of 2004: two operations, the first of three postings.
void WriteDosJournal(const std::string& folder) {
  const std::string path = folder + "TALM";
  const CValue structure = dbtest::Structure({{"B_CODE", "C", 9, 0}, {"NPP", "C", 2, 0},
                                              {"ROOT", "L", 1, 0}, {"D_COUNT", "C", 5, 0},
                                              {"C_COUNT", "C", 5, 0}, {"SUM_VALUE", "N", 15, 2}});
  ASSERT_TRUE(MakeDirsForPath(folder)) << folder;
  ASSERT_TRUE(CreateTable(path + ".DBF", &structure, false));
  CDbTable t;
  ASSERT_NE(t.Open(path, "DOSJ", false, false, 0), 0);
  const char* rows[][5] = {{"103100001", "T", "50", "51", "1000"},
                           {"103100001", "F", "50", "62", "2000"},
                           {"103100001", "F", "50", "62", "3000"},
                           {"103110002", "T", "51", "50", "500"}};
  for (const auto& r : rows) {
    ASSERT_TRUE(t.AppendBlank());
    t.SetFieldTextByName("B_CODE", r[0]);
    t.SetFieldTextByName("ROOT", r[1]);
    t.SetFieldTextByName("D_COUNT", r[2]);
    t.SetFieldTextByName("C_COUNT", r[3]);
    t.SetFieldTextByName("SUM_VALUE", r[4]);
    ASSERT_TRUE(t.Commit(true));
  }
  t.Close();
}

bool Click(QWidget* dialog, const QString& label) {
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
    if (b->text().remove('&') == label) {
      b->click();
      return true;
    }
  return false;
}

TEST(GuiDosImport, TheFilesOfTheYearFillTheJournal) {
  QString question, done, itemText;
  std::vector<std::string> codes, numbers;
  RunOnMarch2004([&](gui::CMFrame& frame) {
    const std::string dos = SysVarText(SysVar::Net_Dir) + "DOS\\";
    WriteDosJournal(dos + "2004\\");
    SetAcctSetting(AcctSetting::DOS_DIR, CValue(dos));
    QAction* item = guitest::MenuItem(frame.menuBar(), kFillFromDos);
    ASSERT_NE(item, nullptr);
    itemText = item->text().remove('&');
    EXPECT_TRUE(item->isEnabled());
    Poll(&frame, [&frame, &question, &done, &codes, &numbers] {
      auto* box = qobject_cast<gui::CChoiceDlg*>(QApplication::activeModalWidget());
      if (!box) return false;
      for (QLabel* l : box->findChildren<QLabel*>())
        if (!l->text().isEmpty()) question += l->text();
      EXPECT_TRUE(guitest::WithDialog(frame, *box).save(QStringLiteral(TESK_BUILD_DIR "/dos_import_question.png")));
      Poll(&frame, [&frame, &done, &codes, &numbers] {
        auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!message) return false;
        done = message->text();
        EXPECT_TRUE(guitest::WithDialog(frame, *message).save(QStringLiteral(TESK_BUILD_DIR "/dos_import_done.png")));
        {
          CTableUseScope s(30, 1);
          if (s.Open(false)) {
            CDbTable& t = *GetTable(30);
            for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
              codes.emplace_back(plat::Trim(t.GetFieldStringByName("B_CODE")));
              numbers.emplace_back(plat::Trim(t.GetFieldStringByName("NPP")));
            }
          }
        }
        message->accept();
        Poll(&frame, [&frame] {
          if (QApplication::activeModalWidget()) return false;
          frame.close();
          return true;
        });
        return true;
      });
      EXPECT_TRUE(Click(box, QStringLiteral("Файлы текущего года")));
      return true;
    });
    item->trigger();
  });
  EXPECT_EQ(itemText, QStringLiteral("Заполнить базы из DOS-версии"));
  EXPECT_TRUE(question.contains(QStringLiteral("Если есть данные, то они удалятся!"))) << question.toStdString();
  EXPECT_EQ(done, QStringLiteral("Базы успешно заменены."));
  EXPECT_EQ(codes, (std::vector<std::string>{"103100001", "103100001", "103100001", "103110002"}));
  EXPECT_EQ(numbers, (std::vector<std::string>{"", "01", "02", ""}));
}

}  // namespace
