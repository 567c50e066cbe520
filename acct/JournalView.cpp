// The journal's windows 30 and 41.
#include "acct/JournalView.h"

#include <cstdlib>

#include "acct/AcctApp.h"
#include "acct/AcctSettings.h"
#include "acct/DocKeys.h"
#include "acct/ExchangeExport.h"
#include "acct/PrimDocHandler.h"
#include "db/TableUseScope.h"
#include "acct/JournalHandler.h"
#include "app/Period.h"
#include "core/SysVars.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/CodePage.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {
// Connects the cells of the journal windows to the postings: OnColumn sends a column code to Read
// when there is no input and to Store otherwise, and these hand the work to the journal handler.
// CanShow has to run first, since it sets the user order, the filter and the included-only flag
// that the start key, the caption and later reads depend on. Joined adds and exchanges put a
// temporary state on the shared handler and take it off again when they end.
constexpr int kMonthlyBalances = 35;
constexpr int kAddRowAction = 25;
constexpr int kJoinAction = 37;

int SysVarNumber(SysVar v) {
  const CValue* value = SysVarValue(v);
  return value && value->Deref().IsNumber() ? value->Deref().GetInt() : 0;
}

}  // namespace

bool SumsAmountColumn(const CTblWnd& window, std::initializer_list<int> codes) {
  for (const CColumn& c : window.m_columns)
    if (c.m_summed)
      for (int code : codes)
        if (c.m_setNumber == code) return true;
  return false;
}

// A bare name also matches the part after the arrow: "SUM_VALUE" finds "TALM->SUM_VALUE". A name
// asked for with its arrow must match in full. The result is -1 when nothing matches.
int FindNamedColumn(const CTblWnd& window, std::string_view name) {
  for (int i = 0; i < window.GetColumnCount(); ++i) {
    const std::string& n = window.m_columns[static_cast<std::size_t>(i)].m_name;
    const std::size_t arrow = n.find("->");
    if (plat::EqualNoCaseAnsi(n, name) ||
        (arrow != std::string::npos && name.find("->") == std::string_view::npos &&
         plat::EqualNoCaseAnsi(std::string_view(n).substr(arrow + 2), name)))
      return i;
  }
  return -1;
}

void ReadJournalAmount(CJournalHandler& journal, int column, CValue* out, bool includedOnly) {
  journal.AmountColumn(column, out, nullptr);
  if (out && includedOnly && !journal.m_pTable->GetLogicalByName("B_INC")) out->SetNumber(0.0);
}

void ReadPostingDate(CJournalHandler& journal, CValue* out) {
  CDbTable& t = *journal.m_pTable;
  const bool first = t.GetLogicalByName("ROOT");
  // OnlySet is written on every call, so the value left by another row cannot carry over. It is
  // false just for an operation's first posting that IsOwnPosting accepts.
  SetSysVarLogical(SysVar::OnlySet, !(journal.IsOwnPosting(false) && first));
  MakeDateFromDayMonth(out, t.GetFieldRawByName("B_CODE"), 0);
}

void StorePostingDate(CJournalHandler& journal, CTblWnd& window, const CValue& in) {
  bool accepted = false;
  journal.CanEditPosting(in, &window, &accepted);
  if (accepted) {
    // The operation's postings moved together: the rows are read again.
    window.m_storeNoFollowUp = true;
    MarkForReloading(&window);
  }
}

bool StoreSideAccount(CJournalHandler& journal, CTblWnd& window, const CValue& in, bool clearing,
                      bool debit) {
  // Input that is not text, or is blank, empties the side just as an explicit clearing does.
  const std::string text = in.IsText() ? std::string(plat::Trim(in.String())) : std::string();
  return journal.SetSideAccount(text, clearing || text.empty(), debit, &window, true);
}

bool StoreInclusion(CJournalHandler& journal, CTblWnd& window, const CValue& in) {
  bool hidden = false;
  // A value of another type counts as false and takes the posting out.
  const bool include = in.Type() == VT_LOGICAL && in.GetLogical();
  if (!journal.CheckAccounts(include, true, &hidden)) return false;
  if (hidden) {
    // The journal wrote the posting: the window drops it and writes nothing.
    window.DropCurrentRows();
    window.m_storeNoFollowUp = true;
  }
  return true;
}

// For sides, 1 is debit, 2 is credit and 0 comes from the P_DOC column. Clearing passes the number
// on to RekeyDocuments; otherwise it decides which document call is made.
void UseDocumentCell(CJournalHandler& journal, CTblWnd& window, int sides, bool clearing) {
  if (clearing)
    journal.RekeyDocuments(sides, true, nullptr);
  else if (sides == 0)
    journal.DoDocument(true, &window);
  else
    journal.OpenPrimaryDoc(sides == 1, &window);
}

CJournalHandler* CJournalView::Journal() const {
  CDbTable* t = GetTable(kJournalBase);
  // A handler of another type gives null here, so callers have to test the result.
  return t ? dynamic_cast<CJournalHandler*>(t->m_pHandler) : nullptr;
}

