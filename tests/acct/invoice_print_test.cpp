// The forms that print the organisations' requisites, each printed into an
// RTF file read by LibreOffice Writer: the invoice with VAT of windows 49
// and 54, and the payment order of a primary document's card.
#include <filesystem>

#include "app/DocNumHandler.h"
#include "core/Evaluator.h"
#include "db/TableUseScope.h"
#include "forms/BlankHandlers.h"
#include "platform/HeadlessFrameHost.h"
#include "tests/acct/rtf_print.h"
#include "tests/acct/example_fixture.h"
#include "tests/acct/journal_window_fixture.h"
#include "tests/forms/office_convert.h"
#include "tests/forms/print_fixture.h"

namespace accttest {
namespace {

namespace fs = std::filesystem;

// A delivered form printed into an RTF file of a scratch folder and read
// back as text by LibreOffice.
struct FormToText {
  explicit FormToText(const std::string& folder) : rtf(folder) {}
  // The form of key from the forms base (15), open by the caller.
  bool Load(const char* key) {
    auto* heads = dynamic_cast<CBlankHeadHandler*>(GetTable(15)->m_pHandler);
    return GetTable(15)->Seek(key, true, tbl::kSeekExact) && heads && heads->LoadBlank(form);
  }
  // Whether the form's entry code lets it open, as opening the form runs it.
  bool Opens() {
    CValue entered;
    return EvalText(form.m_entryCode, &entered) && entered.Deref().Type() == VT_LOGICAL &&
           entered.Deref().GetLogical();
  }
  // The loaded form printed over window into name.rtf: its text, or what failed.
  std::string Print(CWndBase* window, const std::string& name, plat::HeadlessUi& ui) {
    form.m_pLinked = window;
    view = std::make_unique<CBlankView>(&form, &widget);
    view->OnCreate();
    form.BeginPrinting(true);
    const fs::path file = rtf.dir / (name + ".rtf");
    ui.fileAnswers.push_back(plat::ProgramPath(file.string()));
    RunPrintJob(*view);
    if (!fs::exists(file) || !officetest::Convert({file}, "txt", rtf.dir)) return "<not printed>";
    return officetest::Read(rtf.dir / (name + ".txt"));
  }
  // Whether text holds the parts in their order.
  static void ExpectInOrder(const std::string& text, std::initializer_list<const char*> parts) {
    std::size_t at = 0;
    for (const char* part : parts) {
      const std::size_t found = text.find(part, at);
      EXPECT_NE(found, std::string::npos) << part << " in " << text;
      if (found != std::string::npos) at = found;
    }
  }

  RtfPrintFolder rtf;
  plat::ScopedHeadlessPrinter printer;
  printtest::RecordingWidget widget;
  CBlankWnd form{18};
  std::unique_ptr<CBlankView> view;
};

class InvoicePrint : public ExampleOrgTest {
 public:
  void SetUp() override {
    ExampleOrgTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app_->LoadWindowsRegister());
    print_ = std::make_unique<FormToText>("invoice_print");
  }
  void TearDown() override {
    print_.reset();
    ExampleOrgTest::TearDown();
  }
  // The text of the invoice of document code printed by form.
  std::string Print(const char* form, const char* code, int window) {
    CTableUseScope bases;
    for (int base : {15, 16, 51, 27, 52}) bases.Add(base, 1);
    EXPECT_TRUE(bases.Open(false));
    EXPECT_TRUE(GetTable(51)->Seek(std::string("2004") + code, true, tbl::kSeekExact)) << code;
    if (!print_->Load(form)) return "<no form>";
    // The form's entry code: both sides' requisites.
    EXPECT_TRUE(print_->Opens()) << print_->form.m_entryCode;
    return print_->Print(app_->GetWindow(window), code, *ui_);
  }

