// The RTF writer: the document byte for byte, its font table and sizes,
// the escaping of texts, and the target file: asked, kept until the end,
// replaced whole, and told when it could not be written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Files.h"
#include "core/SysVars.h"
#include "forms/RtfWriter.h"
#include "platform/CodePage.h"
#include "platform/DrawFlags.h"
#include "platform/FileLock.h"
#include "platform/Path.h"
#include "tests/forms/blank_fixture.h"

using namespace blanktest;
namespace fs = std::filesystem;

namespace {

// The record is zeroed first, so fields not given here are the same in every font. A face name too
// long for the array is cut and still ends with a null.
plat::LogFont Font(int height, int weight, int charSet, int pitchFamily, const char* face) {
  plat::LogFont f{};
  f.height = height;
  f.weight = weight;
  f.charSet = static_cast<std::uint8_t>(charSet);
  f.pitchAndFamily = static_cast<std::uint8_t>(pitchFamily);
  std::snprintf(f.faceName, sizeof f.faceName, "%s", face);
  return f;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RtfWriterTest : public BlankTest {
 protected:
  void SetUp() override {
    BlankTest::SetUp();
    // The process number keeps test runs going on at the same time out of each other's folder.
    // Leftovers under the same number are removed first, since the tests count the folder's
    // entries.
    dir_ = fs::path(TESK_BUILD_DIR) / ("rtf_writer_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    form.m_linkedFont = false;
    form.m_fontScale = 96;
    form.m_font = Font(100, 400, 204, 0x22, "Arial");
    SetSysVarText(SysVar::LASTRTF, "");
    ResetOpenFileMemory();
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
    ResetOpenFileMemory();
    BlankTest::TearDown();
  }
  std::string Target(const char* name) { return plat::ProgramPath((dir_ / name).string()); }
  // Opens the writer on name (the dialog answered so) and starts the document.
  void Start(CRtfWriter& w, const char* name) {
    ui_->fileAnswers.push_back(Target(name));
    ASSERT_TRUE(w.Open());
    w.Reset();
    w.BeginDocument(form);
  }
  // The golden row: a text cell in the default font, a result cell in bold Times.
  void GoldenRow(CRtfWriter& w) {
    CBlankRow row;
    row.m_pOwner = &form;
    row.m_height = 500;
    CBlankCell a;
    a.m_pOwner = &form;
    // Widths and heights are in hundredths of a millimetre and are written in twips: 2540 is one
    // inch, 1440 twips, and the second cell's 5080 adds 2880, so its right edge is at 4320.
    a.m_width = 2540;
    a.m_font = form.m_font;
    a.m_borders = 15;
    a.m_hAlign = 2;
    CBlankCell b;
    b.m_pOwner = &form;
    b.m_width = 5080;
    b.m_kind = kCellResult;
    b.m_hAlign = 1;
    b.m_font = Font(120, 700, 204, 0x12, "Times New Roman");
    int right = 0;
    w.BeginBlankRow(row, 118);
    // The text has to be in the ANSI code page, where Я is the single byte DF. It also holds the
    // three characters that RTF reserves.
    w.AddBlankCell(plat::Utf8ToAnsi("Я{a}\\b"), a, right, 10);
    w.AddBlankCell("12.50", b, right, 0);
    CBlankCell end;
    end.m_kind = kCellRowEnd;
    w.AddBlankCell("", end, right, 0);
    w.EndRow();
  }
  fs::path dir_;
  CBlankWnd form{18};
};

}  // namespace

TEST_F(RtfWriterTest, TheDocumentComesOutByteForByte) {
  CRtfWriter w;
  Start(w, "golden.rtf");
  GoldenRow(w);
  ASSERT_TRUE(w.Finish());
  // The font table stands ahead of the body although Times is met only in the second cell. Font
  // heights 100 and 120 are tenths of a point, so they give 20 and 24 half-points. The row's 500
  // becomes 500 * 1440 / 2540 = 283 twips.
  EXPECT_EQ(ReadAll(dir_ / "golden.rtf"),
            "{\\rtf1\\ansi \\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204\\fprq2 Arial;}"
            "{\\f1\\froman\\fcharset204\\fprq2 Times New Roman;}}{\\colortbl\\red0\\green0\\blue0;}"
            "\\paperw11906\\paperh16838\\margl567\\margr567\\margt567\\margb567 "
            "{\\trowd\\trgaph24\\trrh-283\\trleft-24\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs"
            "\\clbrdrr\\brdrs\\cellx1440\\cellx4320\\intbl \\f0\\fs20\\sb24\\qc \\'df\\{a\\}\\\\b\\cell"
            "\\f1\\fs24\\sb0\\qr\\b 12.50\\b0\\cell\\row\\pard }{\\pard\\fs2\\sl-20\\slmult0\\par}}");
  EXPECT_EQ(SysVarText(SysVar::LASTRTF), Target("golden.rtf"));
  // Only the target is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // Landscape paper.
  form.m_paperWidth = 29700;
  // Paper wider than it is high brings \landscape: 29700 becomes 16838 twips and 21000 becomes
  // 11906, while the margins stay 567.
  form.m_paperHeight = 21000;
  CRtfWriter l;
  Start(l, "wide.rtf");
  ASSERT_TRUE(l.Finish());
  EXPECT_NE(ReadAll(dir_ / "wide.rtf").find("\\paperw16838\\paperh11906\\margl567\\margr567\\margt567\\margb567\\landscape "),
            std::string::npos);
}

TEST_F(RtfWriterTest, GridCellsSizesAndTheFontTable) {
  CRtfWriter w;
  // A grid row: framed, centred, in font 0.
  Start(w, "grid.rtf");
  // Grid sizes come out multiplied by 2.4 here: height 50 gives \trrh-120 and width 600 gives
  // \cellx1440.
  w.BeginGridRow({0, 0, 1000, 50});
  w.AddGridCell(600, plat::kDrawCenter, true, plat::Utf8ToAnsi("Итого"), 100);
  w.EndRow();
  ASSERT_TRUE(w.Finish());
  EXPECT_NE(ReadAll(dir_ / "grid.rtf")
                .find("{\\trowd\\trgaph5\\trrh-120\\trleft-5\\clbrdrt\\brdrs\\brdrw12\\clbrdrl\\brdrs"
                      "\\brdrw12\\clbrdrb\\brdrs\\brdrw12\\clbrdrr\\brdrs\\brdrw12\\cellx1440\\intbl "
                      "\\f0\\fs20\\qc \\'c8\\'f2\\'ee\\'e3\\'ee\\cell\\row\\pard }"),
            std::string::npos);

  // A negative height is in pixels at the given scale: 16 * 72 / 96 = 12 points, or 24
  // half-points. A positive one is in tenths of a point, so 100 gives 20. Scale 0 counts as 96.
  struct SizeCase {
    int height, scale, half;
  } sizes[] = {{-16, 96, 24}, {100, 96, 20}, {-16, 0, 24}};
  for (const SizeCase& c : sizes) EXPECT_EQ(w.HalfPoints(c.height, c.scale), c.half) << c.height;

  // The same writer is used again after Finish. Reset and BeginDocument start its font table
  // afresh, so the form's font is number 0 again.
  w.Reset();
  w.BeginDocument(form);
  EXPECT_EQ(w.AddFont(form.m_font), 0);
  const plat::LogFont cyr0 = Font(100, 400, 0, 0x22, "Arial");
  EXPECT_EQ(w.AddFont(cyr0), 0);  // set 0 is written 204: the same entry
  // The low bits of pitchAndFamily give \fprq and the high ones the family: 0x31 is \fmodern with
  // \fprq1. When both low bits are set, as in 0x23, the family is left out and the pitch is 1.
  // Character sets 0 and 1 are written 204, and 238 stays.
  struct FontCase {
    plat::LogFont font;
    const char* entry;
  } fonts[] = {{Font(100, 400, 1, 0x31, "Courier"), "{\\f1\\fmodern\\fcharset204\\fprq1 Courier;}"},
               {Font(100, 400, 238, 0x22, "Arial"), "{\\f2\\fswiss\\fcharset238\\fprq2 Arial;}"},
               {Font(100, 400, 204, 0x23, "Both"), "{\\f3\\fcharset204\\fprq1 Both;}"},
               {Font(100, 400, 204, 0, "A{b}"), "{\\f4\\fcharset204\\fprq0 A\\{b\\};}"}};
  int n = 1;
  for (const FontCase& c : fonts) {
    EXPECT_EQ(w.AddFont(c.font), n);
    EXPECT_EQ(w.AddFont(c.font), n) << "listed once";
    ++n;
  }
  // Open comes after the fonts were added here, so it must leave the begun document as it is. The
  // target is needed only by Finish.
  ui_->fileAnswers.push_back(Target("fonts.rtf"));
  ASSERT_TRUE(w.Open());
  ASSERT_TRUE(w.Finish());
  const std::string fontsDoc = ReadAll(dir_ / "fonts.rtf");
  for (const FontCase& c : fonts) EXPECT_NE(fontsDoc.find(c.entry), std::string::npos) << c.entry;
}

TEST_F(RtfWriterTest, CellsOfEveryKindAndTextsOfEveryByte) {
  // The space after a control word ends it: without it the last case would read \par5, a
  // parameter, and lose the text's 5. CR LF also resets the space before with \sb0, and a lone CR
  // passes unchanged.
  struct EscapeCase {
    std::string text, escaped;
  } cases[] = {{"a\\b{c}", "a\\\\b\\{c\\}"},
               {plat::Utf8ToAnsi("Я"), "\\'df"},
               {"a\r\nb", "a\\par\\sb0 b"},
               {"a\rb", "a\rb"},
               {"a\tb", "a\\tab b"},
               {"a\nb", "a\\par b"},
               {"ab\ncd\n5x", "ab\\par cd\\par 5x"}};
  for (const EscapeCase& c : cases) EXPECT_EQ(CRtfWriter::EscapeText(c.text), c.escaped) << c.text;

  CRtfWriter w;
  Start(w, "kinds.rtf");
  CBlankRow row;
  row.m_pOwner = &form;
  CBlankCell picture;
  picture.m_pOwner = &form;
  picture.m_kind = kCellPicture;
  picture.m_font = form.m_font;
  int right = 0;
  w.BeginBlankRow(row, 118);
  // A picture cell keeps its place in the row but its text is dropped. The -1 leaves out \sb,
  // where 0 would write \sb0.
  w.AddBlankCell("not shown", picture, right, -1);
  w.EndRow();
  ASSERT_TRUE(w.Finish());
  EXPECT_NE(ReadAll(dir_ / "kinds.rtf").find("\\cellx1440\\intbl \\f0\\fs20\\ql \\cell\\row"),
            std::string::npos);
}

TEST_F(RtfWriterTest, TheTargetIsAskedAndReplacedWholeAtTheEnd) {
  // Each stream is a temporary, closed at the end of its statement, so the text is on disk before
  // Open. The neighbour differs from the target only in its last character, so a working file
  // under that name would destroy it.
  std::ofstream(dir_ / "old.rtf") << "old";
  std::ofstream(dir_ / "old.rt$") << "neighbour";
  CRtfWriter w;
  // An existing target: No keeps it.
  ui_->fileAnswers = {Target("old.rtf")};
  ui_->messageAnswers = {plat::MsgResult::No};
  EXPECT_FALSE(w.Open());
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ReadAll(dir_ / "old.rtf"), "old");
  // A cancelled dialog.
  ui_->fileAnswers = {""};
  EXPECT_FALSE(w.Open());
  EXPECT_TRUE(ui_->fileDialogs.back().save);

  // A body of many rows: copied in pieces, the target untouched until the end.
  ui_->ClearRecords();
  ui_->fileAnswers = {Target("old.rtf")};
  ui_->messageAnswers = {plat::MsgResult::Yes};
  ASSERT_TRUE(w.Open());
  w.Reset();
  w.BeginDocument(form);
  for (int i = 0; i < 200; ++i) {
    w.BeginGridRow({0, 0, 100, 50});
    w.AddGridCell(100, 0, false, "row " + std::to_string(i), 100);
    w.EndRow();
    // The break comes after the hundredth row. It is the same small paragraph that closes the
    // document, with \page added.
    if (i == 99) w.PageBreak();
  }
  EXPECT_EQ(ReadAll(dir_ / "old.rtf"), "old");
  ASSERT_TRUE(w.Finish());
  const std::string doc = ReadAll(dir_ / "old.rtf");
  EXPECT_GT(doc.size(), 8192u);
  EXPECT_NE(doc.find("row 0\\cell"), std::string::npos);
  EXPECT_NE(doc.find("row 199\\cell\\row\\pard }{\\pard\\fs2\\sl-20\\slmult0\\par}}"), std::string::npos);
  EXPECT_NE(doc.find("row 99\\cell\\row\\pard }{\\pard\\fs2\\sl-20\\slmult0\\par\\page}{\\trowd"),
            std::string::npos);
  EXPECT_EQ(ReadAll(dir_ / "old.rt$"), "neighbour");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);

