#pragma once
// CWndBase: one window of the windows register, one object per window
// number for the whole run. It holds the description read from the register
// (code blocks, colours, rectangle, font, flags), its working state and its
// links to other windows, the usage scope of its bases and its view
// behaviour. The register reader fills the description; lengths stay in
// tenths of a millimetre until the window is first scaled to the screen
// (scale pending), which the writers respect when they write them back.
//
// Its life, and what it keeps true:
// - Open from a successful Open to Close; a closed window holds no scope, no
//   frame and no links. Close is served once: the closing flag turns a
//   re-entry (the frame closing, a child closing its caller) into nothing.
// - A child names its caller exactly while the caller names it as child.
// - The frame is a handle of the frame host; its CFrame is the host's
//   client and hands the frame's commands and its closing to the window.
// - The view behaviour is made once and deleted with the object.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/MenuData.h"
#include "core/CodeArray.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableUseScope.h"
#include "platform/Font.h"
#include "platform/FrameHost.h"
#include "platform/Rect.h"
#include "wnd/BusyScope.h"
#include "wnd/ViewHandler.h"

// A row function of the row loops: (window, row, count) -> success; it may
// shift the row and the count when it removes rows.
using CRowFunc = bool (*)(CWndBase* window, int* row, int* count);
// A handler function of the row loops: (view behaviour, a, b, data) -> success.
using CHandlerFunc = bool (*)(CViewHandler* view, long a, long b, void* data);

// Status modes: the string numbers of the status texts.
inline constexpr int kStatusEditing = 739;
inline constexpr int kStatusMoving = 740;
inline constexpr int kStatusChoice = 741;

class CFrame;
struct CPrintParams;
namespace plat {
class ISurface;
}

class CWndBase {
 public:
  CWndBase(int number = 0, int kind = 0);
  virtual ~CWndBase();
  CWndBase(const CWndBase&) = delete;
  CWndBase& operator=(const CWndBase&) = delete;

  // W_BASES: entries "base[,order]" separated by ';' replace the bases of
  // the usage scope; the window's base is the first one. Entries that do not
  // read as numbers are skipped.
  void SetBases(std::string_view text);
  // W_MENU: entries "popup|state,state,..." separated by ';' give the item
  // states bound while the window is shown. Entries without a popup of that
  // number, or that do not split so, are skipped.
  void SetMenuStates(std::string_view text);

  // The key of the window's records in the registers: the number with at
  // least two digits.
  std::string RegisterKey() const;

