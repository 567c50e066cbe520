// Cutting a long text into pieces that each fit the cell being evaluated,
// measured on the printer: the lines of a piece are as many as the cell's
// height holds, each as long as its width allows, wrapped after a blank,
// comma, tab or carriage return where one is near.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Units.h"
#include "forms/BlankWnd.h"
#include "platform/Printer.h"

namespace {

// Border bits of a cell.
constexpr int kBorderTop = 8;
constexpr int kBorderLeft = 4;
constexpr int kBorderBottom = 1;
constexpr int kBorderRight = 2;
constexpr int kLineThick = 2;
constexpr int kLineDouble = 3;

// A failed measurement counts as width 0, so such text takes no room.
int Extent(plat::IFontMetrics& metrics, const plat::LogFont& font, std::string_view text) {
  int w = 0, h = 0;
  return metrics.TextExtent(font, text, w, h) ? w : 0;
}

// The width of text with every tab advancing to the next multiple of tabWidth.
int TabbedExtent(plat::IFontMetrics& metrics, const plat::LogFont& font, std::string_view text,
                 int tabWidth) {
  int x = 0;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = text.find('\t', from);
    x += Extent(metrics, font, text.substr(from, tab == std::string_view::npos ? tab : tab - from));
    if (tab == std::string_view::npos) return x;
    // A tab moves on even from an exact stop: with tabWidth 40, x = 50 goes to 80 and x = 80 to
    // 120.
    if (tabWidth > 0) x = (x / tabWidth + 1) * tabWidth;
    from = tab + 1;
  }
}

// The pieces are views into text, which must outlive them. A text ending in a line break gives an
// empty last line; a lone carriage return or line feed stays inside its line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find("\r\n", from);
    if (at == std::string_view::npos) {
      lines.push_back(text.substr(from));
      return lines;
    }
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
}

}  // namespace

bool IsWrapChar(char c) { return c == '\t' || c == '\r' || c == ' ' || c == ','; }

// Estimates the count from the single widths, then shrinks or grows it by measuring whole
// prefixes. The result can be 0 when even the first character is too wide, so a caller that loops
// must force progress.
int FitTextChars(plat::IFontMetrics& metrics, const plat::LogFont& font, std::string_view text,
                 int width, const int (&widths)[256], int tabWidth) {
  const int length = static_cast<int>(text.size());
  int sum = 0;
  int n = 0;
  for (; n < length; ++n) {
    // Without the unsigned cast, characters above 127 could give a negative index into widths.
    const unsigned char c = static_cast<unsigned char>(text[static_cast<std::size_t>(n)]);
    if (c == '\t' && tabWidth > 0) sum = (sum / tabWidth + 1) * tabWidth;
    else sum += widths[c];
    if (sum > width) break;
  }
  // The sum of single widths is corrected by the measure of the whole prefix.
  const auto fits = [&](int k) {
    return TabbedExtent(metrics, font, text.substr(0, static_cast<std::size_t>(k)), tabWidth);
  };
  while (n > 0 && fits(n) > width) --n;
  if (n < length && fits(n) < width)
    while (n < length && fits(n + 1) <= width) ++n;
  return n;
}

