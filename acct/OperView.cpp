// The typical operations' windows: the tree of operations and the posting
// templates of one, laid out as working postings and written into the
// journal.
#include "acct/OperView.h"

#include <string>
#include <string_view>
#include <vector>

#include "acct/AcctApp.h"
#include "acct/AcctPlanView.h"
#include "acct/AcctSettings.h"
#include "acct/CodeAcctHandler.h"
#include "acct/CondTreeHandler.h"
#include "acct/JournalHandler.h"
#include "acct/JournalView.h"
#include "acct/TablePlace.h"
#include "app/SystemApp.h"
#include "builtins/Args.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TreeSource.h"
#include "platform/Text.h"
#include "wnd/TblWnd.h"

namespace {

// A chain that begins in this window counts as no chain: the templates are then edited, not
// posted.
constexpr int kKindsWindow = 55;
constexpr int kJournalWindow = 30;
constexpr const char* kRootNode = "*****";

// The window of the chain is the application's active window while the
// templates' formulas run, so that they work in the window the document
// came from; the one before comes back on every way out.
class CActiveWindowScope {
 public:
  explicit CActiveWindowScope(int number) {
    if (!g_pSystemApp) return;
    // Saved before the lookup, so the destructor puts back the right window even when the number
    // finds none.
    m_saved = g_pSystemApp->m_pActiveWindow;
    if (CWndBase* w = g_pSystemApp->GetWindow(number)) {
      w->m_buildMark = false;
      g_pSystemApp->m_pActiveWindow = w;
    }
  }
  ~CActiveWindowScope() {
    if (g_pSystemApp) g_pSystemApp->m_pActiveWindow = m_saved;
  }
  CActiveWindowScope(const CActiveWindowScope&) = delete;
  CActiveWindowScope& operator=(const CActiveWindowScope&) = delete;

 private:
  CWndBase* m_saved = nullptr;
};

// A template's amount: its formula's number, 0 for no formula, a failed
// one or one that gives no number.
double TemplateAmount(std::string_view formula) {
  // A blank formula is settled here and never reaches the evaluator.
  if (plat::Trim(formula).empty()) return 0.0;
  CQuietEvalErrors quiet;
  CValue result;
  if (!EvalText(formula, &result)) return 0.0;
  const CValue& r = result.Deref();
  return r.IsNumber() ? r.GetNumber() : 0.0;
}

// The journal handler that sits on the working postings' base, not on the journal itself: account
// and document edits in window 52 go through it. Null while that base is closed.
CJournalHandler* WorkingJournal() {
  CDbTable* t = GetTable(kSecondJournalBase);
  return t && t->IsOpen() ? dynamic_cast<CJournalHandler*>(t->m_pHandler) : nullptr;
}

// The working posting the current template's relation stands on.
bool OnWorkingPosting(CDbTable* working) {
  // When the relation finds no match the base stands at its end, which LayOut takes as the sign to
  // append.
  return working && working->IsOpen() && !working->IsEof() && !working->IsDeleted();
}

// The working postings of base 50 are the user's own, keyed by the user's
// code before the template's: the base is shared, and one station's
// showing must never empty or post another's.
std::string WorkingPrefix() {
  std::string user = g_pSystemApp ? g_pSystemApp->CurrentUserCode() : std::string();
  // The prefix is put between quotes in LayOut's relation expression, where a quote in the code
  // would end the text early; such a code gives two blanks.
  if (user.find('\'') != std::string::npos) user.clear();
  // The prefix is always two characters, so the template's code starts at the same place in every
  // key: "A" becomes "A ".
  user.resize(2, ' ');
  return user;
}

bool IsUsersWorkingPosting(CDbTable& working, std::string_view prefix) {
  return !working.IsDeleted() && working.GetFieldRawByName("B_CODE").compare(0, prefix.size(), prefix) == 0;
}

// Removes the user's working postings.
void EmptyUsersWorkingPostings(CDbTable& working, const std::string& prefix) {
  // The record numbers are gathered first, because deleting during the walk could disturb the
  // position in the index.
  std::vector<long> records;
  working.SetOrder(1);
  for (working.Seek(prefix, false); !working.IsEof() && working.KeyMatches(prefix); working.Skip(1, false))
    records.push_back(working.GetRecNo());
  for (long record : records) {
    working.GoTo(record, false);
    working.Delete();
  }
  working.Commit(false);
}

}  // namespace

