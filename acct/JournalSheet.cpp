// The journal pass of the turnover sheet: every posting of the months goes
// to the sheet, or under control gets the error of its accounts and stays
// out.
#include "acct/DocKeys.h"
#include "acct/JournalDetail.h"
#include "acct/JournalHandler.h"
#include "acct/TurnSheetHandler.h"
#include "core/NumCmp.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"

namespace {

// "План счетов недоступен: счет %s не проверен!"
constexpr int kMsgUnchecked = 860;

// The sheet must not hear of what the pass itself changes in a posting.
class CLinkPause {
 public:
  explicit CLinkPause(CJournalHandler& journal) : journal_(journal), link_(journal.GetSheetLink()) {
    journal.SetSheetLink(nullptr);
  }
  ~CLinkPause() { journal_.SetSheetLink(link_); }
  CLinkPause(const CLinkPause&) = delete;
  CLinkPause& operator=(const CLinkPause&) = delete;

 private:
  CJournalHandler& journal_;
  CSheetLink* link_;
};

}  // namespace

bool CJournalHandler::ApplyJournalToSheet(bool* errors, int first, int last) {
  if (!m_pTable) return false;
  CDbTable* sheetBase = GetTable(CTurnSheetHandler::kBase);
  auto* sheet = sheetBase ? dynamic_cast<CTurnSheetHandler*>(sheetBase->m_pHandler) : nullptr;
  if (!sheet) return false;
  CTableUseScope scope(m_pTable->GetTableNumber(), 1);
  if (!scope.Open(false)) return false;
  CDbTable& t = *m_pTable;
  CJournalPosition position(t);
  CLinkPause pause(*this);
  const bool control = sheet->m_control;
  // The check's answer for each account and code, for the length of the pass.
  SideAnswers answers;
  auto putError = [&](int error) {
    if (error == kMsgUnchecked || Number(ERR) == error) return;
    PutNumber(ERR, error);
    t.Commit(false);
  };
  sheet->BeginPass();
  int counter = 0;
  bool unbroken = true;
  for (int month = first; month <= last && unbroken; ++month) {
    const std::string key = month >= 1 ? FormatPeriodKey(0, month, 0) : std::string();
    if (key.empty() || !t.Seek(key, false)) continue;
    while (!t.IsEof() && Raw(B_CODE).starts_with(key)) {
      const double amount = Number(SUM_VALUE);
      if (!Logical(B_INC) || CNumCmp(amount).IsEqual(0)) {
        putError(0);
      } else {
        int error = 0;
        if (control) {
          error = ValidateAccounts(nullptr, false, &answers);
          putError(error);
        }
        if (error) {
          if (errors) *errors = true;
        } else {
          sheet->AddPostingTurnover(amount);
        }
      }
      if (!t.SkipWithBreak(&counter, false)) {
        unbroken = false;
        break;
      }
    }
  }
  return sheet->EndPass() && unbroken;
}
