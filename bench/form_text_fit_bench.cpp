// Cutting a text of 10,000 characters into the pieces of a cell 80 mm wide,
// measured on the Qt printer's measuring surface (offscreen).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QApplication>

#include "core/Evaluator.h"
#include "forms/BlankWnd.h"
#include "gui/QtPrinter.h"
#include "platform/HeadlessUi.h"

namespace {

// The fixture starts an offscreen QApplication, installs a QtPrinter as the program's printer and
// builds a form with a single text cell. The benchmark makes that cell the current one and has the
// form split the long text, counting the pieces returned.
char g_arg0[] = "form_text_fit_bench";
// QApplication keeps references to these for its whole life, so they are globals.
int g_argc = 1;
char* g_argv[] = {g_arg0, nullptr};

struct Fixture {
  CEvaluator ev;
  plat::ScopedHeadlessUi ui;
  std::unique_ptr<QApplication> app;
  std::unique_ptr<gui::QtPrinter> printer;
  plat::IPrinter* previous = nullptr;
  CBlankWnd form{18};
  std::string text;
  Fixture() {
    // Qt reads the platform when the application is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(g_argc, g_argv);
    printer = std::make_unique<gui::QtPrinter>();
    previous = plat::SetPrinter(printer.get());
    CBlankRow& row = form.m_rows.emplace_back();
    row.m_pOwner = &form;
    row.m_height = 2000;
    row.m_cells.insert(row.m_cells.begin(), CBlankCell());
    CBlankCell& cell = row.m_cells.front();
    cell.m_pOwner = &form;
    cell.m_width = 8000;
    cell.m_font.height = 100;
    std::snprintf(cell.m_font.faceName, sizeof cell.m_font.faceName, "%s", "Arial");
    form.m_linkedFont = false;
    const std::string words = "amount, 1234.56 paid for the goods delivered ";
    while (text.size() < 10000) text += words;
    // The 45-character phrase is added 223 times, giving 10,035 characters, and the excess is cut.
    text.resize(10000);
  }
  // The previous printer is put back before the members, this printer among them, are destroyed.
  ~Fixture() { plat::SetPrinter(previous); }
};

void BM_SplitTextToCells(benchmark::State& state) {
  static Fixture f;
  // SplitTextToCells is given no cell; the form's current row and cell tell it which one to fit.
  f.form.m_pEvalRow = &f.form.m_rows[0];
  f.form.m_pEvalCell = &f.form.m_rows[0].m_cells[0];
  int pieces = 0;
  for (auto _ : state) {
    CValue result;
    f.form.SplitTextToCells(f.text, result);
    pieces = result.ArrayCount();
  }
  state.counters["pieces"] = pieces;
  if (pieces == 0) state.SkipWithError("no pieces");
}
BENCHMARK(BM_SplitTextToCells)->Unit(benchmark::kMillisecond);

}  // namespace
