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
// - A print document draws on its own surface at the printer's resolution,
//   page after page (the surface's NewPage); nothing reaches the printer
//   before End, and Abort drops what was drawn.
// - QueueNames lists the system's queues; SelectQueue changes the printer
//   only to a listed one.
#include <memory>
#include <string>
#include <vector>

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

// One document being printed.
class IPrintDocument {
 public:
  virtual ~IPrintDocument() = default;
  virtual ISurface& Surface() = 0;
  // Hands the document to the printer; false when it could not be output.
  virtual bool End() = 0;
  // Drops the document; nothing is printed.
  virtual void Abort() = 0;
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

  // Starts a document named title with the orientation and paper in force;
  // nullptr when the printer refuses it or the user cancelled (a printer
  // that writes a file asks for the file here).
  virtual std::unique_ptr<IPrintDocument> StartDocument(const std::string& title) = 0;

  // The queues of the system, by name.
  virtual std::vector<std::string> QueueNames() const = 0;
  // True when name is listed and the printer now prints there; false, with
  // nothing changed, otherwise.
  virtual bool SelectQueue(const std::string& name) = 0;
  // The system's print setup: the choice of the printer and its
  // properties, no page range and no copies. True on OK, the choice in
  // force; false on cancel, nothing changed.
  virtual bool SetupDialog() = 0;
};

// The installed printer; the headless one until SetPrinter is called.
IPrinter& Printer();
// Installs printer (not owned); nullptr goes back to the headless default.
// Returns what was installed before (nullptr for the default).
IPrinter* SetPrinter(IPrinter* printer);

}  // namespace plat
