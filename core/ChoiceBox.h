#pragma once
// The choice box: a question over up to five buttons with their own
// captions; the number (1..5) of the button pressed, 0 when closed.
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kChoiceBoxMaxButtons = 5;

// The list form: the first min(count, 5, captions) captions are used;
// defaultIndex is 0-based (0: the first button). An empty or null question
// shows string 532 "Выберите значение", which is also the title.
int ShowChoiceBoxList(const char* question, int defaultIndex, int count,
                      const std::vector<std::string>& captions);

inline std::string_view ChoiceCaption(const char* caption) {
  return caption ? std::string_view(caption) : std::string_view();
}
inline std::string_view ChoiceCaption(std::string_view caption) { return caption; }

// ShowChoiceBox(question, defaultIndex, count, caption1, ..., captionN); the
// captions are C strings (null: empty) or texts.
template <class... Captions>
int ShowChoiceBox(const char* question, int defaultIndex, int count, const Captions&... captions) {
  std::vector<std::string> list;
  list.reserve(sizeof...(captions));
  (list.emplace_back(ChoiceCaption(captions)), ...);
  return ShowChoiceBoxList(question, defaultIndex, count, list);
}
