#pragma once
// The prompt that asks for a password. What is typed never shows. With
// nothing installed the caller asks through its own value prompt; tests
// install the scripted one. Texts are CP1251.
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct IPasswordPrompt {
  virtual ~IPasswordPrompt() = default;
  // True with the typed text (an empty text is an answer); false on cancel.
  virtual bool Ask(const std::string& caption, std::string* text) = 0;
};

// The installed prompt, or null.
IPasswordPrompt* PasswordPrompt();
// Installs prompt (not owned, null for none); returns the one before.
IPasswordPrompt* SetPasswordPrompt(IPasswordPrompt* prompt);

// Answers from a script, front first; nullopt and an empty script cancel.
// Every caption asked is recorded.
class ScriptedPasswordPrompt : public IPasswordPrompt {
 public:
  ScriptedPasswordPrompt() : previous_(SetPasswordPrompt(this)) {}
  ~ScriptedPasswordPrompt() override { SetPasswordPrompt(previous_); }
  ScriptedPasswordPrompt(const ScriptedPasswordPrompt&) = delete;
  ScriptedPasswordPrompt& operator=(const ScriptedPasswordPrompt&) = delete;

  bool Ask(const std::string& caption, std::string* text) override;

  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> captions;

 private:
  IPasswordPrompt* previous_;
};

}  // namespace plat
