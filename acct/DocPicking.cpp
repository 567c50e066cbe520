/*
 * These routines run modal-style choices: they write parameters into shared settings, open a child
 * window, and then collect what the user picked. The settings have to be in place before the
 * window opens, and the answer is taken from the view of window 52 once the child returns.
 * Choosing through an operation type adds a first stage, whose result completes the key for the
 * second. A result of 0 covers a missing window, a failed lookup and a choice not made alike.
 */
#include "acct/DocPicking.h"

#include "acct/AcctSettings.h"
#include "app/SystemApp.h"
#include "builtins/Args.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/TableUseScope.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "wnd/WndBase.h"

namespace {

constexpr int kDocumentsWindow = 51;
constexpr int kOperationsWindow = 52;
constexpr int kOperationTypesWindow = 55;
constexpr int kNewDocumentWindow = 56;
constexpr int kChoiceBase = 46;      // the one-record work base of the choice
constexpr int kOperationTypes = 52;  // base 52, order 1
constexpr int kMsgQuantity = 813;    // "Введите Количество для %s"

CWndBase* OpenWindowOf(int number) {
  CWndBase* w = g_pSystemApp ? g_pSystemApp->GetWindow(number) : nullptr;
  return w && w->m_open ? w : nullptr;
}

// Step 4 of the picking: the answer of window 52's behaviour.
int TakeAnswer(CValue* value) {
  CWndBase* w = g_pSystemApp ? g_pSystemApp->GetWindow(kOperationsWindow) : nullptr;
  auto* answer = w ? dynamic_cast<IDocPickAnswer*>(w->View()) : nullptr;
  if (!answer) return 0;
  // The number is read before ClearPick resets it. The text is read afterwards, which relies on
  // ClearPick touching the flag and the number alone. Clearing also keeps an old pick from being
  // returned by the next call.
  const int result = answer->PickedFlag() ? answer->PickedNumber() : 0;
  answer->ClearPick();
  if (result > 0 && value) *value = CValue(answer->PickedText());
  return result;
}

// The value passed, or the blank date.
CValue Passed(const CValue* value) {
  if (value) return value->Deref();
  CValue blank;
  blank.SetBlankDate();
  return blank;
}

// Leaves the work base with exactly one blank record.
bool ResetChoiceBase(CDbTable* base) { return EmptyWorkBase(base) && base->AppendBlank(); }

// New_Doc is true exactly for its life.
class CNewDocScope {
 public:
  // The destructor writes false rather than the earlier value, so nested scopes would end the
  // setting with the inner one.
  CNewDocScope() { SetAcctSetting(AcctSetting::New_Doc, CValue(true)); }
  ~CNewDocScope() { SetAcctSetting(AcctSetting::New_Doc, CValue(false)); }
  CNewDocScope(const CNewDocScope&) = delete;
  CNewDocScope& operator=(const CNewDocScope&) = delete;
};

}  // namespace

bool EmptyWorkBase(CDbTable* base) {
  if (!base) return false;
  if (base->Zap()) return true;
  // Records already marked deleted are passed over. The first refused deletion ends the loop with
  // false, and the records before it stay deleted.
  for (base->GoTop(); !base->IsEof(); base->Skip())
    if (!base->IsDeleted() && !base->Delete()) return false;
  return true;
}

int RegisterBaseOfWindow(int window) {
  switch (window) {
    case 49: return 51;
    case 50: return 47;
    default: return 0;
  }
}

int OpenWindowWithParams(const CValue& key, int window, int second, CValue* value,
                         const std::string* text) {
  CWndBase* w = OpenWindowOf(window);
  if (!w) return 0;
  SetAcctSetting(AcctSetting::T_NUM, CValue(window));
  SetAcctSetting(AcctSetting::T_NBase, CValue(second));
  // value serves both ways: its date goes out here, before TakeAnswer may overwrite it with the
  // picked text. A null value sends the blank date.
  SetAcctSetting(AcctSetting::T_DATE, Passed(value));
  SetAcctSetting(AcctSetting::T_DOC, CValue(text ? *text : std::string()));
  if (!w->OpenChildWindow(kDocumentsWindow, &key, false)) return 0;
  return TakeAnswer(value);
}

int ChooseOperationDocument(const CValue& key, int window, int second, const CValue* value) {
  // The scope holds both bases until the function returns; order 1 of the operation types is what
  // the Seek below searches.
  CTableUseScope scope;
  scope.Add(kChoiceBase, 0);
  scope.Add(kOperationTypes, 1);
  if (!scope.Open()) return 0;
  CWndBase* w = OpenWindowOf(window);
  CDbTable* choice = GetTable(kChoiceBase);
  CDbTable* types = GetTable(kOperationTypes);
  if (!w || !choice || !types || !ResetChoiceBase(choice)) return 0;

  SetAcctSetting(AcctSetting::T_NUM, CValue(window));
  if (!w->OpenChildWindow(kOperationTypesWindow, &key, false)) return 0;
  // The chosen row's second value completes the operation's key.
  const CValue* chosen = SysVarValue(SysVar::Last_S);
  if (!chosen || chosen->Deref().ArrayCount() < 2) return 0;
  // The key passed in comes first: "12" with a second value of "03" looks for "1203". The count
  // test above ensures that the second item exists.
  const CValue opKey(bi::ValueText(key.Deref()) +
                     bi::ValueText(chosen->Deref().ArrayItem(1)->Deref()));
  if (!types->Seek(opKey.TextView())) return 0;

  SetAcctSetting(AcctSetting::T_DATE, Passed(value));
  SetAcctSetting(AcctSetting::T_NBase, CValue(second));
  SetAcctSetting(AcctSetting::T_DOC, key.Deref());
  // The Seek has left the types base on the chosen row, from which both the document class and the
  // heading are read. An empty class skips the new document stage.
  const std::string docCode(plat::Trim(types->GetFieldStringByName("D_CODE")));
  if (!docCode.empty()) {
    // The inner block ends New_Doc before window 51 opens, so the document list is not shown in
    // new-document mode.
    CNewDocScope newDoc;
    SetAcctSetting(AcctSetting::Cur_Type, CValue(docCode));
    SetSysVarText(SysVar::F_HEAD, types->GetFieldStringByName("OP_NAME"));
    // The result is not tested: the document list opens next whether or not this window did.
    w->OpenChildWindow(kNewDocumentWindow, nullptr, false);
  }
  if (!w->OpenChildWindow(kDocumentsWindow, &opKey, false)) return 0;
  return TakeAnswer(nullptr);
}

bool AskQuantity(double* quantity, std::string_view name) {
  if (!quantity || !g_pSystemApp) return false;
  // The prompt starts from the caller's present quantity, which is replaced only after the input
  // is accepted.
  CValue value(*quantity);
  const std::string title = plat::LoadTemplate(kMsgQuantity, {name});
  if (!g_pSystemApp->InputValue(title.c_str(), &value, 'N', 11, 3, nullptr, nullptr, nullptr,
                                false))
    return false;
  *quantity = value.Deref().GetNumber();
  return true;
}
