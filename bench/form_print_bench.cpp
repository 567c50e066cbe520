// Printing a form: the worked example's form (a header, a '*' block of one
// data row, a foot and a row of the last sheet) over 2,500 data rows, 50
// pages, paginated through the print job on the headless printer at 600
// dpi with the row formulas run; the same written as an RTF file; and a
// table window of 100,000 rows of 8 columns printed under the general form
// as RTF.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/BlankBenchData.h"
#include "bench/WndBenchData.h"
#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "forms/PrintJob.h"
#include "platform/HeadlessPrinter.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "platform/RecordingSurface.h"
#include "tests/forms/blank_null_widget.h"
#include "wnd/TblWnd.h"

namespace {

// Two forms go through RunPrintJob: a small one whose rows are produced by REC_STEP counting down
// in a DataWindow, and a general form over a real table window. The To_File system variable
// chooses between the headless printer and an RTF file, whose name comes from an answer queued
// beforehand. Printing uses up the data, so each pass must rewind it first. The page count or file
// size is checked after the loop, so an incomplete job is reported as an error.
constexpr int kDataRows = 2500;
constexpr int kTableRows = 100000;

// The window the form prints: its data end after kDataRows steps.
class DataWindow : public CWndBase {
 public:
  DataWindow() : CWndBase(25, 2) { m_open = true; }
  ~DataWindow() override { m_open = false; }
  // Remembers the highest level asked for, which GetLevelCount then reports. RestoreLevel does
  // nothing, so going back to a level does not give back rows already stepped over.
  int SaveLevel(int n) override {
    if (n > levels) levels = n;
    return n;
  }
  int GetLevelCount() override { return levels; }
  void RestoreLevel(int) override {}
  // True while rows remain; Step sets the flag that turns it false.
  bool Build(bool) override { return !m_endOfRows; }
  int levels = 1;
  int left = kDataRows;
};

// Step is registered as a plain function and receives no window, so it finds the data here. The
// fixture sets it before any form is printed.
DataWindow* g_data = nullptr;

// The row's number; steps the data.
int Step(CEvaluator&, CArgList&, CValue& result) {
  // The number is taken before the count drops: left 2500 gives "1", left 1 gives "2500". That
  // last call also sets the end flag, so the data end while the last row is being evaluated, not
  // one call later.
  result = CValue(std::to_string(kDataRows - g_data->left + 1));
  if (--g_data->left <= 0) g_data->m_endOfRows = true;
  return 0;
}

using NoWidget = blanktest::NullBlankWidget;

struct Fixture {
  std::filesystem::path dir;
  plat::ScopedHeadlessUi ui;
  plat::ScopedHeadlessPrinter printer;
  CEvaluator* ev = nullptr;
  DataWindow data;
  NoWidget widget;
  CBlankWnd form{18};
  CBlankView view{&form, &widget};

