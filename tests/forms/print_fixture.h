#pragma once
// Printing a form: a form window linked to a table window over a base of
// numbered records written by the test, its view on a widget that records
// what it posts, the headless printer and UI, and the stand-ins of the
// report-table built-ins: REC_STEP() reads the number of the record the
// linked window's walk stands on and steps the walk; REC_SKIP() does the
// same and sets SkipStr on even numbers.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/SysVars.h"
#include "core/Units.h"
#include "forms/BlankView.h"
#include "forms/BlankWnd.h"
#include "forms/PrintInfo.h"
#include "forms/PrintJob.h"
#include "platform/HeadlessPrinter.h"
#include "platform/RecordingSurface.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "tests/forms/blank_null_widget.h"
#include "tests/wnd/tblwnd_fixture.h"

namespace printtest {

inline CTblWnd*& Linked() {
  static CTblWnd* w = nullptr;
  return w;
}

inline int CurrentNumber() {
  CTblWnd* w = Linked();
  if (!w || w->m_endOfRows || w->m_rows.empty()) return 0;
  w->m_pTable->GoTo(w->m_rows[static_cast<std::size_t>(w->m_curRow)].m_recNo);
  return std::atoi(w->m_pTable->GetFieldString(0).c_str());
}

inline int RecStep(CEvaluator&, CArgList&, CValue& result) {
  const int n = CurrentNumber();
  result = CValue(std::to_string(n));
  if (Linked()) Linked()->NextIterRow();
  return 0;
}

inline int RecSkip(CEvaluator& ev, CArgList& args, CValue& result) {
  const int n = CurrentNumber();
  RecStep(ev, args, result);
  if (n % 2 == 0) SetSysVarLogical(SysVar::SkipStr, true);
  return 0;
}

using RecordingWidget = blanktest::NullBlankWidget;

// A row of a printed form: its first cell (a text, or a formula when it
// has parentheses) is filled, so that the row's rectangle shows on the page.
struct PRow {
  std::string text;
  char function = kRowPlain;
  int height = 500;
  int printOn = 0;
  int repeat = 0;
  int cellWidth = 2540;
};

// What one page shows: each filled row as "y text" in drawing order.
using Page = std::vector<std::string>;

inline std::vector<Page> RowsOf(const plat::HeadlessPrinter::Document& doc) {
  std::vector<Page> pages;
  for (const auto& lines : doc.pages) {
    Page page;
    std::string top;
    bool filled = false;
    for (const std::string& line : lines) {
      if (line.rfind("fill ", 0) == 0) {
        int l = 0, t = 0;
        std::sscanf(line.c_str(), "fill %d %d", &l, &t);
        top = std::to_string(l) + "," + std::to_string(t);
        filled = true;
      } else if (line.rfind("text ", 0) == 0 && filled) {
        const std::size_t q = line.find('\'');
        page.push_back(top + " " + plat::AnsiToUtf8(line.substr(q + 1, line.size() - q - 2)));
        filled = false;
      }
    }
    pages.push_back(page);
  }
  return pages;
}

class PrintTest : public wndtest::TblWndTest {
 protected:
  void SetUp() override {
    TblWndTest::SetUp();
    SetScreenResolution(96, 96);
    g_pEvaluator->RegisterFunction("REC_STEP", &RecStep);
    g_pEvaluator->RegisterFunction("REC_SKIP", &RecSkip);
    SetSysVarLogical(SysVar::Min_Page, true);
    SetSysVarLogical(SysVar::KeepFoot, true);
    SetSysVarLogical(SysVar::To_File, false);
    SetSysVarLogical(SysVar::StopBlock, false);
    SetSysVarLogical(SysVar::IsLast, false);
    SetSysVarLogical(SysVar::Repit, false);
    SetSysVarLogical(SysVar::Save_Vars, false);
    SetSysVarText(SysVar::PRT_TITLE, "");
    SetSysVar(SysVar::Pg_Start, CValue(1));
    SetSysVar(SysVar::Pg_Finish, CValue(9999));
    SetSysVar(SysVar::Copy_Print, CValue(1));
    SetSysVar(SysVar::BSize, CValue(0));
  }
  void TearDown() override {
    Linked() = nullptr;
    view_.reset();
    if (window_) window_->m_open = false;
    TblWndTest::TearDown();
  }

  // The linked table window over records numbered 1 to n.
  CTblWnd& Records(int n) {
    wndtest::Rows rows;
    char code[16];
    for (int i = 1; i <= n; ++i) {
      std::snprintf(code, sizeof code, "%04d", i);
      rows.push_back({code, "0", code});  // the grid shows NAME, not the key
    }
    MakeBase(rows);
    CTblWnd& w = MakeWindow();
    EXPECT_TRUE(w.Reload(nullptr, false, false));
    w.m_open = true;
    Linked() = &w;
    return w;
  }

  // The form over the records, A4 portrait with margins of 10 mm.
  void Form(const std::vector<PRow>& rows) {
    form.m_linkedFont = false;
    form.m_fontScale = 96;
    form.m_pLinked = window_.get();
    form.m_rows.clear();
    for (const PRow& p : rows) {
      CBlankRow& row = form.m_rows.emplace_back();
      row.m_pOwner = &form;
      row.m_cells.clear();
      if (!p.text.empty()) {
        CBlankCell& c = row.m_cells.emplace_back();
        c.m_pOwner = &form;
        c.m_width = static_cast<std::int16_t>(p.cellWidth);
        c.m_bkColor = 0xEEEEEE;
        if (p.text.find('(') != std::string::npos) {
          c.m_kind = kCellResult;
          c.m_formula = p.text;
        } else {
          c.m_text = plat::Utf8ToAnsi(p.text);
        }
      }
      row.EnsureRowEnd();
      row.m_function = p.function;
      row.m_height = static_cast<std::int16_t>(p.height);
      row.m_printOn = static_cast<std::uint8_t>(p.printOn);
      row.m_repeat = static_cast<std::int16_t>(p.repeat);
    }
    form.m_curRow = 0;
    form.m_modified = false;
    view_ = std::make_unique<CBlankView>(&form, &widget);
    view_->OnCreate();
    view_->m_charWidth = 7;
    view_->m_charHeight = 16;
    form.BeginPrinting(true);
  }

  // The worked example: a header, a block of one data row, a foot and a
  // row of the last sheet.
  void WorkedExample(int records = 120) {
    Records(records);
    Form({{"Список"}, {"", kRowRepeatStart}, {"REC_STEP()"}, {"", kRowBlockEnd},
          {"Перенос", kRowPlain, 1000}, {"Итого", kRowPlain, 500, 2}});
    form.m_rows[0].m_height = 1000;
  }

  // The form ready to print once more from its first record.
  void Again() {
    form.GoFirstRow();
    form.BeginPrinting(true);
  }

  std::vector<Page> Print() {
    const std::size_t before = printer->documents.size();
    RunPrintJob(*view_);
    if (printer->documents.size() == before) return {};
    return RowsOf(printer->documents.back());
  }

  plat::ScopedHeadlessPrinter printer;
  RecordingWidget widget;
  CBlankWnd form{18};
  std::unique_ptr<CBlankView> view_;
};

// "y text" rows: a header at y, records from..to every step, then more.
inline Page Expect(std::initializer_list<std::string> head, int from, int to, int y0, int step,
                   std::initializer_list<std::string> tail) {
  Page page(head);
  for (int i = from, y = y0; i <= to; ++i, y += step)
    page.push_back("236," + std::to_string(y) + " " + std::to_string(i));
  page.insert(page.end(), tail);
  return page;
}

}  // namespace printtest
