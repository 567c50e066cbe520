// Choosing an account on behalf of a window: the chart's window within a
// group or from the top, the plan's window in the account's section, and
// the quantity of an object that keeps quantities.
#include <gtest/gtest.h>

#include <optional>

#include "plan_fixture.h"
#include "platform/HeadlessFrameHost.h"
#include "recording_window.h"
#include "wnd/TblWnd.h"

using namespace accttest;

namespace {

constexpr int kInputWindow = 19;
const std::string kBlanks12(12, ' ');

class ChooseTest : public PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    ASSERT_TRUE(app_->LoadWindowsRegister());
    ui_->ClearRecords();
  }

  // Each quantity question (the input window) records its heading and is
  // answered by the next scripted text, or cancelled by nullopt.
  void AnswerQuantities(std::vector<std::optional<std::string>> answers) {
    for (const auto& answer : answers) {
      host_->modalSteps.push_back([this, answer] {
        auto* input = dynamic_cast<CTblWnd*>(app_->GetWindow(kInputWindow));
        ASSERT_NE(input, nullptr);
        ASSERT_GE(input->m_columns.size(), 2u);
        questions_.push_back(plat::AnsiToUtf8(input->m_columns[1].m_heading));
        if (!answer) {
          input->Close();
          return;
        }
        input->m_editing = true;
        ASSERT_TRUE(input->SetColumnText(1, *answer, false, true));
        input->EndEdit();
      });
    }
  }

  plat::ScopedHeadlessFrameHost host_;
  std::vector<std::string> questions_;
};

struct Opened {
  int window;
  std::string start;
  bool autoChoice;
  bool operator==(const Opened&) const = default;
  friend void PrintTo(const Opened& o, std::ostream* out) {
    *out << o.window << " at '" << o.start << "'" << (o.autoChoice ? " auto" : "");
  }
};

std::vector<Opened> OpeningsOf(const CRecordingWindow& w) {
  std::vector<Opened> out;
  for (const auto& o : w.openings) out.push_back({o.window, o.start, o.autoChoice});
  return out;
}

struct ChooseCase {
  const char* text;
  int window;  // 0: no window
  bool analytic;
  std::vector<std::string> choices;                   // answers of the choice windows, "" Esc
  std::vector<std::optional<std::string>> quantities;  // answers of the quantity questions
  std::vector<Opened> opened;
  int questions;  // quantity questions asked
  bool result;
  const char* key;
  const char* section;
  const char* code;
  double quantity;
  bool keepsQuantity;
};

TEST_F(ChooseTest, AnAccountIsSettledOrChosenInTheChartAndThePlan) {
  const std::string sub = "0001" + kBlanks12, goods = "0003" + kBlanks12;
  const ChooseCase cases[] = {
      // A group in a journal: chosen within it, then its counterparty.
      {"60", 30, true, {"60.1", "00010001"}, {}, {{25, "60", false}, {26, sub, false}}, 0, true,
       "60.1 ", "0001", "00010001", 0, false},
      // Goods keep quantities: asked in the journal...
      {"41.1", 30, true, {"00030001"}, {"12"}, {{26, goods, false}}, 1, true, "41.1 ", "0003",
       "00030001", 12, true},
      // ...never in the fixed-asset movements...
      {"41.1", 78, true, {"00030001"}, {}, {{26, goods, false}}, 0, true, "41.1 ", "0003",
       "00030001", 0, true},
      // ...and a cancelled question leaves no quantity.
      {"41.1", 30, true, {"00030001"}, {std::nullopt}, {{26, goods, false}}, 1, true, "41.1 ",
       "0003", "00030001", 0, true},
      // A sub-account missing from the chart falls back to its account.
      {"41.9", 30, true, {"41.2", "00030002"}, {"3"}, {{25, "41", false}, {26, goods, false}}, 1,
       true, "41.2 ", "0003", "00030002", 3, true},
      // An account missing from the chart is chosen from the top.
      {"95", 30, true, {"51"}, {}, {{25, "**", false}}, 0, true, "51   ", "", "", 0, false},
      {"95", 0, true, {}, {}, {}, 0, false, "95   ", "", "", 0, false},
      {"99", 0, true, {}, {}, {}, 0, true, "99   ", "", "", 0, false},
      // A window that does not choose within groups takes the group.
      {"60", 2, false, {}, {}, {}, 0, true, "60   ", "0001", "", 0, false},
      {"60", 30, true, {""}, {}, {{25, "60", false}}, 0, false, "60   ", "", "", 0, false},
      {"60.1", 30, false, {}, {}, {}, 0, true, "60.1 ", "0001", "", 0, false},
      // A chosen key the chart does not hold goes round as a typed one.
      {"95", 30, true, {"33.3", "51"}, {}, {{25, "**", false}, {25, "**", false}}, 0, true,
       "51   ", "", "", 0, false},
  };
  for (const ChooseCase& c : cases) {
    const std::string where = std::string(c.text) + " in " + std::to_string(c.window);
    SCOPED_TRACE(where);
    ui_->ClearRecords();
    questions_.clear();
    host_->modalSteps.clear();
    CRecordingWindow window(c.window);
    for (const std::string& answer : c.choices) window.answers.push_back(answer);
    AnswerQuantities(c.quantities);
    CAccountCode code(c.text);
    EXPECT_EQ(code.Choose(c.window ? &window : nullptr, c.analytic), c.result);
    EXPECT_EQ(OpeningsOf(window), c.opened);
    EXPECT_EQ(questions_.size(), static_cast<std::size_t>(c.questions));
    EXPECT_EQ(code.m_key, c.key);
    EXPECT_EQ(code.m_section, c.section);
    EXPECT_EQ(code.m_code, c.code);
    EXPECT_EQ(code.m_quantity, c.quantity);
    EXPECT_EQ(code.m_keepsQuantity, c.keepsQuantity);
    EXPECT_TRUE(ui_->messages.empty());
    EXPECT_EQ(Chart().GetOrder(), 1);
  }
}