// ---- window 51 ----------------------------------------------------------------

bool COperTreeView::CanShow(int) {
  SwitchTreeMode(m_pOwner);
  // OperationNode prefers this node, so one left from an earlier opening would hide the row the
  // user stands on.
  m_openedNode.clear();
  CDbTable* t = m_pOwner ? m_pOwner->m_pTable : nullptr;
  const std::string wanted(plat::Trim(m_pOwner ? bi::ValueText(m_pOwner->m_argument.Deref()) : std::string()));
  if (!t || !t->IsOpen() || !t->m_pTreeSource || wanted.empty()) return true;
  CTablePlace place(*t, 1);
  // The seek also accepts a longer node that begins with the wanted text, so the comparison is
  // needed: "12" must not open "123".
  const bool found = t->Seek(wanted, false) && plat::Trim(t->GetFieldRawByName("NODE")) == wanted;
  if (!found) {
    // A kind without an operation of its own offers the whole tree.
    m_pOwner->m_argument = CValue(kRootNode);
  } else if (!t->m_pTreeSource->IsGroup()) {
    // Kept untrimmed, because COperView seeks the templates with it. A wanted node that is a group
    // is not opened further.
    m_openedNode = t->GetFieldRawByName("NODE");
    m_pOwner->m_openInner = true;
  }
  return true;
}

int COperTreeView::FilterAction(int action) {
  constexpr int kActionGoIn = 1;
  constexpr int kActionEdit = 17;
  // The tree's own handling comes first; only an edit action that is still left after it is looked
  // at below.
  action = TreeLevelAction(m_pOwner, action);
  // Enter on an operation shows its postings.
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (action != kActionEdit || !table || table->GetRowCount() == 0 || !table->m_pTable ||
      !table->m_pTable->m_pTreeSource)
    return action;
  // Puts the table on the cursor's row, since IsGroup answers for the table's current record.
  table->SetCurrentRow(table->m_curRow);
  return table->m_pTable->m_pTreeSource->IsGroup() ? action : kActionGoIn;
}

std::string COperTreeView::OperationNode() const {
  // The operation named by the opener wins over the tree's current row; with neither, the empty
  // text makes LayOut lay out nothing.
  if (!m_openedNode.empty()) return m_openedNode;
  CDbTable* t = m_pOwner ? m_pOwner->m_pTable : GetTable(CCondTreeHandler::kBase);
  return t && t->IsOpen() && !t->IsEof() ? t->GetFieldRawByName("NODE") : std::string();
}

// ---- window 52 ----------------------------------------------------------------

void COperView::ShowBase(int base) {
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  CDbTable* t = GetTable(base);
  // Setting the table again is skipped when the window already shows it.
  if (table && t && table->m_pTable != t) table->SetTable(t);
}

