/*
 * Serves numbered texts from a linked-in block of bytes and fills their placeholders. The first
 * lookup parses the whole block into a map that later lookups share, so unescaping and the
 * conversion to CP1251 happen once for each entry. LoadTemplate joins both halves: it loads a
 * text, then hands it to FillTemplate.
 */
#include "platform/StringTable.h"

#include <cstddef>
#include <unordered_map>

#include "platform/CodePage.h"

namespace tesk_res {
extern const unsigned char kStringsText[];
extern const std::size_t kStringsTextSize;
}  // namespace tesk_res

namespace plat {
namespace {

// A known escape is consumed as a pair, so two backslashes followed by n give one backslash and an
// n, not a line break. An unknown escape or a final backslash stays as written.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[i + 1];
      if (n == 'n') { out.push_back('\n'); ++i; continue; }
      if (n == 't') { out.push_back('\t'); ++i; continue; }
      if (n == '\\') { out.push_back('\\'); ++i; continue; }
    }
    out.push_back(s[i]);
  }
  return out;
}

// Lines "number text"; '#' lines and lines without a number are skipped.
std::unordered_map<int, std::string> Parse(std::string_view all) {
  std::unordered_map<int, std::string> table;
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t i = 0;
    // At most nine digits are read, which cannot overflow an int; a tenth digit is then found
    // where a space must be, and the line is skipped.
    int id = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i < 9) id = id * 10 + (line[i++] - '0');
    if (i == 0 || (i < line.size() && line[i] != ' ')) continue;
    // A number without text is stored as "", so HasString tells it from a missing one. Only one
    // space is dropped; further ones belong to the text.
    std::string_view text = i < line.size() ? line.substr(i + 1) : std::string_view();
    // A repeated number replaces the earlier text.
    table[id] = Utf8ToAnsi(Unescape(text));
  }
  return table;
}

const std::unordered_map<int, std::string>& Table() {
  static const std::unordered_map<int, std::string> table =
      Parse(std::string_view(reinterpret_cast<const char*>(tesk_res::kStringsText),
                             tesk_res::kStringsTextSize));
  return table;
}

}  // namespace

std::string LoadString(int id) {
  const auto& t = Table();
  auto it = t.find(id);
  return it == t.end() ? std::string() : it->second;
}

bool HasString(int id) { return Table().count(id) != 0; }

std::string FillTemplate(std::string_view tmpl, std::initializer_list<TemplateArg> args) {
  std::string out;
  out.reserve(tmpl.size() + 32);
  const TemplateArg* next = args.begin();
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    char c = tmpl[i];
    if (c != '%' || i + 1 >= tmpl.size()) {
      out.push_back(c);
      continue;
    }
    char d = tmpl[i + 1];
    if (d == '%') {
      out.push_back('%');
      ++i;
    } else if (d == 's' || d == 'd' || d == 'u') {
      ++i;
      if (next == args.end()) continue;
      const TemplateArg& a = *next++;
      // The argument's own type decides the form, not the letter: "%s" with the number 5 gives
      // "5".
      if (a.IsNumber()) out += std::to_string(a.Number());
      else out.append(a.Text());
    } else {
      // Only the '%' is copied and no argument is used; the next pass handles the following
      // character, so "%5d" comes out unchanged.
      out.push_back(c);
    }
  }
  return out;
}

std::string LoadTemplate(int id, std::initializer_list<TemplateArg> args) {
  return FillTemplate(LoadString(id), args);
}

}  // namespace plat