  // The next dialog proposes the last target.
  ui_->ClearRecords();
  ui_->fileAnswers = {""};
  EXPECT_FALSE(w.Open());
  EXPECT_EQ(ui_->fileDialogs.back().initialFile, Target("old.rtf"));
}

TEST_F(RtfWriterTest, ATargetThatCannotBeWrittenIsTold) {
  // In use by another open: 530 at Open.
  std::ofstream(dir_ / "busy.rtf") << "busy";
  const int fd = plat::OpenDiskFile((dir_ / "busy.rtf").string(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(plat::TakeUseLock(fd, false));
  CRtfWriter w;
  ui_->fileAnswers = {Target("busy.rtf")};
  ui_->messageAnswers = {plat::MsgResult::Yes};
  EXPECT_FALSE(w.Open());
  // The first message is the question about replacing the file, answered Yes; the second is the
  // refusal, which names the target.
  ASSERT_EQ(ui_->messages.size(), 2u);
  EXPECT_NE(ui_->messages[1].text.find(Target("busy.rtf")), std::string::npos);
  ::close(fd);

  // Finish fails (the target became a folder): the new message, the old
  // LASTRTF, and no file left behind.
  SetSysVarText(SysVar::LASTRTF, "before");
  ui_->ClearRecords();
  Start(w, "gone.rtf");
  GoldenRow(w);
  // Made after Open, so that the failure comes in Finish: a file cannot be renamed over a folder,
  // and the folder inside keeps a plain remove from clearing the way.
  fs::create_directories(dir_ / "gone.rtf" / "inside");
  EXPECT_FALSE(w.Finish());
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::Utf8ToAnsi("Файл ") + Target("gone.rtf") +
                                       plat::Utf8ToAnsi(" не записан: ошибка записи"));
  EXPECT_EQ(SysVarText(SysVar::LASTRTF), "before");
  EXPECT_TRUE(fs::is_directory(dir_ / "gone.rtf"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);  // busy, gone
}

TEST_F(RtfWriterTest, AnAbandonedPrintoutLeavesNothing) {
  {
    // The inner block runs the writer's destructor before the folder is looked at. Without Finish
    // neither the target nor a working file may remain.
    CRtfWriter w;
    Start(w, "never.rtf");
    GoldenRow(w);
  }
  EXPECT_FALSE(fs::exists(dir_ / "never.rtf"));
  EXPECT_TRUE(fs::is_empty(dir_));
}
