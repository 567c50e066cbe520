// The menu commands of a window: the item's blocks, the view behaviour, the
// application's hook and the engine's own commands; the popups over the
// frame and the panel switch.
#include <string>
#include <vector>

#include "app/SystemApp.h"
#include "app/UserHandler.h"
#include "core/Evaluator.h"
#include "core/Fonts.h"
#include "core/Messages.h"
#include "core/SysVars.h"
#include "core/Units.h"
#include "forms/PrintParamDlg.h"
#include "platform/FrameHost.h"
#include "platform/StringTable.h"
#include "wnd/DbfBrowseView.h"
#include "wnd/Frame.h"
#include "wnd/TblWnd.h"
#include "wnd/WndBase.h"
#include "wnd/WndDialogRules.h"

namespace {

constexpr int kMsgReadOnly = 500;      // "Корректировка запрещена"
constexpr int kMsgAddCount = 758;      // "Укажите число добавляемых строк"
constexpr int kMsgSaved = 771;         // "Запись выполнена"
constexpr int kMsgPackQuestion = 1600;
constexpr int kMsgReindexFailed = 1601;
constexpr int kMsgPackFailed = 1602;
constexpr int kToolsWindow = 6;
constexpr int kPrintWindow = 18;
constexpr int kDefaultDpi = 96;

// The menu ids that the main frame serves, and what they become there.
struct FrameCommand {
  int menu;
  int posted;
  bool printWindowOnly;
};
constexpr FrameCommand kFrameCommands[] = {
    {33010, plat::kCmdAppExit, false},
    {33017, 59392, false},   // the toolbar
    {33023, 59393, false},   // the status bar
    {33024, 32899, false},   // the background colour
    {33025, 32990, false},   // the background picture
    {33026, 32991, false},   // no background
    {33038, 32799, false},   // the columns of the active window
    {33039, 57607, true},    // print
    {33040, 57609, true},    // print preview
    {33041, 57606, false},   // print setup
};

// A menu item's block runs with the window and the Delete-key flag; what it
// gives is not used, and a failure is the evaluator's to show.
void RunItemBlock(CCodeArray& code, CWndBase* window, bool deleteKey) {
  // An item without code is skipped, so a plain menu item costs no evaluator call.
  if (!EvalHasCode(code)) return;
  CValue args[2] = {CValue(window), CValue(deleteKey)};
  CValue result;
  EvalCode(code, &result, 2, &args[0], &args[1]);
}

// Gives the name shown in failure messages: a table without a file path goes by its alias, with no
// extension added.
std::string BaseName(CDbTable& table) {
  const std::string path = table.GetFilePath(0);
  return path.empty() ? table.m_alias : path + ".DBF";
}

// Has the shape ForEachSelectedRow calls for each row. The row pointer goes on to RecallRow, and a
// window that is not a CTblWnd gives false.
bool RecallOne(CWndBase* window, int* row, int*) {
  auto* table = dynamic_cast<CTblWnd*>(window);
  return table && table->RecallRow(row);
}

}  // namespace

// Runs a command in a fixed order: the item's before block, the view, the engine's DoCommand, then
// AfterMenuCommand. An id the application does not know has no blocks but still goes to the view
// and the engine.
void CWndBase::MenuCommand(int id, bool deleteKey) {
  CSystemApp* app = g_pSystemApp;
  CMenuCmd* entry = app ? app->FindCommand(id) : nullptr;
  if (entry) {
    // The Delete-key mark is good for one command. It is compared and then cleared before any
    // block runs, so it cannot leak into a command started later or from inside the block.
    deleteKey = app->m_deleteItem == id;
    app->m_deleteItem = 0;
    RunItemBlock(entry->m_beforeCode, this, deleteKey);
  }
  // A view that handles the id ends the command here: DoCommand is not run, m_lastMenuCmd keeps
  // its old value and the item's after block is not reached from here.
  if (View() && View()->HandleCommand(id)) return;
  DoCommand(id);
  // Must be set before AfterMenuCommand, which passes it to the view's AfterCommand.
  m_lastMenuCmd = id;
  AfterMenuCommand(entry, deleteKey);
}

void CWndBase::AfterMenuCommand(CMenuCmd* entry, bool deleteKey) {
  if (View()) View()->AfterCommand(m_lastMenuCmd);
  if (!entry) return;
  RunItemBlock(entry->m_afterCode, this, deleteKey);
  // Tested after the block, which may itself have started the shutdown; the frame's idle message
  // is then left alone.
  if (!g_AppQuitting) plat::FrameHost().ShowIdleMessage();
}

// True means the id was posted to the main frame and DoCommand has nothing more to do.
bool CWndBase::MapFrameCommand(int id) {
  for (const FrameCommand& c : kFrameCommands) {
    if (c.menu != id) continue;
    // Outside window 18 the two print ids are refused here, so DoCommand goes on to its own 33039
    // and 33040 cases. In window 18, 33039 is posted as 57607 instead.
    if (c.printWindowOnly && m_number != kPrintWindow) return false;
    plat::FrameHost().PostMainCommand(c.posted);
    return true;
  }
  return false;
}

