#pragma once
// A table window over a small indexed base written by the test: CODE (the
// key), AMT (summed) and NAME, with the recording grid view, the headless
// frame host and UI, and an application object for the copy buffer.
#include <memory>
#include <string>
#include <vector>

#include "app/SystemApp.h"
#include "platform/CodePage.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/HeadlessGridView.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "tests/db/db_fixture.h"
#include "wnd/TblWnd.h"
#include "wnd/Frame.h"
#include "wnd/ViewHandler.h"

namespace wndtest {

// A view behaviour that counts what it is asked and answers as set.
class CountingView : public CViewHandler {
 public:
  bool AcceptRecord() override {
    ++accepted;
    return true;
  }
  bool CanReload() override { return canReload; }
  bool BeforeReload() override { return beforeReload; }
  bool LoadRow(bool next) override {
    if (!next) at = 0;
    while (at < static_cast<int>(load.size())) {
      const int record = load[static_cast<std::size_t>(at++)];
      m_pOwner->m_pTable->GoTo(record);
      return true;
    }
    return false;
  }
  bool WarnReadOnly() override { return warn; }
  int accepted = 0;
  bool canReload = true;
  bool beforeReload = true;
  bool warn = true;
  std::vector<int> load;  // the records LoadRow stands the base on
  int at = 0;
};

// Rows of the fixture base: code, amount, name.
using Rows = std::vector<std::vector<std::string>>;
using Strings = std::vector<std::string>;

class TblWndTest : public dbtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ui_->ClearRecords();
  }
  void TearDown() override {
    window_.reset();
    DbTest::TearDown();
  }

  // Writes T.DBF (indexed by CODE) and opens it shared as base 1.
  CDbTable& MakeBase(const Rows& rows) {
    const std::string dbf =
        MakeTable("T.DBF", {{"CODE", "C", 4, 0}, {"AMT", "N", 10, 2}, {"NAME", "C", 10, 0}}, rows);
    MakeIndex(dbf, "T.NTX", "CODE");
    CDbTable& t = *GetTable(1);
    EXPECT_NE(t.Open(Path("T"), "T", true, false, 1), 0);
    return t;
  }

  // A kind-2 window over base 1 with the columns CODE, AMT (summed), NAME;
  // the view attached and a counting view behaviour.
  CTblWnd& MakeWindow(bool withView = true) {
    window_ = std::make_unique<CTblWnd>(50, 2);
    CTblWnd& w = *window_;
    w.m_pTable = GetTable(1);
    w.m_rowsAreRecords = true;
    AddColumn("CODE", 'C', 4, 0);
    AddColumn("AMT", 'N', 10, 2).m_summed = true;
    AddColumn("NAME", 'C', 10, 0);
    auto* behaviour = new CountingView;
    behaviour->m_pOwner = &w;
    w.m_pViewHandler.reset(behaviour);
    if (withView) w.SetGridView(&view_);
    return w;
  }
  // The four rows with Russian names and amounts that the screen tests show,
  // headed and sized for the screen; without a behaviour, so that the keys'
  // actions run at once with no post step waiting in the headless host.
  CTblWnd& MakeNamesWindow() {
    MakeBase({{"001", "1500.00", plat::Utf8ToAnsi("Иванов")},
              {"002", "250.50", plat::Utf8ToAnsi("Петрова")},
              {"003", "75.25", plat::Utf8ToAnsi("Сидоров")},
              {"004", "1000.00", plat::Utf8ToAnsi("Ёлкина")}});
    CTblWnd& w = MakeWindow(false);
    w.m_pViewHandler.reset();
    const char* headings[] = {"Код", "Сумма", "Наименование"};
    const int widths[] = {44, 100, 150};
    for (std::size_t i = 0; i < w.m_columns.size(); ++i) {
      w.m_columns[i].m_heading = plat::Utf8ToAnsi(headings[i]);
      w.m_columns[i].m_width = static_cast<std::int16_t>(widths[i]);
    }
    w.m_fontText = "-13;0;0;0;400;0;0;0;204;0;0;0;0;Arial";
    return w;
  }
  CColumn& AddColumn(const char* name, char type, int length, int decimals,
                     const char* post = "", const char* set = "") {
    CTblWnd& w = *window_;
    CColumn c;
    c.Fill(&w, name, name, type, length, decimals, "", set, "", "", post, -1);
    c.m_editable = true;
    c.m_width = 10;
    c.m_ordinal = static_cast<std::uint8_t>(w.m_columns.size());
    w.m_columns.push_back(std::move(c));
    return w.m_columns.back();
  }
  CountingView& Behaviour() { return *static_cast<CountingView*>(window_->View()); }
  // Gives w a frame of the headless host, as showing it would.
  void GiveFrame(CWndBase& w) {
    frame_ = std::make_unique<CFrame>(&w);
    w.m_pFrame = frame_.get();
    w.m_frame = host_->CreateFrame(*frame_, w.m_number, w.m_kind, {0, 0, 400, 300}, {});
    frame_->m_handle = w.m_frame;
  }
  // An action as a key gives it: through the post step, delivered.
  void Act(CWndBase& w, int action) {
    w.DoAction(action);
    host_->DeliverPosted();
  }

  // The CODE of every row, in row order (via the base).
  Strings RowCodes() {
    std::vector<std::string> out;
    CDbTable& t = *window_->m_pTable;
    for (const CRowEntry& r : window_->m_rows) {
      t.GoTo(r.m_recNo);
      out.emplace_back(plat::TrimRight(t.GetFieldString(0)));
    }
    return out;
  }
  double Total() {
    CValue v;
    window_->GetColumnTotal(v, 1, false);
    return v.GetNumber();
  }
  // Appends a record through a second opening of the base, as another
  // station would.
  void AppendElsewhere(const std::string& code, const std::string& amount) {
    CDbTable other;
    ASSERT_NE(other.Open(Path("T"), "T2", true, false, 1), 0);
    ASSERT_TRUE(other.Append(false, false, nullptr, nullptr));
    other.SetFieldText(0, code);
    other.SetFieldText(1, amount);
    ASSERT_TRUE(other.Commit(true));
    other.Close();
    window_->m_pTable->Select();
  }

  plat::ScopedHeadlessFrameHost host_;
  plat::HeadlessGridView view_;
  CSystemApp app_;
  std::unique_ptr<CFrame> frame_;
  std::unique_ptr<CTblWnd> window_;
};

}  // namespace wndtest
