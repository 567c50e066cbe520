#include "platform/WndDialogs.h"

#include "platform/HeadlessWndDialogs.h"

namespace plat {
namespace {

IWndDialogs* g_dialogs = nullptr;

// Records request and answers it from answers: the request changes only on OK.
template <class Request>
bool Answer(std::deque<std::function<bool(Request&)>>& answers, std::vector<Request>& requests,
            Request& request) {
  requests.push_back(request);
  if (answers.empty()) return false;
  const auto answer = std::move(answers.front());
  answers.pop_front();
  Request edited = request;
  if (!answer || !answer(edited)) return false;
  request = std::move(edited);
  return true;
}

HeadlessWndDialogs& DefaultDialogs() {
  static HeadlessWndDialogs dialogs;
  return dialogs;
}

}  // namespace

IWndDialogs& WndDialogs() { return g_dialogs ? *g_dialogs : DefaultDialogs(); }

IWndDialogs* SetWndDialogs(IWndDialogs* dialogs) {
  IWndDialogs* previous = g_dialogs;
  g_dialogs = dialogs;
  return previous;
}

bool HeadlessWndDialogs::ColumnDialog(ColumnDialogRequest& request) {
  return Answer(columnAnswers, columnRequests, request);
}

bool HeadlessWndDialogs::WndParamDialog(WndParamRequest& request) {
  return Answer(paramAnswers, paramRequests, request);
}

bool HeadlessWndDialogs::ColorDialog(ColorDialogRequest& request) {
  return Answer(colorAnswers, colorRequests, request);
}

bool HeadlessWndDialogs::CalculatorDialog(ICalculatorRules& calculator) {
  ++calculatorRuns;
  bool substituted = false;
  if (!calculatorAnswers.empty()) {
    const auto answer = std::move(calculatorAnswers.front());
    calculatorAnswers.pop_front();
    substituted = answer && answer(calculator);
  }
  calculator.Close(calculator.SavedRect());
  return substituted;
}

ScopedHeadlessWndDialogs::ScopedHeadlessWndDialogs() : previous_(SetWndDialogs(&dialogs_)) {}
ScopedHeadlessWndDialogs::~ScopedHeadlessWndDialogs() { SetWndDialogs(previous_); }

}  // namespace plat
