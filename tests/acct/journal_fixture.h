#pragma once
// Journal tests: the accounting application's objects over the default
// data set laid out in a temporary program folder, the example organisation
// selected, the clock at 15 March 2004 and
// the working period March 2004; the journal (base 30) open in order 1 with
// its handler, and a recorder standing in for the turnover sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "acct/AcctApp.h"
#include "acct/AcctEvaluator.h"
#include "acct/JournalHandler.h"
#include "acct/PrimDocHandler.h"
#include "acct/SheetLink.h"
#include "acct/WorkPeriod.h"
#include "app/FirmRegHandler.h"
#include "app/Period.h"
#include "app/ProgramFolder.h"
#include "builtins/Builtins.h"
#include "core/SysVars.h"
#include "db/TableUseScope.h"
#include "platform/Literal.h"
#include "platform/Text.h"
#include "tests/acct/example_fixture.h"
#include "tests/app/app_fixture.h"

namespace accttest {

using namespace plat::literals;

// One posting as the sheet saw it.
struct Seen {
  bool add = false;
  double amount = 0;
  std::string debit, credit, debitCode, creditCode;
  double debitQuantity = 0, creditQuantity = 0;
  bool included = false;
  bool operator==(const Seen&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << (s.add ? "+" : "-") << s.amount << " " << s.debit << "/" << s.credit << " ["
            << s.debitCode << "/" << s.creditCode << "] " << s.debitQuantity << "/"
            << s.creditQuantity << (s.included ? " inc" : " exc");
}

// Notes every call with the posting at that moment.
class RecordingSheet : public CSheetLink {
 public:
  explicit RecordingSheet(CDbTable* journal) : journal_(journal) {}
  bool ApplyPosting(bool add) override {
    CDbTable& t = *journal_;
    auto text = [&](const char* f) { return std::string(plat::Trim(t.GetFieldStringByName(f))); };
    calls.push_back({add, t.GetFieldDoubleByName("SUM_VALUE"), text("D_COUNT"), text("C_COUNT"),
                     text("LD_CODE"), text("LC_CODE"), t.GetFieldDoubleByName("D_QUANT"),
                     t.GetFieldDoubleByName("C_QUANT"), t.GetLogicalByName("B_INC")});
    return true;
  }
  // Whether the calls cancel out: each posting taken away was added again
  // exactly as it was, and nothing else was added.
  bool Balanced() const {
    std::vector<std::pair<Seen, int>> net;
    for (const Seen& s : calls) {
      Seen key = s;
      key.add = true;
      auto it = std::find_if(net.begin(), net.end(), [&](const auto& e) { return e.first == key; });
      if (it == net.end()) it = net.insert(net.end(), {key, 0});
      it->second += s.add ? 1 : -1;
    }
    return std::all_of(net.begin(), net.end(), [](const auto& e) { return e.second == 0; });
  }
  std::vector<Seen> calls;

 private:
  CDbTable* journal_;
};

class JournalTest : public ExampleOrgTest {
 public:
  void SetUp() override {
    ExampleOrgTest::SetUp();
    if (HasFatalFailure()) return;
    scope_ = std::make_unique<CTableUseScope>(30, 1);
    ASSERT_TRUE(scope_->Open(false));
    ui_->ClearRecords();
  }
  void TearDown() override {
    if (journal_) journal_->SetSheetLink(nullptr);
    ExampleOrgTest::TearDown();
  }

  static void Attach(int base, CTblHandler* handler) {
    CDbTable* t = GetTable(base);
    delete t->m_pHandler;
    t->m_pHandler = handler;
  }

  CDbTable& T() { return *GetTable(30); }
  CJournalHandler& J() { return *dynamic_cast<CJournalHandler*>(GetTable(30)->m_pHandler); }

  // Links a recorder as the sheet.
  RecordingSheet& LinkSheet() {
    sheet_ = std::make_unique<RecordingSheet>(&T());
    journal_ = &J();
    J().SetSheetLink(sheet_.get());
    return *sheet_;
  }

  std::string F(const char* field) { return std::string(plat::TrimRight(T().GetFieldStringByName(field))); }
  double N(const char* field) { return T().GetFieldDoubleByName(field); }
  bool L(const char* field) { return T().GetLogicalByName(field); }

