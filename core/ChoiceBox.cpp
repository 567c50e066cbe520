/*
 * Puts a question with captioned buttons to the user through the platform layer and turns the
 * answer into a button number, or 0 when none of the shown buttons was pressed.
 */
#include "core/ChoiceBox.h"

#include <algorithm>

#include "core/Messages.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"

namespace {
constexpr int kMsgChooseValue = 532;  // "Выберите значение"
}

int ShowChoiceBoxList(const char* question, int defaultIndex, int count,
                      const std::vector<std::string>& captions) {
  const std::string title = plat::LoadString(kMsgChooseValue);
  std::string text = question && *question ? std::string(question) : title;
  int used = std::clamp(count, 0, kChoiceBoxMaxButtons);
  // Keeps the copy below within captions: a count of 7 is first cut to 5, then with 2 captions to
  // 2.
  used = std::min(used, static_cast<int>(captions.size()));
  std::vector<std::string> shown(captions.begin(), captions.begin() + used);
  g_ModalBoxShown = true;
  int pressed = plat::Ui().ChoiceBox(title, text, defaultIndex, shown);
  // Only a shown button chooses; anything else closed the box.
  return pressed >= 1 && pressed <= used ? pressed : 0;
}
