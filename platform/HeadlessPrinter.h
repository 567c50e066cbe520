#pragma once
// The virtual printer of tests and of runs without a display: A4, A5 and A3
// at 600 dpi with no unprintable border, portrait or landscape (landscape
// swaps the sides). A test may give it a geometry of its own, which then
// holds whatever the orientation and paper, and the character size of its
// measuring surface (a RecordingSurface). It keeps every document printed
// on it, each page as the lines of a RecordingSurface at its resolution.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Printer.h"

namespace plat {

class HeadlessPrinter : public IPrinter {
 public:
  struct Document {
    std::string title;
    std::vector<std::vector<std::string>> pages;
    bool ended = false;
    bool aborted = false;
  };

  bool HasPrinter() const override { return present; }
  std::string Name() const override { return name; }
  int Orientation() const override { return orientation_; }
  void SetOrientation(int orientation) override { orientation_ = orientation; }
  int Paper() const override { return paper_; }
  void SetPaper(int paper) override { paper_ = paper; }
  PageGeometry Geometry() const override;
  std::unique_ptr<ISurface> MeasuringSurface() override;
  std::unique_ptr<IPrintDocument> StartDocument(const std::string& title) override;
  std::vector<std::string> QueueNames() const override { return queues; }
  bool SelectQueue(const std::string& queue) override;
  // Takes the next scripted answer: a name becomes the printer's, a nullopt
  // (or none left) is a cancel.
  bool SetupDialog() override;

  std::optional<PageGeometry> fixed;  // replaces the paper's own geometry
  std::string name = "PDF";
  int dpi = 600;
  int charWidth = 7;
  int charHeight = 16;
  bool present = true;
  bool refuseDocuments = false;  // StartDocument gives nullptr
  std::vector<std::string> queues;
  std::deque<std::optional<std::string>> setupAnswers;
  int setupDialogs = 0;
  std::vector<Document> documents;
  // Runs as every page of a document is done, at NewPage and at End (a test
  // looks at the screen meanwhile).
  std::function<void()> onPageDone;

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
