// Programs, documents and office macros over the recorded launches, the
// small system built-ins, and the restricted run of them all.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/CodePage.h"
#include "platform/HeadlessFrameHost.h"
#include "platform/HeadlessPrinter.h"
#include "platform/HeadlessRawSpooler.h"
#include "platform/Path.h"
#include "tests/builtins/bi_fixture.h"
#include "tests/builtins/win_fixture.h"

using namespace bitest;
using namespace plat::literals;

namespace {

// Stand-in programs at the front of the search path: nothing real runs,
// the headless UI records the launches.
class SearchPath {
 public:
  explicit SearchPath(const std::filesystem::path& folder) : folder_(folder) {
    const char* old = std::getenv("PATH");
    old_ = old ? old : "";
    std::filesystem::create_directories(folder_);
    ::setenv("PATH", (folder_.string() + ":" + old_).c_str(), 1);
  }
  // The environment belongs to the whole test process, so later tests rely on the old value coming
  // back.
  ~SearchPath() { ::setenv("PATH", old_.c_str(), 1); }
  // The execute permission matters: a search along PATH looks for files that can be run. The
  // script itself does nothing and succeeds.
  void Add(const std::string& name) {
    const auto p = folder_ / name;
    std::ofstream(p) << "#!/bin/sh\nexit 0\n";
    ::chmod(p.c_str(), 0755);
  }
  // Only the stand-ins' folder: the system's programs are not found.
  void Only() { ::setenv("PATH", folder_.c_str(), 1); }

 private:
  std::filesystem::path folder_;
  std::string old_;
};

class SystemBiTest : public BiTest {
 protected:
  void SetUp() override {
    BiTest::SetUp();
    // dir_ comes from the base fixture, so the base SetUp has to run before this.
    path_ = std::make_unique<SearchPath>(dir_ / "BIN");
    path_->Add("prog");
    path_->Add("soffice");
    printer_->queues = {"Office"};
    printer_->name = "Office";
    plat::SetCurrentFolder("T:\\");
  }
  void TearDown() override {
    plat::SetCurrentFolder("");
    // Restores PATH while the fixture still stands, before the base teardown.
    path_.reset();
    BiTest::TearDown();
  }
  void Put(const std::string& name) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name) << "x";
  }
  std::string Disk(const std::string& arg) { return plat::DiskPath(arg); }
  std::unique_ptr<SearchPath> path_;
  plat::ScopedHeadlessPrinter printer_;
};

}  // namespace