  // ---- the operation table, in slot order ------------------------------------
  virtual void UpdateStatus();
  virtual void InvalidateCurrentRow() {}
  virtual int LoadMoreRows(int n);
  virtual void SwitchPanel();
  virtual bool ShowPopupMenu(int menu);
  virtual void ShowWindowMenu() {}
  virtual void UpdateCommand(bool& enabled, const CMenuCmd& entry);
  virtual void OnPopupCommand(int id);
  virtual int GetHelpId();
  virtual bool Find(bool replace);
  // position may be null; the window reads and moves it (its meaning is the
  // window's: a character position in the current cell for a table).
  virtual bool FindValue(const std::string& text, bool forward, bool ignoreCase, int* position);
  virtual bool ReplaceValue(const std::string& find, const std::string& replace, bool ignoreCase,
                            int* position);
  virtual bool IsCellEditable() { return true; }
  virtual bool LoadDescription(bool noOpen);
  virtual bool SaveLayout(bool noOpen);
  virtual bool Prepare(int mode);
  virtual void ResetCode();
  virtual bool Reload(const CValue* start, bool keepPosition, bool runInit);
  virtual bool Open(CWndBase* caller, bool forChoice, const CValue* argument, bool autoChoice);
  virtual bool Reopen();
  virtual void Close();
  virtual bool OpenChildWindow(int number, const CValue* argument, bool autoChoice);
  virtual bool EditColumns() { return false; }
  virtual bool HasRows() { return true; }
  virtual bool Build(bool start);
  virtual bool GetCaption(std::string& out, int build);
  virtual bool AppendHeadBlock(std::string& text);
  virtual void GetStatusText(std::string& out);
  virtual void GetContentRect(plat::Rect& out);
  virtual int KeyToCommand(int key, bool ctrl, bool shift);
  virtual int SaveLevel(int n);
  virtual void RestoreLevel(int n);
  virtual void ClearLevels() {}
  virtual int GetLevelCount() { return 1; }
  // Draws one page of the window's print walk into area (a table window).
  virtual void DrawGrid(plat::ISurface& /*dc*/, const plat::Rect& /*area*/,
                        const CPrintParams& /*p*/, bool /*skipOnly*/) {}
  virtual short SetPrintScale(double factor);
  virtual std::unique_ptr<CBusyScope> BeginBusy(bool withWait);
  virtual void Refresh(bool redrawNow, bool applyFont);
  virtual int GetPosNumber() { return m_curRow + 1; }
  virtual int GetPosTotal() { return m_curCol + 1; }
  virtual bool MoveLeft() { return false; }
  virtual bool MoveRight() { return false; }
  virtual bool MoveUp() { return false; }
  virtual bool MoveDown() { return false; }
  virtual void GoFirstRow() { m_curRow = 0; }
  virtual void GoLastRow() {}
  virtual int SetCurrentRow(int row);
  virtual void GoLineStart() { m_curCol = 0; }
  virtual void GoLineEnd() {}
  virtual bool GoIn();
  virtual bool GoOut();
  virtual void PageUp() {}
  virtual void PageDown() {}
  virtual void ExtraAction(int action);
  virtual bool HasSelection() { return m_selCount != 0; }
  virtual bool IsRowSelected(int row);
  virtual void SelectRow(int row);
  virtual void UnselectRow(int row);
  virtual void SelectAll() {}
  virtual void UnselectAll() {}
  virtual void InsertSpecial() {}
  virtual void BeginMoveMode();
  virtual int GetRowRecNo(int row) { return row; }
  virtual void RenumberRows() {}
  virtual void EndMoveMode();
  virtual void GetCopyText(std::string& out);
  virtual void PasteText(const std::string& text);
  virtual void MenuCommand(int id, bool repeat);
  virtual void AfterMenuCommand(CMenuCmd* entry, bool repeat);
  virtual void EditValue(bool clear);
  virtual void EndEdit() {}
  virtual void CloseFindDialog();
  virtual bool Substitute(bool run);
  virtual bool AddRows(int count, bool duplicate, bool insert, bool paste);
  virtual void RunPostBlock(int action);
  virtual void DoAction(int action);
  virtual void DoCommand(int id);
  virtual int ForEachSelectedRow(CRowFunc function);
  virtual int ForEachSelectedCall(CHandlerFunc function, long a, long b, void* data);
  virtual int ForEachRowCall(CHandlerFunc function, long a, long b, void* data);
  virtual bool DeleteCurrentRow(int* row, int* count);
  virtual bool DeleteRows(bool ask);
  virtual int GetRowCount() { return 0; }
  virtual void GetRowValues(CValue& out);
  // The user asks the window's frame to close: false keeps the frame (the
  // window may have closed it itself meanwhile).
  virtual bool QueryFrameClose() { return true; }
  // A form's current cell: its text, and setting it with the cell's and the
  // form's changed marks; false where the window has no such cell.
  virtual bool GetCurrentCellText(std::string& /*out*/) { return false; }
  virtual bool SetCurrentCellText(const std::string& /*text*/) { return false; }

