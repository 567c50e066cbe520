#pragma once
// The string table: numbered texts of the program, kept as UTF-8 in
// res/strings.txt, loaded once and served as CP1251.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace plat {

// The text of a number (CP1251); "" when the number has no text.
std::string LoadString(int id);
bool HasString(int id);

// One argument of a template: a text (CP1251) or a number.
class TemplateArg {
 public:
  TemplateArg(std::string_view text) : text_(text) {}
  TemplateArg(const char* text) : text_(text ? std::string_view(text) : std::string_view()) {}
  TemplateArg(const std::string& text) : text_(text) {}
  TemplateArg(int number) : isNumber_(true), number_(number) {}
  TemplateArg(long number) : isNumber_(true), number_(number) {}
  TemplateArg(long long number) : isNumber_(true), number_(number) {}
  TemplateArg(unsigned number) : isNumber_(true), number_(number) {}

  bool IsNumber() const { return isNumber_; }
  std::string_view Text() const { return text_; }
  long long Number() const { return number_; }

 private:
  std::string_view text_;
  bool isNumber_ = false;
  long long number_ = 0;
};

// Fills the "%s", "%d" and "%u" of a string-table template with args in order
// ("%%" gives one '%'). The arguments are copied as they are: a '%' inside
// an argument is never read as a directive. A directive without an argument
// gives ""; other '%' sequences stay as written.
std::string FillTemplate(std::string_view tmpl, std::initializer_list<TemplateArg> args);

// LoadString(id) filled with args.
std::string LoadTemplate(int id, std::initializer_list<TemplateArg> args);

}  // namespace plat
