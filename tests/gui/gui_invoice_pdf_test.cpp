// The invoice with VAT printed in the running program: the program on a new
// folder laid out from the default data set, the clock on 15 March 2004. The
// panel's "Счета-фактуры выданные" opens the invoices issued; on document
// 000004 the print command prints its one form onto the PDF printer, whose
// file dialog the script answers. The first page of the file is rendered by
// pdftoppm (invoice_pdf.png) and its text read by pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinterInfo>
#include <cstdlib>
#include <filesystem>

#include "app/SystemApp.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "gui/GridWidget.h"
#include "gui/MFrame.h"
#include "gui/QtPrinter.h"
#include "gui_app.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "platform/Text.h"
#include "tests/forms/office_convert.h"
#include "window_text.h"
#include "wnd/TblWnd.h"

namespace {

namespace fs = std::filesystem;

constexpr int kIssued = 49;
constexpr int kFormWindow = 18;
constexpr int kCmdPrint = 33039;

bool HasPoppler() { return std::system("command -v pdftoppm >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") == 0; }

TEST(GuiInvoicePdf, TheInvoiceOfADocumentPrintsOntoThePdfPrinterAndItsFirstPageIsRendered) {
  guitest::App();
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a queue is the default printer";
  if (!HasPoppler()) GTEST_SKIP() << "poppler-utils is not installed";
  const fs::path out = fs::path(TESK_BUILD_DIR) / "invoice_pdf_run";
  fs::remove_all(out);
  fs::create_directories(out);
  const fs::path pdf = out / "invoice.pdf";
  plat::HeadlessUi answers;
  answers.fileAnswers = {plat::ProgramPath(pdf.string())};
  plat::IUi* screenUi = nullptr;
  gui::QtPrinter printer;
  plat::IPrinter* before = nullptr;
  std::vector<std::string> boxes;
  bool printed = false;
  // The steps run after the start's body has returned: what they use lives here.
  CTblWnd* panel = nullptr;
  CTblWnd* issued = nullptr;
  CWndBase* form = nullptr;
  guitest::RunOnMarch2004([&](gui::CMFrame& frame) {
    guitest::EndRunIn30Seconds(frame);
    guitest::AcceptBoxes(&frame, &boxes);
    panel = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(1));
    issued = dynamic_cast<CTblWnd*>(g_pSystemApp->GetWindow(kIssued));
    form = g_pSystemApp->GetWindow(kFormWindow);
    ASSERT_NE(issued, nullptr);
    ASSERT_NE(form, nullptr);
    guitest::RunSteps(
        frame,
        {[&] {
           if (!guitest::ShownActive(frame, panel)) return false;
           const int row = guitest::RowShowing(*panel, 1, "Счета-фактуры выданные");
           if (row < 0) return false;
           panel->SetCurrentRow(row);
           guitest::PostKey(guitest::GridOf(frame, panel), Qt::Key_Return, QStringLiteral("\r"));
           return true;
         },
         [&] {
           if (!guitest::ShownActive(frame, issued) || issued->GetRowCount() == 0) return false;
           CDbTable& documents = *GetTable(51);
           int row = 0;
           for (; row < issued->GetRowCount(); ++row) {
             issued->SetCurrentRow(row);
             if (plat::Trim(documents.GetFieldStringByName("CODE")) == "000004") break;
           }
           if (row == issued->GetRowCount()) return false;
           before = plat::SetPrinter(&printer);
           screenUi = plat::SetUi(&answers);
           guitest::MenuItem(frame.menuBar(), kCmdPrint)->trigger();
           return true;
         },
         [&] {
           if (form->m_open || !fs::exists(pdf)) return false;
           plat::SetUi(screenUi);
           plat::SetPrinter(before);
           printed = true;
           return true;
         }});
  });
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  ASSERT_TRUE(printed);
  EXPECT_EQ(answers.fileDialogs.size(), 1u);
  // One invoice, not a page for each document of the window.
  EXPECT_EQ(officetest::PdfPages(pdf), 1);
  const fs::path png = fs::path(TESK_BUILD_DIR) / "invoice_pdf";
  const std::string render = "pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + png.string() +
                             "' && pdftotext -f 1 -l 1 -layout '" + pdf.string() + "' '" + (out / "page1.txt").string() + "'";
  ASSERT_EQ(std::system(render.c_str()), 0) << render;
  EXPECT_TRUE(fs::exists(png.string() + ".png"));
  const std::string text = officetest::Read(out / "page1.txt");
  std::size_t at = 0;
  for (const char* part : {"СЧЕТ-ФАКТУРА № 2 от 19.03.04", "ООО \"Пример\"", "7701000017/770101001", "ЗАО \"Гамма\"",
                           "7706000055/770601001", "30000.00", "5400.00", "35400.00", "Руководитель", "Иванов Иван"}) {
    const std::size_t found = text.find(part, at);
    EXPECT_NE(found, std::string::npos) << part << " in " << text;
    if (found != std::string::npos) at = found;
  }
  fs::remove_all(out);
}

}  // namespace