TEST_F(ChooseTest, TheQuantityQuestionNamesTheObject) {
  CRecordingWindow window(30);
  window.answers = {"00030001"};
  AnswerQuantities({"12"});
  CAccountCode code("41.1");
  ASSERT_TRUE(code.Choose(&window, true));
  EXPECT_EQ(questions_, (std::vector<std::string>{"Введите Количество для Чайник электрический"}));
  EXPECT_EQ(code.m_name, "Товары на складах"_w);
  CAccountCode group("60");
  CRecordingWindow other(2);
  ASSERT_TRUE(group.Choose(&other, false));
  EXPECT_TRUE(group.m_group);
  EXPECT_EQ(group.m_name, "Расчеты с поставщиками и подрядчиками"_w);
}

TEST_F(ChooseTest, AMissingSectionIsToldOnceAndTheAccountIsSettledWithoutAnObject) {
  ASSERT_TRUE(OnNode("0001"));
  ASSERT_TRUE(Plan().Delete());
  CRecordingWindow window(30);
  CAccountCode code("60.1");
  EXPECT_TRUE(code.Choose(&window, true));
  EXPECT_TRUE(code.m_sectionNotFound);
  EXPECT_EQ(code.m_code, "");
  EXPECT_TRUE(window.openings.empty());
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Не найден раздел в Плане Аналитических Счетов для Счета 60.1"}));
  // Without a window nothing is shown.
  ui_->ClearRecords();
  CAccountCode quiet("60.1");
  EXPECT_TRUE(quiet.Choose(nullptr, true));
  EXPECT_TRUE(quiet.m_sectionNotFound);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(ChooseTest, AnOfferedObjectOfTheSectionIsKept) {
  // Without a window a section that is a group stands as the code; an
  // object given in the section field is taken when it is a leaf.
  CAccountCode code("60.1");
  code.m_section = "00010004";
  ASSERT_TRUE(code.Choose(nullptr, true));
  EXPECT_EQ(code.m_section, "00010004");
  EXPECT_EQ(code.m_code, "00010004" + std::string(8, ' '));
  CAccountCode other("60.1");
  other.m_section = "00020001";  // of another section: replaced
  ASSERT_TRUE(other.Choose(nullptr, true));
  EXPECT_EQ(other.m_section, "0001");
  EXPECT_EQ(other.m_code, "0001" + kBlanks12);
}

TEST_F(ChooseTest, BasesThatCannotBeOpenedChooseNothing) {
  bases_.reset();
  std::filesystem::rename(temp_.path() / "tesk" / "WORK" / "COUNTS.DBF",
                          temp_.path() / "tesk" / "WORK" / "COUNTS.OLD");
  CRecordingWindow window(30);
  CAccountCode code("60");
  EXPECT_FALSE(code.Choose(&window, true));
  EXPECT_TRUE(window.openings.empty());
}

}  // namespace

namespace {

// The row of a window whose column 0 (its key) begins with key, or -1.
int RowOf(CTblWnd& w, const std::string& key) {
  for (int row = 0; row < w.GetRowCount(); ++row) {
    w.SetCurrentRow(row);
    CValue v;
    w.GetColumnValue(v, 0);
    if (plat::TrimRight(v.Deref().PlainText()) == key) return row;
  }
  return -1;
}

TEST_F(ChooseTest, TheChartAndThePlanWindowsChooseTheAccountAndItsObject) {
  auto* chart = dynamic_cast<CTblWnd*>(app_->GetWindow(25));
  auto* plan = dynamic_cast<CTblWnd*>(app_->GetWindow(26));
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(plan, nullptr);
  std::vector<std::string> chartRows, planNames;
  host_->modalSteps.push_back([&] {
    ASSERT_TRUE(chart->m_open);
    for (int row = 0; row < chart->GetRowCount(); ++row) {
      chart->SetCurrentRow(row);
      CValue v;
      chart->GetColumnValue(v, 0);
      chartRows.push_back(std::string(plat::TrimRight(v.Deref().PlainText())));
    }
    chart->SetCurrentRow(RowOf(*chart, "60.1"));
    host_->PostCommand(chart->m_frame, chart->KeyToCommand(plat::kVkReturn, true, false));
  });
  host_->modalSteps.push_back([&] {
    ASSERT_TRUE(plan->m_open);
    const int row = RowOf(*plan, "00010004");
    ASSERT_GE(row, 0);
    plan->SetCurrentRow(row);
    host_->PostCommand(plan->m_frame, plan->KeyToCommand(plat::kVkReturn, true, false));
  });
  CTblWnd journal(30, 2);
  CAccountCode code("60");
  ASSERT_TRUE(code.Choose(&journal, true));
  // Window 25 opened on the sub-accounts of 60 alone.
  EXPECT_EQ(chartRows, (std::vector<std::string>{"60.1", "60.2"}));
  EXPECT_EQ(code.m_key, "60.1 ");
  EXPECT_EQ(code.m_code, "00010004");
  EXPECT_FALSE(chart->m_open);
  EXPECT_FALSE(plan->m_open);
  EXPECT_TRUE(ui_->messages.empty());
}

}  // namespace
