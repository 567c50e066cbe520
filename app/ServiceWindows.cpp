// The shell's service windows: a window run for a choice, the forms list for
// printing (window 17), the input window (19) and the text editor (7).
#include "app/SystemApp.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "core/Value.h"
#include "platform/StringTable.h"
#include "wnd/BlankListView.h"
#include "wnd/TblWnd.h"
#include "wnd/ValueListView.h"
#include "wnd/WndBase.h"

namespace {

constexpr int kWindowForms = 17;
constexpr int kWindowInput = 19;
constexpr int kWindowEditor = 7;
constexpr int kMsgSearchHint = 760;   // "<F10> - Поиск"
constexpr int kMsgEditorBusy = 761;   // "Редактор текста занят"
constexpr int kRunPrint = 57607;
constexpr int kRunPreview = 57609;
constexpr int kRunForms = 32800;

// A missing variable and one holding VT_EMPTY both read as no value; a reference is followed
// first, so a reference to an empty value counts as empty too.
bool HasValue(SysVar v) {
  const CValue* value = SysVarValue(v);
  return value && value->Deref().Type() != VT_EMPTY;
}

}  // namespace

bool CSystemApp::RunWindowForValue(int number, CValue* startKey, bool chooseAtOnce) {
  CWndBase* window = GetWindow(number);
  if (!window) return false;
  // Emptied before the run, so a choice left by an earlier window cannot be taken for the result
  // of this one.
  SetSysVar(SysVar::Last_S, CValue());
  // The leading :: is needed: the class has its own OpenWindow, which would hide the free
  // function.
  if (!::OpenWindow(window, nullptr, true, true, startKey, chooseAtOnce)) return false;
  return HasValue(SysVar::Last_S);
}

void CSystemApp::PrintFromWindow(CWndBase* window, bool formsMode, bool exportMode, bool preview,
                                 const char* pattern) {
  // One print run at a time, and the forms list cannot be printed through itself.
  if (m_printRunState != 0 || !window || window->m_number == kWindowForms) return;
  CWndBase* forms = GetWindow(kWindowForms);
  if (!forms || !forms->CreateViewHandler()) return;
  CBlankListView* request = dynamic_cast<CBlankListView*>(forms->View());
  if (!request) return;
  // A window may borrow the forms of another number: with m_formsNumber 5 and m_number 12 the
  // forms of 5 are listed, with m_formsNumber 0 those of 12.
  request->m_windowCode = window->m_formsNumber ? window->m_formsNumber : window->m_number;
  m_pPrintWindow = window;
  // The forms mode wins over preview, and exportMode counts in this mode alone; otherwise exactly
  // one of print and preview is set.
  if (formsMode) {
    m_printRunState = kRunForms;
    request->m_export = exportMode;
    request->m_print = false;
    request->m_preview = false;
  } else {
    request->m_export = false;
    request->m_preview = preview;
    request->m_print = !preview;
    m_printRunState = preview ? kRunPreview : kRunPrint;
  }
  // A null pattern becomes an empty text, since a std::string cannot be assigned from null.
  request->m_namePattern = pattern ? pattern : "";
  SetSysVarLogical(SysVar::Is_Print, true);
  ::OpenWindow(forms, nullptr, true, false, nullptr, false);
  SetSysVarLogical(SysVar::Is_Print, false);
  // Reset whether or not the list opened: a state left nonzero would refuse later print runs and
  // keep SaveAllModified from letting the main frame close.
  m_printRunState = 0;
  request->m_windowCode = 0;
  m_pPrintWindow = nullptr;
}

// Shapes the window's second column for one value, runs the window and reads the column back. True
// needs a window that opened, a modification and a place for the result; on false the caller's
// value is left as it was.
bool CSystemApp::InputValue(const char* title, CValue* value, char typeLetter, int length,
                            int decimals, CCodeArray* check, bool (*validation)(std::string* text),
                            CCodeArray* search, bool password) {
  CWndBase* window = GetWindow(kWindowInput);
  if (!window || !window->CreateViewHandler()) return false;
  CValueListView* view = dynamic_cast<CValueListView*>(window->View());
  CTblWnd* table = dynamic_cast<CTblWnd*>(window);
  // The value is edited in the window's second column.
  if (!view || !table || table->m_columns.size() < 2) return false;
  view->CanShow(0);
  view->m_validate = validation;
  view->m_password = password;
  CColumn& column = table->m_columns[1];
  const bool date = typeLetter == 'D';
  column.m_type = typeLetter;
  // A date is 8 wide without decimals, whatever the caller passed. Other lengths must fit 16 bits
  // and decimals 8 bits.
  column.m_length = static_cast<std::int16_t>(date ? 8 : length);
  column.m_decimals = static_cast<std::uint8_t>(date ? 0 : decimals);
  // The caller's blocks are only lent: the column's own are put aside and
  // come back, and the lent ones are never deleted here.
  CCodePtr ownCheck = std::move(column.m_pValidCode);
  CCodePtr ownSearch = std::move(column.m_pSearchCode);
  // The column's own blocks were moved out first, as reset would delete a block still held here.
  column.m_pValidCode.reset(check);
  column.m_pSearchCode.reset(search);
  column.m_heading = title ? title : "";
  column.m_footer = search ? plat::LoadString(kMsgSearchHint) : std::string();
  if (CValue* row = table->m_values.Deref().ArrayItem(0)) {
    if (CValue* cell = row->Deref().ArrayItem(0)) {
      // Cleared even without a value, so that the entry of an earlier call does not show up in
      // this one.
      cell->Clear();
      if (value) cell->Assign(*value);
    }
  }
  const bool opened = ::OpenWindow(window, nullptr, true, false, nullptr, false);
  (void)column.m_pValidCode.release();
  (void)column.m_pSearchCode.release();
  // Comes after the two releases: assigning over a lent block would delete it under its owner.
  column.m_pValidCode = std::move(ownCheck);
  column.m_pSearchCode = std::move(ownSearch);
  if (!opened || !window->m_modified || !value) return false;
  CValue entered;
  column.GetValue(&entered);
  value->Clear();
  value->Assign(entered);
  return true;
}

void CSystemApp::EditText(CWndBase* caller, const char* heading, bool readOnly) {
  CWndBase* editor = GetWindow(kWindowEditor);
  if (!editor || !editor->CreateViewHandler()) return;
  // There is one editor window, so a second request must not replace the heading and mode of the
  // text being edited.
  if (editor->m_open) {
    ShowMessage(nullptr, kMsgEditorBusy);
    return;
  }
  // The heading is shown as it stands: nothing of it is ever run.
  editor->m_hasHeadText = heading && *heading;
  // A null or empty heading also wipes the text of an earlier call.
  editor->m_headText = editor->m_hasHeadText ? heading : "";
  editor->m_readOnly = readOnly;
  ::OpenWindow(editor, caller, true, false, nullptr, false);
}