CTblWnd* CJournalView::Table() const { return dynamic_cast<CTblWnd*>(m_pOwner); }

bool CJournalView::CanShow(int) {
  CTblWnd* table = Table();
  CJournalHandler* journal = Journal();
  if (!table || !journal || !journal->m_pTable) return true;
  m_rWork = WorkValue();
  m_switching = m_rWork == 1 && SysVarNumber(SysVar::U_COUNT) > 1;
  table->m_panelSwitching = m_switching;
  // While switching is possible the flag is left alone, so the choice made in SwitchPanel survives
  // the reopening.
  if (m_rWork > 1 || !m_switching) m_allUsers = true;
  // This must agree with OnPrepared, which puts the user code in front of the start key when order
  // 2 is in use.
  journal->m_pTable->SetOrder(m_allUsers ? 1 : 2);
  m_sumColumn = FindNamedColumn(*table, "TALM->SUM_VALUE");
  // When an amount column is summed, postings with B_INC off read as 0, so they add nothing to the
  // total.
  m_includedOnly = SumsAmountColumn(*table, {2, 11, 12});
  if (table->m_number == kAccountWindow) {
    journal->FilterByAccount();
    journal->SetSingleAccount(AcctSettingText(AcctSetting::Cur_Ch));
  }
  // Without an active filter an empty expression is set, which replaces one left from before.
  table->SetFilter(journal->IsFilterActive() ? journal->FilterExpression() : std::string());
  return true;
}

void CJournalView::OnPrepared(CValue* startKey) {
  if (!startKey) return;
  std::string key;
  CDbTable* months = GetTable(kMonthlyBalances);
  // In mode 14 the window starts at the month of the current record of the monthly balances. A
  // blank month reads as 0, which gives the working period's key, the same as the fallback below.
  if (m_rWork == 14 && months && months->IsOpen() && !months->IsEof() && months->GetRecNo() > 0) {
    const int month = std::atoi(months->GetFieldStringByName("B_MONTH").c_str());
    key = FormatPeriodKey(0, month, 0);
  }
  if (key.empty()) key = FormatPeriodKey(0, 0, 0);
  if (!m_allUsers) {
    std::string user = SysVarText(SysVar::User_Code);
    // The code fills exactly two places of the key: "A" becomes "A " and a longer code is cut.
    user.resize(2, ' ');
    key = user + key;
  }
  startKey->SetText(key);
}

bool CJournalView::AdjustCaption(std::string& text) {
  CJournalHandler* journal = Journal();
  std::string extra;
  if (journal && journal->IsFilterActive()) extra += journal->FilterCaption() + " ";
  if (!m_allUsers) extra += " /" + std::string(plat::Trim(SysVarText(SysVar::User_Name))) + "/ ";
  if (!extra.empty()) text = '\xFF' + extra;
  return true;
}

bool CJournalView::SwitchPanel() {
  if (!m_switching) return false;
  m_allUsers = !m_allUsers;
  MarkForReopening(m_pOwner);
  return true;
}

int CJournalView::FilterAction(int action) {
  // Other actions go back unchanged for the caller to carry out; the join is done here and returns
  // 0.
  if (action != kJoinAction) return action;
  CJournalHandler* journal = Journal();
  CTblWnd* table = Table();
  if (!journal || !table || !journal->m_pTable || table->GetRowCount() == 0) return 0;
  table->SetCurrentRow(table->m_curRow);
  journal->SetJoin(true, journal->m_pTable->GetFieldRawByName("B_CODE"));
  // The destructor ends the join on every way out, so later adds do not fall into this operation.
  struct JoinOff {
    CJournalHandler* journal;
    ~JoinOff() { journal->SetJoin(false); }
  } off{journal};
  // The add runs now, inside the join, not after the next post step.
  const bool wasRunning = table->m_runningPosted;
  table->m_runningPosted = true;
  table->DoAction(kAddRowAction);
  table->m_runningPosted = wasRunning;
  return 0;
}

void CJournalView::OnClose() {
  CJournalHandler* journal = Journal();
  // In these modes a change made here also concerns the calling window and that window's own
  // caller, so both are read again.
  if ((m_rWork == 4 || m_rWork == 5) && m_pOwner && m_pOwner->m_modified) {
    if (CWndBase* parent = m_pOwner->m_pCaller) {
      MarkForReloading(parent);
      if (parent->m_pCaller) MarkForReloading(parent->m_pCaller);
    }
  }
  // The single account set in CanShow lives in the shared handler and would outlast the window.
  if (journal && m_pOwner && m_pOwner->m_number == kAccountWindow) {
    journal->ResetCache();
    journal->SetSingleAccount("");
  }
}

void CJournalView::GetDisplayValue(int code, CValue* out) { Read(code, out, true); }

void CJournalView::OnColumn(int code, CValue* out, CValue* in, bool clearing) {
  // Only an empty value means a read. Empty text is still input and goes to Store, where it can
  // clear a side.
  if (!in || in->Deref().Type() == VT_EMPTY) {
    Read(code, out, false);
    return;
  }
  Store(code, out, in->Deref(), clearing);
}

