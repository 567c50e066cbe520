// The replacement of old accounts in the whole journal by the chart's table
// of replacement accounts, and its undo.
#include <string>

#include "acct/AcctApp.h"
#include "acct/JournalHandler.h"
#include "app/SystemApp.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/FrameHost.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/WndBase.h"

namespace {

constexpr int kChartBase = 25;
// "Заменить счета в Журнале Проводок на новые ...?", "Отменить последнюю замену ...?"
constexpr int kAskReplace = 831;
constexpr int kAskUndo = 832;
// "Счета были успешно заменены. ..."
constexpr int kMsgReplaced = 834;
// Our own: the journal is open elsewhere; a write failed after n postings.
constexpr int kMsgJournalInUse = 2440;
constexpr int kMsgReplaceStopped = 2441;
// The sheet windows that follow the journal while they are open.
constexpr int kSheetWindows[] = {37, 40};

// IsMono keeps its value outside the replacement.
class CMonoScope {
 public:
  CMonoScope() : m_kept(SysVarLogical(SysVar::IsMono)) { SetSysVarLogical(SysVar::IsMono, true); }
  ~CMonoScope() { SetSysVarLogical(SysVar::IsMono, m_kept); }
  CMonoScope(const CMonoScope&) = delete;
  CMonoScope& operator=(const CMonoScope&) = delete;

 private:
  bool m_kept;
};

}  // namespace

bool CJournalHandler::ReplaceAccounts(bool replace) {
  if (!AskYesNo(nullptr, replace ? kAskReplace : kAskUndo, false)) return false;
  CMonoScope mono;
  CTableUseScope scope;
  scope.Add(kJournalBase, 1);
  scope.Add(kChartBase, 1);
  if (!scope.Open(false)) return false;
  CDbTable* journal = GetTable(kJournalBase);
  CDbTable* chart = GetTable(kChartBase);
  if (!journal || !chart || journal != m_pTable) return false;
  // A journal open before keeps being shared: others would see it change.
  if (journal->m_shared) {
    ShowMessage(nullptr, kMsgJournalInUse);
    return false;
  }
  // The sheet holds the postings under their old accounts: it is built again.
  m_pSheet = nullptr;
  if (g_pSystemApp)
    for (int n : kSheetWindows)
      if (CWndBase* w = g_pSystemApp->GetWindow(n); w && w->m_open) MarkForReopening(w);

  plat::WaitCursor wait;
  const int chartInc = chart->FieldIndex("INC");
  int changed = 0;
  journal->m_filterOn = false;
  for (journal->GoTop(false); !journal->IsEof(); journal->Skip(1, false)) {
    bool dirty = false;
    for (bool debit : {true, false}) {
      const Field account = debit ? D_COUNT : C_COUNT, old = debit ? OD_COUNT : OC_COUNT;
      if (replace) {
        std::string next;
        const std::string raw = Raw(account);
        if (!plat::Trim(raw).empty() && chart->Seek(raw, false, tbl::kSeekExact) &&
            chart->GetLogical(chartInc))
          next = chart->GetFieldRawByName(debit ? "D_CNT" : "C_CNT");
        if (!plat::Trim(next).empty()) {
          PutText(old, raw);
          PutText(account, next);
          dirty = true;
        } else if (!Text(old).empty()) {
          // Only the last run can be undone: an earlier run's account goes.
          PutText(old, "");
          dirty = true;
        }
      } else if (!Text(old).empty()) {
        PutText(account, Raw(old));
        PutText(old, "");
        dirty = true;
      }
    }
    if (!dirty) continue;
    if (!journal->Commit(false)) {
      ShowMessage(plat::LoadTemplate(kMsgReplaceStopped, {changed}));
      return false;
    }
    ++changed;
  }
  journal->Commit(true);
  ShowMessage(nullptr, kMsgReplaced, true);
  return true;
}