// Tries the main frame's table, then the application's hook, then the switch, and the first taker
// ends it. The hook does not see an id that the table has posted. An id nobody takes does nothing.
void CWndBase::DoCommand(int id) {
  CloseFindDialog();
  // The position is kept before anything can move it, so m_prevRow and m_prevCol hold the cell the
  // command started from.
  m_prevRow = m_curRow;
  m_prevCol = m_curCol;
  if (MapFrameCommand(id)) return;
  CSystemApp* app = g_pSystemApp;
  if (app && app->OnWindowCommand(this, id)) return;
  switch (id) {
    case 33000:
    case 33001: MaintainBases(id == 33000 ? 1 : 2); break;
    case 33003:
    case 33004:
    case 33005:
    case 33006:
    case 33007: ToolsCommand(id); break;
    case 33008:
      if (CUserHandler* users = CUserHandler::Get()) users->CheckPassword(false, nullptr);
      break;
    case 33009:
      if (app && app->SaveVariables()) ShowMessage(nullptr, kMsgSaved, true);
      break;
    case 33018:
    case 33019:
    case 33020: AddRowsCommand(id); break;
    case 33021:
      if (RefuseWithChild()) break;
      DeleteRows(SysVarLogical(SysVar::Mess_Del));
      Refresh(true, false);
      FitFrame();
      break;
    case 33027: ChooseWindowFont(); break;
    case 33034: DoAction(33); break;
    case 33039:
    case 33040:
      if (app) app->PrintFromWindow(this, false, false, id == 33040, nullptr);
      break;
    case 33035:
    case 33036:
    case 33037:
    case 33064: TableCommand(id); break;
    case 33069: DoAction(34); break;
    case 33080:
    case 33081:
      if (!app) break;
      // The mode is set before the call so that it already holds while the bases are tested.
      app->m_startMode = CSystemApp::kTestPending;
      app->TestRebuildBases(false, id == 33081);
      break;
    case 33028:
      // The colours are stored in the window by EditColors itself; without a frame only the
      // repaint is left out.
      if (EditColors(*this) && m_frame) {
        plat::FrameHost().RepaintFrame(m_frame);
        Refresh(true, false);
      }
      break;
    case 33029:
      if (EditWndParams(*this) && m_frame) {
        plat::FrameHost().Restyle(m_frame, m_captionBar);
        Refresh(true, false);
      }
      break;
    case 33042:
      EditPrintParams(this);  // the options stay in the variables of printing
      break;
    default: break;
  }
}

// Operation 1 reindexes and 2 packs every table of the window's scope. A failure does not stop the
// loop: names are collected and reported at the end. A window whose scope is not active has
// nothing to maintain.
void CWndBase::MaintainBases(int operation) {
  if (!m_scope.IsActive()) return;
  // Packing cannot be undone: it is asked first, No by default.
  if (operation == 2 && !AskYesNo(nullptr, kMsgPackQuestion)) return;
  std::vector<std::string> failed;
  {
    // The block ends the wait cursor, the busy state and the quiet error mode before the failure
    // messages are shown. Reload stays inside it, since packing or reindexing can change which
    // rows the window has to show.
    plat::WaitCursor wait;
    std::unique_ptr<CBusyScope> busy = BeginBusy(true);
    CQuietEvalErrors quiet;
    for (CTableUse& use : m_scope.m_entries)
      if (use.m_pTable && !use.m_pTable->Maintain(operation)) failed.push_back(BaseName(*use.m_pTable));
    Reload(nullptr, false, false);
  }
  // Each base that failed is named; the others have run.
  for (const std::string& name : failed)
    ShowMessage(plat::LoadTemplate(operation == 1 ? kMsgReindexFailed : kMsgPackFailed, {name}));
}

