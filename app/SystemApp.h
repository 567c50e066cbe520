#pragma once
// CSystemApp: the engine's application object. One object of a class derived
// from it exists for the whole run; its constructor makes it the global one.
// The engine reaches the application only through the hooks below: a hook
// returns true when the application did the work or claimed the base, false
// to let the engine go on with its own default.
#include <cstdint>
#include <string>
#include <vector>

#include "app/MenuData.h"
#include "forms/BlankCell.h"
#include "forms/BlankRow.h"
#include "core/Value.h"
#include "platform/Menu.h"

class CCodeArray;
class CDbTable;
class CMenuHandler;
class CReindexDlg;
class CWndBase;

// The run-time menus' command and popup lists, with FindPopup and
// FindCommand, come from CMenuLists.
class CSystemApp : public CMenuLists {
 public:
  static constexpr int kNormalStart = 1958;
  static constexpr int kFirstStart = 1000;
  static constexpr int kTestPending = 2000;

  CSystemApp();
  virtual ~CSystemApp();
  CSystemApp(const CSystemApp&) = delete;
  CSystemApp& operator=(const CSystemApp&) = delete;

  // ---- hooks, in slot order (those that take a window come with the windows)
  // Makes the view behaviour of window: true means handled (the behaviour,
  // or none, is stored in the window) and attempted says whether one was to
  // be made. The default declines, so the engine's own table applies.
  virtual bool CreateViewHandler(CWndBase* window, bool* attempted);
  // After a base was converted, before the engine's own upgrade of system
  // bases: true when the application handled the base. It sets failed (false
  // on entry) when a write of its upgrade failed, so the old set is kept.
  virtual bool UpgradeTable(CDbTable* table, int base, double version, double oldVersion,
                            bool* failed);
  // No file matched the pattern of an upgrade; may change it; false refuses.
  virtual bool OnBaseFileMissing(std::string& pattern, int base, double version);
  // An organisation was selected and its folders set.
  virtual void OnDatabaseOpened();
  virtual void OnUserLoggedIn();
  // Asked for every applying record of the register of bases, after its
  // settings were stored; true when the hook attached its own handler.
  virtual bool CreateTableHandler(CDbTable* table);
  virtual void OnBasesUpdated();
  // Before the register of bases is loaded.
  virtual void InitPaths();

  // ---- the register of bases and the variables bases --------------------------
  // Fills the table registry from BASES in Sys_Dir and gives every base its
  // handler; false when the register did not open (its open said why).
  bool LoadBasesRegister();
  // Sets variables from base 12 (global) or 14 (the organisation's);
  // false when the base did not open.
  bool LoadVariables(bool global);
  // Writes the variables marked V_WRITE back into base 12 as literals.
  bool SaveVariables();

  // ---- the window list and the service windows (app/WindowList.cpp,
  // app/ServiceWindows.cpp) ----------------------------------------------------
  // The user's access to a window: 1 none (message 777 when showMessage),
  // 2 view only, 3 full.
  virtual int CheckAccess(int window, bool showMessage);
  // The logged-in user's code, "" when nobody is logged in.
  std::string CurrentUserCode() const;
  // Builds the window list from the windows register (installing a waiting
  // new register first); false when the registers cannot be used.
  bool LoadWindowsRegister();
  // The window object of a described number (base 6 open), or null.
  CWndBase* CreateWindowObject(int number);
  // Only the low byte of number counts; null past the list or without a description.
  CWndBase* GetWindow(int number) const;
  bool OpenWindow(int number, CWndBase* caller, bool modal);
  // Closes and deletes the windows from first on, builds the list again and
  // opens window 1. Refused (false) during a modal run.
  bool ReloadWindows(int first);
  // Runs a window modally for a choice; true when a value is in Last_S.
  bool RunWindowForValue(int number, CValue* startKey, bool chooseAtOnce);
  // Runs the forms list (window 17) for window as a print, a preview or an export run.
  void PrintFromWindow(CWndBase* window, bool formsMode, bool exportMode, bool preview,
                       const char* pattern);
  // Asks one value in window 19; true when one was entered (then in value).
  bool InputValue(const char* title, CValue* value, char typeLetter, int length, int decimals,
                  CCodeArray* check, bool (*validation)(std::string* text), CCodeArray* search,
                  bool password);
  // Edits the caller's current text in window 7.
  void EditText(CWndBase* caller, const char* heading, bool readOnly);
  // Deletes the window objects from first on; their slots stay, empty.
  void DeleteWindows(int first);