TEST_F(SystemBiTest, ShellRunsAProgramWithLiteralArgumentsOrOpensADocument) {
  Put("DOC/A.TXT");
  // The cases show three ways of launching. No program or a DOS command interpreter opens a
  // terminal, and its arguments are dropped. A program gets its argument text split at blanks,
  // with quotes grouping, so 'a "b c" ; rm x' becomes five arguments and the shell characters stay
  // plain text. A file name alone is launched as a document.
  struct Case {
    const char* formula;
    const char* program;
    std::vector<std::string> args;
    // Which arguments must be marked as paths; left empty when none is.
    std::vector<bool> paths;
    bool document;
  } cases[] = {
      {"SHELL()", "x-terminal-emulator", {}, {}, false},
      {"SHELL('command.com', '/c dir')", "x-terminal-emulator", {}, {}, false},
      {"SHELL('CMD.EXE', '/c del *.*')", "x-terminal-emulator", {}, {}, false},
      {"SHELL('prog', 'a \"b c\" ; rm x')", "prog", {"a", "b c", ";", "rm", "x"}, {}, false},
      {"SHELL('prog', '$(x) * `y` > z')", "prog", {"$(x)", "*", "`y`", ">", "z"}, {}, false},
      {"SHELL('prog', 'C:\\WORK\\A.TXT -v')", "prog", {"C:\\WORK\\A.TXT", "-v"}, {true, false},
       false},
      {"SHELL('T:\\DOC\\A.TXT')", "T:\\DOC\\A.TXT", {}, {}, true},
  };
  for (const Case& c : cases) {
    ui_->ClearRecords();
    EXPECT_TRUE(Logical(c.formula)) << c.formula;
    // Stops the test unless there is exactly one launch, since launches[0] is read next.
    ASSERT_EQ(ui_->launches.size(), 1u) << c.formula;
    const auto& l = ui_->launches[0];
    EXPECT_EQ(l.program, c.program) << c.formula;
    EXPECT_EQ(l.args, c.args) << c.formula;
    EXPECT_EQ(l.document, c.document) << c.formula;
    // Fills an omitted list with one false per argument, so a case with five plain arguments
    // expects five false marks.
    std::vector<bool> paths = c.paths;
    if (paths.empty()) paths.assign(c.args.size(), false);
    EXPECT_EQ(l.pathArgs, paths) << c.formula;
  }
  // The verb "print" hands the document, whole from the disk, to lp on the
  // application's queue.
  ui_->ClearRecords();
  EXPECT_TRUE(Logical("SHELL('DOC\\A.TXT', '', 'print')"));
  ASSERT_EQ(ui_->launches.size(), 1u);
  EXPECT_EQ(ui_->launches[0].program, "lp");
  ASSERT_EQ(ui_->launches[0].args.size(), 3u);
  EXPECT_EQ(ui_->launches[0].args[0], "-d");
  EXPECT_EQ(ui_->launches[0].args[1], "Office");
  // Compared as disk paths, so the test does not depend on how the launch spells the file name.
  EXPECT_EQ(Disk(ui_->launches[0].args[2]), (dir_ / "DOC" / "A.TXT").string());
  EXPECT_EQ(ui_->launches[0].pathArgs, (std::vector<bool>{false, false, true}));
}

TEST_F(SystemBiTest, ALaunchThatFailsSaysWhatDidNotRun) {
  ui_->launchResult = false;
  EXPECT_FALSE(Logical("SHELL('prog', '-x 1')"));
  ASSERT_EQ(ui_->messages.size(), 1u);
  // The message repeats the program and its argument text as one line under the heading.
  EXPECT_EQ(ui_->messages[0].text, std::string("Ошибка выполнения\nprog -x 1"_w));
}

TEST_F(SystemBiTest, MsMacroBuildsOneSofficeCommandLine) {
  Put("WORK/A.XLS");
  Put("TEMPL/B.DOT");
  const std::string xls = "T:\\WORK\\A.XLS";
  // The program name is matched in any letter case, and none means the writer. With .T. as the
  // fourth argument the file goes after -o, with .F. or nothing after -n. A macro name is
  // completed from the left: Report becomes Standard.Module1.Report, Mod.Run becomes
  // Standard.Mod.Run, and a name of three parts stays whole. A fifth argument is put in quotes and
  // parentheses behind it.
  struct Case {
    const char* formula;
    std::vector<std::string> args;
  } cases[] = {
      {"MSMACRO()", {"--writer"}},
      {"MSMACRO('excel', 'T:\\WORK\\A.XLS', '', .T.)", {"--calc", "-o", xls}},
      {"MSMACRO('Word', 'T:\\TEMPL\\B.DOT')", {"--writer", "-n", "T:\\TEMPL\\B.DOT"}},
      {"MSMACRO('Word', 'TEMPL\\B.DOT', , .F.)", {"--writer", "-n", "T:\\TEMPL\\B.DOT"}},
      {"MSMACRO('WORD', , 'Report')", {"--writer", "macro:///Standard.Module1.Report"}},
      {"MSMACRO('Word', , 'Mod.Run')", {"--writer", "macro:///Standard.Mod.Run"}},
      {"MSMACRO('Word', , 'Lib.Mod.Run')", {"--writer", "macro:///Lib.Mod.Run"}},
      {"MSMACRO('Word', , 'Report', , 'x y')",
       {"--writer", "macro:///Standard.Module1.Report(\"x y\")"}},
      {"MSMACRO('Word', , 'R', , '; rm -rf x * $y')",
       {"--writer", "macro:///Standard.Module1.R(\"; rm -rf x * $y\")"}},
  };
  for (const Case& c : cases) {
    ui_->ClearRecords();
    EXPECT_TRUE(Logical(c.formula)) << c.formula;
    ASSERT_EQ(ui_->launches.size(), 1u) << c.formula;
    EXPECT_EQ(ui_->launches[0].program, "soffice") << c.formula;
    EXPECT_EQ(ui_->launches[0].args, c.args) << c.formula;
    for (std::size_t i = 0; i < c.args.size(); ++i)
      EXPECT_EQ(ui_->launches[0].pathArgs[i], c.args[i].starts_with("T:")) << c.formula << " " << i;
    EXPECT_TRUE(ui_->messages.empty()) << c.formula;
  }
}