// Acts on this window's table but borrows the view of window 6 for the work on files.
// CreateViewHandler makes that view when there is none yet, so window 6 need not be open.
void CWndBase::ToolsCommand(int id) {
  CSystemApp* app = g_pSystemApp;
  CWndBase* tools = app ? app->GetWindow(kToolsWindow) : nullptr;
  if (!m_pTable || !tools || !tools->CreateViewHandler()) return;
  switch (id) {
    case 33004:
      // The next order, back to the natural one after the last.
      if (m_pTable->GetIndexCount() <= 0) return;
      // With three indexes the order goes 0, 1, 2, 3 and back to 0: at 3 the test 3 >= 3 holds and
      // gives 0.
      m_pTable->SetOrder(m_pTable->GetOrder() >= m_pTable->GetIndexCount() ? 0
                                                                           : m_pTable->GetOrder() + 1);
      Reload(nullptr, false, false);
      break;
    case 33007:
      ForEachSelectedRow(&RecallOne);
      Refresh(false, false);
      break;
    case 33003:
    case 33005: {
      auto* browser = dynamic_cast<CDbfBrowseView*>(tools->View());
      if (!browser) return;
      // Rows are read again only when the view reports success; a cancelled or failed action
      // leaves the window as it was.
      if (id == 33003 ? browser->EditIndex(m_pTable) : browser->AppendFromFile(m_pTable))
        Reload(nullptr, false, false);
      break;
    }
    case 33006: {
      auto* browser = dynamic_cast<CDbfBrowseView*>(tools->View());
      if (!browser) return;
      // The view's flag is the one toggled; the SetDel variable and this window's own flag are
      // then set to match. All three must agree before Reload reads the rows.
      browser->m_showDeleted = !browser->m_showDeleted;
      SetSysVarLogical(SysVar::SetDel, browser->m_showDeleted);
      if (auto* table = dynamic_cast<CTblWnd*>(this)) table->m_showDeleted = browser->m_showDeleted;
      Reload(nullptr, false, false);
      break;
    }
    default: break;
  }
}

// Both tests are needed: the class gives access to the table's methods, and the kind must be 2 or
// 3 as well.
void CWndBase::TableCommand(int id) {
  auto* table = dynamic_cast<CTblWnd*>(this);
  if (!table || (m_kind != 2 && m_kind != 3)) return;
  switch (id) {
    case 33035: table->AskFixedColumns(-1); break;
    case 33036:
    case 33037:
      table->AskFilter(id == 33036 ? nullptr : "");
      // Copied back after AskFilter, so the window's flag follows what the table really has,
      // whatever the outcome of the dialog.
      if (m_pTable) table->m_baseFiltered = m_pTable->m_filterOn;
      FitFrame();
      break;
    case 33064: table->ExportDbf(); break;
    default: break;
  }
}

// 33018 and 33019 add one row and differ in the flag given to AddRows; 33020 asks for the number
// first.
void CWndBase::AddRowsCommand(int id) {
  if (RefuseWithChild()) return;
  int count = 1;
  if (id == 33020) {
    CSystemApp* app = g_pSystemApp;
    // This points at the system variable itself, not a copy, and InputValue is given it directly
    // as the value to edit.
    CValue* asked = SysVarValue(SysVar::Add_Strs);
    if (!app || !asked) return;
    const std::string title = plat::LoadString(kMsgAddCount);
    if (!app->InputValue(title.c_str(), asked, 'N', 2, 0, nullptr, nullptr, nullptr, false)) return;
    // Only a positive number replaces the default: 5 adds five rows, while 0 or -2 still adds one.
    if (const int n = asked->Deref().GetInt(); n > 0) count = n;
  }
  AddRows(count, id == 33019, false, false);
  Refresh(true, false);
  FitFrame();
}

// The font is held as text, so it is turned into a LogFont for the dialog and back again.
// Cancelling returns before m_fontText or the layout mark is touched.
void CWndBase::ChooseWindowFont() {
  plat::LogFont font;
  TextToFont(m_fontText, font);
  // Falls back to 96 dots per inch while the screen's resolution is not known, so the conversion
  // is not given a zero.
  FontHeightToTenthPoints(font, g_ScreenDpiY > 0 ? g_ScreenDpiY : kDefaultDpi);
  if (!ChooseFontDlg(font, false)) return;
  m_fontText = FontToText(font);
  m_layoutChanged = true;
  Refresh(true, true);
  FitFrame();
}

// True only when an item was chosen and passed on; a missing menu, a missing frame, a view's
// refusal and a dismissed menu all give false.
bool CWndBase::ShowPopupMenu(int menu) {
  CSystemApp* app = g_pSystemApp;
  CPopupEntry* popup = app ? app->FindPopup(menu) : nullptr;
  if (!popup || !popup->m_pMenu || !m_frame) return false;
  if (View() && !View()->CanShowPopup(menu)) return false;
  int chosen = 0;
  {
    // The busy state covers only the time the menu is up. It ends with this block, before the
    // chosen command runs.
    std::unique_ptr<CBusyScope> busy = BeginBusy(false);
    chosen = plat::FrameHost().TrackPopupMenu(m_frame, *popup->m_pMenu, app->m_subMenus);
  }
  if (chosen == 0) return false;
  if (m_pFrame && m_pFrame->m_popupNumber != 0) {
    // Cleared before the call, so the number serves one choice and a popup raised by the command
    // finds it at zero.
    m_pFrame->m_popupNumber = 0;
    OnPopupCommand(chosen);
  } else {
    MenuCommand(chosen, false);
  }
  return true;
}

void CWndBase::SwitchPanel() {
  if (m_panelSwitching && View()) View()->SwitchPanel();
}
