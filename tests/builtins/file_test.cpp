// The whole-file built-ins, the file-name dialog and the code pages, over
// files in the test's own folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/Path.h"
#include "tests/builtins/file_fixture.h"

using namespace bitest;
using namespace plat::literals;

namespace {

class FileBiTest : public FileBiFixture {
 protected:
  bool Exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }
  // A variable TXT holding bytes as they are.
  void SetTxt(const std::string& bytes) {
    // Passes when PUBLICS declares TXT now or when the evaluator already knows it, so a test may
    // call this more than once.
    ASSERT_TRUE(Logical("PUBLICS('TXT')") || Ev().FindSymbol("TXT"));
    // The view carries its length, so bytes after a zero byte are not cut off.
    CValue v{std::string_view(bytes)};
    Ev().SetVar("TXT", &v);
  }
  // Holds the file open as a station's table does (its use lock, shared).
  struct Holder {
    int fd;
    // Opens a descriptor of its own and keeps it for the holder's life, since the lock lasts no
    // longer than the open file.
    explicit Holder(const std::string& disk) : fd(plat::OpenDiskFile(disk, O_RDWR)) {
      EXPECT_TRUE(plat::TakeUseLock(fd, false));
    }
    ~Holder() { ::close(fd); }
  };
  std::string Msg787(const char* op, const std::string& path) {
    // The operation's name is UTF-8 in this source and is converted to match the program's
    // messages. The path goes in as the program writes it, with its drive letter.
    return plat::LoadTemplate(787, {plat::Utf8ToAnsi(op), path});
  }
};

}  // namespace

TEST_F(FileBiTest, WholeFilesAreDeletedCreatedAndWrittenOnlyWhenTheyMay) {
  // One row of the table: before prepares the disk, formula runs, then check looks at what is left
  // on the disk. An empty check means that only the result and the messages matter.
  struct Case {
    const char* name;
    std::function<void()> before;
    const char* formula;
    bool result;
    std::function<void()> check;
    const char* failedOp;  // the operation of message 787, null for no message
  };
  Case cases[] = {
      {"deleting a missing file", [] {}, "FERASE('T:\\NONE.TXT')", true, [] {}, nullptr},
      {"deleting a free file", [&] { Put("A.TXT", "a"); }, "FERASE('T:\\A.TXT')", true,
       [&] { EXPECT_FALSE(Exists("A.TXT")); }, nullptr},
      {"creating over a file without the flag", [&] { Put("B.TXT", "keep"); },
       "FCREATE('T:\\B.TXT')", true, [&] { EXPECT_EQ(Get("B.TXT"), "keep"); }, nullptr},
      {"creating over a file with the flag", [&] { Put("C.TXT", "gone"); },
       "FCREATE('T:\\C.TXT', .T.)", true, [&] { EXPECT_EQ(Get("C.TXT"), ""); }, nullptr},
      {"creating in missing folders", [] {}, "FCREATE('T:\\N1\\N2\\D.TXT')", true,
       [&] { EXPECT_TRUE(Exists("N1/N2/D.TXT")); }, nullptr},
      {"writing without asking", [&] { Put("E.TXT", "old"); }, "FWRITE('T:\\E.TXT', 'new', .F.)",
       true, [&] { EXPECT_EQ(Get("E.TXT"), "new"); }, nullptr},
      {"writing a path in missing folders", [] {}, "FWRITE('T:\\W1\\W2\\F.TXT', 'x')", true,
       [&] { EXPECT_EQ(Get("W1/W2/F.TXT"), "x"); }, nullptr},
      {"testing an empty path", [] {}, "FTEST('')", false, [] {}, nullptr},
      {"testing a file", [&] { Put("G.TXT", ""); }, "FTEST('T:\\G.TXT')", true, [] {}, nullptr},
      {"creating an empty path", [] {}, "FCREATE('')", false, [] {}, "Создание файла."},
      {"writing an empty path", [] {}, "FWRITE('', 'x')", false, [] {}, "Запись в файл."},
      {"deleting an empty path", [] {}, "FERASE('')", true, [] {}, nullptr},
  };
  for (Case& c : cases) {
    // Cleared for each row, so the counts below cover that row's formula alone.
    ui_->ClearRecords();
    c.before();
    EXPECT_EQ(Logical(c.formula), c.result) << c.name;
    c.check();
    if (c.failedOp) {
      ASSERT_EQ(ui_->messages.size(), 1u) << c.name;
      // Both rows that expect a message pass an empty path, hence the empty text here. A new row
      // that fails on a real path would need that path in the table too.
      EXPECT_EQ(ui_->messages[0].text, Msg787(c.failedOp, "")) << c.name;
    } else {
      EXPECT_TRUE(ui_->messages.empty()) << c.name;
    }
  }
  EXPECT_EQ(Error("FERASE()"), 524);
  EXPECT_EQ(Error("FCREATE(1)"), 524);
  EXPECT_EQ(Error("FWRITE('T:\\X.TXT', 1)"), 524);
  EXPECT_EQ(Error("FREAD()"), 524);
  EXPECT_EQ(Error("FTEST(.T.)"), 524);
}

