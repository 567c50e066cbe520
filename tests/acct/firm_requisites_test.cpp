// The organisations over the example organisation's data: the own record
// made from the working organisation, the names documents print and the
// conversion between an organisation and its analytic code.
#include <gtest/gtest.h>

#include <string>

#include "acct/AcctSettings.h"
#include "acct/FirmHandler.h"
#include "acct/RequisitesReader.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "tests/acct/example_fixture.h"

namespace accttest {
namespace {

// Checks the organisations base in three ways: the own record 00000 built from A_Firm when the
// base is opened, the names and analytic codes the formulas give, and the arrays GET_FIRM fills
// for both sides of a document. The tests go through the evaluator, as program formulas do, and
// compare in UTF-8 while the bases hold ANSI text. FirmTest reads the current record, so a base
// must be open and a record sought first. RequisitesTest adds the variables A and B, which have to
// exist before a formula passes them by reference.
class FirmTest : public ExampleOrgTest {
 public:
  static CDbTable& Firms() { return *GetTable(CFirmHandler::kBase); }
  static std::string Utf(const std::string& ansi) { return plat::AnsiToUtf8(plat::TrimRight(ansi)); }
  static std::string Field(const char* name) { return Utf(Firms().GetFieldStringByName(name)); }
  static std::string Text(const std::string& formula) {
    CValue r;
    // A formula that fails and one that gives no text return different markers, so a mismatch
    // shows which it was. The formula goes to ANSI first, as the evaluator works on that text.
    if (!EvalText(plat::Utf8ToAnsi(formula), &r)) return "<failed>";
    return r.Deref().IsText() ? Utf(r.Deref().String()) : "<not a text>";
  }
};

TEST_F(FirmTest, TheOwnRecordIsMadeOnceFromTheWorkingOrganisation) {
  struct Case {
    const char* name;
    const char* type;
    const char* rest;
  };
  // Taken before the loop changes the system variable. Each case sets element 1, the name, and the
  // other requisites stay as delivered, which is why telephone, address and director are the same
  // in all three.
  const CValue delivered = *SysVarValue(SysVar::A_Firm);
  for (const Case& c : {Case{"ООО \"Пример\"", "ООО", "\"Пример\""},
                        Case{"ООО \"Ромашка Плюс\"", "ООО", "\"Ромашка Плюс\""},
                        Case{"Ромашка", "", "Ромашка"}}) {
    CValue firm = delivered;
    firm.ArrayItem(1)->SetText(std::string_view(plat::Utf8ToAnsi(c.name)));
    SetSysVar(SysVar::A_Firm, firm);
    {
      CTableUseScope scope(CFirmHandler::kBase, 1);
      ASSERT_TRUE(scope.Open(false));
      // Removes the own record left by the previous opening, so that the next one has to build it
      // from the changed name. The block ends the use of the base, making the loop below a real
      // reopening.
      if (Firms().Seek("00000", false, tbl::kSeekExact)) {
        ASSERT_TRUE(Firms().Delete());
      }
    }
    // The first opening makes the record; the second must find it and not add another.
    for (int opening = 0; opening < 2; ++opening) {
      CTableUseScope scope(CFirmHandler::kBase, 1);
      ASSERT_TRUE(scope.Open(false));
      int own = 0;
      for (Firms().GoTop(false); !Firms().IsEof(); Firms().Skip(1, false))
        if (Firms().GetFieldStringByName("CODE") == "00000" && !Firms().IsDeleted()) ++own;
      EXPECT_EQ(own, 1) << c.name;
      ASSERT_TRUE(Firms().Seek("00000", false, tbl::kSeekExact));
      // The leading legal form is split off into C_TYPE and the rest keeps its quotes: ООО
      // "Пример" gives ООО and "Пример". A name without a form, such as Ромашка, goes whole into
      // C_NAME with an empty type.
      EXPECT_EQ(Field("C_TYPE"), c.type) << c.name;
      EXPECT_EQ(Field("C_NAME"), c.rest) << c.name;
      EXPECT_EQ(Field("C_TEL"), "123-45-67");
      EXPECT_EQ(Field("C_ADDR"), "123456, г. Москва, ул. Примерная, д. 1");
      EXPECT_EQ(Field("F_DIR"), "Иванов Иван Иванович");
    }
  }
}

TEST_F(FirmTest, NamesAndAnalyticCodes) {
  // Held in the fixture's member so the base stays open for the whole test; TearDown releases it
  // before anything else.
  scope_ = std::make_unique<CTableUseScope>(CFirmHandler::kBase, 1);
  ASSERT_TRUE(scope_->Open(false));
  ASSERT_TRUE(Firms().Seek("00005", false));
  // GET_ANAME puts the bare name before the form, while GetCodeNameText puts the form first and
  // keeps the quotes. Both use the current record, hence the Seek above.
  EXPECT_EQ(Text("GET_ANAME()"), "Гамма ЗАО");
  auto* firms = dynamic_cast<CFirmHandler*>(Firms().m_pHandler);
  ASSERT_NE(firms, nullptr);
  EXPECT_EQ(Utf(firms->GetCodeNameText()), "ЗАО \"Гамма\"");
  Firms().SetFieldTextByName("C_NAME", plat::Utf8ToAnsi("Гамма"));
  // The same answer for a name stored without quotes.
  EXPECT_EQ(Text("GET_ANAME()"), "Гамма ЗАО");
  struct Case {
    const char* formula;
    const char* result;
  };
  g_pEvaluator->SetVarNumber("C", 0);
  // The analytic code is 0001 and the last four digits of the organisation's code: 00005 gives
  // 00010005, and ATOLCODE turns it back. Codes that are unknown or empty give an empty text or
  // false.
  for (const Case& c : {Case{"LTOACODE('00005')", "00010005"}, Case{"LTOACODE('99999')", ""},
                        Case{"LTOACODE('')", ""},
                        Case{"IF(ATOLCODE('00010005', @c), c, 'no')", "00005"},
                        Case{"IF(ATOLCODE('00019999', @c), c, 'no' + c)", "no"},
                        Case{"IF(ATOLCODE('', @c), c, 'no' + c)", "no"}}) {
    // c starts as 'x' each time, so the result "no" from 'no' + c shows that a failed ATOLCODE
    // also empties the variable passed to it.
    EXPECT_EQ(Text(std::string("c := 'x', ") + c.formula), c.result) << c.formula;
  }
}

class RequisitesTest : public FirmTest {
 public:
  void SetUp() override {
    FirmTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it has to be asked for
    // here before app_ is used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app_->LoadWindowsRegister());
    g_pEvaluator->SetVarNumber("A", 0);
    g_pEvaluator->SetVarNumber("B", 0);
  }
  // The array variable's elements joined by "|", trailing empty ones left out.
  static std::string Elements(const char* name) {
    const CValue& v = g_pEvaluator->FindSymbol(name)->value.Deref();
    if (v.Type() != VT_ARRAY) return "<no array>";
    std::string out;
    std::string pending;
    for (int i = 0; i < v.ArrayCount(); ++i) {
      const CValue* item = v.ArrayItem(i);
      const std::string text = item && item->IsText() ? Utf(item->String()) : "?";
      // Text is held back until a non-empty element follows, so gaps inside are kept and those at
      // the end are lost: a, empty, b, empty gives "a||b".
      pending += (i ? "|" : "") + text;
      if (!text.empty()) {
        out += pending;
        pending.clear();
      }
    }
    return out;
  }
  static bool Call(const std::string& call) {
    CValue r;
    // A formula that fails or gives no logical value counts as false, the same as a false answer.
    return EvalText(call, &r) && r.Deref().Type() == VT_LOGICAL && r.Deref().GetLogical();
  }
};

// Counting from 0, elements 7 to 11 hold the bank details and 13 and 14 the officers; 17 is the
// last one filled.
const char* const kOwn =
    "00000|ООО \"Пример\"|7701000017|123-45-67|123456, г. Москва, ул. Примерная, д. 1|||"
    "40702810000000000001|ОАО \"Банк Пример\"|044525000|30101810000000000000|г. Москва||"
    "Иванов Иван Иванович|Петрова Мария Сергеевна|||770101001";
// The same organisation with elements 7 to 11 empty, so nine bars stand between the address in 4
// and the director in 13.
const char* const kOwnNoBank =
    "00000|ООО \"Пример\"|7701000017|123-45-67|123456, г. Москва, ул. Примерная, д. 1|||||||||"
    "Иванов Иван Иванович|Петрова Мария Сергеевна|||770101001";
const char* const kGamma = "00005|ЗАО \"Гамма\"|7706000055|||||||||||||||770601001";
const char* const kGammaBank =
    "00005|ЗАО \"Гамма\"|7706000055|||||40702810000000000055|ОАО \"Банк Пример\"|044525000|"
    "30101810000000000000|г. Москва||||||770601001";

TEST_F(RequisitesTest, BothSidesAndTheirBankDetailsByKind) {
  struct Case {
    const char* call;
    const char* a;
    const char* b;
  };
  // Kind 2 gives bank details to both sides, 3 to the own side and 4 to the other side; 1 or no
  // kind gives them to neither. For the own code 00000 the second side stays empty, and an omitted
  // array is skipped while the other is still filled.
  const Case cases[] = {
      {"GET_FIRM('00005', @a, @b, 2)", kOwn, kGammaBank},
      {"GET_FIRM('00005', @a, @b, 3)", kOwn, kGamma},
      {"GET_FIRM('00005', @a, @b, 4)", kOwnNoBank, kGammaBank},
      {"GET_FIRM('00005', @a, @b)", kOwnNoBank, kGamma},
      {"GET_FIRM('00005', @a, @b, 1)", kOwnNoBank, kGamma},
      {"GET_FIRM('00000', @a, @b, 2)", kOwn, ""},
      {"GET_FIRM('00005', , @b, 2)", "", kGammaBank},
  };
  for (const Case& c : cases) {
    // Back to numbers, so an array left by the previous case can't pass for a result of this one.
    g_pEvaluator->SetVarNumber("A", 0);
    g_pEvaluator->SetVarNumber("B", 0);
    EXPECT_TRUE(Call(c.call)) << c.call;
    EXPECT_FALSE(SysVarLogical(SysVar::Stop)) << c.call;
    const std::string a = Elements("A"), b = Elements("B");
    // An array never made and one with empty elements alone both compare as "".
    EXPECT_EQ(a == "<no array>" ? "" : a, c.a) << c.call;
    EXPECT_EQ(b == "<no array>" ? "" : b, c.b) << c.call;
  }
  // A code base 27 lacks shows the organisations; closed without a choice:
  // false and Stop.
  EXPECT_FALSE(Call("GET_FIRM('99999', , @b)"));
  EXPECT_TRUE(SysVarLogical(SysVar::Stop));
  // Without an array by reference: false.
  g_pEvaluator->SetVarNumber("A", 0);
  // Passed without @, the variable gives its value and there is nothing to fill.
  EXPECT_FALSE(Call("GET_FIRM('00005', a)"));
  EXPECT_FALSE(Call("GET_FIRM('00005')"));
}

TEST_F(RequisitesTest, TheOwnOrganisationsMissingOfficersComeFromTheSystem) {
  {
    CTableUseScope scope(CFirmHandler::kBase, 1);
    ASSERT_TRUE(scope.Open(false));
    ASSERT_TRUE(Firms().Seek("00000", false, tbl::kSeekExact));
    // Emptied in the base and committed before the call, so the name has to come from NAME_KAS.
    Firms().SetFieldTextByName("F_KAS", "");
    Firms().Commit();
  }
  SetSysVarText(SysVar::NAME_KAS, plat::Utf8ToAnsi("Сидорова Анна"));
  ASSERT_TRUE(Call("GET_FIRM('00005', @a, @b)"));
  const CValue& a = g_pEvaluator->FindSymbol("A")->value.Deref();
  const CValue& b = g_pEvaluator->FindSymbol("B")->value.Deref();
  EXPECT_EQ(Utf(a.ArrayItem(15)->String()), "Сидорова Анна");
  // The other side's cashier is missing too but stays empty: the system's names belong to the own
  // organisation.
  EXPECT_EQ(Utf(b.ArrayItem(15)->String()), "");
}

TEST_F(RequisitesTest, WithPaymentsInTheJournalTheOwnAccountIsSoughtByTheJournalsMoneyAccount) {
  // The journal must stay open on this posting, since the reader takes the account from the
  // current record.
  CTableUseScope journal(30, 1);
  ASSERT_TRUE(journal.Open(false));
  ASSERT_TRUE(GetTable(30)->Seek("103150011", false));  // 51 / 62.1
  struct Case {
    bool inPlat;
    const char* type;
    const char* key;
  };
  // With IN_PLAT on, the account is added to the key, padded to five characters: type 04 takes 51
  // and gives "0000051   ", type 05 takes 62.1 and gives "0000062.1 ". With it off the key stays
  // 00000.
  for (const Case& c : {Case{true, "04", "0000051   "}, Case{true, "05", "0000062.1 "}, Case{false, "04", "00000"}}) {
    SetAcctSetting(AcctSetting::IN_PLAT, CValue(c.inPlat));
    SetAcctSetting(AcctSetting::Cur_Type, CValue(c.type));
    CFirmReader reader;
    std::string key = "00000";
    reader.GetBankAccount(&key);
    EXPECT_EQ(key, c.key) << c.inPlat << c.type;
  }
  SetAcctSetting(AcctSetting::IN_PLAT, CValue(false));
}

}  // namespace
}  // namespace accttest
