#pragma once
// CAcctApp: the accounting application, the program's one application
// object. It plugs into the engine only through CSystemApp's hooks:
// - the base factory: every base loaded from the register of bases is asked
//   of its table first (a handler, and a tree source where one belongs);
// - the window factory: every window's view behaviour is asked of its table
//   first; a number it does not list keeps the engine's choice;
// - the command table: the accounting commands it lists, and only those,
//   are claimed, whatever their action does;
// - the help contexts, the paths, the organisation's opening and the About
//   box (command 57664).
// The three tables have one row a number (AcctTables.h): a later capability
// adds its rows beside its classes.
#include <memory>

#include "app/SystemApp.h"

class CWndBase;

class CAcctApp : public CSystemApp {
 public:
  static constexpr int kCmdAbout = 57664;

  CAcctApp();
  ~CAcctApp() override;

  bool CreateViewHandler(CWndBase* window, bool* attempted) override;
  bool UpgradeTable(CDbTable* table, int base, double version, double oldVersion,
                    bool* failed) override;
  void OnDatabaseOpened() override;
  void OnBasesUpdated() override;
  bool CreateTableHandler(CDbTable* table) override;
  void InitPaths() override;
  bool GetHelpContext(CWndBase* window, int* context) override;
  bool OnWindowCommand(CWndBase* window, int command) override;
  bool HandlesAppCommand(int id) override;
  bool OnAppCommand(int id) override;

  // Shows the About box modally.
  void OnAppAbout();
};

// Builds the program's application object.
std::unique_ptr<CAcctApp> InitAcctApp();

// Its next idle update reopens the window (both pending flags).
void MarkForReopening(CWndBase* window);
// Its next idle update reloads the window's rows (the reload flag only).
void MarkForReloading(CWndBase* window);
// R_Work as a number: the panel gives it as the text of its entry's P_WORK,
// a formula as a number.
int WorkValue();
