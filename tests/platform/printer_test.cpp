// The headless printer: the sheets it knows in both orientations, a geometry
// a test gives it, and its measuring surface.
#include <gtest/gtest.h>

#include "platform/HeadlessPrinter.h"

TEST(HeadlessPrinter, SheetsComeInBothOrientations) {
  plat::ScopedHeadlessPrinter printer;
  struct Case {
    int paper, orientation, width, height;
  };
  const Case cases[] = {{plat::kPaperA4, plat::kPortrait, 4961, 7016}, {plat::kPaperA4, plat::kLandscape, 7016, 4961},
                        {plat::kPaperA5, plat::kPortrait, 3496, 4961}, {plat::kPaperA5, plat::kLandscape, 4961, 3496},
                        {plat::kPaperA3, plat::kPortrait, 7016, 9921}, {plat::kPaperA3, plat::kLandscape, 9921, 7016}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.paper) + "/" + std::to_string(c.orientation));
    // Paper and orientation are set on the one shared printer and carry over from case to case, so
    // both are set each time before the geometry is read.
    plat::Printer().SetPaper(c.paper);
    plat::Printer().SetOrientation(c.orientation);
    EXPECT_EQ(plat::Printer().Paper(), c.paper);
    EXPECT_EQ(plat::Printer().Orientation(), c.orientation);
    const plat::PageGeometry g = plat::Printer().Geometry();
    // The headless sheet has no margins: the offsets are 0 and the printable size equals the paper
    // size.
    EXPECT_EQ(g, (plat::PageGeometry{600, 600, c.width, c.height, 0, 0, c.width, c.height}));
  }
  // Another code is kept as given.
  plat::Printer().SetPaper(70);
  EXPECT_EQ(plat::Printer().Paper(), 70);
}

TEST(HeadlessPrinter, ATestsGeometryAndCharacterSizeHold) {
  plat::ScopedHeadlessPrinter printer;
  // At 254 dpi a dot is a tenth of a millimetre, so 2100 by 2970 is an A4 sheet. A margin of 50
  // dots on each side leaves 2000 by 2870 to print on.
  printer->fixed = plat::PageGeometry{254, 254, 2100, 2970, 50, 50, 2000, 2870};
  printer->charWidth = 11;
  EXPECT_EQ(plat::Printer().Geometry().offsetX, 50);
  auto surface = plat::Printer().MeasuringSurface();
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(surface->IsPrinting());
  EXPECT_EQ(surface->DpiY(), 254);
  int w = 0, h = 0;
  EXPECT_TRUE(surface->Metrics().TextExtent(plat::LogFont{}, "abc", w, h));
  // Three characters of 11 dots each.
  EXPECT_EQ(w, 33);
}

TEST(HeadlessPrinter, DocumentsKeepTheirPagesAndHowTheyEnded) {
  plat::ScopedHeadlessPrinter printer;
  {
    // The document works through its own surface. NewPage closes the current list of drawing calls
    // and begins another, so the two texts land on separate pages.
    auto doc = plat::Printer().StartDocument("Счёт");
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->Surface().IsPrinting());
    EXPECT_EQ(doc->Surface().DpiX(), 600);
    doc->Surface().TextOut(1, 2, "a");
    EXPECT_TRUE(doc->Surface().NewPage());
    doc->Surface().TextOut(3, 4, "b");
    EXPECT_TRUE(doc->End());
  }
  { plat::Printer().StartDocument("dropped")->Abort(); }
  // A document let go without End is dropped.
  { auto doc = plat::Printer().StartDocument("lost"); }
  // Documents are recorded in the order they were started, the aborted ones included.
  ASSERT_EQ(printer->documents.size(), 3u);
  const auto& first = printer->documents[0];
  EXPECT_EQ(first.title, "Счёт");
  EXPECT_TRUE(first.ended);
  ASSERT_EQ(first.pages.size(), 2u);
  EXPECT_EQ(first.pages[0], std::vector<std::string>{"textout 1 2 'a'"});
  EXPECT_EQ(first.pages[1], std::vector<std::string>{"textout 3 4 'b'"});
  EXPECT_TRUE(printer->documents[1].aborted);
  EXPECT_TRUE(printer->documents[2].aborted);
  EXPECT_FALSE(printer->documents[2].ended);

  printer->refuseDocuments = true;
  EXPECT_EQ(plat::Printer().StartDocument("x"), nullptr);
  // A refused start returns null and leaves no record behind.
  EXPECT_EQ(printer->documents.size(), 3u);
}

TEST(HeadlessPrinter, OnlyAListedQueueOrTheSetupsChoiceChangesThePrinter) {
  plat::ScopedHeadlessPrinter printer;
  printer->queues = {"office", "hall"};
  EXPECT_EQ(plat::Printer().QueueNames(), printer->queues);
  // Selecting a queue that is not listed fails and keeps the former name.
  EXPECT_FALSE(plat::Printer().SelectQueue("cellar"));
  EXPECT_EQ(plat::Printer().Name(), "PDF");
  EXPECT_TRUE(plat::Printer().SelectQueue("hall"));
  EXPECT_EQ(plat::Printer().Name(), "hall");

  // Each dialog takes the next answer: an empty one is a cancel and a name picks that queue. The
  // count of dialogs includes the cancelled ones.
  printer->setupAnswers = {std::nullopt, std::string("office")};
  EXPECT_FALSE(plat::Printer().SetupDialog());
  EXPECT_EQ(plat::Printer().Name(), "hall");
  EXPECT_TRUE(plat::Printer().SetupDialog());
  EXPECT_EQ(plat::Printer().Name(), "office");
  EXPECT_FALSE(plat::Printer().SetupDialog());  // no answer left: a cancel
  EXPECT_EQ(printer->setupDialogs, 3);
}