// Leaves result an array in every case, empty when no cell or row is being evaluated, there is no
// printer or surface, or the text is empty.
void CBlankWnd::SplitTextToCells(std::string_view text, CValue& result) {
  result.Clear();
  result.MakeArray(0);
  plat::IPrinter& printer = plat::Printer();
  if (!m_pEvalCell || !m_pEvalRow || !printer.HasPrinter() || text.empty()) return;
  std::unique_ptr<plat::ISurface> own;
  plat::ISurface* dc = m_pPrintDC;
  if (!dc) {
    // own keeps the measuring surface alive until the end of the method; a surface from m_pPrintDC
    // is only borrowed.
    own = printer.MeasuringSurface();
    dc = own.get();
  }
  if (!dc) return;
  const CBlankCell& cell = *m_pEvalCell;

  // Hundredths of a millimetre to device units: a width of 5080 at 600 dpi gives 1200.
  int w = MulDiv(cell.m_width, dc->DpiX(), 2540);
  int h = m_linkedFont && dc->IsPrinting() && m_linkedRowHeight > 0
              ? m_linkedRowHeight
              : m_pEvalRow->GetHeightDP(*dc);
  // One screen pixel in printer units: 600 dpi against a 96 dpi screen gives 6.
  const int p = MulDiv(dc->DpiY(), 1, FormScreenDpiY());
  const int borders = cell.m_borders;
  const auto has = [borders](int bit) { return (borders & bit) != 0; };
  if (cell.m_lineType == kLineThick && borders != 0) {
    w -= p + (has(kBorderRight) ? p : 0);
    h -= p + (has(kBorderBottom) ? p : 0);
  } else if (cell.m_lineType == kLineDouble) {
    // Each double border present takes two screen pixels: with p = 6, left and right together take
    // 24 from the width.
    w -= 2 * p * ((has(kBorderLeft) ? 1 : 0) + (has(kBorderRight) ? 1 : 0));
    h -= 2 * p * ((has(kBorderTop) ? 1 : 0) + (has(kBorderBottom) ? 1 : 0));
  }
  // Taken whatever the borders are: with p = 6, 30 from the width and 18 from the height.
  w -= p + 2 * p + 2 * p;
  h -= p + p + p;
  // A box the borders leave empty still takes one character a line.
  w = std::max(w, 1);
  h = std::max(h, 1);

  const plat::LogFont& font = m_linkedFont ? m_font : cell.m_font;
  plat::IFontMetrics& metrics = dc->Metrics();
  int widths[256] = {};
  int fontHeight = 0;
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    int cw = 0, ch_h = 0;
    if (metrics.TextExtent(font, std::string_view(&ch, 1), cw, ch_h)) {
      widths[c] = cw;
      fontHeight = std::max(fontHeight, ch_h);
    }
  }
  const int tabWidth = widths[static_cast<unsigned char>('\t')];
  // A height of 240 with a font height of 100 gives 2 lines a piece; a row lower than the font
  // still gets 1.
  const int linesPerPiece = std::max(1, fontHeight > 0 ? h / fontHeight : 1);

  const std::vector<std::string_view> lines = Lines(text);
  const bool several = lines.size() > 1;
  std::string piece;
  int counted = 0;
  // Called once after each finished line, empty ones included; the line that fills the piece
  // stores it and starts the next.
  const auto countLine = [&] {
    if (++counted < linesPerPiece) return;
    result.ArrayAdd(CValue(piece));
    piece.clear();
    counted = 0;
  };
  for (std::string_view rest : lines) {
    if (rest.empty()) {
      if (several) piece += "\r\n";
      countLine();
      continue;
    }
    while (!rest.empty()) {
      int n = FitTextChars(metrics, font, rest, w, widths, tabWidth);
      if (n < static_cast<int>(rest.size())) {
        // Goes back to the last wrap character that fits, which stays at the end of its line: if 7
        // characters of "unit price" fit, n becomes 5 and "price" is left. With no wrap character
        // the word is cut at n.
        for (int i = n - 1; i >= 0; --i)
          if (IsWrapChar(rest[static_cast<std::size_t>(i)])) {
            n = i + 1;
            break;
          }
      }
      // With n at 0 nothing would be removed from rest and the loop would not end.
      n = std::max(n, 1);
      piece += rest.substr(0, static_cast<std::size_t>(n));
      rest.remove_prefix(static_cast<std::size_t>(n));
      // Only the end of a source line gets its break back, not a wrapped one. This must precede
      // countLine, which may store and clear the piece.
      if (rest.empty() && several) piece += "\r\n";
      countLine();
    }
  }
  // The last piece may hold fewer lines than the others.
  if (!piece.empty()) result.ArrayAdd(CValue(piece));
}
