/*
 * Routes the window dialogs through one installed pointer, with a static headless instance behind
 * it, and plays scripted answers in place of a person. A dialog with a queue takes one answer from
 * its front per call, and an empty queue counts as a cancel. Request dialogs edit a copy that is
 * stored only on OK; the others hand the caller's rules object to the answer and then close it.
 * The IWndDialogs defaults cancel at once.
 */
#include "platform/WndDialogs.h"

#include "platform/HeadlessWndDialogs.h"

namespace plat {
namespace {

IWndDialogs* g_dialogs = nullptr;

// Records request and answers it from answers: the request changes only on OK.
template <class Request>
bool Answer(std::deque<std::function<bool(Request&)>>& answers, std::vector<Request>& requests,
            Request& request) {
  // Recorded before any answer runs, so the list holds the values as the caller sent them, even
  // for a cancel.
  requests.push_back(request);
  if (answers.empty()) return false;
  // Taken off the queue before it runs, so an answer that opens the same dialog again gets the
  // next one.
  const auto answer = std::move(answers.front());
  answers.pop_front();
  Request edited = request;
  if (!answer || !answer(edited)) return false;
  request = std::move(edited);
  return true;
}

// Plays the next answer on a dialog's rules; true when it ended with OK.
template <class Rules>
bool Play(std::deque<std::function<bool(Rules&)>>& answers, Rules& rules) {
  if (answers.empty()) return false;
  const auto answer = std::move(answers.front());
  answers.pop_front();
  // There is no copy here: what an answer changed in rules stays changed even when it gives false,
  // and undoing it is left to the client's Cancel.
  return answer && answer(rules);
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
  const bool substituted = Play(calculatorAnswers, calculator);
  // Runs on either outcome; with no window that could move, the rules get their own saved
  // rectangle back.
  calculator.Close(calculator.SavedRect());
  return substituted;
}

void IWndDialogs::AboutDialog(const AboutRequest&) {}

bool IWndDialogs::PeriodDialog(IPeriodDialogClient& client) {
  client.Cancel();
  return false;
}

void HeadlessWndDialogs::AboutDialog(const AboutRequest& request) {
  aboutRequests.push_back(request);
}

bool HeadlessWndDialogs::PeriodDialog(IPeriodDialogClient& client) {
  ++periodRuns;
  const bool ok = Play(periodAnswers, client);
  // Ok cannot refuse here, unlike in PlayToOk. An answer must leave Ok and Cancel to this method,
  // or they would run twice.
  if (ok) client.Ok();
  else client.Cancel();
  return ok;
}

bool IWndDialogs::RowParamDialog(IRowParamDialogClient& client) {
  client.Cancel();
  return false;
}

bool IWndDialogs::PageSetupDialog(IPageSetupDialogClient& client) {
  client.Cancel();
  return false;
}

bool IWndDialogs::PrintParamDialog(IPrintParamDialogClient& client) {
  client.Cancel();
  return false;
}

// Plays the next answer on a client; OK stands only when the client takes it.
template <class Client>
bool PlayToOk(std::deque<std::function<bool(Client&)>>& answers, Client& client) {
  // Ok is asked only after a true answer. A refusal ends in Cancel, as nobody is there to correct
  // the value, and clients must accept a null refused.
  if (Play(answers, client) && client.Ok(nullptr)) return true;
  client.Cancel();
  return false;
}

bool HeadlessWndDialogs::RowParamDialog(IRowParamDialogClient& client) {
  ++rowParamRuns;
  return PlayToOk(rowParamAnswers, client);
}

bool HeadlessWndDialogs::PageSetupDialog(IPageSetupDialogClient& client) {
  ++pageSetupRuns;
  return PlayToOk(pageSetupAnswers, client);
}

bool HeadlessWndDialogs::PrintParamDialog(IPrintParamDialogClient& client) {
  ++printParamRuns;
  return PlayToOk(printParamAnswers, client);
}

bool IWndDialogs::CellParamSheet(ICellParamSheetClient& client) {
  client.Cancel();
  return false;
}

bool HeadlessWndDialogs::CellParamSheet(ICellParamSheetClient& client) {
  ++cellSheetRuns;
  const std::vector<int> pages = client.Pages();
  // Shows the first page before the answer plays; an answer working on another page has to
  // activate it itself. front() needs the check for an empty list.
  if (!pages.empty()) client.Activate(pages.front());
  if (Play(cellSheetAnswers, client) && client.Ok(nullptr, nullptr)) return true;
  client.Cancel();
  return false;
}

// Installs dialogs_ for the object's lifetime. Each scope restores the pointer it replaced, so
// nested ones must end in reverse order.
ScopedHeadlessWndDialogs::ScopedHeadlessWndDialogs() : previous_(SetWndDialogs(&dialogs_)) {}
ScopedHeadlessWndDialogs::~ScopedHeadlessWndDialogs() { SetWndDialogs(previous_); }

}  // namespace plat
