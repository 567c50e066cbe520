// Printing in the running program: the analytic plan printed with its
// print command goes through the general form onto the printer, every
// object once under the organisation's name, while the printing status
// box shows; "Настройка принтера" opens the system's print dialog. And the
// worked example form printed to the PDF printer, its first page drawn
// through the Qt surface.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTimer>

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "forms/BlankWnd.h"
#include "gui/MFrame.h"
#include "gui/QtPrinter.h"
#include "gui/QtSurface.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/HeadlessPrinter.h"
#include "tests/forms/office_convert.h"
#include "tests/forms/print_fixture.h"
#include "wnd/TblWnd.h"

namespace {

// The analytic plan: a table window that names no form of its own.
constexpr int kPlan = 26;
constexpr int kFormWindow = 18;
constexpr int kCmdPrint = 33039;
constexpr int kCmdPrinterSetup = 33041;

// The texts drawn on a page, in order.
std::vector<std::string> Texts(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.rfind("text ", 0) != 0) continue;
    const std::size_t q = line.find('\'');
    out.push_back(plat::AnsiToUtf8(plat::Trim(line.substr(q + 1, line.size() - q - 2))));
  }
  return out;
}

}  // namespace

TEST(GuiFormPrint, TheAnalyticPlanPrintsUnderTheGeneralFormAndTheSetupOpensThePrintDialog) {
  plat::HeadlessPrinter paper;
  std::vector<std::string> boxes, accounts;
  std::string firm;
  bool statusShown = false, formClosed = false, setupShown = false;
  int documentsAtSetup = -1;
  CTblWnd* plan = nullptr;
  CBlankWnd* form = nullptr;
  plat::IPrinter* qtPrinter = nullptr;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    plan = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kPlan));
    form = dynamic_cast<CBlankWnd*>(g_pSystemApp->GetWindow(kFormWindow));
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(form, nullptr);
    qtPrinter = plat::SetPrinter(&paper);
    paper.onPageDone = [&frame, &statusShown] {
      if (statusShown) return;
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      statusShown = true;
      EXPECT_TRUE(guitest::WithDialog(frame, *box).save(QStringLiteral(TESK_BUILD_DIR "/form_print_status.png")));
    };
    guitest::EndRunIn30Seconds(frame);
    guitest::AcceptBoxes(&frame, &boxes);
    guitest::RunSteps(
        frame,
        {[&] { return guitest::OpenPanelEntry(frame, 2); },
         [&] {
           if (!guitest::ShownActive(frame, plan) || plan->GetRowCount() < 5) return false;
           accounts = guitest::ColumnTexts(*plan, 1);
           CValue name;
           EvalText("Firm", &name);
           firm = plat::AnsiToUtf8(plat::Trim(name.Deref().TextView()));
           guitest::MenuItem(frame.menuBar(), kCmdPrint)->trigger();
           return true;
         },
         [&] {
           if (paper.documents.empty() || !paper.documents.back().ended || form->m_open) return false;
           formClosed = true;
           plat::SetPrinter(qtPrinter);
           documentsAtSetup = static_cast<int>(paper.documents.size());
           // The dialog is modal: a timer of its own looks at it and cancels it.
           guitest::Poll(&frame, [&frame, &setupShown] {
             auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
             if (!dialog) return false;
             setupShown = true;
             EXPECT_TRUE(guitest::WithDialog(frame, *dialog).save(QStringLiteral(TESK_BUILD_DIR "/print_setup.png")));
             dialog->reject();
             return true;
           });
           guitest::MenuItem(frame.menuBar(), kCmdPrinterSetup)->trigger();
           return true;
         },
         [&] {
           if (!setupShown) return false;
           frame.close();
           return true;
         }});
  });
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_TRUE(formClosed);
  EXPECT_TRUE(setupShown);
  EXPECT_EQ(documentsAtSetup, 1);
  ASSERT_EQ(paper.documents.size(), 1u);
  ASSERT_FALSE(firm.empty());
  ASSERT_GT(accounts.size(), 5u);
  // The organisation heads every page; the accounts come once each, in order.
  std::vector<std::string> printed;
  for (const auto& page : paper.documents[0].pages) {
    const std::vector<std::string> texts = Texts(page);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), firm);
    printed.insert(printed.end(), texts.begin(), texts.end());
  }
  std::size_t at = 0;
  for (const std::string& account : accounts) {
    const auto found = std::find(printed.begin() + static_cast<std::ptrdiff_t>(at), printed.end(), account);
    ASSERT_NE(found, printed.end()) << account;
    at = static_cast<std::size_t>(found - printed.begin()) + 1;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), account), 1) << account;
  }
}

namespace {
class GuiFormPrintPdf : public printtest::PrintTest {};
}  // namespace

TEST_F(GuiFormPrintPdf, TheWorkedExampleGoesToThePdfPrinterAndItsFirstPageIsDrawn) {
  guitest::App();
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a queue is the default printer";
  gui::QtPrinter pdf;
  plat::IPrinter* before = plat::SetPrinter(&pdf);
  WorkedExample();
  const std::string file = std::string(TESK_BUILD_DIR) + "/form_print.pdf";
  std::remove(file.c_str());
  ui_->fileAnswers = {plat::ProgramPath(file)};
  RunPrintJob(*view_);
  EXPECT_EQ(officetest::PdfPages(file), 3);

  // Page 1 again, drawn into an image at 150 dpi as the preview asks it.
  Again();
  QImage image(1240, 1754, QImage::Format_RGB32);
  image.setDotsPerMeterX(5906);
  image.setDotsPerMeterY(5906);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    gui::QtSurface surface(painter, true);
    CPrintInfo info;
    info.preview = true;
    ASSERT_TRUE(view_->OnPreparePrinting(info));
    view_->OnBeginPrinting(surface, info);
    view_->OnPrepareDC(surface, info);
    view_->OnPrint(surface, info);
    view_->OnEndPrinting(info);
  }
  EXPECT_TRUE(image.save(QStringLiteral(TESK_BUILD_DIR "/form_print.png")));
  plat::SetPrinter(before);
}
