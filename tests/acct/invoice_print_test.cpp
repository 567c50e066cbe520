// The forms that print the organisations' requisites, each printed into an
// RTF file read by LibreOffice Writer: the invoice with VAT of windows 49
// and 54, and the payment order of a primary document's card.
#include <filesystem>

#include "acct/AcctSettings.h"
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

TEST_F(InvoicePrint, APaymentOrderPrintsOnlyFromThePaymentOrdersCard) {
  if (!officetest::HasOffice()) GTEST_SKIP() << "soffice is not installed";
  CTableUseScope bases;
  for (int base : {15, 16, 30, 33}) bases.Add(base, 1);
  ASSERT_TRUE(bases.Open(false));
  CDbTable& journal = *GetTable(30);
  for (journal.GoTop(false); !journal.IsEof(); journal.Skip(1, false))
    if (journal.GetFieldStringByName("B_CODE") == "103050007") break;
  ASSERT_FALSE(journal.IsEof());
  CDbTable& orders = *GetTable(33);
  ASSERT_TRUE(orders.AppendBlank());
  orders.SetFieldTextByName("B_CODE", "103050007");
  orders.SetFieldTextByName("DOC_NUM", "1");
  orders.SetFieldTextByName("D_NAME", plat::Utf8ToAnsi("ООО \"Бета-Снаб\""));
  orders.SetFieldTextByName("D_NAZN", plat::Utf8ToAnsi("Оплата по счету-фактуре 112"));
  orders.SetFieldTextByName("C_RCH", "40702810000000000011");
  ASSERT_TRUE(orders.Commit());
  ASSERT_TRUE(GetTable(15)->Seek("3301", true, tbl::kSeekExact));
  auto* heads = dynamic_cast<CBlankHeadHandler*>(GetTable(15)->m_pHandler);
  ASSERT_NE(heads, nullptr);
  ASSERT_TRUE(heads->LoadBlank(form_));
  // A cash order's card refuses the form.
  CValue entered;
  SetAcctSetting(AcctSetting::Cur_Type, CValue("01"));
  ASSERT_TRUE(EvalText(form_.m_entryCode, &entered));
  EXPECT_FALSE(entered.Deref().GetLogical());
  SetAcctSetting(AcctSetting::Cur_Type, CValue("07"));
  ASSERT_TRUE(EvalText(form_.m_entryCode, &entered));
  EXPECT_TRUE(entered.Deref().GetLogical());
  form_.m_pLinked = app_->GetWindow(33);
  view_ = std::make_unique<CBlankView>(&form_, &widget_);
  view_->OnCreate();
  form_.BeginPrinting(true);
  ui_->fileAnswers.push_back(plat::ProgramPath((out_ / "order.rtf").string()));
  RunPrintJob(*view_);
  ASSERT_TRUE(officetest::Convert({out_ / "order.rtf"}, "txt", out_));
  const std::string text = officetest::Read(out_ / "order.txt");
  std::size_t at = 0;
  for (const char* part : {"ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № 1 от 05.03.04", "106200.00", "ООО \"Пример\"",
                           "40702810000000000001", "ОАО \"Банк Пример\"", "044525000", "ООО \"Бета-Снаб\"",
                           "40702810000000000011", "Оплата по счету-фактуре 112", "Руководитель", "Главный бухгалтер"}) {
    const std::size_t found = text.find(part, at);
    EXPECT_NE(found, std::string::npos) << part << " in " << text;
    if (found != std::string::npos) at = found;
  }
}

}  // namespace
}  // namespace accttest
