// Tests of the register of documents with VAT: the example organisation in
// March 2004 with the register (order 1), the payments (order 2), the
// organisations, the kinds and the VAT ledger open; window 52 answers as
// the operation window does.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "acct/AcctSettings.h"
#include "acct/DocPicking.h"
#include "acct/DocSumHandler.h"
#include "acct/InvRegHandler.h"
#include "acct/PaymentHandler.h"
#include "core/Evaluator.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/Text.h"
#include "tests/acct/example_fixture.h"
#include "tests/acct/pick_answer.h"
#include "tests/acct/recording_window.h"
#include "wnd/ViewHandler.h"

namespace accttest {

// The register (order 1), the payments (order 2), the organisations, the
// kinds and the VAT ledger open in scope, formula errors kept from boxes.
inline bool OpenDocumentBases(std::unique_ptr<CTableUseScope>& scope) {
  scope = std::make_unique<CTableUseScope>();
  for (auto [base, order] : {std::pair{51, 1}, {47, 2}, {27, 1}, {52, 1}, {55, 1}}) scope->Add(base, order);
  if (!scope->Open(false)) return false;
  g_pEvaluator->m_showErrors = false;
  return true;
}

class DocTest : public ExampleOrgTest {
 public:
  void SetUp() override {
    ExampleOrgTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OpenDocumentBases(scope_));
    Docs().m_journalWindow = 30;
    auto* w52 = Place(new CWndBase(52, 2));
    auto view = std::make_unique<AnswerView>();
    answer_ = view.get();
    w52->m_pViewHandler = std::move(view);
    ui_->ClearRecords();
  }
  void TearDown() override {
    scope_.reset();
    if (app_) app_->DeleteWindows(0);
    ExampleOrgTest::TearDown();
  }

  // w in the application's list of windows, loaded and open.
  template <class W>
  W* Place(W* w) {
    const auto n = static_cast<std::size_t>(w->m_number);
    w->m_loaded = true;
    w->m_open = true;
    if (app_->m_windows.size() <= n) app_->m_windows.resize(n + 1, nullptr);
    delete app_->m_windows[n];
    app_->m_windows[n] = w;
    return w;
  }
  CRecordingWindow& JournalWindow(int number) { return *Place(new CRecordingWindow(number)); }
  void Answer(bool flag, int number, std::string_view text) { answer_->Set(flag, number, text); }
  static std::string Params() { return PickParams(); }

  static CDbTable& Doc() { return *GetTable(51); }
  static CDbTable& Pay() { return *GetTable(47); }
  static CInvRegHandler& Docs() { return *dynamic_cast<CInvRegHandler*>(Doc().m_pHandler); }
  static CPaymentHandler& Pays() { return *dynamic_cast<CPaymentHandler*>(Pay().m_pHandler); }
  static CDocSumHandler& Ledger() { return *dynamic_cast<CDocSumHandler*>(GetTable(55)->m_pHandler); }
  static std::string F(const char* field) { return std::string(plat::Trim(Doc().GetFieldStringByName(field))); }
  static double N(const char* field) { return Doc().GetFieldDoubleByName(field); }
  static bool L(const char* field) { return Doc().GetLogicalByName(field); }
  static std::string PF(const char* field) { return std::string(plat::Trim(Pay().GetFieldStringByName(field))); }
  static double PN(const char* field) { return Pay().GetFieldDoubleByName(field); }

  static std::string Dmy(const CValue& v) { return DateText(v); }
  static std::string Eval(std::string_view text) {
    CValue r;
    if (!EvalText(text, &r)) return "<failed>";
    const CValue& v = r.Deref();
    if (v.Type() == VT_LOGICAL) return v.GetLogical() ? "T" : "F";
    return v.String();
  }

  // The register on the document of 2004 with code.
  static bool StandOn(const std::string& code, const std::string& year = "2004") {
    Doc().SetOrder(1);
    return Doc().Seek(year + code, true, tbl::kSeekExact);
  }
  // A document written raw, as a fixture (no numbering).
  static void AddDocument(const apptest::Row& row) {
    ASSERT_TRUE(Doc().AppendBlank());
    for (const auto& [name, text] : row) Doc().SetFieldTextByName(name, text);
    ASSERT_TRUE(Doc().Commit(true));
  }
  // A document of 2004 of the given total and two columns, nothing paid,
  // and the register on it.
  static void ThousandDocument(double total, double sum1, double sum2, const std::string& code = "000009") {
    auto text = [](double d) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f", d);
      return std::string(buf);
    };
    AddDocument({{"YEAR", "2004"}, {"TYPE", "1"}, {"CODE", code}, {"B_CODE", "103100000"},
                 {"D_SALL", text(total)}, {"D_SUM", text(total)}, {"D_SUM1", text(sum1)},
                 {"D_SUM2", text(sum2)}, {"D_RALL", "0"}, {"P_COD", "0"}});
    ASSERT_TRUE(StandOn(code));
  }
  // A counter's last number, -1 without its row.
  static int Counter(const std::string& key) {
    CTableUseScope s(17, 1);
    if (!s.Open(false)) return -1;
    CDbTable& c = *GetTable(17);
    if (!c.Seek(key, false)) return -1;
    return c.GetFieldIntByName("D_LAST");
  }
  // The ledger rows: side, date, code, number, the four sums, the memo.
  static std::string LedgerRows() {
    CDbTable& t = *GetTable(55);
    std::string out;
    for (t.GoTop(); !t.IsEof(); t.Skip()) {
      if (t.IsDeleted()) continue;
      auto f = [&t](const char* name) { return std::string(plat::Trim(t.GetFieldStringByName(name))); };
      out += f("TYPE") + "|" + Dmy(t.GetFieldValue(t.FieldIndex("DATE"))) + "|" + f("CODE") + "|" + f("D_DOC") +
             "|" + f("SUM1") + "|" + f("SUM2") + "|" + f("SUM3") + "|" + f("SUM4") + "|" + f("D_MEMO") + "\n";
    }
    return out;
  }
  // Side and the three amounts of every row.
  static std::string LedgerSums() {
    CDbTable& t = *GetTable(55);
    std::string out;
    for (t.GoTop(); !t.IsEof(); t.Skip()) {
      if (t.IsDeleted()) continue;
      auto f = [&t](const char* name) { return std::string(plat::Trim(t.GetFieldStringByName(name))); };
      out += f("TYPE") + "|" + f("SUM1") + "|" + f("SUM2") + "|" + f("SUM3") + "\n";
    }
    return out;
  }

 protected:
  AnswerView* answer_ = nullptr;
};

}  // namespace accttest