TEST_F(SystemBiTest, MsMacroStartsNothingWhenItCannotSayWhatToRun) {
  struct Case {
    const char* formula;
    int message;
    // Marks the case that needs a system without any office program.
    bool onlyStandIns;
  } cases[] = {
      {"MSMACRO('PowerPoint')", 794, false},
      {"MSMACRO('Word', 'T:\\NONE.DOC')", 541, false},
      {"MSMACRO('Word', , 'Re\"port')", 795, false},
      {"MSMACRO('Word', , 'Report', , 'a)b')", 795, false},
      {"MSMACRO()", 793, true},
  };
  for (const Case& c : cases) {
    ui_->ClearRecords();
    if (c.onlyStandIns) {
      std::filesystem::remove(dir_ / "BIN" / "soffice");
      path_->Only();
    }
    EXPECT_FALSE(Logical(c.formula)) << c.formula;
    EXPECT_TRUE(ui_->launches.empty()) << c.formula;
    ASSERT_EQ(ui_->messages.size(), 1u) << c.formula;
    // Message 541 carries the file name and must be filled in before comparing; the other messages
    // are compared as they are.
    const std::string expected =
        c.message == 541 ? plat::LoadTemplate(541, {"T:\\NONE.DOC"}) : Msg(c.message);
    EXPECT_EQ(ui_->messages[0].text, expected) << c.formula;
  }
  // The word is searched without its first letter, so it would be found with a capital or a small
  // one.
  EXPECT_EQ(Msg(794).find("рограммы"_w), std::string::npos);
}

TEST_F(SystemBiTest, SmallSystemBuiltins) {
  // The order matters: the first case declares AR, and AR[3] reads the array that the case before
  // it stored. An empty piece between two separators counts as an element, so 'a,b,,c' gives 4,
  // and a call without arguments still gives an array of one.
  struct Case {
    const char* formula;
    const char* result;  // the value's text
  } cases[] = {
      {"PUBLICS('AR')", "T"},
      {"LEN(STOARRAY('a,b,,c'))", "4"},
      {"AR := STOARRAY('a,b,,c'), AR[2]", ""},  // the third, counted from 0
      {"AR[3]", "c"},
      {"LEN(STOARRAY('abc'))", "1"},
      {"LEN(STOARRAY('a;b', ';'))", "2"},
      {"AR := STOARRAY('a;b', ';'), AR[1]", "b"},
      {"LEN(STOARRAY())", "1"},
      {"ABS(-2.5)", "2.5"},
      {"ABS(-1.25)", "1.25"},
      {"ABS(0)", "0"},
      {"ABS(3)", "3"},
  };
  for (const Case& c : cases) {
    // A formula with commas gives its last value, so a case can store an array and return one
    // element of it.
    CValue v = Eval(c.formula);
    EXPECT_EQ(v.Deref().PlainText(), c.result) << c.formula;
  }
  EXPECT_EQ(Error("ABS('x')"), 524);
  EXPECT_EQ(Error("ABS()"), 524);

  plat::ScopedHeadlessFrameHost host;
  Eval("SETPROMPT('Готово')"_w);
  EXPECT_EQ(host->statusText, std::string("Готово"_w));
  Eval("SETPROMPT()");
  EXPECT_EQ(host->statusText, "");

  // TESTBREAK takes the waiting Escape out of the queue, which is why the second call finds
  // nothing and gives false.
  ui_->pendingKeys.push_back(plat::kVkEscape);
  EXPECT_TRUE(Logical("TESTBREAK()"));
  EXPECT_TRUE(ui_->pendingKeys.empty());
  EXPECT_FALSE(Logical("TESTBREAK()"));
}