  plat::ScopedHeadlessFrameHost host_;
  std::unique_ptr<FormToText> print_;
};

TEST_F(InvoicePrint, TheInvoiceNamesBothSidesItsRateLineAndTheTotal) {
  if (!officetest::HasOffice()) GTEST_SKIP() << "soffice is not installed";
  const std::string text = Print("4901", "000004", 49);
  FormToText::ExpectInOrder(
      text, {"СЧЕТ-ФАКТУРА № 2 от 19.03.04", "ООО \"Пример\"", "7701000017/770101001", "ЗАО \"Гамма\"",
             "7706000055/770601001", "30000.00", "18 %", "5400.00", "35400.00", "35400.00", "Иванов Иван Иванович"});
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

// The primary document of a posting's side opened on its card (window 33)
// as the journal opens it, the payment order's form printed over the card.
class PaymentOrderPrint : public JournalWindowTest {
 public:
  void SetUp() override {
    JournalWindowTest::SetUp();
    if (HasFatalFailure()) return;
    print_ = std::make_unique<FormToText>("payment_order_print");
    forms_ = std::make_unique<CTableUseScope>();
    for (int base : {15, 16}) forms_->Add(base, 1);
    ASSERT_TRUE(forms_->Open(false));
    ASSERT_TRUE(print_->Load("3301"));
  }
  void TearDown() override {
    forms_.reset();
    print_.reset();
    JournalWindowTest::TearDown();
  }
  // The card of the new document of the posting of key's side, answered Yes.
  CTblWnd* OpenNewDocument(const char* key, bool debit) {
    ui_->messageAnswers.push_back(plat::MsgResult::Yes);
    if (!Stand(key) || !J().OpenPrimaryDoc(debit)) return nullptr;
    auto* card = dynamic_cast<CTblWnd*>(app_->GetWindow(kDocCardWindow));
    return card && card->m_open ? card : nullptr;
  }
  // The card's row of the requisite name, -1 without one.
  static int RowOf(CTblWnd& card, const std::string& name) {
    for (int row = 0; row < card.GetRowCount(); ++row)
      if (Cell(card, row, "Реквизит") == name) return row;
    return -1;
  }

  std::unique_ptr<FormToText> print_;
  std::unique_ptr<CTableUseScope> forms_;
};

TEST_F(PaymentOrderPrint, ThePaymentOrderOfAPostingsCreditPrintsFromItsCardAndNotFromACashOrders) {
  if (!officetest::HasOffice()) GTEST_SKIP() << "soffice is not installed";
  CTblWnd* cash = OpenNewDocument("103030004", true);
  ASSERT_NE(cash, nullptr);
  EXPECT_FALSE(print_->Opens());
  cash->Close();

  CTblWnd* card = OpenNewDocument("103050007", false);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(Texts().back(), "Создать новый документ 'Платежное поручение'?");
  EXPECT_EQ(Cell(*card, RowOf(*card, "Номер"), "Значение"), "1");
  for (const auto& [name, text] : {std::pair{"Получатель", "ООО \"Бета-Снаб\""},
                                   std::pair{"Назначение платежа", "Оплата по счету-фактуре 112"},
                                   std::pair{"Счет получателя", "40702810000000000011"}})
    ASSERT_TRUE(Type(*card, RowOf(*card, name), "Значение", text)) << name;
  ASSERT_TRUE(print_->Opens());
  const std::string text = print_->Print(card, "order", *ui_);
  FormToText::ExpectInOrder(text, {"ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № 1 от 05.03.04", "106200.00", "ООО \"Пример\"",
                                   "40702810000000000001", "ОАО \"Банк Пример\"", "044525000",
                                   "ООО \"Бета-Снаб\"", "40702810000000000011", "Оплата по счету-фактуре 112",
                                   "Руководитель", "Главный бухгалтер"});
  // One order, not a page for each row of the card.
  EXPECT_EQ(text.find("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ", text.find("Главный бухгалтер")), std::string::npos);
  // The number came from the counter of the payment orders.
  CTableUseScope counters(CDocNumHandler::kBase, 1);
  ASSERT_TRUE(counters.Open(false));
  CDbTable& numbers = *GetTable(CDocNumHandler::kBase);
  std::string issued;
  for (numbers.GoTop(false); !numbers.IsEof(); numbers.Skip(1, false))
    if (plat::Trim(numbers.GetFieldStringByName("D_CODE")) == "51C")
      issued += std::string(plat::Trim(numbers.GetFieldStringByName("D_LAST"))) + ";";
  EXPECT_EQ(issued, "1;");
}

}  // namespace
}  // namespace accttest
