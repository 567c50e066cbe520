// Fitting a form's page to the printer: the printer's orientation and paper
// from the form, the paper size and the unprintable borders from the
// printer, and the margins kept clear of the borders.
#include <algorithm>

#include "core/Units.h"
#include "forms/BlankViewPort.h"
#include "forms/BlankWnd.h"
#include "platform/Printer.h"

namespace {

constexpr int kA5Sides = 14800 + 21000;
constexpr int kA3Sides = 29700 + 42000;

int Hundredths(int dots, int dpi) { return MulDiv(dots, 2540, dpi); }

// A margin below its border takes what it lacks from the opposite margin's
// excess over that border, then is raised to the border; in linked-font
// mode it is only raised.
void KeepClear(int& near, int nearBorder, int& far, int farBorder, bool onlyRaise) {
  if (far >= farBorder) return;
  if (!onlyRaise) {
    const int take = std::min(farBorder - far, std::max(0, near - nearBorder));
    near -= take;
    far += take;
  }
  far = std::max(far, farBorder);
}

}  // namespace

void CBlankWnd::SetupPrinter() {
  plat::IPrinter& printer = plat::Printer();
  if (!printer.HasPrinter()) return;
  printer.SetOrientation(m_paperHeight >= m_paperWidth ? plat::kPortrait : plat::kLandscape);
  const int sides = m_paperWidth + m_paperHeight;
  printer.SetPaper(sides == kA5Sides ? plat::kPaperA5 : sides == kA3Sides ? plat::kPaperA3 : plat::kPaperA4);
}

void CBlankWnd::FitToPrinter(const plat::PageGeometry& page) {
  if (page.dpiX <= 0 || page.dpiY <= 0) return;
  // The paper in whole millimetres; the borders as they come.
  m_paperWidth = MulDiv(Hundredths(page.physicalWidth, page.dpiX), 1, 10) * 10;
  m_paperHeight = MulDiv(Hundredths(page.physicalHeight, page.dpiY), 1, 10) * 10;
  CBlankMargins& b = m_printerBorders;
  b.left = std::max(0, Hundredths(page.offsetX, page.dpiX));
  b.top = std::max(0, Hundredths(page.offsetY, page.dpiY));
  b.right = std::max(0, m_paperWidth - Hundredths(page.printableWidth, page.dpiX) - b.left);
  b.bottom = std::max(0, m_paperHeight - Hundredths(page.printableHeight, page.dpiY) - b.top);

  CBlankMargins& m = m_margins;
  m.left = std::max(m.left, b.left);
  m.top = std::max(m.top, b.top);
  KeepClear(m.left, b.left, m.right, b.right, m_linkedFont);
  KeepClear(m.top, b.top, m.bottom, b.bottom, m_linkedFont);
}

void CBlankWnd::Recalc() {
  SetupPrinter();
  // The margins the caller set are the form's from now on.
  m_formMargins = m_margins;
  if (plat::Printer().HasPrinter()) FitToPrinter(plat::Printer().Geometry());
  m_modified = true;
  if (CWndBase* linked = LinkedWindow()) linked->RestoreLevel(1);
  if (m_pView) m_pView->InitialUpdate();
}