bool COperView::CanShow(int mode) {
  m_posted = false;
  m_count = 0;
  m_firstKey.clear();
  CWndBase* caller = m_pOwner ? m_pOwner->m_pCaller : nullptr;
  CWndBase* chain = caller ? caller->m_pCaller : nullptr;
  // The direct caller is normally the tree, so the window the document came from is one step
  // further: journal 30, tree 51, then this window gives 30. Without such a window, or with 55,
  // the value is 0.
  m_chain = chain && chain->m_number != kKindsWindow ? chain->m_number : 0;
  auto* tree = caller ? dynamic_cast<COperTreeView*>(caller->View()) : nullptr;
  if (tree) {
    m_node = tree->OperationNode();
  } else {
    CDbTable* nodes = GetTable(CCondTreeHandler::kBase);
    m_node = nodes && nodes->IsOpen() && !nodes->IsEof() ? nodes->GetFieldRawByName("NODE") : std::string();
  }
  ShowBase(CCodeAcctHandler::kBase);
  if (m_chain == 0) {
    m_chained = false;
    if (m_pOwner) m_pOwner->m_chainMark = false;
    m_keep = false;
    // The templates themselves are edited: no working posting stands beside them.
    if (CDbTable* templates = GetTable(CCodeAcctHandler::kBase)) templates->ClearRelations();
    if (CDbTable* working = GetTable(kSecondJournalBase); working && working->IsOpen()) {
      // Moves the base past its last record, so that OnWorkingPosting is false and the document
      // cell reads as empty.
      working->GoBottom(false);
      working->Skip(1, false);
    }
    return true;
  }
  // Read before LayOut, which writes both into each posting it fills.
  m_typeText = AcctSettingText(AcctSetting::T_DOC);
  m_baseNumber = AcctSettingInt(AcctSetting::T_NBase);
  if (m_pOwner) m_pOwner->m_chainMark = true;
  m_chained = true;

  CDbTable* templates = GetTable(CCodeAcctHandler::kBase);
  CDbTable* working = GetTable(kSecondJournalBase);
  if (!templates || !working || !templates->IsOpen() || !working->IsOpen()) return false;
  {
    CActiveWindowScope active(m_chain);
    // A new showing starts from the templates, unless the last one was
    // kept; a reopening keeps what the user typed.
    const bool fresh = mode == 0 && !m_keep;
    if (fresh) EmptyUsersWorkingPostings(*working, WorkingPrefix());
    m_keep = false;
    // Cleared before the formulas run, so a true value found after LayOut was set while the
    // postings were laid out.
    SetAcctSetting(AcctSetting::DUPTPP, CValue(false));
    LayOut(*templates, *working, fresh);
  }
  if (AcctSettingLogical(AcctSetting::DUPTPP)) {
    // The mark outlives this showing, so the next opening with mode 0 does not empty the postings;
    // it is used up there.
    m_keep = true;
    ShowBase(kSecondJournalBase);
  }
  return true;
}

void COperView::LayOut(CDbTable& templates, CDbTable& working, bool fill) {
  auto* lines = dynamic_cast<CCodeAcctHandler*>(templates.m_pHandler);
  if (!lines) return;
  const int codeField = lines->FieldNumber(CCodeAcctHandler::CODE);
  const int workKey = working.FieldIndex("B_CODE");
  if (codeField < 0 || workKey < 0) return;
  // The template's code padded to B_CODE's width: the relation finds that
  // code exactly, never a longer one it begins.
  const std::string prefix = WorkingPrefix();
  // The blanks that fill B_CODE after the prefix and the code: with a B_CODE of 12 and a CODE of
  // 8, 12 - 8 - 2 leaves 2.
  const int pad = working.FieldLen(workKey) - templates.FieldLen(codeField) - static_cast<int>(prefix.size());
  CTablePlace place(templates, 1);
  working.SetOrder(1);
  templates.ClearRelations();
  // For user "A" and two blanks of padding the expression reads 'A '+CODE+'  '. It has to be set
  // before the seek below, so that the working base follows each template.
  templates.SetRelation("'" + prefix + "'+CODE" + (pad > 0 ? "+'" + std::string(static_cast<std::size_t>(pad), ' ') + "'" : ""),
                        kSecondJournalBase);
  if (m_node.empty() || !templates.Seek(m_node, true)) return;
  for (; !templates.IsEof() && templates.KeyMatches(m_node); templates.Skip(1, true)) {
    if (templates.IsDeleted()) continue;
    const bool appended = !OnWorkingPosting(&working);
    if (appended) {
      if (!working.Append(false, false, nullptr, nullptr)) continue;
      // The same key the relation builds, so a later showing finds this posting instead of
      // appending a second one.
      working.SetFieldText(workKey, prefix + templates.GetFieldRaw(codeField));
    }
    // A kept posting is skipped here, but a template without one still gets its posting filled.
    if (fill || appended) {
      working.SetFieldTextByName("D_COUNT", templates.GetFieldRaw(lines->FieldNumber(CCodeAcctHandler::D_COUNT)));
      working.SetFieldTextByName("C_COUNT", templates.GetFieldRaw(lines->FieldNumber(CCodeAcctHandler::C_COUNT)));
      working.SetFieldTextByName("CONTENTS", templates.GetFieldRaw(lines->FieldNumber(CCodeAcctHandler::PRIM)));
      working.SetFieldTextByName("LD_CODE", "");
      working.SetFieldTextByName("LC_CODE", "");
      const CValue zero(0.0), base(m_baseNumber);
      working.SetFieldValueByName("D_QUANT", &zero);
      working.SetFieldValueByName("C_QUANT", &zero);
      working.SetFieldTextByName("TYPE", m_typeText);
      working.SetFieldValueByName("N_OBJ", &base);
    }
    // Worked out at every showing, for kept postings too, unlike the fields above.
    const CValue amount(TemplateAmount(templates.GetFieldRaw(lines->FieldNumber(CCodeAcctHandler::FML))));
    working.SetFieldValueByName("SUM_VALUE", &amount);
    working.Commit(false);
  }
}

