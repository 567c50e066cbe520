/*
 * Checks the string table against the text file it is made from, and the filling of message
 * templates. The source is parsed here independently of the table, so a fault in the table's
 * making cannot hide itself. Every text is converted back to UTF-8 for the comparison.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/CodePage.h"
#include "platform/Literal.h"
#include "platform/StringTable.h"

namespace {

using namespace plat::literals;

// The source file read on its own, to check what the embedded table serves.
std::map<int, std::string> ReadSource() {
  std::map<int, std::string> texts;
  std::ifstream in(std::string(TESK_SOURCE_DIR) + "/res/strings.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A line is a number, one blank and the text; blanks further on belong to the text.
    std::size_t blank = line.find(' ');
    std::string text = line.substr(blank + 1);
    std::string unescaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The file writes a line break as a backslash and an n. Other backslashes are copied as they
      // stand, and the length test keeps a backslash at the very end from reading past the text.
      if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
        unescaped += '\n';
        ++i;
      } else {
        unescaped += text[i];
      }
    }
    texts[std::stoi(line.substr(0, blank))] = unescaped;
  }
  return texts;
}

TEST(StringTable, ServesEveryTextOfTheSourceAsCp1251) {
  const auto texts = ReadSource();
  // Guards against an empty or cut source, with which the loop below would pass without checking
  // anything.
  ASSERT_GT(texts.size(), 150u);
  for (const auto& [id, utf8] : texts) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(plat::HasString(id));
    // Through CP1251 and back unchanged: no character fell outside the code page.
    EXPECT_EQ(plat::AnsiToUtf8(plat::LoadString(id)), utf8);
  }
  for (int id = 500; id <= 545; ++id) EXPECT_TRUE(plat::HasString(id)) << id;
  EXPECT_EQ(plat::LoadString(500), "Корректировка запрещена"_w);
  EXPECT_EQ(plat::LoadString(541), "Файл не найден!\n%s"_w);
  EXPECT_EQ(plat::LoadString(32999), "Вызвать калькулятор\nКалькулятор"_w);
  EXPECT_FALSE(plat::HasString(499));
  // An unknown id gives an empty text, not an error.
  EXPECT_EQ(plat::LoadString(499), "");
  EXPECT_EQ(plat::LoadString(-1), "");
}

TEST(StringTable, FillTemplateCopiesArgumentsWithoutReadingThem) {
  struct Case {
    std::string tmpl;
    std::string a;
    std::string b;
    std::string expected;
  };
  const Case cases[] = {
      {"Файл не найден!\n%s"_w.data(), "C:\\A.DBF", "", "Файл не найден!\nC:\\A.DBF"_w.data()},
      // Directives inside an argument stay text; the second %s takes the second argument.
      {"[%s|%s]", "%s%d%n%%", "%x", "[%s%d%n%%|%x]"},
      {"100%% %s", "x", "", "100% x"},
      {"end %", "x", "", "end %"},
      {"%q %s", "x", "", "%q x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    // Both arguments are passed even when the template uses one; the surplus is ignored.
    EXPECT_EQ(plat::FillTemplate(c.tmpl, {c.a, c.b}), c.expected);
  }
  // Missing arguments give nothing; numbers go into %d and %u.
  EXPECT_EQ(plat::FillTemplate("%s-%s", {"a"}), "a-");
  EXPECT_EQ(plat::FillTemplate("Сделано %d замены"_w, {12}), "Сделано 12 замены"_w);
  EXPECT_EQ(plat::FillTemplate("Лист %u"_w, {3u}), "Лист 3"_w);
  EXPECT_EQ(plat::FillTemplate("%d/%s", {-7, "t"}), "-7/t");
  EXPECT_EQ(plat::LoadTemplate(537, {"A.DBF", "C:\\X"}),
            "Файл A.DBF \n'C:\\X' \n(или его запись) занят в сети!"_w);
}

}  // namespace
