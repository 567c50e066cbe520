// Window 17 from the default data set: which forms a print, preview or
// export request lists, the fallback on the form "00", a single form taken
// at once, and the end of the request.
#include "core/SysVars.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "tests/wnd/engine_fixture.h"
#include "wnd/BlankListView.h"

using namespace wndtest;
using namespace plat::literals;

namespace {

using FormCodes = std::vector<std::string>;

// The codes of the rows of the forms window.
FormCodes RowCodes(CTblWnd& forms) {
  std::vector<std::string> codes;
  for (int r = 0; r < forms.GetRowCount(); ++r) {
    forms.SetCurrentRow(r);
    codes.push_back(std::string(plat::Trim(GetTable(15)->GetFieldStringByName("CODE"))));
  }
  return codes;
}

// The form window, which comes with the forms: it notes the form it was
// opened on and shows nothing.
class FormStandIn : public CWndBase {
 public:
  FormStandIn() : CWndBase(18, 4) {}
  bool LoadDescription(bool) override { return true; }
  bool Prepare(int) override {
    auto* forms = dynamic_cast<CTblWnd*>(m_pCaller);
    if (forms) openedOn = RowCodes(*forms);
    return false;
  }
  std::vector<std::string> openedOn;
};

class BlankListTest : public EngineWindowsTest {
 protected:
  void SetUp() override {
    EngineWindowsTest::SetUp();
    ASSERT_TRUE(app_.LoadWindowsRegister());
    forms_ = dynamic_cast<CTblWnd*>(app_.GetWindow(17));
    ASSERT_NE(forms_, nullptr);
    ASSERT_TRUE(forms_->CreateViewHandler());
    request_ = dynamic_cast<CBlankListView*>(forms_->View());
    ASSERT_NE(request_, nullptr);
    // The form window comes with the forms; a stand-in takes its place.
    auto* form = form_ = new FormStandIn;
    form->m_loaded = true;
    form->m_heading = "Form";
    form->m_rect = {100, 200, 1100, 2200};
    if (app_.m_windows.size() <= 18) app_.m_windows.resize(19, nullptr);
    delete app_.m_windows[18];
    app_.m_windows[18] = form;
    headers_.Add(15, 1);
    headers_.Add(16, 1);  // a header's rows go with it when it is deleted
    ASSERT_TRUE(headers_.Open(false));
    struct Form {
      const char *code, *inc, *label, *condition;
    };
    for (const Form& f : {Form{"51", "1", "Счёт", ""}, Form{"52", "0", "Счёт закрытый", ""},
                          Form{"53", "1", "Акт", ".F."}, Form{"54", "1", "Счёт-фактура", "1 < 2"}}) {
      CDbTable& t = *GetTable(15);
      ASSERT_TRUE(t.Append(false, false, nullptr, nullptr));
      t.SetFieldTextByName("CODE", f.code);
      t.SetFieldTextByName("N_OBJ", "05");
      t.SetFieldTextByName("F_INC", f.inc);
      t.SetFieldTextByName("F_LABEL", std::string(plat::Utf8ToAnsi(f.label)));
      t.SetFieldTextByName("W_INC", f.condition);
      ASSERT_TRUE(t.Commit(true));
    }
  }
  void TearDown() override {
    headers_.Release();
    EngineWindowsTest::TearDown();
  }
  // Opens window 17 for the request; the codes of its rows, or "refused".
  std::vector<std::string> Listed(int window, bool print, bool preview, bool exportMode,
                                  const std::string& pattern) {
    if (forms_->m_open) forms_->Close();  // which ends the request before
    request_->m_windowCode = static_cast<std::uint8_t>(window);
    request_->m_print = print;
    request_->m_preview = preview;
    request_->m_export = exportMode;
    request_->m_namePattern = plat::Utf8ToAnsi(pattern);
    form_->openedOn.clear();
    if (!app_.OpenWindow(17, nullptr, false)) return {"refused"};
    return RowCodes(*forms_);
  }
  CTblWnd* forms_ = nullptr;
  CBlankListView* request_ = nullptr;
  FormStandIn* form_ = nullptr;
  CTableUseScope headers_;
};

}  // namespace

TEST_F(BlankListTest, PrintingListsTheIncludedFormsThatMatchAndExportListsThemAll) {
  struct Case {
    int window;
    bool print, preview, exportMode;
    std::string pattern;
    FormCodes codes;
    bool readOnly;
    FormCodes openedOn;  // the single form taken at once
  };
  const Case cases[] = {
      {5, true, false, false, "", {"51", "54"}, true, {}},
      {5, false, true, false, "Счёт-", {"refused"}, true, {"54"}},  // one form: taken at once
      {5, false, false, true, "", {"51", "52", "53", "54"}, false, {}},
      {7, true, false, false, "", {"refused"}, true, {"00"}},      // none: the form "00"
      {0, true, false, false, "", {"refused"}, false, {}},         // no request
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window) + " " + c.pattern);
    EXPECT_EQ(Listed(c.window, c.print, c.preview, c.exportMode, c.pattern), c.codes);
    EXPECT_EQ(form_->openedOn, c.openedOn);
    if (c.codes[0] == "refused") continue;
    EXPECT_EQ(forms_->m_readOnly, c.readOnly);
    EXPECT_EQ(SysVarLogical(SysVar::Is_F12), c.exportMode);
  }
  for (const auto& m : ui_->messages) ADD_FAILURE() << m.text;
}

TEST_F(BlankListTest, WithoutTheFormZeroZeroAnEmptyPrintRequestSaysSoAndFails) {
  CDbTable& t = *GetTable(15);
  ASSERT_TRUE(t.Seek("00", true));
  ASSERT_TRUE(t.Delete());
  EXPECT_EQ(Listed(7, true, false, false, ""), FormCodes{"refused"});
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadString(1959));
}

TEST_F(BlankListTest, ANewFormBelongsToTheWindowAndClosingEndsTheRequest) {
  ASSERT_EQ(Listed(5, false, false, true, ""), (FormCodes{"51", "52", "53", "54"}));
  ASSERT_TRUE(forms_->AddRows(1, false, false, false));
  EXPECT_EQ(GetTable(15)->GetFieldStringByName("N_OBJ"), "05");
  EXPECT_EQ(forms_->GetRowCount(), 5);
  app_.m_printRunState = 32800;
  forms_->Close();
  EXPECT_EQ(app_.m_printRunState, 0);
  EXPECT_EQ(request_->m_windowCode, 0);
}