  std::vector<CWndBase*> m_windows;  // by window number, owned
  bool m_exiting = false;
  // The rows copied from a table or form window (an array value), the next
  // of them to paste, and the number of the window they came from (0: none).
  CValue m_copyBuffer;
  int m_pasteIndex = 0;
  std::uint8_t m_copySource = 0;
  int m_modalDepth = 0;
  int m_printRunState = 0;  // 0, 57607 print, 57609 preview, 32800 forms export
  CWndBase* m_pPrintWindow = nullptr;

  // ---- start-up and shutdown (SystemAppStart.cpp) ----------------------------
  // Gives the database layer this application's hooks.
  void InstallDbHooks();
  // Starts the program; false ends it before the event loop.
  virtual bool InitInstance();
  // The start-up chain; false stops the start, always with a message.
  bool StartUp();
  // Asked when the main frame closes: saves the state; false refuses.
  virtual bool SaveAllModified();
  // After the event loop, and after a failed start: closes what was opened.
  virtual int ExitInstance();
  virtual bool Relogin(bool noLogin);
  // The users base's login and logout; true while it has no users handler.
  virtual bool Login(int window);
  virtual bool Logout();
  // The first start (start mode 1000), else the question and the run of the
  // database test (test) or rebuild; at start-up over every organisation.
  virtual bool TestRebuildBases(bool atStart, bool test);
  // Converts the bases of the organisations under the dialog; false when a
  // conversion failed or Esc stopped the run.
  bool UpdateBases(CReindexDlg* dialog, bool allOrganisations);
  // Offered when an earlier run left bases marked open.
  virtual void ReindexOpenBases();
  virtual bool GetHelpContext(CWndBase* window, int* context);
  virtual bool OnWindowCommand(CWndBase* window, int command);
  // The application's own commands, the last stop of a command's route:
  // whether it handles id (its menu item and button are then enabled), and
  // running it (true when it did).
  virtual bool HandlesAppCommand(int id);
  virtual bool OnAppCommand(int id);

  // ---- idle work and message handling (SystemAppIdle.cpp) --------------------
  // What an idle pass tells the driver besides "more passes": to wait for
  // the next event before calling again, or to call again after timerMs.
  struct IdleAnswer {
    bool more = false;
    bool waitForEvent = false;
    long timerMs = -1;
  };
  // One idle pass; m_quietMs says how long no input has come.
  bool OnIdle(long count, IdleAnswer* answer = nullptr);
  // The quiet time before the flush, from Start\IdleFlush (seconds).
  void ReadIdleSettings();
  static bool IsPlainF1(int virtualKey, bool repeat, bool shift, bool ctrl, bool alt);
  // Every key-down before it is handled.
  void PreTranslateKey(int virtualKey, bool repeat, bool shift, bool ctrl, bool alt);
  // Help by context, as a popup while the pop-up help flag is set.
  void WinHelp(int context);
  // Delete pressed in an open menu on the item selected; true chooses it.
  bool OnMenuDelete(int selected);
  // The nested loop of a window's modal run; false when a quit ended it.
  bool RunModalLoop(CWndBase* window, bool* running);
  // A menu command's help context of a help-flagged popup becomes the popup's.
  bool MapPopupHelpId(unsigned* id);

  CWndBase* m_pActiveWindow = nullptr;  // not owned
  CWndBase* m_pCurWindow = nullptr;     // the window being processed; not owned
  int m_selectedMenuItem = 0;
  int m_deleteItem = 0;
  bool m_statusRefresh = false;  // the main frame is the active window
  bool m_popupHelp = false;
  bool m_f1Pressed = false;
  bool m_oleReady = false;
  bool m_noPrinter = false;
  bool m_network = false;
  bool m_secondFlag = false;
  long m_quietMs = 0;
  long m_flushDelayMs = 10000;
  std::string m_helpFile;
  std::vector<CBlankRow> m_copiedRows;
  CBlankCell m_copiedCell;
  std::string m_findText;
  std::string m_replaceText;
  bool m_matchCase = false;

  // ---- the run-time menus (SystemAppMenus.cpp) -------------------------------
  // Builds the main menu from bases 4 and 5; false when they did not open.
  bool CreateMainMenu();
  bool LoadMenus(plat::Menu& menu);
  // Builds every menu again; the bound-window counts of the commands stay.
  void RebuildMenus();
  // Destroys the slot's menu and the menus it opens, with their commands.
  bool DestroySubMenu(int slot);
  void IndexPopupMenus(CMenuHandler* handler);
  // The slot of the second drop-down of the bar, -1 without one.
  int WindowMenuSlot() const;

  plat::Menu m_mainMenu;
  plat::MenuSlots m_subMenus;
  int m_trackedItem = 0;  // the item under the pointer while a menu is open, else 0

  std::string m_profileName = "Main";
  std::string m_appName = "Tesk System+";
  int m_startMode = kNormalStart;
};

// The application of the run (the last one constructed).
extern CSystemApp* g_pSystemApp;
