/*
 * Stands in for the user: a call that asks something records its request, then takes the front
 * entry of its answer queue or falls back to a fixed reply. Progress and wait boxes run their
 * callback at once on the calling thread and write what it does into a record. Help and launch
 * calls are only recorded and return a preset result. A scoped object installs such a UI and puts
 * the former one back.
 */
#include "platform/HeadlessUi.h"

#include <algorithm>

namespace plat {

// Leaves the scripted answers, the clipboard and the beep count alone. It must not run from inside
// a progress or wait box callback, because an open box still reaches its record by index.
void HeadlessUi::ClearRecords() {
  messages.clear();
  choices.clear();
  polledKeys.clear();
  dispatchedKeys.clear();
  fileDialogs.clear();
  colorDialogs.clear();
  fontDialogs.clear();
  helpCalls.clear();
  launches.clear();
  progressBoxes.clear();
  waitBoxes.clear();
}

namespace {

// Records into the call at index (the vector may grow while the work runs).
class RecordingProgressBox : public IProgressBox {
 public:
  RecordingProgressBox(std::vector<HeadlessUi::ProgressCall>& calls, std::size_t index)
      : calls_(calls), index_(index) {}
  void SetCaption(std::string_view caption) override { Call().captions.emplace_back(caption); }
  void SetText(std::string_view text) override {
    Call().texts.emplace_back(text.substr(0, kProgressTextMax));
  }
  void SetStep(int step) override { Call().step = step; }
  void StepProgress() override {
    // The sum is taken in long long so that a large step cannot overflow int.
    const long long next = static_cast<long long>(position_) + Call().step;
    // The range itself is a valid position, hence the modulus of range + 1: with range 100,
    // position 95 and step 10 the bar wraps to 105 % 101 = 4.
    position_ = static_cast<int>(next % (static_cast<long long>(Call().range) + 1));
    Call().positions.push_back(position_);
  }
  void SetRange(int range) override {
    // A range of at least 1 keeps the modulus in StepProgress above zero.
    Call().range = std::max(range, 1);
    position_ = 0;
  }

