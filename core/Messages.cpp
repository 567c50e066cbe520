/*
 * Each message or question fills a request and passes it to Box, which records in a global flag
 * that a box was shown and returns the user's answer. Show builds the OK boxes, Ask the Yes/No
 * ones, and AskRetryCancel its own. Key polling is separate: a counter raised and lowered by
 * CKeyPollHold objects decides whether IsKeyPressed reaches the platform at all.
 */
#include "core/Messages.h"

#include "platform/Literal.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"

bool g_ModalBoxShown = false;

namespace {

using namespace plat::literals;

// Every box of the program goes through here.
plat::MsgResult Box(const plat::MessageRequest& r) {
  g_ModalBoxShown = true;
  return plat::Ui().MessageBox(r);
}

constexpr int kMsgEditDenied = 500;  // "Корректировка запрещена"
constexpr int kMsgNoText = 543;      // "Описание ошибки не найдено!"

void Show(std::string text, bool information) {
  plat::MessageRequest r;
  r.text = std::move(text);
  r.icon = information ? plat::MsgIcon::Information : plat::MsgIcon::Warning;
  r.buttons = plat::MsgButtons::Ok;
  Box(r);
}

bool Ask(std::string text, bool yesIsDefault) {
  plat::MessageRequest r;
  r.text = std::move(text);
  r.icon = plat::MsgIcon::Question;
  r.buttons = plat::MsgButtons::YesNo;
  // An index in button order: 0 is Yes, 1 is No.
  r.defaultButton = yesIsDefault ? 0 : 1;
  return Box(r) == plat::MsgResult::Yes;
}

}  // namespace

void ShowMessage(const char* text, int msgNo, bool information) {
  if (text) {
    Show(text, information);
    return;
  }
  // With msgNo 0 the id becomes 500, and that id too falls back to 543 when it has no string.
  const int id = msgNo != 0 ? msgNo : kMsgEditDenied;
  // A number without a text still tells the user that something failed.
  Show(plat::LoadString(plat::HasString(id) ? id : kMsgNoText), information);
}

// The number is ignored here, so even an empty string is shown as it is.
void ShowMessage(const std::string& text, int, bool information) { Show(text, information); }

void ShowInfo(const char* text, int msgNo) { ShowMessage(text, msgNo, true); }

void ShowInfo(const std::string& text, int msgNo) { ShowMessage(text, msgNo, true); }

bool AskYesNo(const char* text, int msgNo, bool yesIsDefault) {
  if (text) return Ask(text, yesIsDefault);
  if (msgNo != 0) return Ask(plat::LoadString(msgNo), yesIsDefault);
  return Ask(std::string("Да или Нет?"_w), yesIsDefault);
}

bool AskYesNo(const std::string& text, int, bool yesIsDefault) { return Ask(text, yesIsDefault); }

bool AskRetryCancel(const std::string& text) {
  plat::MessageRequest r;
  r.text = text;
  r.icon = plat::MsgIcon::Warning;
  r.buttons = plat::MsgButtons::RetryCancel;
  r.defaultButton = 0;
  return Box(r) == plat::MsgResult::Retry;
}

namespace {
// A count lets holds nest: with two alive, ending one leaves 1 and polling stays off.
int g_keyPollHolds = 0;
}  // namespace

CKeyPollHold::CKeyPollHold() { ++g_keyPollHolds; }
CKeyPollHold::~CKeyPollHold() { --g_keyPollHolds; }

bool IsKeyPressed(int virtualKey) {
  // The count is tested first, so PollKey never runs during a hold.
  return g_keyPollHolds == 0 && plat::Ui().PollKey(virtualKey);
}

bool g_AppQuitting = false;
