// Our tables against an independent implementation: Debian's python3-dbf.
#include <sys/wait.h>

#include <cstdio>

#include "engine_fixture.h"
#include "platform/CodePage.h"
#include "platform/Literal.h"

using namespace enginetest;
using namespace plat::literals;

namespace {

const char* kPython = "/usr/bin/python3";

bool HavePythonDbf() {
  return std::system("/usr/bin/python3 -c 'import dbf' >/dev/null 2>&1") == 0;
}

// Runs a python script; its standard output (UTF-8).
std::string RunPython(const std::string& dir, const std::string& script) {
  // The script goes into the directory the caller gives, so it sits beside the tables it works on.
  // Both paths reach the shell unquoted.
  std::string path = dir + "/script.py";
  {
    // The inner scope closes the stream, which flushes the script to disk before Python is started
    // on it.
    std::ofstream out(path);
    out << script;
  }
  // Standard error joins the output, so a Python traceback appears in the caller's failed
  // comparison.
  std::string cmd = std::string(kPython) + " " + path + " 2>&1";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  return out;
}

}  // namespace

TEST_F(EngineTest, PythonDbfReadsOurTable) {
  if (!HavePythonDbf()) GTEST_SKIP() << "python3-dbf is not installed";
  ASSERT_TRUE(Make("OURS.DBF", {{"NAME", "C", 20, 0}, {"AMT", "N", 12, 2}, {"DAT", "D", 8, 0},
                                {"OK", "L", 1, 0}, {"NOTE", "M", 10, 0}}));
  ASSERT_GT(tbl::Open(Path("OURS.DBF"), "OURS", 0), 0);
  tbl::SetTranslate(1);
  ASSERT_TRUE(AddRow({std::string("Счёт №5 Ёлка"_w), "     -123.45", "20240229", "T"}));
  ASSERT_TRUE(tbl::MemoWrite("NOTE", 3072, "Примечание\r\nвторая строка"_w));
  ASSERT_TRUE(AddRow({"plain", "        0.00", "        ", "F"}));
  tbl::Close();
  // The raw string ends at the first parenthesis followed by a quote, so the path is spliced in
  // between two pieces. The table was closed just before, so Python finds no open handle of ours.
  std::string out = RunPython(dir_, R"(
import dbf
t = dbf.Table(')" + Path("OURS.DBF") + R"(')
t.open(dbf.READ_ONLY)
for r in t:
    print(repr(r.name.rstrip()), r.amt, r.dat, r.ok, repr(r.note))
)");
  // The second row got no NOTE value and a blank date, which come back as '' and None. repr shows
  // the memo's line break as escapes, proving that both of its bytes survived.
  EXPECT_EQ(out,
            "'Счёт №5 Ёлка' -123.45 2024-02-29 True 'Примечание\\r\\nвторая строка'\n"
            "'plain' 0.0 None False ''\n");
}

TEST_F(EngineTest, PythonDbfTableOpensHere) {
  if (!HavePythonDbf()) GTEST_SKIP() << "python3-dbf is not installed";
  std::string out = RunPython(dir_, R"(
import dbf, datetime
t = dbf.Table(')" + Path("THEIRS.DBF") + R"(', 'NAME C(15); AMT N(10,2); DAT D; OK L; NOTE M',
              codepage='cp866', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Дебет Ёж', 42.5, datetime.date(1999, 12, 31), True, 'памятка'))
t.append(('x', -1, None, False, ''))
t.close()
print('done')
)");
  // An exact match stops the test on any warning or traceback too.
  ASSERT_EQ(out, "done\n");
  ASSERT_GT(tbl::Open(Path("THEIRS.DBF"), "THEIRS", 1), 0);
  tbl::SetTranslate(1);
  EXPECT_EQ(tbl::RecCount(), 2);
  EXPECT_EQ(tbl::FieldType("NOTE"), "M");
  tbl::GoTo(1);
  // Byte 0 precedes the fields, so NAME starts at 1, AMT at 1+15=16, DAT at 16+10=26 and OK at
  // 26+8=34.
  std::string r = Record();
  EXPECT_EQ(r.substr(1, 15), "Дебет Ёж       "_w);
  EXPECT_EQ(r.substr(16, 10), "     42.50");
  EXPECT_EQ(r.substr(26, 8), "19991231");
  EXPECT_EQ(r.substr(34, 1), "T");
  const char* memo = tbl::MemoRead("NOTE");
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(std::string(memo), "памятка"_w);
  tbl::MemoRelease(memo);
  tbl::GoTo(2);
  r = Record();
  EXPECT_EQ(r.substr(16, 10), "     -1.00");
  memo = tbl::MemoRead("NOTE");
  // An empty memo may read as null or as an empty string; both pass.
  EXPECT_EQ(memo ? std::string(memo) : std::string(), "");
  tbl::MemoRelease(memo);
}