 private:
  HeadlessUi::ProgressCall& Call() { return calls_[index_]; }
  std::vector<HeadlessUi::ProgressCall>& calls_;
  std::size_t index_;
  int position_ = 0;
};

// A new box's record, with the caption and text it opened with: its index.
std::size_t OpenBox(std::vector<HeadlessUi::ProgressCall>& calls, std::string_view caption,
                    std::string_view text) {
  calls.emplace_back();
  calls.back().captions.emplace_back(caption);
  calls.back().texts.emplace_back(text.substr(0, kProgressTextMax));
  return calls.size() - 1;
}

}  // namespace

void HeadlessUi::RunProgressBox(std::string_view caption, std::string_view text,
                                const std::function<void(IProgressBox&)>& work) {
  const std::size_t index = OpenBox(progressBoxes, caption, text);
  RecordingProgressBox box(progressBoxes, index);
  if (work) work(box);
  // The record is looked up again by index, since the work may have opened another box and moved
  // the vector's elements.
  progressBoxes[index].closed = true;
}

bool HeadlessUi::RunWaitBox(std::string_view caption, std::string_view text, int range,
                            const std::function<bool(IProgressBox&)>& tick) {
  const std::size_t index = OpenBox(waitBoxes, caption, text);
  RecordingProgressBox box(waitBoxes, index);
  box.SetRange(range);
  // With no scripted count the loop is never entered and the box counts as cancelled.
  int allowed = 0;
  if (!waitTicks.empty()) {
    allowed = waitTicks.front();
    waitTicks.pop_front();
  }
  bool ended = false;
  // Ends when tick gives false or the allowance is used up. With 3 allowed and false from the
  // second tick, ticks is 2 and the result is true; if all three give true, the box is cancelled.
  while (!ended && tick && waitBoxes[index].ticks < allowed) {
    ++waitBoxes[index].ticks;
    ended = !tick(box);
  }
  waitBoxes[index].closed = true;
  waitBoxes[index].cancelled = !ended;
  return ended;
}

MsgResult HeadlessUi::MessageBox(const MessageRequest& request) {
  messages.push_back(request);
  if (!messageAnswers.empty()) {
    // A scripted answer is returned as it is, without checking that the box has such a button.
    MsgResult r = messageAnswers.front();
    messageAnswers.pop_front();
    return r;
  }
  switch (request.buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::RetryCancel: return MsgResult::Cancel;
  }
  return MsgResult::None;
}

int HeadlessUi::ChoiceBox(std::string_view title, std::string_view question, int defaultIndex,
                          const std::vector<std::string>& captions) {
  choices.push_back({std::string(title), std::string(question), defaultIndex, captions});
  // Without a script the first choice is taken, not defaultIndex.
  if (choiceAnswers.empty()) return 0;
  int r = choiceAnswers.front();
  choiceAnswers.pop_front();
  return r;
}

bool HeadlessUi::PollKey(int virtualKey) {
  polledKeys.push_back(virtualKey);
  if (pendingKeys.empty()) return false;
  // One call takes at most one key, and a key that does not match is used up too. With 65 and 27
  // waiting, the first poll for 27 gives false and moves 65 to dispatchedKeys; the second gives
  // true.
  int key = pendingKeys.front();
  pendingKeys.pop_front();
  if (key == virtualKey) return true;
  dispatchedKeys.push_back(key);
  return false;
}

std::string HeadlessUi::OpenFileDialog(const OpenFileRequest& request) {
  fileDialogs.push_back(request);
  if (fileAnswers.empty()) return {};
  std::string r = std::move(fileAnswers.front());
  fileAnswers.pop_front();
  return r;
}

bool HeadlessUi::ChooseColor(std::uint32_t& rgb) {
  // Records the colour the dialog opened with, before an answer overwrites it.
  colorDialogs.push_back(rgb);
  if (colorAnswers.empty()) return false;
  std::optional<std::uint32_t> a = colorAnswers.front();
  colorAnswers.pop_front();
  if (!a) return false;
  rgb = *a;
  return true;
}

bool HeadlessUi::ChooseFont(LogFont& font, bool showEffects, int& pointSizeTenths) {
  fontDialogs.push_back({font, showEffects});
  if (fontAnswers.empty()) return false;
  std::optional<FontAnswer> a = fontAnswers.front();
  fontAnswers.pop_front();
  // A cancel uses up its queue entry and leaves font and pointSizeTenths as the caller had them.
  if (!a) return false;
  font = a->font;
  pointSizeTenths = a->pointSizeTenths;
  return true;
}

bool HeadlessUi::SetClipboardText(std::string_view text) {
  clipboard.assign(text);
  return true;
}

bool HeadlessUi::ShowHelp(int context, bool popup) {
  helpCalls.emplace_back(context, popup);
  return helpResult;
}

bool HeadlessUi::RunProgram(std::string_view program, const std::vector<std::string>& args,
                            const std::vector<bool>& pathArgs) {
  launches.push_back({std::string(program), args, false, pathArgs});
  return launchResult;
}

bool HeadlessUi::OpenDocument(std::string_view path) {
  launches.push_back({std::string(path), {}, true, {}});
  return launchResult;
}

bool HeadlessUi::TextExtent(const LogFont& font, std::string_view text, int& width, int& height) {
  std::string_view face(font.faceName);
  // On failure width and height stay unset by this call, so the caller must check the result
  // first.
  if (std::find(failingFaces.begin(), failingFaces.end(), face) != failingFaces.end()) return false;
  width = charWidth * static_cast<int>(text.size());
  height = charHeight;
  return true;
}

void HeadlessUi::DialogBaseUnits(int& width, int& height) {
  width = baseUnitWidth;
  height = baseUnitHeight;
}

// ui_ is declared before previous_, so it is fully built when its address is installed.
ScopedHeadlessUi::ScopedHeadlessUi() : previous_(SetUi(&ui_)) {}

// Runs before ui_ is destroyed, so the installed pointer does not dangle; nested scopes must end
// in reverse order.
ScopedHeadlessUi::~ScopedHeadlessUi() { SetUi(previous_); }

}  // namespace plat
