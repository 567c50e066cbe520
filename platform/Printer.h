#pragma once
// plat::IPrinter: the application's printer. There is always one: the Qt
// implementation falls back on a PDF printer when the machine has no queue,
// and the headless one is a virtual printer for tests and runs without a
// display. Lengths of the page geometry are in the printer's device units.
//
// What it keeps true:
// - Orientation and paper are set and read back as the codes the forms
//   store: orientation 1 portrait, 2 landscape; paper 9 A4, 11 A5, 8 A3, any
//   other code kept as given.
// - The measuring surface is at the printer's resolution and reports
//   IsPrinting; it measures text, and its drawing goes nowhere.
#include <memory>
#include <string>

#include "platform/Surface.h"

namespace plat {

inline constexpr int kPortrait = 1;
inline constexpr int kLandscape = 2;
inline constexpr int kPaperA3 = 8;
inline constexpr int kPaperA4 = 9;
inline constexpr int kPaperA5 = 11;

// The page of a printer in device units: the resolution, the whole sheet,
// the offsets of its printable area and the printable size.
struct PageGeometry {
  int dpiX = 600;
  int dpiY = 600;
  int physicalWidth = 0;
  int physicalHeight = 0;
  int offsetX = 0;
  int offsetY = 0;
  int printableWidth = 0;
  int printableHeight = 0;
  bool operator==(const PageGeometry&) const = default;
};

class IPrinter {
 public:
  virtual ~IPrinter() = default;
  virtual bool HasPrinter() const = 0;
  virtual std::string Name() const = 0;
  virtual int Orientation() const = 0;
  virtual void SetOrientation(int orientation) = 0;
  virtual int Paper() const = 0;
  virtual void SetPaper(int paper) = 0;
  // For the orientation and paper in force.
  virtual PageGeometry Geometry() const = 0;
  virtual std::unique_ptr<ISurface> MeasuringSurface() = 0;
};

// The installed printer; the headless one until SetPrinter is called.
IPrinter& Printer();
// Installs printer (not owned); nullptr goes back to the headless default.
// Returns what was installed before (nullptr for the default).
IPrinter* SetPrinter(IPrinter* printer);

}  // namespace plat