void CJournalView::Read(int code, CValue* out, bool shown) {
  CJournalHandler* journal = Journal();
  CTblWnd* table = Table();
  if (!out || !journal || !journal->m_pTable || !table) return;
  CDbTable& t = *journal->m_pTable;
  out->Clear();
  switch (code) {
    case 1: {
      const bool first = t.GetLogicalByName("ROOT");
      const bool filtered = journal->IsFilterActive() || t.m_filterOn || table->m_filterOn;
      // A following posting shows no date, since the operation's first row carries it. Under a
      // filter that first row may be hidden, so the date is shown. Reads through OnColumn get the
      // date in either case.
      if (shown && !first && !filtered) {
        SetSysVarLogical(SysVar::OnlySet, true);
        out->SetText("");
        return;
      }
      ReadPostingDate(*journal, out);
      return;
    }
    case 2:
    case 11:
    case 12:
      // Codes 2, 11 and 12 become amount columns 0, 1 and 2.
      ReadJournalAmount(*journal, code == 2 ? 0 : code - 10, out, m_includedOnly);
      return;
    case 3:
    case 4:
      out->SetText(plat::Trim(t.GetFieldStringByName(code == 3 ? "D_COUNT" : "C_COUNT")));
      return;
    case 5:
    case 6:
      // Enter acts on the cell at once: the document opens.
      SetSysVarLogical(SysVar::OnlySet, true);
      out->SetText("");
      return;
    case 7:
      out->SetLogical(t.GetLogicalByName("B_INC"));
      return;
    case 14:
    case 15:
      journal->QuantityColumn(code - 13, out, nullptr, m_includedOnly);
      return;
    case 56:
      SetSysVarLogical(SysVar::OnlySet, true);
      out->SetText(plat::Trim(t.GetFieldStringByName("P_DOC")));
      return;
    default:
      return;
  }
}

void CJournalView::Store(int code, CValue* out, const CValue& in, bool clearing) {
  CJournalHandler* journal = Journal();
  CTblWnd* table = Table();
  if (!journal || !journal->m_pTable || !table) return;
  switch (code) {
    case 1:
      StorePostingDate(*journal, *table, in);
      return;
    case 2:
    case 11:
    case 12:
      journal->AmountColumn(code == 2 ? 0 : code - 10, out, &in);
      return;
    case 3:
    case 4:
      StoreSideAccount(*journal, *table, in, clearing, code == 3);
      return;
    case 5:
    case 6:
      UseDocumentCell(*journal, *table, code == 5 ? 1 : 2, clearing);
      return;
    case 7:
      StoreInclusion(*journal, *table, in);
      return;
    case 14:
    case 15:
      journal->QuantityColumn(code - 13, out, &in, m_includedOnly);
      return;
    case 56:
      UseDocumentCell(*journal, *table, 0, clearing);
      return;
    default:
      return;
  }
}

namespace {

constexpr int kFirstExchangeCommand = 33149;
constexpr int kImportCommand = 33151;

bool ExportRow(CViewHandler*, long, long, void* data) {
  return static_cast<CJournalHandler*>(data)->ExportPosting();
}

}  // namespace

bool CJournalView::ExportExchange(int command) {
  CJournalHandler* journal = Journal();
  CTblWnd* table = Table();
  if (!journal || !table) return false;
  // The first command gives mode 0, and the import command, two higher, gives mode 2.
  const int mode = command - kFirstExchangeCommand;
  CExchangeExport exchange;
  if (!exchange.WriteTables(mode, false)) return false;
  const std::unique_ptr<CBusyScope> busy = table->BeginBusy(true);
  // The document bases of every kind, for the documents that travel.
  CTableUseScope docs;
  {
    // This inner scope is needed just to read the list of kinds; the bases it names stay in docs
    // until the function returns.
    CTableUseScope kinds(CPrimDocHandler::kBase, 1);
    if (kinds.Open(false)) {
      CDbTable& k = *GetTable(CPrimDocHandler::kBase);
      for (k.GoTop(false); !k.IsEof(); k.Skip(1, false)) {
        const int base = k.GetFieldIntByName("DOC_BASE");
        if (base > 0 && base != CPrimDocHandler::kBase && GetTable(base)) docs.Add(base, 1);
      }
    }
  }
  docs.Open(false);
  // Declared after exchange and so destroyed before it: the journal drops its pointer while the
  // object still exists.
  struct Link {
    CJournalHandler* journal;
    ~Link() { journal->SetExchangeLink(nullptr); }
  } link{journal};
  journal->SetExchangeLink(&exchange);
  if (command == kImportCommand) {
    const bool ok = journal->ImportExchange();
    // The window is read again even after a failed import, which may already have written
    // postings.
    MarkForReloading(table);
    return ok;
  }
  table->ForEachRowCall(ExportRow, 0, 0, journal);
  return true;
}
