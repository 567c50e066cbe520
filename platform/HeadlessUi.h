#pragma once
// The UI for tests and for runs without a display: every call is recorded and
// answered from a queue of scripted answers; an empty queue answers No,
// Cancel, 0 or "" (OK for a box that has only OK).
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Ui.h"

namespace plat {

class HeadlessUi : public IUi, public IFontMetrics {
 public:
  struct ChoiceCall {
    std::string title;
    std::string question;
    int defaultIndex = 0;
    std::vector<std::string> captions;
  };
  struct FontCall {
    LogFont font;
    bool showEffects = false;
  };
  struct FontAnswer {
    LogFont font;
    int pointSizeTenths = 0;
  };
  // One progress or wait box: its captions (the first given at opening),
  // texts and bar positions after each step, the bar's range, and whether it
  // was closed; for a wait box also the ticks run and whether Esc ended it.
  struct ProgressCall {
    std::vector<std::string> captions;
    std::vector<std::string> texts;
    std::vector<int> positions;
    int step = 1;
    int range = kProgressRange;
    bool closed = false;
    int ticks = 0;
    bool cancelled = false;
  };
  struct LaunchCall {
    std::string program;  // the program or the document
    std::vector<std::string> args;
    bool document = false;
    std::vector<bool> pathArgs;  // as given
  };

  // Scripted answers, taken from the front.
  std::deque<MsgResult> messageAnswers;
  std::deque<int> choiceAnswers;
  std::deque<std::string> fileAnswers;
  std::deque<std::optional<std::uint32_t>> colorAnswers;   // nullopt: cancel
  std::deque<std::optional<FontAnswer>> fontAnswers;       // nullopt: cancel
  // Wait boxes: the number of ticks each runs before Esc ends it, taken from
  // the front; without one Esc comes before the first tick. The ticks run
  // one after another, without waiting.
  std::deque<int> waitTicks;
  // Key-downs waiting in the queue, first at the front (virtual-key numbers).
  std::deque<int> pendingKeys;
  bool helpResult = true;
  bool pollRunning = false;  // what IsPollRunning answers
  bool launchResult = true;

  // Fixed metrics: every character is charWidth x charHeight pixels; fonts
  // whose face is in failingFaces cannot be made.
  int charWidth = 7;
  int charHeight = 16;
  int baseUnitWidth = 8;
  int baseUnitHeight = 16;
  std::vector<std::string> failingFaces;

  // Recorded calls.
  std::vector<MessageRequest> messages;
  std::vector<ChoiceCall> choices;
  std::vector<int> polledKeys;
  std::vector<int> dispatchedKeys;  // keys taken out by a poll for another key
  std::vector<OpenFileRequest> fileDialogs;
  std::vector<std::uint32_t> colorDialogs;
  std::vector<FontCall> fontDialogs;
  std::vector<std::pair<int, bool>> helpCalls;
  std::vector<LaunchCall> launches;
  std::vector<ProgressCall> progressBoxes;
  std::vector<ProgressCall> waitBoxes;
  std::string clipboard;
  int beeps = 0;

  void ClearRecords();

  MsgResult MessageBox(const MessageRequest& request) override;
  int ChoiceBox(std::string_view title, std::string_view question, int defaultIndex,
                const std::vector<std::string>& captions) override;
  bool PollKey(int virtualKey) override;
  bool IsPollRunning() override { return pollRunning; }
  std::string OpenFileDialog(const OpenFileRequest& request) override;
  bool ChooseColor(std::uint32_t& rgb) override;
  bool ChooseFont(LogFont& font, bool showEffects, int& pointSizeTenths) override;
  IFontMetrics& ScreenMetrics() override { return *this; }
  std::string ClipboardText() override { return clipboard; }
  bool SetClipboardText(std::string_view text) override;
  void Beep() override { ++beeps; }
  bool ShowHelp(int context, bool popup) override;
  bool RunProgram(std::string_view program, const std::vector<std::string>& args,
                  const std::vector<bool>& pathArgs = {}) override;
  bool OpenDocument(std::string_view path) override;
  void RunProgressBox(std::string_view caption, std::string_view text,
                      const std::function<void(IProgressBox&)>& work) override;
  bool RunWaitBox(std::string_view caption, std::string_view text, int range,
                  const std::function<bool(IProgressBox&)>& tick) override;

  bool TextExtent(const LogFont& font, std::string_view text, int& width, int& height) override;
  void DialogBaseUnits(int& width, int& height) override;
};

// Installs a fresh HeadlessUi for the life of the object (tests), then puts
// back what was installed before.
class ScopedHeadlessUi {
 public:
  ScopedHeadlessUi();
  ~ScopedHeadlessUi();
  ScopedHeadlessUi(const ScopedHeadlessUi&) = delete;
  ScopedHeadlessUi& operator=(const ScopedHeadlessUi&) = delete;
  HeadlessUi& operator*() { return ui_; }
  HeadlessUi* operator->() { return &ui_; }

 private:
  HeadlessUi ui_;
  IUi* previous_;
};

}  // namespace plat