TEST_F(FileBiTest, ATableAStationHoldsIsNeitherDeletedNorEmptiedNorOverwritten) {
  const std::string path = MakeTable("HELD.DBF", {{"CODE", "C", 4, 0}}, {{"ab"}});
  // The bytes are kept to show after each refusal that the table was not emptied or partly
  // written.
  const std::string before = Get("HELD.DBF");
  // Lives to the end of the test, so the three formulas all meet the lock.
  Holder held(Disk("HELD.DBF"));
  struct Case {
    const char* formula;
    const char* op;
  } cases[] = {
      {"FERASE('T:\\HELD.DBF')", "Удаление файла."},
      {"FCREATE('T:\\HELD.DBF', .T.)", "Создание файла."},
      {"FWRITE('T:\\HELD.DBF', 'x', .F.)", "Запись в файл."},
  };
  for (const Case& c : cases) {
    ui_->ClearRecords();
    // A steady clock, since a change of the system time would spoil the measured wait.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Logical(c.formula)) << c.formula;
    ASSERT_EQ(ui_->messages.size(), 1u) << c.formula;
    EXPECT_EQ(ui_->messages[0].text, Msg787(c.op, path)) << c.formula;
    EXPECT_EQ(Get("HELD.DBF"), before) << c.formula;
    if (std::string(c.formula).starts_with("FERASE")) {
      // Five attempts with a pause between them.
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
    }
  }
}

TEST_F(FileBiTest, FwriteAsksBeforeItReplacesAFileAndNoKeepsIt) {
  Put("Q.TXT", "old");
  // Answers are queued before the formula runs, because the question is asked and answered inside
  // the call.
  ui_->messageAnswers.push_back(plat::MsgResult::No);
  EXPECT_FALSE(Logical("FWRITE('T:\\Q.TXT', 'new')"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(542, {"T:\\Q.TXT"}));
  EXPECT_EQ(ui_->messages[0].buttons, plat::MsgButtons::YesNo);
  // Buttons count from zero, so 1 is the second of Yes and No: pressing Enter without reading
  // keeps the file.
  EXPECT_EQ(ui_->messages[0].defaultButton, 1);  // No
  EXPECT_EQ(Get("Q.TXT"), "old");
  ui_->messageAnswers.push_back(plat::MsgResult::Yes);
  EXPECT_TRUE(Logical("FWRITE('T:\\Q.TXT', 'new')"));
  EXPECT_EQ(Get("Q.TXT"), "new");
}

TEST_F(FileBiTest, FreadGivesBackEveryByteFwriteWrote) {
  // The explicit length 3 keeps the zero byte, where a plain literal would end at "a". The last
  // "z" stands after the 0x1A byte, an old end-of-text mark, to show that reading doesn't stop
  // there.
  const std::string bytes = std::string("a\0b", 3) + std::string("Ёжик\r\n\x1A"_w) + "z";
  SetTxt(bytes);
  EXPECT_TRUE(Logical("FWRITE('T:\\R.TXT', @TXT, .F.)"));
  EXPECT_EQ(Get("R.TXT"), bytes);
  const CValue read = Eval("FREAD('T:\\R.TXT')");
  EXPECT_EQ(read.Deref().Type(), VT_MEMO);
  EXPECT_EQ(read.Deref().TextView(), bytes);
  // The paths of the program's form, in any case, name one file.
  EXPECT_TRUE(Logical("FWRITE('T:\\TMP\\A.TXT', 'same', .F.)"));
  EXPECT_TRUE(Logical("FTEST('t:\\tmp\\a.txt')"));
  EXPECT_EQ(Str("FREAD('t:\\Tmp\\a.TXT')"), "same");
  // A new file takes the usual permission bits, a replaced one keeps its own.
  ::chmod(Disk("R.TXT").c_str(), 0640);
  EXPECT_TRUE(Logical("FWRITE('T:\\R.TXT', 'x', .F.)"));
  struct stat st;
  ASSERT_EQ(::stat(Disk("R.TXT").c_str(), &st), 0);
  // The mask leaves the permission bits and drops the file type that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileBiTest, FreadOfAMissingFileShowsItAsInformation) {
  EXPECT_EQ(Str("FREAD('T:\\NONE.TXT')"), "");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, plat::LoadTemplate(541, {"T:\\NONE.TXT"}));
  EXPECT_EQ(ui_->messages[0].icon, plat::MsgIcon::Information);
}

