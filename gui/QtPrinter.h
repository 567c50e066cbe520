#pragma once
// The application's printer over QPrinter: the system's default queue, or a
// PDF printer (A4, 600 dpi, no unprintable border) when the machine has
// none, so that there is always a printer to measure and fit forms on. The
// print setup may choose a queue or that PDF printer; a document on the PDF
// printer asks for its file and replaces it whole at the end.
#include <memory>

#include <QPrinter>

#include "platform/Printer.h"

namespace gui {

class QtPrinter : public plat::IPrinter {
 public:
  QtPrinter();

  bool HasPrinter() const override { return true; }
  std::string Name() const override;
  int Orientation() const override;
  void SetOrientation(int orientation) override;
  int Paper() const override { return paper_; }
  void SetPaper(int paper) override;
  plat::PageGeometry Geometry() const override;
  // A painter on a small image at the printer's resolution: a painter on
  // the printer itself would start a print job.
  std::unique_ptr<plat::ISurface> MeasuringSurface() override;
  std::unique_ptr<plat::IPrintDocument> StartDocument(const std::string& title) override;
  std::vector<std::string> QueueNames() const override;
  bool SelectQueue(const std::string& name) override;
  bool SetupDialog() override;

  bool IsPdf() const { return pdf_; }
  QPrinter& Device() { return printer_; }

 private:
  void UsePdf();

  QPrinter printer_;
  int paper_ = plat::kPaperA4;
  bool pdf_ = false;
};

}  // namespace gui