void COperView::OnPrepared(CValue* startKey) {
  if (!startKey || !m_pOwner) return;
  // The working postings kept are the user's of base 50; the templates are
  // the operation's.
  if (m_pOwner->m_pTable == GetTable(kSecondJournalBase))
    startKey->SetText(WorkingPrefix());
  else
    startKey->SetText(m_node);
}

void COperView::OnClose() {
  SetAcctSetting(AcctSetting::DUPTPP, CValue(false));
  ShowBase(CCodeAcctHandler::kBase);
  // Only the chained mode sets the relation, so only it has one to take off. The keep mark is left
  // as it is for the next opening.
  if (CDbTable* templates = GetTable(CCodeAcctHandler::kBase); templates && m_chained) templates->ClearRelations();
}

void COperView::GetDisplayValue(int displayNumber, CValue* out) { OnColumn(displayNumber, out, nullptr, false); }

void COperView::OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) {
  if (setNumber != kSetDebit && setNumber != kSetCredit && setNumber != kSetDocument) return;
  const bool debit = setNumber == kSetDebit;
  // An empty value is a store only when the cell is being cleared; otherwise it counts as a read,
  // like no value at all.
  const bool reading = !in || (in->Deref().Type() == VT_EMPTY && !clearing);
  CDbTable* working = GetTable(kSecondJournalBase);
  CDbTable* templates = GetTable(CCodeAcctHandler::kBase);
  const char* account = debit ? "D_COUNT" : "C_COUNT";
  if (reading) {
    if (!out) return;
    // Documents belong to working postings alone; accounts come from the templates when these are
    // edited outside a chain.
    CDbTable* from = setNumber == kSetDocument || m_chained ? working : templates;
    if (from && from->IsOpen() && !from->IsEof())
      out->SetText(plat::TrimRight(from->GetFieldRawByName(setNumber == kSetDocument ? "P_DOC" : account)));
    else
      out->SetText("");
    return;
  }
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  if (!m_chained) {
    // A template has no document, so outside a chain that cell takes nothing.
    if (setNumber == kSetDocument || !templates || !templates->IsOpen() || templates->IsEof()) return;
    CValue text(clearing ? std::string() : std::string(plat::Trim(bi::ValueText(in->Deref()))));
    templates->SetFieldValueByName(account, &text);
    templates->Commit(false);
    return;
  }
  CJournalHandler* journal = WorkingJournal();
  if (!journal || !table || !OnWorkingPosting(working)) return;
  if (setNumber == kSetDocument) {
    UseDocumentCell(*journal, *table, 0, clearing);
  } else {
    const std::string text(plat::Trim(bi::ValueText(in->Deref())));
    // The account goes through the journal handler, not straight into the field as in a template;
    // a blank text counts as clearing.
    journal->SetSideAccount(text, clearing || text.empty(), debit, table, false);
  }
  working->Commit(false);
}