  // ---- members that are not slots ------------------------------------------------
  // Loads the description and gives the window its view behaviour.
  bool CreateViewHandler();
  bool Show(bool fit, bool restyle);
  bool OpenLinked();
  bool RunModal();
  // Forgets the actions waiting for their post step (a new frame).
  void ClearPendingActions();
  // The menu ids that the main frame serves are posted to it: true then.
  bool MapFrameCommand(int id);
  void ScaleToScreen();
  bool HasStatusBlock() const;
  void ApplyMenuStates(bool bind);
  CViewHandler* View() const { return m_pViewHandler.get(); }

  // The frame closes (the user's doing or ours): the window closes with it.
  void OnFrameClose();
  // The frame's copy and paste: the copy text to the clipboard; rows copied
  // from this window added again, else the clipboard's text pasted.
  void CopyToClipboard();
  void PasteFromClipboard();

  plat::LogFont m_font;
  CTableUseScope m_scope;
  CTableUseScope m_auxScope;
  CValue m_workValue;
  CValue m_startKey;
  CValue m_argument;
  CValue m_lastFound;
  CValue m_savedStartKey;

  CCodeArray m_initCode;      // W_INIT
  CCodeArray m_keyCode;       // W_KEY
  CCodeArray m_headCode;      // W_BHEAD
  CCodeArray m_inCode;        // W_BIN
  CCodeArray m_outCode;       // W_BOUT
  CCodeArray m_addCode;       // W_BADD
  CCodeArray m_afterAddCode;  // W_BAPOST
  CCodeArray m_delCode;       // W_BDEL
  CCodeArray m_dispCode;      // W_BDISP
  CCodeArray m_postCode;      // W_BPOST
  CCodeArray m_resetCode;     // W_BRESET
  CCodeArray m_firstCode;     // W_BFIRST

  std::unique_ptr<CViewHandler> m_pViewHandler;
  CDbTable* m_pTable = nullptr;  // the first base of W_BASES; not owned
  CWndBase* m_pChild = nullptr;
  CWndBase* m_pCaller = nullptr;
  std::vector<int> m_moveList;
  int m_regRecord = 0;  // the record in the windows register, 0 for none
  int m_lastMenuCmd = 0;
  int m_statusMode = 0;
  int m_savedStatusMode = 0;
  // The actions waiting for their post step, the next one first.
  std::deque<int> m_pendingActions;
  std::vector<CMenuPos> m_menuStates;
  plat::Rect m_rect;

  // 0x00BBGGRR.
  std::uint32_t m_bkColor = 0;      // W_BKCOLOR
  std::uint32_t m_textColor = 0;    // W_PANCOLOR
  std::uint32_t m_bkSelColor = 0;   // W_BKSLT
  std::uint32_t m_txtSelColor = 0;  // W_TXTSLT
  std::uint32_t m_bkFixColor = 0;   // W_BKFIX
  std::uint32_t m_txtFixColor = 0;  // W_TXTFIX
  std::uint32_t m_gridColor = 0;    // W_GRIDCLR
  std::uint32_t m_bkDelColor = 0;   // W_BKDEL
  std::uint32_t m_txtDelColor = 0;  // W_TXTDEL

  std::string m_heading;   // W_HEAD
  std::string m_caption;
  std::string m_prompt;    // W_PROMPT
  std::string m_fontText;  // W_FONT, kept as read even when it does not parse

  int m_access = 3;
  int m_curRow = 0;
  int m_curCol = 0;
  int m_prevRow = 0;
  int m_prevCol = 0;
  int m_selCount = 0;
  std::int16_t m_rightsNumber = 0;  // W_SAF, the window number for 0
  std::int16_t m_windowMenu = 0;    // W_CONTEXT
  std::uint8_t m_innerWindow = 0;   // W_INWIND
  std::uint8_t m_number = 0;
  std::uint8_t m_formsNumber = 0;   // W_BLK
  std::uint8_t m_kind = 0;          // W_TTYPE

