#pragma once
// The window dialogs for tests and runs without a display: every request is
// recorded and answered from a script. An answer edits the request as the
// user would and gives true for OK, false for cancel; an empty script cancels.
#include <deque>
#include <functional>
#include <vector>

#include "platform/WndDialogs.h"

namespace plat {

class HeadlessWndDialogs : public IWndDialogs {
 public:
  std::deque<std::function<bool(ColumnDialogRequest&)>> columnAnswers;
  std::vector<ColumnDialogRequest> columnRequests;

  std::deque<std::function<bool(WndParamRequest&)>> paramAnswers;
  std::vector<WndParamRequest> paramRequests;
  std::deque<std::function<bool(ColorDialogRequest&)>> colorAnswers;
  std::vector<ColorDialogRequest> colorRequests;

  // A calculator answer works the rules as the user would and gives true
  // when it substituted; the run then closes with the saved rectangle.
  std::deque<std::function<bool(ICalculatorRules&)>> calculatorAnswers;
  int calculatorRuns = 0;

  std::vector<AboutRequest> aboutRequests;
  // A period answer plays its steps on the client and gives true for OK;
  // the run then ends with the client's Ok or Cancel. No answer cancels.
  std::deque<std::function<bool(IPeriodDialogClient&)>> periodAnswers;
  int periodRuns = 0;
  // A row parameters or page setup answer works the client as the user
  // would and gives true for OK; OK that the client refuses, like no
  // answer, cancels.
  std::deque<std::function<bool(IRowParamDialogClient&)>> rowParamAnswers;
  int rowParamRuns = 0;
  std::deque<std::function<bool(IPageSetupDialogClient&)>> pageSetupAnswers;
  int pageSetupRuns = 0;
  std::deque<std::function<bool(IPrintParamDialogClient&)>> printParamAnswers;
  int printParamRuns = 0;
  // A cell sheet answer works the client from its first page, activated;
  // true for OK, which stands only when the client takes it.
  std::deque<std::function<bool(ICellParamSheetClient&)>> cellSheetAnswers;
  int cellSheetRuns = 0;

  bool ColumnDialog(ColumnDialogRequest& request) override;
  bool WndParamDialog(WndParamRequest& request) override;
  bool ColorDialog(ColorDialogRequest& request) override;
  bool CalculatorDialog(ICalculatorRules& calculator) override;
  void AboutDialog(const AboutRequest& request) override;
  bool PeriodDialog(IPeriodDialogClient& client) override;
  bool RowParamDialog(IRowParamDialogClient& client) override;
  bool PageSetupDialog(IPageSetupDialogClient& client) override;
  bool PrintParamDialog(IPrintParamDialogClient& client) override;
  bool CellParamSheet(ICellParamSheetClient& client) override;
};

// Installs a fresh HeadlessWndDialogs for the life of the object (tests),
// then puts back what was installed before.
class ScopedHeadlessWndDialogs {
 public:
  ScopedHeadlessWndDialogs();
  ~ScopedHeadlessWndDialogs();
  ScopedHeadlessWndDialogs(const ScopedHeadlessWndDialogs&) = delete;
  ScopedHeadlessWndDialogs& operator=(const ScopedHeadlessWndDialogs&) = delete;
  HeadlessWndDialogs& operator*() { return dialogs_; }
  HeadlessWndDialogs* operator->() { return &dialogs_; }

 private:
  HeadlessWndDialogs dialogs_;
  IWndDialogs* previous_;
};

}  // namespace plat
