#include "platform/WndDialogs.h"

#include "platform/HeadlessWndDialogs.h"

namespace plat {
namespace {

IWndDialogs* g_dialogs = nullptr;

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
  columnRequests.push_back(request);
  if (columnAnswers.empty()) return false;
  const auto answer = std::move(columnAnswers.front());
  columnAnswers.pop_front();
  // The dialog changes its column only on OK.
  ColumnDialogRequest edited = request;
  if (!answer || !answer(edited)) return false;
  request = std::move(edited);
  return true;
}

ScopedHeadlessWndDialogs::ScopedHeadlessWndDialogs() : previous_(SetWndDialogs(&dialogs_)) {}
ScopedHeadlessWndDialogs::~ScopedHeadlessWndDialogs() { SetWndDialogs(previous_); }

}  // namespace plat