  bool m_scalePending = true;
  bool m_keepPosition = false;
  bool m_widthOnlyAutosize = false;  // W_AWT
  bool m_panelSwitching = false;
  bool m_offersSubstitution = false;
  bool m_multiSelect = true;
  bool m_rowLoopRunning = false;
  bool m_stopRowLoop = false;
  bool m_reloadPending = false;
  bool m_reopenPending = false;
  bool m_editing = false;
  bool m_addingRows = false;
  bool m_choiceChildRunning = false;
  bool m_closing = false;
  bool m_endEditGuard = false;
  bool m_open = false;
  bool m_readOnly = false;
  bool m_regReadOnly = false;  // W_SAFETY
  bool m_movable = false;      // W_MOVE
  bool m_modified = false;
  bool m_loaded = false;
  bool m_layoutChanged = false;
  bool m_loadAtStart = false;  // W_START
  bool m_captionBar = true;    // W_TITLE
  bool m_forChoice = false;
  bool m_autoChoice = false;
  bool m_openInner = false;
  bool m_endOfRows = true;
  bool m_autosize = false;     // W_ASIZE
  bool m_vScroll = false;      // W_VSCROLL
  bool m_modalRun = false;
  bool m_helpTopic = false;    // W_HELP
  bool m_system = false;       // W_SYS
  bool m_statusUpdate = true;
  bool m_deferredAction = false;  // an action waits for its post step
  bool m_runningPosted = false;   // the post step's action runs: no deferral
  bool m_openingOther = false;

  plat::FrameHandle m_frame = 0;        // 0 while no frame shows the window
  CFrame* m_pFrame = nullptr;           // the frame's object while m_frame is set
  plat::FrameHandle m_callerFrame = 0;  // activated again when a modal run ends
  // The base numbers of W_BASES as written, for the check at opening.
  std::vector<int> m_baseNumbers;
  // A heading given from outside (the text editor's): while set it takes the
  // place of W_BHEAD's result and is shown as it stands, never run.
  std::string m_headText;
  bool m_hasHeadText = false;
  // Kept for the forms and the accounting windows.
  bool m_chainMark = false;
  bool m_buildMark = false;
  bool m_formEntryRunning = false;
  CValue m_ownRights;
  bool m_actionFlag = false;
  bool m_iterEnd = false;

 protected:
  // Runs a block with the window as its one argument; false when it failed
  // to run. result may be null.
  bool RunWithWindow(CCodeArray& code, CValue* result);

 private:
  // Step 4 of DoAction; false when the action ends there.
  bool RunAction(int action, bool& repaint);
  // Action 1: into the inner window, or the open child brought forward.
  void GoInAction();
  // Action 16: the chain of windows closes back to the chooser or window 1.
  void CloseChain();
  // With a child open: message 759 and the child comes forward; true then.
  bool RefuseWithChild();
  // With W_ASIZE the frame fits the window.
  void FitFrame();
  // Commands 33000 (1: reindex) and 33001 (2: pack) over the window's bases.
  void MaintainBases(int operation);
  // Commands 33003 to 33007, which need the tools window.
  void ToolsCommand(int id);
  // Commands 33018 to 33020.
  void AddRowsCommand(int id);
  // Commands 33035 to 33037 and 33064, of table windows only.
  void TableCommand(int id);
  // Command 33027.
  void ChooseWindowFont();
  // Shows message 580 and gives false when W_BASES names a base the registry lacks.
  bool BasesKnown() const;
  // Gives back everything an opening took: the steps of Close after the
  // child and the panel's rule.
  void CloseNow();
  // Closes the frame (unless it is closing already) and forgets it.
  void ReleaseFrame();
  // A table window's heights and column widths, with the rectangle.
  void ScaleTableLengths();

  bool m_frameClosing = false;  // the frame told the window it is closing
  unsigned m_closeCount = 0;    // closes served, to see one served meanwhile
};

// Opens window and shows it (the innermost of its inner windows), as
// caller's child, and runs it modally when asked.
bool OpenWindow(CWndBase* window, CWndBase* caller, bool modal, bool forChoice,
                const CValue* argument, bool autoChoice);
