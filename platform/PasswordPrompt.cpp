/*
 * Holds the one prompt pointer shared by the whole process, and plays back scripted answers in its
 * place.
 */
#include "platform/PasswordPrompt.h"

namespace plat {
namespace {
IPasswordPrompt* g_prompt = nullptr;
}

IPasswordPrompt* PasswordPrompt() { return g_prompt; }

IPasswordPrompt* SetPasswordPrompt(IPasswordPrompt* prompt) {
  IPasswordPrompt* before = g_prompt;
  g_prompt = prompt;
  return before;
}

bool ScriptedPasswordPrompt::Ask(const std::string& caption, std::string* text) {
  captions.push_back(caption);
  if (answers.empty()) return false;
  std::optional<std::string> answer = std::move(answers.front());
  answers.pop_front();
  // A scripted cancel is used up like an answer and leaves text unchanged.
  if (!answer) return false;
  if (text) *text = *answer;
  return true;
}

}  // namespace plat