  // Stands the journal on the posting of key with NPP npp ("" the first).
  bool Stand(const std::string& key, const std::string& npp = "") {
    T().SetOrder(1);
    if (!T().Seek(key, false)) return false;
    for (; !T().IsEof() && F("B_CODE") == key; T().Skip(1, false))
      if (std::string(plat::Trim(T().GetFieldStringByName("NPP"))) == npp) return true;
    return false;
  }
  // Makes the operation of key the journal's own (N_OBJ 0), as one typed in
  // the journal is: the postings a document made take no edits here.
  void MakeOwn(const std::string& key) {
    ASSERT_TRUE(Stand(key));
    for (; !T().IsEof() && F("B_CODE") == key; T().Skip(1, false)) {
      T().SetFieldTextByName("N_OBJ", "0");
      ASSERT_TRUE(T().Commit(true));
    }
  }
  // The postings of an operation key, in order 1.
  int CountKey(const std::string& key) {
    int n = 0;
    const long rec = T().GetRecNo();
    const int order = T().SetOrder(1);
    if (T().Seek(key, false))
      for (; !T().IsEof() && F("B_CODE") == key; T().Skip(1, false)) ++n;
    T().SetOrder(order);
    T().GoTo(rec, false);
    return n;
  }
  // Appends a posting with fields given by name (written raw, unchecked).
  void AddPosting(const apptest::Row& row) {
    ASSERT_TRUE(T().AppendBlank());
    for (const auto& [name, text] : row) T().SetFieldTextByName(name, text);
    ASSERT_TRUE(T().Commit(true));
  }
  // The counter of operations of 2004.
  int LastNumber() {
    CTableUseScope s(17, 1);
    if (!s.Open(false)) return -1;
    CDbTable& c = *GetTable(17);
    if (!c.Seek("BK_       2004", false)) return -1;
    return c.GetFieldIntByName("D_LAST");
  }
  void SetLastNumber(int n) {
    CTableUseScope s(17, 1);
    ASSERT_TRUE(s.Open(false));
    CDbTable& c = *GetTable(17);
    ASSERT_TRUE(c.Seek("BK_       2004", false));
    ASSERT_TRUE(c.SetFieldInt(c.FieldIndex("D_LAST"), n));
    ASSERT_TRUE(c.Commit(true));
  }

  // A fixture base 37 of cash documents (CODE, DOC_NUM, B_CODE; order 1 on
  // B_CODE) and the kind "50D" for it in base 31.
  void MakeDocumentBase(const std::vector<apptest::Row>& documents) {
    MakeTable("C:\\WORK\\KASSA.DBF", {{"CODE", "C", 6, 0}, {"DOC_NUM", "N", 6, 0}, {"B_CODE", "C", 15, 0}},
              documents);
    MakeIndex("C:\\WORK\\KASSA.DBF", "C:\\WORK\\KASSA.NTX", "B_CODE");
    CDbTable& d = *GetTable(37);
    d.m_alias = "KASSA";
    d.m_title = std::string("Кассовые документы"_w);
    d.m_ownIndexCount = 1;
    d.m_sharedWanted = true;
    ASSERT_TRUE(EvalCompileBlock("|n| IF(n = 1, Tmpl_Dir, Net_Dir) + 'KASSA'", d.m_pathCode));
    CTableUseScope s(31, 1);
    ASSERT_TRUE(s.Open(false));
    CDbTable& k = *GetTable(31);
    // The fixture's kind takes the place of the delivered ones.
    for (k.GoTop(false); !k.IsEof(); k.Skip(1, false)) ASSERT_TRUE(k.Delete());
    ASSERT_TRUE(k.Commit(true));
    ASSERT_TRUE(k.AppendBlank());
    k.SetFieldTextByName("B_TYPE", "50D");
    k.SetFieldTextByName("NAME", "Приходный кассовый ордер"_w);
    k.SetFieldTextByName("DOC_BASE", "37");
    ASSERT_TRUE(k.Commit(true));
  }
  // The B_CODE of every document of base 37, in natural order.
  std::vector<std::string> Documents() {
    std::vector<std::string> out;
    CTableUseScope s(37, 0);
    if (!s.Open(false)) return out;
    CDbTable& d = *GetTable(37);
    for (d.GoTop(false); !d.IsEof(); d.Skip(1, false))
      out.push_back(std::string(plat::TrimRight(d.GetFieldStringByName("B_CODE"))));
    return out;
  }
  // Gives the current posting a document of base 37 on its debit side.
  void GiveDebitDocument(const std::string& code) {
    T().SetFieldTextByName("D_DCODE", code);
    T().SetFieldTextByName("D_ISDOC", "T");
    ASSERT_TRUE(T().Commit(true));
  }

  std::unique_ptr<RecordingSheet> sheet_;
  CJournalHandler* journal_ = nullptr;
};

}  // namespace accttest
