#pragma once
// CRepFormView: the behaviour of a table window that shows a report-form
// tree with its results. Shown, it calculates the report of the current
// document and is the report handler's settings object until it closes;
// it names the result columns, switches between value panels (units,
// thousands, millions) and lets the user type a fixed number into a result
// or edit a node's formula. The subclass names the tree base, the node
// base and the other members marked below.
#include <string>
#include <vector>

#include "forms/RepFormHandler.h"
#include "wnd/ViewHandler.h"

class CCodeArray;
class CDbTable;
class CTblWnd;

class CRepFormView : public CViewHandler, public CRepFormSettings {
 public:
  // The name of the first result column.
  static constexpr std::string_view kFirstResultColumn = "RSUM->REZ";
  // The actions of an edit and of a refused one.
  static constexpr int kActionEdit = 17;
  static constexpr int kActionRefused = 43;

  CRepFormView() = default;
  ~CRepFormView() override;

  bool CanShow(int mode) override;
  int FilterAction(int action) override;
  // Names the result columns at the start of a reload; the reload goes on.
  bool BeforeReload() override;
  void OnClose() override;
  void OnColumn(int setNumber, CValue* out, CValue* in, bool clearing) override;
  bool CanEdit(bool clear) override;
  void OnEndEdit() override;
  bool SwitchPanel() override;
  void OnIdleUpdate() override;
  // Run before the calculation on show; the subclass fills it.
  virtual void Prepare() {}
  // Asks for a formula in the engine's input window; true when one was accepted.
  virtual bool AskFormula(CValue* value, int length, CCodeArray* check);

  // The current column is a number, the window read-only and the cell holds
  // a number; never for a user who may only view the window.
  bool HasNumberEntry();
  void NameResultColumns();

  // ---- the settings object ----------------------------------------------------
  int ResultDecimals() const override { return m_decimals; }
  int ValuePanel() const override { return m_panel; }
  bool IsTextReport() const override { return m_textReport; }
  std::string ReportCode() const override { return m_code; }
  bool IsReportWindowOpen() const override;

  // The report handler of the tree base, asked on every use; null without one.
  CRepFormHandler* Handler() const;

  // ---- set by the subclass ----------------------------------------------------
  int m_treeBase = 0;
  CDbTable* m_pNodeBase = nullptr;  // not owned
  CDbTable* m_pOwnBase = nullptr;   // not owned
  int m_ownWindow = 0;
  int m_refsWindow = 0;
  bool m_useSecond = false;
  bool m_problemsOnly = false;
  std::string m_checkExpr;

  // ---- kept by the view ---------------------------------------------------------
  std::string m_code;
  std::string m_period;
  int m_firstResultColumn = -1;
  int m_decimals = 2;
  int m_panel = 0;
  int m_panelCount = 0;
  bool m_noResultColumns = false;
  bool m_textReport = false;
  bool m_readOnlyValue = false;
  bool m_shownOnce = false;
  std::vector<bool> m_formulaMode;  // per result column, from 1

 private:
  CTblWnd* Window() const;
  bool IsOwn() const;
  void LeaveSettings();
  // The current node's formula field of result column n.
  int FormulaField(int n) const;
  // The cell of result column n as shown; decides its formula mode.
  void ReadCell(int n, CValue* out);
  void Store(int n, const CValue& value);
  void EditFormula(int n);
};

// The working period as a text, to tell a change.
std::string WorkingPeriodText();