// Passes both accounts of each posting through the journal handler before anything is written to
// the journal. A refused account stops it with the cursor left on that row; success returns the
// cursor to the first row.
bool COperView::CompleteSides() {
  auto* table = dynamic_cast<CTblWnd*>(m_pOwner);
  CDbTable* working = GetTable(kSecondJournalBase);
  CJournalHandler* journal = WorkingJournal();
  if (!table || !journal || !working) return false;
  for (int row = 0; row < table->GetRowCount(); ++row) {
    table->SetCurrentRow(row);
    // Postings with a zero sum are not written to the journal, so their accounts need not be
    // complete.
    if (!OnWorkingPosting(working) || working->GetFieldDoubleByName("SUM_VALUE") == 0) continue;
    for (bool debit : {true, false}) {
      const std::string text(plat::Trim(working->GetFieldRawByName(debit ? "D_COUNT" : "C_COUNT")));
      if (!journal->SetSideAccount(text, false, debit, table, true)) return false;
    }
    working->Commit(false);
  }
  table->SetCurrentRow(0);
  return true;
}

int COperView::GetChoiceAction() {
  if (!m_chained) return 0;
  CDbTable* working = GetTable(kSecondJournalBase);
  auto* postings = PartnerHandler<CJournalHandler>(kJournalBase, true);
  CJournalHandler* workingJournal = WorkingJournal();
  if (!working || !postings || !workingJournal) return 0;
  // Everything that can be refused is settled before the first append; 0 is returned with the
  // journal untouched.
  if (!CompleteSides()) return 0;

  // The document's date is lent to the journal for this run only, and the saved one is set again
  // after the loop.
  const CValue savedDate = postings->DefaultDate();
  const CValue& date = AcctSettingValue(AcctSetting::T_DATE).Deref();
  if (date.Type() == VT_DATE && date.GetDate()) postings->SetDefaultDate(date);
  m_count = 0;
  m_firstKey.clear();
  const std::string prefix = WorkingPrefix();
  // Order 0 takes the whole shared base, not one user's keys, so each row is tested against the
  // prefix.
  working->SetOrder(0);
  for (working->GoTop(false); !working->IsEof(); working->Skip(1, false)) {
    if (!IsUsersWorkingPosting(*working, prefix) || working->GetFieldDoubleByName("SUM_VALUE") == 0) continue;
    // A failed append ends the run; the postings written before it stay and are counted.
    if (!postings->AppendPostingFrom(*working)) break;
    const std::string key = postings->m_pTable->GetFieldRawByName("B_CODE");
    if (m_count == 0) {
      m_firstKey = key;
      // The first posting opens the operation, and the join with its key brings the others into
      // it: of three postings, the second and third join the first.
      postings->SetJoin(true, key);
    }
    // Called for each posting while the working base still stands on it, with the new journal key
    // its documents are to carry.
    workingJournal->RekeyDocuments(0, false, &key);
    ++m_count;
  }
  // LayOut's relation seeks by key, so the base goes back to its keyed order.
  working->SetOrder(1);
  postings->SetDefaultDate(savedDate);
  // Switched off even when nothing was written; left on, the next posting entered in the journal
  // would join this operation.
  postings->SetJoin(false);
  m_posted = m_count > 0;
  if (m_posted) SetSysVarLogical(SysVar::Last_S, true);
  // Only the journal's window shows the new postings, so a chain from another window needs no
  // reloading here.
  if (m_chain == kJournalWindow && g_pSystemApp) MarkForReloading(g_pSystemApp->GetWindow(m_chain));
  return kActionCloseChain;
}
