// The command table of the accounting application and the hook that runs it.
#include <algorithm>
#include <vector>

#include "acct/AcctApp.h"
#include "acct/DosImport.h"
#include "acct/AcctTables.h"
#include "acct/AmortHandler.h"
#include "acct/AssetHandler.h"
#include "acct/DeclHandler.h"
#include "acct/DeclListView.h"
#include "acct/DocPayView.h"
#include "acct/InvRegHandler.h"
#include "acct/JournalHandler.h"
#include "acct/JournalView.h"
#include "acct/PeriodDlgRules.h"
#include "acct/StockHandler.h"
#include "acct/StockView.h"
#include "acct/TablePlace.h"
#include "acct/TurnSheetHandler.h"
#include "app/Period.h"
#include "core/Messages.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/WndDialogs.h"
#include "wnd/WndBase.h"

namespace {

// "Перенести остатки на следующий год?"
constexpr int kAskCarryBalances = 825;
// "Получить остатки неоплаченных  счетов с прошлого года?"
constexpr int kAskUnpaidInvoices = 833;

// 33100: the working-period dialog. After OK the window it was called from
// is reopened at once, except window 1.
bool SetWorkPeriod(CWndBase* window, int) {
  if (!g_pPeriod) return false;
  CPeriodDlgRules rules(*g_pPeriod);
  if (!plat::WndDialogs().PeriodDialog(rules)) return false;
  if (window && window->m_number > 1) window->Reopen();
  return true;
}

// The journal handler of the window's base, or null when its base has none.
CJournalHandler* JournalOf(CWndBase* window) {
  CDbTable* base = window ? window->m_pTable : nullptr;
  return base ? dynamic_cast<CJournalHandler*>(base->m_pHandler) : nullptr;
}

// 33110: the account filter from its four texts; the window shows it when
// it opens again.
bool FilterJournal(CWndBase* window, int) {
  CJournalHandler* journal = JournalOf(window);
  if (!journal) return false;
  journal->FilterByAccount();
  MarkForReopening(window);
  return true;
}

// 33111: the account filter off, its texts kept.
bool UnfilterJournal(CWndBase* window, int) {
  CJournalHandler* journal = JournalOf(window);
  if (!journal) return false;
  journal->SetFilterActive(false);
  MarkForReopening(window);
  return true;
}

// 33144, 33145: the journal's accounts replaced by the chart's table of
// replacement accounts, and the last replacement undone.
bool ReplaceJournalAccounts(CWndBase*, int command) {
  CDbTable* base = GetTable(kJournalBase);
  auto* journal = base ? dynamic_cast<CJournalHandler*>(base->m_pHandler) : nullptr;
  return journal && journal->ReplaceAccounts(command == 33144);
}

// 33141: the bases of the organisation filled from the DOS version's files.
bool FillFromDosVersion(CWndBase*, int) {
  ImportDosBases();
  return true;
}

// "Файл обмена сформирован."
constexpr int kMsgExchangeWritten = 835;

// 33149 to 33151: the exchange files of a journal window; any other window
// does nothing. A set written (not read) is told.
bool ExchangeFiles(CWndBase* window, int command) {
  auto* view = window ? dynamic_cast<CJournalView*>(window->View()) : nullptr;
  if (!view || !view->ExportExchange(command)) return false;
  if (command != 33151) ShowMessage(nullptr, kMsgExchangeWritten, true);
  return true;
}

// 33122, 33123: the working month closed by the turnover sheet's handler,
// whatever window sends it.
bool CloseWorkingMonth(CWndBase*, int) {
  CDbTable* base = GetTable(CTurnSheetHandler::kBase);
  auto* sheet = base ? dynamic_cast<CTurnSheetHandler*>(base->m_pHandler) : nullptr;
  return sheet && sheet->CloseMonth();
}

// 33135: the unpaid documents of December carried into the new year.
bool CarryUnpaidDocuments(CWndBase*, int) {
  auto* docs = PartnerHandler<CInvRegHandler>(CInvRegHandler::kBase);
  return docs && docs->CarryOverYear();
}

// 33176: last year's unpaid documents fetched from the new year.
bool LoadUnpaidDocuments(CWndBase*, int) {
  auto* docs = PartnerHandler<CInvRegHandler>(CInvRegHandler::kBase);
  return docs && docs->LoadLastYearUnpaid(true);
}

// 33127: the declarations' results carried into the next month, all of
// them from the list of declarations.
bool CarryDeclarations(CWndBase* window, int) {
  auto* decl = PartnerHandler<CDeclHandler>(CDeclHandler::kBase);
  return decl && decl->CarryToNextPeriod(window && window->m_number == CDeclListView::kWindow);
}

// 33138: the goods receipts of the waybill day files, from window 54 only.
bool TransferWaybills(CWndBase* window, int) {
  auto* view = window && window->m_number == CDocPayView::kReceived ? dynamic_cast<CDocPayView*>(window->View())
                                                                     : nullptr;
  return view && view->TransferWaybills();
}

// 33177, 33178: the goods stock computed again when the write-off order
// changed, in an open window 84 only.
bool RecomputeStock(CWndBase* window, int) {
  auto* view = window && window->m_number == CStockView::kWindow ? dynamic_cast<CStockView*>(window->View())
                                                                 : nullptr;
  if (!view || !view->Recompute()) return false;
  MarkForReloading(window);
  return true;
}

// 33190 to 33194, the context menus of the documents' and payments' windows:
// the current document (base 51) or payment (base 47) put into the journal
// or taken out, as SET_CONT does; 33192 opens its registration.
bool LinkToJournal(CWndBase* window, int command) {
  if (command == 33192) return g_pSystemApp && g_pSystemApp->OpenWindow(66, window, false);
  CDbTable* base = GetTable(command < 33193 ? CInvRegHandler::kBase : 47);
  if (!base || !base->m_pHandler) return false;
  CValue mode(2), on(command == 33190 || command == 33193), number;
  base->m_pHandler->GetLinkKey(&mode, &on, &number);
  if (window) window->Refresh(true, false);
  return true;
}

// 33179: the goods stock carried into the next month.
bool CarryStock(CWndBase*, int) {
  auto* stock = PartnerHandler<CStockHandler>(CStockHandler::kBase);
  return stock && stock->CarryToNextMonth();
}

// 33195, the context menu of the card windows 77 and 78: the current card's
// amortization schedule built, as MK_ATABLE() does; the inner window of the
// schedule then shows it.
bool BuildAmortSchedule(CWndBase* window, int) {
  if (!window || (window->m_number != 77 && window->m_number != 78)) return false;
  auto* cards = PartnerHandler<CAssetHandler>(CAssetHandler::kBase);
  auto* schedule = PartnerHandler<CAmortHandler>(CAmortHandler::kBase);
  if (!cards || !schedule || !cards->m_pTable || !cards->m_pTable->IsOpen()) return false;
  const bool built = schedule->BuildSchedule(cards->Raw(CAssetHandler::T_CODE));
  MarkForReloading(window);
  return built;
}

// Command number -> action, one row a number. A row without an action is
// claimed and does nothing until its action comes.
const std::vector<CAcctCommandRow> kCommands = {
    {33100, SetWorkPeriod, false, 0},
    {33110, FilterJournal, false, 0},     // the journal's account filter set
    {33111, UnfilterJournal, false, 0},   // the journal's account filter off
    {33122, CloseWorkingMonth, true, 0},  // the working month closed
    {33123, CloseWorkingMonth, true, 0},
    {33127, CarryDeclarations, true, 0},  // the declarations carried into the next month
    {33135, CarryUnpaidDocuments, true, kAskCarryBalances},
    {33136, nullptr, false, 0},
    {33137, nullptr, false, 0},
    {33138, TransferWaybills, false, 0},  // waybills picked from window 54
    {33141, FillFromDosVersion, false, 0},  // the bases filled from the DOS version
    {33144, ReplaceJournalAccounts, false, 0},  // accounts replaced in the journal
    {33145, ReplaceJournalAccounts, false, 0},  // the replacement undone
    {33149, ExchangeFiles, false, 0},  // exchange files written
    {33150, ExchangeFiles, false, 0},  // added to
    {33151, ExchangeFiles, false, 0},  // read into the journal
    {33176, LoadUnpaidDocuments, true, kAskUnpaidInvoices},
    {33177, RecomputeStock, false, 0},  // the goods stock computed again
    {33178, RecomputeStock, false, 0},
    {33179, CarryStock, true, 0},   // the goods stock carried to the next month
    {33190, LinkToJournal, false, 0},  // a document put into the journal
    {33191, LinkToJournal, false, 0},  // taken out
    {33192, LinkToJournal, false, 0},  // registered
    {33193, LinkToJournal, false, 0},  // a payment put into the journal
    {33194, LinkToJournal, false, 0},  // taken out
    {33195, BuildAmortSchedule, true, 0},  // a card's amortization schedule built
};

}  // namespace

std::span<const CAcctCommandRow> AcctCommandTable() { return kCommands; }

bool CAcctApp::OnWindowCommand(CWndBase* window, int command) {
  const auto it = std::find_if(kCommands.begin(), kCommands.end(),
                               [command](const CAcctCommandRow& r) { return r.command == command; });
  if (it == kCommands.end()) return false;
  if (!window) return true;
  if (!it->busy) {
    if (it->action) it->action(window, command);
    return true;
  }
  const std::unique_ptr<CBusyScope> busy = window->BeginBusy(true);
  bool ok = it->question == 0 || AskYesNo(nullptr, it->question, false);
  ok = ok && it->action && it->action(window, command);
  if (ok) MarkForReopening(window);
  return true;
}
