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
#include <filesystem>
#include <functional>

#include "app/SystemApp.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "forms/BlankWnd.h"
#include "gui/MFrame.h"
#include "gui/QtPrinter.h"
#include "gui/QtSurface.h"
#include "gui_app.h"
#include "platform/CodePage.h"
#include "platform/HeadlessPrinter.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "tests/forms/office_convert.h"
#include "tests/forms/print_fixture.h"
#include "wnd/TblWnd.h"

namespace {

// The analytic plan: a table window that names no form of its own (the
// chart of accounts prints its own list).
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

// The analytic plan in the running program: opened from the panel; once
// its rows show, the names of its accounts are taken and steps run.
struct PlanRun {
  CTblWnd* plan = nullptr;
  CBlankWnd* form = nullptr;
  std::vector<std::string> boxes;
  std::vector<std::string> accounts;
};

void OnThePlan(gui::CMFrame& frame, PlanRun& run, std::vector<std::function<bool()>> steps) {
  run.plan = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kPlan));
  run.form = dynamic_cast<CBlankWnd*>(g_pSystemApp->GetWindow(kFormWindow));
  ASSERT_NE(run.plan, nullptr);
  ASSERT_NE(run.form, nullptr);
  guitest::EndRunIn30Seconds(frame);
  guitest::AcceptBoxes(&frame, &run.boxes);
  steps.insert(steps.begin(), [&frame, &run] {
    if (!guitest::ShownActive(frame, run.plan) || run.plan->GetRowCount() < 5) return false;
    run.accounts = guitest::ColumnTexts(*run.plan, 1);
    return true;
  });
  steps.insert(steps.begin(), [&frame] { return guitest::OpenPanelEntry(frame, 2); });
  guitest::RunSteps(frame, std::move(steps));
}

}  // namespace

TEST(GuiFormPrint, ThePlanPrintsUnderTheGeneralFormAndTheSetupOpensThePrintDialog) {
  plat::HeadlessPrinter paper;
  PlanRun run;
  std::string firm;
  bool statusShown = false, formClosed = false, setupShown = false;
  int documentsAtSetup = -1;
  plat::IPrinter* qtPrinter = nullptr;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    qtPrinter = plat::SetPrinter(&paper);
    paper.onPageDone = [&frame, &statusShown] {
      if (statusShown) return;
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      statusShown = true;
      EXPECT_TRUE(guitest::WithDialog(frame, *box).save(QStringLiteral(TESK_BUILD_DIR "/form_print_status.png")));
    };
    OnThePlan(
        frame, run,
        {[&] {
           CValue name;
           EvalText("Firm", &name);
           firm = plat::AnsiToUtf8(plat::Trim(name.Deref().TextView()));
           guitest::MenuItem(frame.menuBar(), kCmdPrint)->trigger();
           return true;
         },
         [&] {
           if (paper.documents.empty() || !paper.documents.back().ended || run.form->m_open) return false;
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
  EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
  EXPECT_TRUE(formClosed);
  EXPECT_TRUE(setupShown);
  EXPECT_EQ(documentsAtSetup, 1);
  ASSERT_EQ(paper.documents.size(), 1u);
  ASSERT_FALSE(firm.empty());
  const std::vector<std::string>& accounts = run.accounts;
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

TEST(GuiFormPrint, WithToFileThePlanGoesIntoAnRtfFileThatLibreOfficeReads) {
  if (!officetest::HasOffice()) GTEST_SKIP() << "soffice is not installed";
  const std::filesystem::path out = std::filesystem::path(TESK_BUILD_DIR) / "plan_rtf";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  const std::filesystem::path rtf = out / "plan.rtf";
  plat::HeadlessUi answers;
  answers.fileAnswers = {plat::ProgramPath(rtf.string())};
  plat::IUi* screenUi = nullptr;
  PlanRun run;
  guitest::RunProgram([&](gui::CMFrame& frame, const QString&) {
    OnThePlan(
        frame, run,
        {[&] {
           SetSysVarLogical(SysVar::To_File, true);
           // The save dialog answers from the script.
           screenUi = plat::SetUi(&answers);
           guitest::MenuItem(frame.menuBar(), kCmdPrint)->trigger();
           return true;
         },
         [&] {
           if (run.form->m_open || !std::filesystem::exists(rtf)) return false;
           plat::SetUi(screenUi);
           SetSysVarLogical(SysVar::To_File, false);
           frame.close();
           return true;
         }});
  });
  EXPECT_TRUE(run.boxes.empty());
  EXPECT_EQ(answers.fileDialogs.size(), 1u);
  ASSERT_TRUE(officetest::Convert({rtf}, "txt", out));
  const std::string text = officetest::Read(out / "plan.txt");
  ASSERT_GT(run.accounts.size(), 5u);
  std::size_t at = 0;
  for (const std::string& account : run.accounts) {
    at = text.find(account, at);
    ASSERT_NE(at, std::string::npos) << account;
    at += account.size();
  }
  std::filesystem::remove_all(out);
}