TEST_F(WinBiTest, SystemReadsAndSetsTheWindowsFlag) {
  SetCurrent(nullptr);
  EXPECT_EQ(Error("CUR_W:SYSTEM()"), 0);
  EXPECT_FALSE(Logical("CUR_W:SYSTEM()"));
  CTblWnd& w = TenRows();
  // The call returns the flag as it was before and then sets it: false comes back although
  // m_system is now true.
  EXPECT_FALSE(Logical("CUR_W:SYSTEM(.T.)"));
  EXPECT_TRUE(w.m_system);
  EXPECT_TRUE(Logical("CUR_W:SYSTEM()"));
}

// A view-only user's typed text changes no file, starts nothing, drives no
// printer and clears no system flag; what only reads still works.
TEST_F(WinBiTest, ARestrictedRunRefusesWhatChangesFilesOrRunsPrograms) {
  // Replaces spooler and printer for this test, so a job that slipped past the refusal would be
  // recorded and not printed.
  plat::ScopedHeadlessRawSpooler spooler;
  plat::ScopedHeadlessPrinter printer;
  printer->queues = {"Office"};
  printer->name = "Office";
  CTblWnd& w = TenRows();
  // Set beforehand so that a SYSTEM(.F.) that got through would show as a cleared flag.
  w.m_system = true;
  std::filesystem::create_directories(dir_);
  std::ofstream(dir_ / "KEEP.TXT") << "keep";
  const std::string sysDir = Str("Sys_Dir");
  const std::size_t streams = Ev().m_openFiles.size();
  struct Case {
    const char* formula;
    // True expects the view-only error, false expects a run without error. SYSTEM stands on both
    // sides: refused with an argument, allowed as a plain read. FSOPEN is refused even for
    // reading.
    bool refused;
  } cases[] = {
      {"FERASE('T:\\KEEP.TXT')", true},
      {"FWRITE('T:\\KEEP.TXT', 'x', .F.)", true},
      {"FCREATE('T:\\KEEP.TXT', .T.)", true},
      {"FSOPEN('T:\\KEEP.TXT', 'r')", true},
      {"SHELL('prog')", true},
      {"MSMACRO()", true},
      {"OPENPORT()", true},
      {"DOMACRO('')", true},
      {"CUR_W:SYSTEM(.F.)", true},
      {"INPUTFNAME(@Sys_Dir)", true},
      {"FTEST('T:\\KEEP.TXT')", false},
      {"DOSCODE('a')", false},
      {"STOARRAY('a,b')", false},
      {"CUR_W:SYSTEM()", false},
  };
  // An answer ready for INPUTFNAME: if its dialog opened, this name could reach Sys_Dir. The
  // checks after the loop expect neither a dialog nor a changed Sys_Dir.
  ui_->fileAnswers.push_back("T:\\NEW.DBF");
  for (const Case& c : cases) {
    EXPECT_EQ(RunRestricted(c.formula), c.refused ? kMsgViewOnly : 0) << c.formula;
  }
  std::ifstream in(dir_ / "KEEP.TXT");
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
  EXPECT_TRUE(w.m_system);
  EXPECT_EQ(Str("Sys_Dir"), sysDir);
  EXPECT_TRUE(ui_->launches.empty());
  EXPECT_TRUE(ui_->fileDialogs.empty());
  EXPECT_TRUE(spooler->jobs.empty());
  // Compared with the count taken before the cases, because the shared evaluator may hold streams
  // from elsewhere.
  EXPECT_EQ(Ev().m_openFiles.size(), streams);
}
