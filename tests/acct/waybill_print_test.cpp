// The waybill form of window 58 printed into an RTF file from the open
// window on waybill 112, and the file read by LibreOffice Writer.
#include <filesystem>

#include "db/TableUseScope.h"
#include "forms/BlankHandlers.h"
#include "platform/HeadlessFrameHost.h"
#include "wnd/TblWnd.h"
#include "tests/acct/rtf_print.h"
#include "tests/acct/waybill_fixture.h"
#include "tests/forms/office_convert.h"
#include "tests/forms/print_fixture.h"

namespace accttest {
namespace {

namespace fs = std::filesystem;

// Prints form 5801 for one waybill and checks the text a reader of the file would see. The day is
// opened and table 53 placed on waybill 112, the form is loaded through the handler of table 15,
// and window 58 is opened and linked to it. The view then prints to RTF, which soffice turns into
// plain text for searching.
class WaybillPrint : public WaybillTest {
 public:
  void SetUp() override {
    WaybillTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app_->LoadWindowsRegister());
    rtf_ = std::make_unique<RtfPrintFolder>("waybill_print");
    out_ = rtf_->dir;
  }
  void TearDown() override {
    // The view holds pointers to form_ and widget_, so it goes first; window 58 is closed before
    // the base class takes the application down. app_ may be null after a failed SetUp.
    view_.reset();
    if (CWndBase* w = app_ ? app_->GetWindow(58) : nullptr; w && w->m_open) w->Close();
    rtf_.reset();
    WaybillTest::TearDown();
  }

  std::unique_ptr<RtfPrintFolder> rtf_;
  fs::path out_;
  plat::ScopedHeadlessPrinter printer_;
  plat::ScopedHeadlessFrameHost host_;
  printtest::RecordingWidget widget_;
  CBlankWnd form_{18};
  std::unique_ptr<CBlankView> view_;
};

TEST_F(WaybillPrint, TheWaybillPrintsItsNumberCounterpartyTotalAndSignatures) {
  if (!officetest::HasOffice()) GTEST_SKIP() << "soffice is not installed";
  OpenDay("0304");
  ASSERT_TRUE(OnWaybill("112"));
  CTableUseScope forms;
  forms.Add(15, 1);
  forms.Add(16, 1);
  ASSERT_TRUE(forms.Open(false));
  ASSERT_TRUE(GetTable(15)->Seek("5801", true, tbl::kSeekExact));
  auto* heads = dynamic_cast<CBlankHeadHandler*>(GetTable(15)->m_pHandler);
  ASSERT_NE(heads, nullptr);
  ASSERT_TRUE(heads->LoadBlank(form_));
  ASSERT_TRUE(app_->OpenWindow(58, nullptr, false));
  auto* waybills = dynamic_cast<CTblWnd*>(app_->GetWindow(58));
  ASSERT_NE(waybills, nullptr);
  ASSERT_GT(waybills->GetRowCount(), 0);
  form_.m_pLinked = waybills;
  view_ = std::make_unique<CBlankView>(&form_, &widget_);
  view_->OnCreate();
  form_.BeginPrinting(true);
  // Queued before the print job, which takes its output file name from this answer.
  ui_->fileAnswers.push_back(plat::ProgramPath((out_ / "waybill.rtf").string()));
  RunPrintJob(*view_);
  ASSERT_TRUE(fs::exists(out_ / "waybill.rtf"));
  ASSERT_TRUE(officetest::Convert({out_ / "waybill.rtf"}, "txt", out_));
  const std::string text = officetest::Read(out_ / "waybill.txt");
  std::size_t at = 0;
  for (const char* part : {"НАКЛАДНАЯ № 112 от 04.03.04", "ООО \"Бета-Снаб\"", "106200.00", "Отпустил", "Получил"}) {
    // Searching from the previous hit makes the loop check the order of the parts as well as their
    // presence.
    const std::size_t found = text.find(part, at);
    EXPECT_NE(found, std::string::npos) << part << " in " << text;
    if (found != std::string::npos) at = found;
  }
  // One waybill, not a page for each pass over the window's rows.
  EXPECT_EQ(text.find("НАКЛАДНАЯ", text.find("Получил")), std::string::npos) << text.size();
  // The amounts that are 0 leave their rows out.
  for (const char* absent : {"Сумма поступления", "Сумма по таре", "Сумма услуг"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

}  // namespace
}  // namespace accttest
