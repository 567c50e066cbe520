#pragma once
// The virtual printer of tests and of runs without a display: A4, A5 and A3
// at 600 dpi with no unprintable border, portrait or landscape (landscape
// swaps the sides). A test may give it a geometry of its own, which then
// holds whatever the orientation and paper, and the character size of its
// measuring surface (a RecordingSurface).
#include <optional>

#include "platform/Printer.h"

namespace plat {

class HeadlessPrinter : public IPrinter {
 public:
  bool HasPrinter() const override { return present; }
  std::string Name() const override { return name; }
  int Orientation() const override { return orientation_; }
  void SetOrientation(int orientation) override { orientation_ = orientation; }
  int Paper() const override { return paper_; }
  void SetPaper(int paper) override { paper_ = paper; }
  PageGeometry Geometry() const override;
  std::unique_ptr<ISurface> MeasuringSurface() override;

  std::optional<PageGeometry> fixed;  // replaces the paper's own geometry
  std::string name = "PDF";
  int dpi = 600;
  int charWidth = 7;
  int charHeight = 16;
  bool present = true;

 private:
  int orientation_ = kPortrait;
  int paper_ = kPaperA4;
};

// Installs a fresh HeadlessPrinter for the life of the object (tests), then
// puts back what was installed before.
class ScopedHeadlessPrinter {
 public:
  ScopedHeadlessPrinter();
  ~ScopedHeadlessPrinter();
  ScopedHeadlessPrinter(const ScopedHeadlessPrinter&) = delete;
  ScopedHeadlessPrinter& operator=(const ScopedHeadlessPrinter&) = delete;
  HeadlessPrinter& operator*() { return printer_; }
  HeadlessPrinter* operator->() { return &printer_; }

 private:
  HeadlessPrinter printer_;
  IPrinter* previous_;
};

}  // namespace plat