TEST_F(FileBiTest, AWriteThatCannotFinishKeepsTheOldFileWhole) {
  // A folder of its own, so that its permissions can be changed without touching other test files
  // and its entries can be counted.
  Put("KEEP/OLD.TXT", "old bytes");
  // A user who may not write in the folder: the new file cannot be made or
  // renamed over the old one.
  const bool root = ::geteuid() == 0;
  if (!root) ::chmod((dir_ / "KEEP").c_str(), 0555);
  // Runs in a child process because root can't be regained after setuid. The child ends with 0
  // when FWRITE gives false, 1 for any other outcome and 2 when the user could not be changed.
  const pid_t child = Fork([&] {
    if (root && ::setuid(65534) != 0) return 2;
    Ev().m_showErrors = false;
    CValue r;
    Ev().EvalText("FWRITE('T:\\KEEP\\OLD.TXT', 'new bytes', .F.)", &r);
    // The type is tested first, so an empty result left by an error does not pass for a false one.
    return r.Type() == VT_LOGICAL && !r.GetLogical() ? 0 : 1;
  });
  EXPECT_EQ(Join(child), 0);
  ::chmod((dir_ / "KEEP").c_str(), 0755);
  EXPECT_EQ(Get("KEEP/OLD.TXT"), "old bytes");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "KEEP")) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // no work file left beside it
}

TEST_F(FileBiTest, InputFnameAsksForAFileAndPutsItIntoTheVariable) {
  ASSERT_TRUE(Logical("PUBLICS('FN')"));
  Eval("FN := 'old'");
  ui_->fileAnswers.push_back("T:\\DOCS\\X.TXT");
  EXPECT_TRUE(Logical("INPUTFNAME(@FN, 'TXT', 'T:\\DOCS')"));
  ASSERT_EQ(ui_->fileDialogs.size(), 1u);
  // The filter shows the extension in lower case, while the default extension keeps the case of
  // the argument.
  EXPECT_EQ(ui_->fileDialogs[0].filter, std::string("Файлы (*.txt) |*.txt|"_w));
  EXPECT_EQ(ui_->fileDialogs[0].defaultExtension, "TXT");
  EXPECT_EQ(ui_->fileDialogs[0].initialFolder, "T:\\DOCS");
  EXPECT_EQ(Str("FN"), "T:\\DOCS\\X.TXT");

  // No answer is queued for this second dialog, so it counts as cancelled, and FN must keep the
  // path chosen before.
  EXPECT_FALSE(Logical("INPUTFNAME(@FN)"));  // cancelled
  EXPECT_EQ(ui_->fileDialogs[1].filter, std::string("Файлы (*.dbf) |*.dbf|"_w));
  EXPECT_EQ(Str("FN"), "T:\\DOCS\\X.TXT");
  // Without @ the formula passes the value of FN and not the variable, which leaves nowhere to put
  // the answer.
  EXPECT_EQ(Error("INPUTFNAME(FN)"), 524);
  EXPECT_EQ(Error("INPUTFNAME()"), 524);
}

TEST_F(FileBiTest, TheCodePagesConvertBothWaysWithoutLoss) {
  std::string all;
  // The counter is an int, since a char can't hold 256 and the loop would not end.
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  SetTxt(all);
  const CValue back = Eval("WINCODE(DOSCODE(TXT))");
  // Getting back all 256 byte values means that no two of them share a DOS code; a single merged
  // pair would come back as one character.
  EXPECT_EQ(back.Deref().TextView(), all);
  EXPECT_EQ(Eval("DOSCODE(TXT)").Deref().Length(), 256);
  // These are the four letters in code page 866, which pins the table itself: the round trip alone
  // would also pass if both functions changed nothing.
  EXPECT_EQ(Str("DOSCODE('Ёжик')"_w), "\xF0\xA6\xA8\xAA");
  EXPECT_EQ(Str("WINCODE(DOSCODE('Ёжик'))"_w), std::string("Ёжик"_w));
  EXPECT_EQ(Eval("DOSCODE(5)").Deref().Type(), VT_EMPTY);
}
