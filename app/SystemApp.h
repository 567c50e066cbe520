#pragma once
// CSystemApp: the engine's application object. One object of a class derived
// from it exists for the whole run; its constructor makes it the global one.
// The engine reaches the application only through the hooks below: a hook
// returns true when the application did the work or claimed the base, false
// to let the engine go on with its own default.
#include <string>

#include "app/MenuData.h"

class CDbTable;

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
  // After a base was converted, before the engine's own upgrade of system bases.
  virtual bool UpgradeTable(CDbTable* table, int base, double version, double oldVersion);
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

  std::string m_profileName = "Main";
  std::string m_appName = "Tesk System+";
  int m_startMode = kNormalStart;
};

// The application of the run (the last one constructed).
extern CSystemApp* g_pSystemApp;
