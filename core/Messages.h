#pragma once
// The message and question boxes through which errors and questions reach
// the user, and the Esc polling of long loops. A caller's text is shown as it
// is, never read as a format; only string-table templates are filled.
#include <string>
#include <string_view>

// An OK box with text, or (text null) with string msgNo, or message 500 when
// msgNo is 0 too (message 543 when msgNo has no text). Warning icon, or the
// information icon when information is set.
void ShowMessage(const char* text, int msgNo = 0, bool information = false);
void ShowMessage(const std::string& text, int msgNo = 0, bool information = false);
void ShowInfo(const char* text, int msgNo = 0);
void ShowInfo(const std::string& text, int msgNo = 0);

// Yes/No with the question icon: text, else string msgNo (when not 0), else
// "Да или Нет?". Yes is the default button when yesIsDefault is set, else No.
// True only for Yes.
bool AskYesNo(const char* text, int msgNo = 0, bool yesIsDefault = false);
bool AskYesNo(const std::string& text, int msgNo = 0, bool yesIsDefault = false);

// The question of a failed file step: the text with the warning icon and the
// buttons "Повторить" and "Отменить"; true for Retry.
bool AskRetryCancel(const std::string& text);

// True when the first waiting key-down is virtualKey (taken out of the queue).
// Other waiting key-downs are dispatched, so window code may run inside the
// caller's loop: re-check your state after the call.
bool IsKeyPressed(int virtualKey);

// While one lives, IsKeyPressed answers false and leaves the queue alone:
// for work that runs where no input may be dispatched (a page drawn for the
// preview, whose loop must not run inside its own drawing).
class CKeyPollHold {
 public:
  CKeyPollHold();
  ~CKeyPollHold();
  CKeyPollHold(const CKeyPollHold&) = delete;
  CKeyPollHold& operator=(const CKeyPollHold&) = delete;
};

// Set when the user cancelled an engine error or the quit message arrived:
// every nested loop of the program stops on it. False at start.
extern bool g_AppQuitting;

// Set before every message box, question and choice box, so that a caller
// can tell whether a step it ran showed anything; the child frame's
// activation clears it.
extern bool g_ModalBoxShown;
