// A form of 100 rows of 10 cells (1,100 records in base 16, each text cell
// with a memo of 20 characters) in the shared form bases: its load, its save
// after the last row moved to the top (every key renumbered, the mark and
// the sweep included), its copy under a new code; and the conversion of a
// 1,000 x 1,000 24-bit picture into its image.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BlankBenchData.h"
#include "core/Evaluator.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "forms/BlankHandlers.h"
#include "forms/BlankWnd.h"
#include "forms/DibImage.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"

namespace {

// The fixture creates the form bases in a temporary folder reached as drive B, saves one form
// there and writes a bitmap beside them. Loading finds that form by its header record, saving
// writes the in-memory form back, and copying works from the stored one by code. All benchmarks
// share this state: rows moved by the save benchmark stay moved. The picture benchmark uses only
// the bitmap.
constexpr int kRows = 100;
constexpr int kCells = 10;

struct Fixture {
  std::filesystem::path dir;
  CEvaluator ev;
  plat::ScopedHeadlessUi ui;
  CBlankWnd form;
  std::string picture;

  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("form_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    plat::SetDriveRoot('B', dir.string());
    blankbench::MakeFormBases();

    CDbTable& heads = *GetTable(15);
    // The head record must exist and be current before LoadBlank, which is given only the window.
    // The form's m_headerRecord later leads back to it.
    heads.Append(false, true, nullptr, nullptr);
    BlankHeads()->LoadBlank(form);
    form.m_rows.assign(kRows, CBlankRow());
    for (CBlankRow& row : form.m_rows) {
      row.m_pOwner = &form;
      row.m_cells.clear();
      for (int c = 0; c < kCells; ++c) {
        CBlankCell& cell = row.m_cells.emplace_back();
        cell.m_pOwner = &form;
        cell.m_text = "Text of twenty chars";
      }
      // The row end is the eleventh cell, so 100 rows make 1,100 records.
      row.EnsureRowEnd();
    }
    BlankHeads()->SaveBlank(form);
    picture = WritePicture();
  }
  ~Fixture() { std::filesystem::remove_all(dir); }

  std::string WritePicture() const {
    constexpr int kSide = 1000;
    // Bitmap rows are padded to a multiple of 4 bytes. Here (24000 + 31) / 32 is 750, times 4 is
    // 3000, so no padding is added and the file has 3,000,054 bytes.
    const std::size_t row = (24 * kSide + 31) / 32 * 4;
    std::string file(54 + row * kSide, '\0');
    // Writes the low n bytes of v, lowest first, as the format requires. Header fields not written
    // stay zero from the string's initial fill.
    const auto put = [&file](std::size_t at, std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) file[at + std::size_t(i)] = char(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, std::uint32_t(file.size()), 4);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, kSide, 4);
    put(22, kSide, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (std::size_t i = 54; i < file.size(); ++i) file[i] = char(i * 7);
    const std::string path = (dir / "PIC.BMP").string();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // drive B name is returned.
    std::ofstream(path, std::ios::binary) << file;
    return "B:\\PIC.BMP";
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_LoadBlank(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    CBlankWnd w;
    // LoadBlank reads the current head, so the position is set again on each pass.
    GetTable(15)->GoTo(f.form.m_headerRecord);
    BlankHeads()->LoadBlank(w);
    benchmark::DoNotOptimize(w.m_rows.size());
  }
}
BENCHMARK(BM_LoadBlank)->Unit(benchmark::kMillisecond);

void BM_SaveAfterLastRowMovedToTop(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    // Moving the last row to the front shifts the other 99 down by one, so no row keeps its place.
    // The rows are changed directly, hence the modified mark set by hand.
    std::rotate(f.form.m_rows.begin(), f.form.m_rows.end() - 1, f.form.m_rows.end());
    f.form.m_modified = true;
    if (!BlankHeads()->SaveBlank(f.form)) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_SaveAfterLastRowMovedToTop)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CopyBlank(benchmark::State& state) {
  // Called for its effect: the bases and the source form must exist before the copy.
  F();
  int n = 0;
  for (auto _ : state) {
    char code[16];
    // Each pass needs a code of its own: C00001, C00002 and so on. The remainder keeps the number
    // to five digits.
    std::snprintf(code, sizeof code, "C%05d", ++n % 100000);
    if (!BlankItems()->CopyBlank("000001", code)) state.SkipWithError("the copy failed");
  }
}
BENCHMARK(BM_CopyBlank)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PictureToImage(benchmark::State& state) {
  CDib dib;
  // Loaded once outside the loop, so only the conversion is timed.
  if (!dib.Load(F().picture)) state.SkipWithError("the picture did not load");
  for (auto _ : state) {
    const plat::Image image = DibToImage(dib);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(BM_PictureToImage)->Unit(benchmark::kMillisecond);

}  // namespace
