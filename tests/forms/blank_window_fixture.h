#pragma once
// A form window over a stand-in linked window: the window it prints records
// what the form asks of it and holds an end flag and a count of saved
// levels; and forms built row by row for the print order.
#include <string>
#include <utility>
#include <vector>

#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "forms/BlankViewPort.h"
#include "forms/BlankWnd.h"
#include "platform/HeadlessPrinter.h"
#include "tests/forms/blank_fixture.h"

namespace blanktest {

class LinkedStandIn : public CWndBase {
 public:
  LinkedStandIn() : CWndBase(25, 0) {
    m_open = true;
    m_endOfRows = false;
  }
  ~LinkedStandIn() override { m_open = false; }
  bool Build(bool full) override {
    calls.push_back(full ? "build full" : "build step");
    return !m_endOfRows;
  }
  int SaveLevel(int n) override {
    calls.push_back("save " + std::to_string(n));
    if (n > levels) levels = n;
    return n;
  }
  void RestoreLevel(int n) override { calls.push_back("restore " + std::to_string(n)); }
  void ClearLevels() override {
    calls.push_back("clear");
    levels = 0;
  }
  int GetLevelCount() override { return levels; }
  int SetCurrentRow(int row) override {
    calls.push_back("row " + std::to_string(row));
    const int previous = m_curRow;
    m_curRow = row;
    return previous;
  }
  std::vector<std::string> calls;
  int levels = 1;
};

class RecordingViewPort : public IBlankViewPort {
 public:
  void UpdateCurrentCell(int row, int cell) override {
    calls.push_back("cell " + std::to_string(row) + " " + std::to_string(cell));
  }
  void Repaint() override { calls.push_back("repaint"); }
  void InitialUpdate() override { calls.push_back("initial"); }
  void UpdateScrollSizes() override { calls.push_back("sizes"); }
  std::vector<std::string> calls;
};

// One row of a form for the print order: its only cell's text ("" for a
// row with only its row end), function, repeat, print-on and condition.
struct RowSpec {
  RowSpec(std::string t, char f = kRowPlain, int r = 0, int on = 0, std::string c = "", int h = 500)
      : text(std::move(t)), function(f), repeat(r), printOn(on), condition(std::move(c)), height(h) {}
  std::string text;
  char function;
  int repeat;
  int printOn;
  std::string condition;
  int height;
};

inline void GiveSpecRows(CBlankWnd& wnd, const std::vector<RowSpec>& specs) {
  wnd.m_rows.clear();
  for (const RowSpec& s : specs) {
    CBlankRow& row = wnd.m_rows.emplace_back();
    row.m_pOwner = &wnd;
    row.m_cells.clear();
    if (!s.text.empty()) {
      CBlankCell& c = row.m_cells.emplace_back();
      c.m_pOwner = &wnd;
      c.m_text = s.text;
    }
    row.EnsureRowEnd();
    row.m_function = s.function;
    row.m_repeat = static_cast<std::int16_t>(s.repeat);
    row.m_printOn = static_cast<std::uint8_t>(s.printOn);
    row.m_condition = s.condition;
    row.m_height = static_cast<std::int16_t>(s.height);
  }
  wnd.m_curRow = 0;
  wnd.m_curCol = 0;
  wnd.m_modified = false;
}

// The rows a page gives: "allow a new sheet" on the first call only; the
// calls stop at -1 or the end flag.
struct PageRun {
  std::vector<int> rows;
  bool end = false;
};
inline PageRun RunPage(CBlankWnd& wnd, bool lastSheetTest = false, int calls = 20) {
  PageRun run;
  for (int i = 0; i < calls; ++i) {
    bool end = false;
    const int row = wnd.NextPrintRow(lastSheetTest, &end, i == 0, nullptr, nullptr, nullptr);
    run.rows.push_back(row);
    run.end = end;
    if (row < 0 || end) break;
  }
  return run;
}

// A variable of the evaluator, declared when it is not yet.
inline CSymbol& Declare(const std::string& name) {
  CSymbol* symbol = g_pEvaluator->FindSymbol(name);
  if (!symbol) symbol = g_pEvaluator->AddSymbol(name);
  symbol->kind = SYM_VARIABLE;
  return *symbol;
}

class BlankWindowTest : public BlankTest {
 protected:
  void SetUp() override {
    BlankTest::SetUp();
    wnd.m_pLinked = &linked;
    wnd.m_currentPage = 1;
    SetSysVarLogical(SysVar::StopBlock, false);
    SetSysVarLogical(SysVar::Min_Page, false);
    SetSysVarLogical(SysVar::IsLast, false);
    SetSysVarLogical(SysVar::Repit, false);
    SetSysVarLogical(SysVar::Save_Vars, false);
  }
  plat::ScopedHeadlessPrinter printer;
  LinkedStandIn linked;
  CBlankWnd wnd{18};
};

}  // namespace blanktest
