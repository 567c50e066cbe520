// The invoice with VAT of window 49 printed into an RTF file over document
// 000004 (ЗАО "Гамма"), and the file read by LibreOffice Writer.
#include <filesystem>

#include "core/Evaluator.h"
#include "db/TableUseScope.h"
#include "forms/BlankHandlers.h"
#include "platform/HeadlessFrameHost.h"
#include "tests/acct/rtf_print.h"
#include "tests/acct/example_fixture.h"
#include "tests/forms/office_convert.h"
#include "tests/forms/print_fixture.h"

namespace accttest {
namespace {

namespace fs = std::filesystem;

class InvoicePrint : public ExampleOrgTest {
 public:
  void SetUp() override {
    ExampleOrgTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app_->LoadWindowsRegister());
    rtf_ = std::make_unique<RtfPrintFolder>("invoice_print");
    out_ = rtf_->dir;
  }
  void TearDown() override {
    view_.reset();
    rtf_.reset();
    ExampleOrgTest::TearDown();
  }
  // The text of the invoice of document code printed by form.
  std::string Print(const char* form, const char* code, int window) {
    CTableUseScope bases;
    for (int base : {15, 16, 51, 27, 52}) bases.Add(base, 1);
    EXPECT_TRUE(bases.Open(false));
    EXPECT_TRUE(GetTable(51)->Seek(std::string("2004") + code, true, tbl::kSeekExact)) << code;
    EXPECT_TRUE(GetTable(15)->Seek(form, true, tbl::kSeekExact)) << form;
    auto* heads = dynamic_cast<CBlankHeadHandler*>(GetTable(15)->m_pHandler);
    if (!heads || !heads->LoadBlank(form_)) return "<no form>";
    form_.m_pLinked = app_->GetWindow(window);
    // The form's entry code, as opening the form runs it: both sides' requisites.
    CValue entered;
    EXPECT_TRUE(EvalText(form_.m_entryCode, &entered) && entered.Deref().GetLogical()) << form_.m_entryCode;
    view_ = std::make_unique<CBlankView>(&form_, &widget_);
    view_->OnCreate();
    form_.BeginPrinting(true);
    const fs::path rtf = out_ / (std::string(code) + ".rtf");
    ui_->fileAnswers.push_back(plat::ProgramPath(rtf.string()));
    RunPrintJob(*view_);
    if (!fs::exists(rtf) || !officetest::Convert({rtf}, "txt", out_)) return "<not printed>";
    return officetest::Read(out_ / (std::string(code) + ".txt"));
  }

  std::unique_ptr<RtfPrintFolder> rtf_;
  fs::path out_;
  plat::ScopedHeadlessPrinter printer_;
  plat::ScopedHeadlessFrameHost host_;
  printtest::RecordingWidget widget_;
  CBlankWnd form_{18};
  std::unique_ptr<CBlankView> view_;
};

TEST_F(InvoicePrint, TheInvoiceNamesBothSidesItsRateLineAndTheTotal) {
  if (!officetest::HasOffice()) GTEST_SKIP() << "soffice is not installed";
  const std::string text = Print("4901", "000004", 49);
  std::size_t at = 0;
  for (const char* part :
       {"СЧЕТ-ФАКТУРА № 2 от 19.03.04", "ООО \"Пример\"", "7701000017/770101001", "ЗАО \"Гамма\"",
        "7706000055/770601001", "30000.00", "18 %", "5400.00", "35400.00", "35400.00", "Иванов Иван Иванович"}) {
    const std::size_t found = text.find(part, at);
    EXPECT_NE(found, std::string::npos) << part << " in " << text;
    if (found != std::string::npos) at = found;
  }
  for (const char* absent : {"10 %", "Без НДС"}) EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

TEST_F(InvoicePrint, AReceivedInvoiceHasTheCounterpartyForSeller) {
  if (!officetest::HasOffice()) GTEST_SKIP() << "soffice is not installed";
  const std::string text = Print("5401", "000001", 54);
  const std::size_t seller = text.find("Продавец:"), buyer = text.find("Покупатель:");
  ASSERT_NE(buyer, std::string::npos) << text;
  const std::size_t beta = text.find("ООО \"Бета-Снаб\"", seller);
  EXPECT_LT(beta, buyer) << text;
  EXPECT_NE(text.find("ООО \"Пример\"", buyer), std::string::npos) << text;
}

}  // namespace
}  // namespace accttest
