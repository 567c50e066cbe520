#pragma once
// CPrintParamDlg: the rules of the print options dialog ("Параметры
// печати"). They read the system variables of printing on opening, keep
// every value as typed and write the variables back only on an OK whose
// values are all in range; Cancel writes nothing. With a current print
// window the "without form" box is the caller's and "table sub-levels"
// belongs to that window's tree mode, so OK then leaves No_Blank alone.
#include <string>

#include "platform/WndDialogs.h"

class CWndBase;

class CPrintParamDlg : public plat::IPrintParamDialogClient {
 public:
  static constexpr int kTemplate = 114;
  static constexpr int kMaxFirst = 999;
  static constexpr int kMaxLast = 9999;
  static constexpr int kMaxCopies = 100;

  explicit CPrintParamDlg(CWndBase* caller = nullptr);
  // The values from the variables and the enabling of the boxes.
  void OnInitDialog();
  // The all pages box: set shows 1 and 9999 at once.
  void OnAllPages(bool on);
  // The range checks, then the variables; false with the range message.
  bool OnOK(int* refused);
  void OnHelpInfo(int control);

  // ---- the client --------------------------------------------------------
  std::string Text(int control) const override;
  bool Checked(int control) const override;
  bool IsEnabled(int control) const override;
  void Typed(int control, const std::string& text) override;
  void CheckSet(int control, bool on) override;
  void Help(int control) override { OnHelpInfo(control); }
  bool Ok(int* refused) override { return OnOK(refused); }
  void Cancel() override {}

  CWndBase* m_caller = nullptr;
  bool m_economy = false;
  bool m_calledTable = false;
  bool m_noForm = false;
  bool m_subLevels = false;
  bool m_allPages = false;

 private:
  std::string* TextOf(int control);
  bool* BoxOf(int control);

  std::string m_firstText;
  std::string m_lastText;
  std::string m_copiesText;
  bool m_noFormEnabled = true;
  bool m_subLevelsEnabled = true;
  bool m_treeWindow = false;  // the print window is a table window in tree mode
  bool m_printWindow = false;
};

// Runs the print options with caller as the window that asked; true on OK.
bool EditPrintParams(CWndBase* caller);