  Fixture() {
    InstallBuiltins();
    // Made in the constructor's body, and so held by pointer, because the builtins have to be
    // installed first.
    ev = new CEvaluator;
    ev->RegisterFunction("REC_STEP", &Step);
    g_data = &data;
    dir = std::filesystem::temp_directory_path() / ("form_print_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    form.m_linkedFont = false;
    form.m_fontScale = 96;
    form.m_pLinked = &data;
    // The repeat start and block end rows enclose the REC_STEP() row, which is therefore the one
    // repeated for the data. The final row, with printOn 2, is the one for the last sheet.
    const struct {
      const char* text;
      char function;
      int height;
      int printOn;
    } rows[] = {{"Список", kRowPlain, 1000, 0},   {"", kRowRepeatStart, 500, 0},
                {"REC_STEP()", kRowPlain, 500, 0}, {"", kRowBlockEnd, 500, 0},
                {"Перенос", kRowPlain, 1000, 0},  {"Итого", kRowPlain, 500, 2}};
    for (const auto& r : rows) {
      CBlankRow& row = form.m_rows.emplace_back();
      row.m_pOwner = &form;
      row.m_cells.clear();
      if (*r.text) {
        CBlankCell& c = row.m_cells.emplace_back();
        c.m_pOwner = &form;
        // Only REC_STEP() begins with a Latin R, so it alone becomes a formula cell; the other
        // texts are stored as they are.
        c.m_kind = r.text[0] == 'R' ? kCellResult : kCellText;
        (c.m_kind == kCellResult ? c.m_formula : c.m_text) = r.text;
      }
      // The cells a new row starts with were cleared above, so its closing cell has to be put back
      // after the text cell.
      row.EnsureRowEnd();
      row.m_function = r.function;
      row.m_height = static_cast<std::int16_t>(r.height);
      row.m_printOn = static_cast<std::uint8_t>(r.printOn);
    }
    view.OnCreate();
    SetSysVarLogical(SysVar::Min_Page, true);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }

  // A finished run leaves left at 0 and the end flag set; without this the next pass would find no
  // data. Clearing the documents keeps the page count to the current pass and stops old pages
  // piling up.
  void Reset() {
    data.left = kDataRows;
    data.m_endOfRows = false;
    data.levels = 1;
    form.GoFirstRow();
    printer->documents.clear();
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_PaginateFiftyPages(benchmark::State& state) {
  Fixture& f = F();
  SetSysVarLogical(SysVar::To_File, false);
  std::size_t pages = 0;
  for (auto _ : state) {
    f.Reset();
    RunPrintJob(f.view);
    // No document counts as 0 pages, which then fails the check for 50.
    pages = f.printer->documents.empty() ? 0 : f.printer->documents.back().pages.size();
  }
  if (pages != 50) state.SkipWithError("not 50 pages");
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_PaginateFiftyPages)->Unit(benchmark::kMillisecond);

void BM_WriteFiftyPagesAsRtf(benchmark::State& state) {
  Fixture& f = F();
  SetSysVarLogical(SysVar::To_File, true);
  const std::filesystem::path file = f.dir / "list.rtf";
  for (auto _ : state) {
    f.Reset();
    // Removing the old file means the size read at the end can only come from the last pass.
    std::filesystem::remove(file);
    // The print job takes its file name from this queue, so one answer is pushed for each job.
    f.ui->fileAnswers.push_back(plat::ProgramPath(file.string()));
    RunPrintJob(f.view);
  }
  // The variable is global and would otherwise still send later jobs to a file.
  SetSysVarLogical(SysVar::To_File, false);
  std::error_code ec;
  // With the error code a missing file is reported through ec instead of an exception.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) state.SkipWithError("no RTF file");
  state.counters["rtf_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteFiftyPagesAsRtf)->Unit(benchmark::kMillisecond);

// The general form over a table window of kTableRows records.
struct TableFixture {
  CTblWnd window{50, 2};
  NoWidget widget;
  CBlankWnd form{18};
  CBlankView view{&form, &widget};
  TableFixture() {
    Fixture& f = F();
    plat::SetDriveRoot('B', f.dir.string());
    CDbTable& t = wndbench::MakeWndBase(kTableRows);
    window.m_pTable = &t;
    window.m_rowsAreRecords = true;
    window.m_rowHeight = 16;
    blankbench::TableUnderGeneralForm(window, form, view, 3);
  }
  ~TableFixture() { window.m_open = false; }
};

void BM_TableUnderTheGeneralFormAsRtf(benchmark::State& state) {
  Fixture& f = F();
  // Built after F() has returned, so it is destroyed before the shared fixture whose folder and
  // evaluator it relies on.
  static TableFixture t;
  SetSysVarLogical(SysVar::To_File, true);
  const std::filesystem::path file = f.dir / "table.rtf";
  for (auto _ : state) {
    std::filesystem::remove(file);
    t.form.GoFirstRow();
    t.form.BeginPrinting(true);
    f.ui->fileAnswers.push_back(plat::ProgramPath(file.string()));
    RunPrintJob(t.view);
  }
  SetSysVarLogical(SysVar::To_File, false);
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // The floor is 50 bytes for each table row, 5,000,000 in all, so a file cut off early does not
  // pass as a result.
  if (ec || size < static_cast<std::uintmax_t>(kTableRows) * 50) state.SkipWithError("the RTF file is short");
  state.counters["rtf_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_TableUnderTheGeneralFormAsRtf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
