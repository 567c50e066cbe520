/*
 * Checks the helpers for files, paths, fonts and units, with answers queued in a headless UI in
 * place of a user. The file tests give the helpers drive-letter paths mapped onto a real folder
 * and inspect the outcome through std::filesystem, independently of the code under test. A queued
 * answer is used up by one box or dialog, and an empty queue acts as a cancel. The screen
 * resolution and the remembered open-file folder are global, so the tests that change them reset
 * them at the end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Files.h"
#include "core/Fonts.h"
#include "core/PathParts.h"
#include "core/Units.h"
#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/HeadlessUi.h"
#include "platform/Literal.h"
#include "platform/Path.h"

namespace {

namespace fs = std::filesystem;
using namespace plat::literals;
using plat::MsgButtons;
using plat::MsgResult;

// A real folder as drive T:, with one file "Data\DOCS.DBF".
class UtilFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs running at the same time out of each other's folder;
    // leftovers under the same number are removed first.
    root_ = fs::path(TESK_BUILD_DIR) / ("util_files_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "Data");
    plat::SetDriveRoot('T', root_.string());
    Write(root_ / "Data" / "DOCS.DBF", "original");
  }
  void TearDown() override {
    plat::ClearDriveRoots();
    fs::remove_all(root_);
  }
  // Replaces existing content. The stream is a temporary, so the file is written and closed before
  // the next statement.
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
  // A missing file reads as an empty text.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path root_;
  plat::ScopedHeadlessUi ui_;
};

// The same file has to be recognised behind different spellings, one of them going through "..".
// Opening the target for writing before noticing would empty the source, hence the check of its
// content.
TEST_F(UtilFiles, CopyOntoItselfCopiesNothingAndSaysSo) {
  // Another case and another spelling of the same file.
  for (const char* target : {"T:\\Data\\DOCS.DBF", "t:\\data\\docs.dbf", "T:\\DATA\\..\\Data\\Docs.Dbf"}) {
    SCOPED_TRACE(target);
    ui_->ClearRecords();
    EXPECT_FALSE(CopyFileRetry("T:\\Data\\DOCS.DBF", target));
    EXPECT_EQ(Read(root_ / "Data" / "DOCS.DBF"), "original");
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].buttons, MsgButtons::Ok);  // nothing to retry
    // The box names the target in the caller's own spelling.
    EXPECT_NE(ui_->messages[0].text.find(target), std::string::npos);
  }
}

TEST_F(UtilFiles, CopyReplacesTheTargetAndRetriesOnRequest) {
  // Longer than the new content, so a copy that failed to cut the file would leave the old tail
  // behind.
  Write(root_ / "Data" / "OLD.DBF", "a much longer old content");
  EXPECT_TRUE(CopyFileRetry("T:\\Data\\DOCS.DBF", "T:\\Data\\OLD.DBF"));
  EXPECT_EQ(Read(root_ / "Data" / "OLD.DBF"), "original");
  EXPECT_TRUE(ui_->messages.empty());

  // A missing source: the question names it; Retry asks again, Cancel ends.
  ui_->messageAnswers = {MsgResult::Retry};
  // The first question takes the queued Retry; the second finds no answer and ends the call, which
  // makes two boxes.
  EXPECT_FALSE(CopyFileRetry("T:\\Data\\NONE.DBF", "T:\\Data\\NEW.DBF"));
  ASSERT_EQ(ui_->messages.size(), 2u);
  EXPECT_EQ(ui_->messages[0].buttons, MsgButtons::RetryCancel);
  EXPECT_NE(ui_->messages[0].text.find("T:\\Data\\NONE.DBF"), std::string::npos);
  // A failed copy must not leave an empty target behind.
  EXPECT_FALSE(fs::exists(root_ / "Data" / "NEW.DBF"));

  ui_->ClearRecords();
  EXPECT_FALSE(CopyFileRetry("Q:\\X.DBF", "T:\\Data\\NEW.DBF"));  // an unknown drive
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("Q:\\X.DBF"), std::string::npos);
}

TEST_F(UtilFiles, MoveNeverReplacesAndRefusesAFileInUse) {
  Write(root_ / "Data" / "TAKEN.DBF", "other");
  // The name differs in case from the one on disk and still counts as taken.
  EXPECT_FALSE(MoveFileRetry("T:\\Data\\DOCS.DBF", "T:\\DATA\\taken.dbf"));
  EXPECT_EQ(Read(root_ / "Data" / "DOCS.DBF"), "original");
  EXPECT_EQ(Read(root_ / "Data" / "TAKEN.DBF"), "other");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].buttons, MsgButtons::RetryCancel);
  EXPECT_NE(ui_->messages[0].text.find("T:\\DATA\\taken.dbf"), std::string::npos);

  // Held by another open: refused; after the holder closes, Retry moves it.
  ui_->ClearRecords();
  int fd = plat::OpenDiskFile((root_ / "Data" / "DOCS.DBF").string(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The lock marks the file as in use. It goes with the descriptor, so closing that is enough to
  // release the file.
  ASSERT_TRUE(plat::TakeUseLock(fd, false));
  EXPECT_FALSE(MoveFileRetry("T:\\Data\\DOCS.DBF", "T:\\Data\\MOVED.DBF"));
  EXPECT_TRUE(fs::exists(root_ / "Data" / "DOCS.DBF"));
  ::close(fd);
  ui_->messageAnswers = {MsgResult::Retry};
  EXPECT_TRUE(MoveFileRetry("T:\\Data\\DOCS.DBF", "T:\\Data\\MOVED.DBF"));
  // This one box is the refusal from before the close; the second call moved the file without
  // asking.
  EXPECT_EQ(ui_->messages.size(), 1u);
  EXPECT_FALSE(fs::exists(root_ / "Data" / "DOCS.DBF"));
  EXPECT_EQ(Read(root_ / "Data" / "MOVED.DBF"), "original");
}

TEST_F(UtilFiles, TheTargetDialogAsksBeforeReplacingAndRefusesWhatCannotBeWritten) {
  // One pass through the dialog: the name picked in it, where an empty one is a cancel, the
  // answers to the boxes that follow, and the name handed back, empty when refused.
  struct Case {
    const char* chosen;
    std::vector<MsgResult> answers;
    const char* result;
    const char* message;  // a part of the one message shown, or none
  };
  // DOCS.DBF is held by another open throughout.
  const Case cases[] = {
      {"T:\\Data\\NEW.DBF", {}, "T:\\Data\\NEW.DBF", nullptr},
      {"T:\\Data\\FREE.DBF", {MsgResult::Yes}, "T:\\Data\\FREE.DBF", "Переписать"},
      {"T:\\Data\\FREE.DBF", {MsgResult::No}, "", "Переписать"},
      {"", {}, "", nullptr},
      {"T:\\Data\\DOCS.DBF", {MsgResult::Yes}, "", "Ошибка открытия файла"},
      {"T:\\None\\NEW.DBF", {}, "", "Ошибка открытия файла"},
  };
  // Must exist before the loop, since the question about replacing depends on it.
  Write(root_ / "Data" / "FREE.DBF", "x");
  int fd = plat::OpenDiskFile((root_ / "Data" / "DOCS.DBF").string(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(plat::TakeUseLock(fd, false));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ui_->ClearRecords();
    ui_->fileAnswers = {c.chosen};
    ui_->messageAnswers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(AskTargetFileName("DBF", nullptr), c.result);
    ASSERT_EQ(ui_->fileDialogs.size(), 1u);
    EXPECT_TRUE(ui_->fileDialogs[0].save);
    EXPECT_FALSE(ui_->fileDialogs[0].createPrompt);
    // Joined, so that the expected part is found whichever box holds it, and so that a case
    // without a message proves no box had any text.
    std::string shown;
    for (const auto& m : ui_->messages) shown += m.text;
    // Literals here are UTF-8 while the boxes hold ANSI text, so the part is converted before the
    // search.
    if (c.message) EXPECT_NE(shown.find(plat::Utf8ToAnsi(c.message)), std::string::npos) << shown;
    else EXPECT_EQ(shown, "");
  }
  ::close(fd);
  // Even after a Yes the function only returns the name; writing the file is left to the caller.
  EXPECT_EQ(Read(root_ / "Data" / "FREE.DBF"), "x");
  ResetOpenFileMemory();
}

TEST_F(UtilFiles, MoveToAnotherDiskCopiesThenRemovesAndNeverReplaces) {
  struct stat here {}, there {};
  const fs::path other = fs::path("/dev/shm") / ("util_files_" + std::to_string(::getpid()));
  // A rename can't cross file systems, so the copying path is reached only when the two device
  // numbers differ. Both stat calls must succeed before these are compared, and the skip comes
  // before the second folder is created.
  if (::stat(root_.c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0 ||
      here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  fs::create_directories(other);
  plat::SetDriveRoot('U', other.string());
  Write(other / "TAKEN.DBF", "other");
  EXPECT_FALSE(MoveFileRetry("T:\\Data\\DOCS.DBF", "U:\\taken.dbf"));
  EXPECT_EQ(Read(root_ / "Data" / "DOCS.DBF"), "original");
  EXPECT_EQ(Read(other / "TAKEN.DBF"), "other");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("U:\\taken.dbf"), std::string::npos);

  // The source may go only once its content has arrived on the other disk, so both ends are
  // checked.
  EXPECT_TRUE(MoveFileRetry("T:\\Data\\DOCS.DBF", "U:\\DOCS.DBF"));
  EXPECT_FALSE(fs::exists(root_ / "Data" / "DOCS.DBF"));
  EXPECT_EQ(Read(other / "DOCS.DBF"), "original");
  // TearDown removes only root_, so this folder has to be removed here.
  fs::remove_all(other);
}

TEST_F(UtilFiles, ExistenceFoldersAndPathParts) {
  EXPECT_TRUE(FileExists("t:\\DATA\\docs.dbf"));
  EXPECT_FALSE(FileExists("T:\\Data\\NONE.DBF"));
  EXPECT_TRUE(ui_->messages.empty());
  // The second argument asks for a box when the file is missing; the calls above leave it out and
  // stay silent.
  EXPECT_FALSE(FileExists("T:\\Data\\NONE.DBF", true));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "Файл не найден!\nT:\\Data\\NONE.DBF"_w);

  // With a backslash at the end, the last part is a folder too and is created.
  EXPECT_TRUE(MakeDirsForPath("T:\\A\\B\\C\\"));
  EXPECT_TRUE(fs::is_directory(root_ / "A" / "B" / "C"));
  // The answer is false although the folder is made, so false alone does not mean that nothing was
  // created. The lower-case "data" leads into the existing "Data".
  EXPECT_FALSE(MakeDirsForPath("T:\\data\\Год\\X.DBF"_w));  // the file itself is not made
  EXPECT_TRUE(fs::is_directory(root_ / "Data" / "Год"));

  struct Case {
    std::string path, drive, dir, name, ext;
  };
  // The drive keeps its colon, the folder its backslashes and the extension its dot, so the four
  // parts put together give the path again. The extension starts at the last dot, as in A.B.C, but
  // a dot in a folder name does not count.
  const Case parts[] = {
      {"C:\\DATA\\2004\\DOCS.DBF", "C:", "\\DATA\\2004\\", "DOCS", ".DBF"},
      {"DOCS", "", "", "DOCS", ""},
      {"C:A.B.C", "C:", "", "A.B", ".C"},
      {"\\DIR.X\\NAME", "", "\\DIR.X\\", "NAME", ""},
  };
  for (const Case& c : parts) {
    CPathParts p(c.path);
    // Joined with bars, so that one failed comparison shows where each part was cut.
    EXPECT_EQ(p.GetDrive() + "|" + p.GetDir() + "|" + p.GetName() + "|" + p.GetExt(),
              c.drive + "|" + c.dir + "|" + c.name + "|" + c.ext);
  }
  // The new extension may come with or without its dot; a third argument replaces the name as
  // well.
  EXPECT_EQ(ReplaceFileName("C:\\DATA\\DOCS.NTX", "DBF"), "C:\\DATA\\DOCS.DBF");
  EXPECT_EQ(ReplaceFileName("C:\\DATA\\DOCS.NTX", ".DBT", "MEMO"), "C:\\DATA\\MEMO.DBT");
}

TEST(UtilOpenFile, RemembersTheFolderAndTheLastNonIndexFile) {
  plat::ScopedHeadlessUi ui;
  ResetOpenFileMemory();
  // Taken one per dialog in this order; the empty third one is a cancel.
  ui->fileAnswers = {"C:\\DATA\\DOCS.DBF", "D:\\IDX\\DOCS.NTX", "", "C:\\X.TXT"};
  EXPECT_EQ(AskOpenFileName("DBF", "Файлы DBF (*.dbf) |*.dbf|"_w.data()), "C:\\DATA\\DOCS.DBF");
  EXPECT_EQ(AskOpenFileName("DBF", nullptr), "D:\\IDX\\DOCS.NTX");
  // The lower-case extension still matches the remembered DBF file, while the folder given here
  // goes before the remembered one.
  EXPECT_EQ(AskOpenFileName("dbf", nullptr, nullptr, false, "E:\\"), "");
  EXPECT_EQ(AskOpenFileName("TXT", nullptr), "C:\\X.TXT");
  ASSERT_EQ(ui->fileDialogs.size(), 4u);
  EXPECT_EQ(ui->fileDialogs[0].initialFile, "");
  EXPECT_EQ(ui->fileDialogs[0].initialFolder, "");
  EXPECT_EQ(ui->fileDialogs[1].initialFile, "C:\\DATA\\DOCS.DBF");
  EXPECT_EQ(ui->fileDialogs[1].initialFolder, "C:\\DATA\\");
  // The index was not remembered as the file, only its folder; cancel changes nothing.
  EXPECT_EQ(ui->fileDialogs[2].initialFile, "C:\\DATA\\DOCS.DBF");
  EXPECT_EQ(ui->fileDialogs[2].initialFolder, "E:\\");
  EXPECT_EQ(ui->fileDialogs[3].initialFile, "");  // another extension
  EXPECT_EQ(ui->fileDialogs[3].initialFolder, "D:\\IDX\\");
  ResetOpenFileMemory();
}

TEST(UtilFonts, FontTextRoundTripAndRefusals) {
  plat::LogFont f;
  f.height = 80;
  f.weight = 700;
  f.charSet = 204;
  std::strcpy(f.faceName, "Arial");
  const std::string text = FontToText(f);
  // Thirteen numbers and then the face name: the height comes first, the weight fifth and the
  // character set ninth.
  EXPECT_EQ(text, "80;0;0;0;700;0;0;0;204;0;0;0;0;Arial");
  plat::LogFont back;
  ASSERT_TRUE(TextToFont(text, back));
  EXPECT_EQ(FontToText(back), text);
  EXPECT_EQ(back.charSet, 204);

  // Whatever follows the face name is dropped, and negative heights are kept.
  EXPECT_TRUE(TextToFont("-13;0;0;0;400;1;1;1;255;3;2;1;34;Times New Roman;extra", back));
  EXPECT_EQ(FontToText(back), "-13;0;0;0;400;1;1;1;255;3;2;1;34;Times New Roman");

  // An empty text is not an error: it stands for the System font with height 0.
  ASSERT_TRUE(TextToFont("", back));
  EXPECT_STREQ(back.faceName, "System");
  EXPECT_EQ(back.height, 0);

  for (const char* bad : {"80;0;0", "80;x;0;0;700;0;0;0;204;0;0;0;0;Arial", ";;;;;;;;;;;;;"}) {
    SCOPED_TRACE(bad);
    // Starts as a filled font, so the check below shows that a refused text clears the font
    // instead of leaving the old or half-read values.
    plat::LogFont g = f;
    EXPECT_FALSE(TextToFont(bad, g));
    EXPECT_EQ(FontToText(g), "0;0;0;0;0;0;0;0;0;0;0;0;0;");
  }
  // The face name keeps 31 characters, one place being needed for the closing zero.
  const std::string longFace(40, 'F');
  ASSERT_TRUE(TextToFont("1;0;0;0;0;0;0;0;0;0;0;0;0;" + longFace, back));
  EXPECT_EQ(std::string(back.faceName), std::string(31, 'F'));
}

TEST(UtilFonts, HeightsDialogAndAverageWidth) {
  // A negative height is in pixels and becomes whole points times ten: 13 pixels at 96 per inch
  // are 9.75 points, rounded to 10 and given as 100. Zero and positive heights stay as they are,
  // and so does a height whose resolution is 0.
  const std::tuple<int, int, int> heights[] = {
      {-16, 96, 120}, {-13, 96, 100}, {80, 96, 80}, {0, 96, 0}, {-16, 0, -16}};
  for (const auto& [h, ppi, expected] : heights) {
    plat::LogFont f;
    f.height = h;
    EXPECT_EQ(FontHeightToTenthPoints(f, ppi), expected) << h << " " << ppi;
    // The result is written into the font as well as returned.
    EXPECT_EQ(f.height, expected);
  }

  plat::ScopedHeadlessUi ui;
  SetScreenResolution(96, 96);
  plat::LogFont f;
  f.height = 80;
  std::strcpy(f.faceName, "Arial");
  // No font answer is queued yet, so this call is a cancel.
  EXPECT_FALSE(ChooseFontDlg(f, true));
  EXPECT_EQ(f.height, 80);  // cancel leaves it
  plat::LogFont chosen;
  chosen.height = -15;
  ui->fontAnswers = {plat::HeadlessUi::FontAnswer{chosen, 110}};
  int points = 0;
  EXPECT_TRUE(ChooseFontDlg(f, false, &points));
  // Entry 0 is the cancelled call, which passed true for the effects. The dialog takes pixels: 80
  // tenths are 8 points, 8 * 96 / 72 = 10.67, rounded to 11 and negative.
  EXPECT_EQ(ui->fontDialogs[0].font.height, -11);  // 8 points at 96 pixels per inch
  EXPECT_TRUE(ui->fontDialogs[0].showEffects);
  // The font takes the dialog's size in tenths of a point, not the pixel height -15.
  EXPECT_EQ(f.height, 110);
  EXPECT_EQ(points, 110);

  CCharSize size;
  ui->charWidth = 9;
  // The return value is the height; the average width goes into size.cx.
  EXPECT_EQ(GetAvgCharWidth(size, nullptr, f), 16);
  EXPECT_EQ(size.cx, 9);
  // A font with the empty face name now fails, and the measurement falls back to the UI's base
  // units.
  ui->failingFaces = {""};
  plat::LogFont none;
  EXPECT_EQ(GetAvgCharWidth(size, nullptr, none), ui->baseUnitHeight);
  EXPECT_EQ(size.cx, ui->baseUnitWidth);
  SetScreenResolution(0, 0);
}

TEST(UtilUnits, ConversionsAndMulDiv) {
  // Without a known resolution each conversion gives 0, where a plain formula would divide by
  // zero.
  SetScreenResolution(0, 0);
  for (int v : {0, 254, -254, 100000}) {
    EXPECT_EQ(TenthMmToDeviceX(v), 0);
    EXPECT_EQ(TenthMmToDeviceY(v), 0);
    EXPECT_EQ(DeviceToTenthMmX(v), 0);
    EXPECT_EQ(DeviceToTenthMmY(v), 0);
  }
  SetScreenResolution(96, 120);
  // 254 tenths of a millimetre are one inch, so the result is the resolution itself. The two
  // differ, which would show X and Y mixed up.
  EXPECT_EQ(TenthMmToDeviceX(254), 96);
  EXPECT_EQ(TenthMmToDeviceY(254), 120);
  EXPECT_EQ(DeviceToTenthMmX(96), 254);
  EXPECT_EQ(DeviceToTenthMmY(-120), -254);
  SetScreenResolution(0, 0);
  // Halves round away from zero: 5/2 gives 3 and -5/2 gives -3, whichever factor has the sign. A
  // divisor of 0 gives 0. 2^30 * 8 / 4 is 2^31, one too large for an int, and stops at INT_MAX,
  // while the negative one just fits. In the last row only the product exceeds 32 bits, so it must
  // be formed in a wider type.
  const std::tuple<int, int, int, int> cases[] = {
      {5, 1, 2, 3},   {-5, 1, 2, -3},  {5, 1, -2, -3}, {-5, -1, 2, 3},  {4, 1, 3, 1},
      {7, 1, 0, 0},   {1 << 30, 8, 4, INT_MAX}, {-(1 << 30), 8, 4, INT_MIN}, {2000000000, 3, 3, 2000000000},
  };
  for (const auto& [a, b, c, expected] : cases)
    EXPECT_EQ(MulDiv(a, b, c), expected) << a << "*" << b << "/" << c;
}

}  // namespace
