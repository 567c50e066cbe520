#pragma once
// The accounting application's dialogs on the screen: the About box
// ("О программе") and the working-period dialog ("Установка Периода"), which
// shows the period's rules and forwards the user's input to them. Both set
// the modal-box flag before they show, as the message boxes do, and use the
// desktop's dialog font. CAcctWndDialogs adds them to the window dialogs.
#include <QDialog>
#include <QIcon>

#include "gui/WndDialogs.h"
#include "platform/WndDialogs.h"

class QComboBox;

namespace gui {

class CPeriodYearEdit;

// The program's icon (resource 128), also the main window's.
QIcon ProgramIcon();

class CAboutDlg : public QDialog {
 public:
  CAboutDlg(const plat::AboutRequest& request, QWidget* parent);
};

class CPeriodDlg : public QDialog {
 public:
  CPeriodDlg(plat::IPeriodDialogClient& rules, QWidget* parent);
  void done(int result) override;

  // The year editor's acceptance (32996), and its text as typed.
  void OnYearAccepted();
  void OnYearTyped(const std::string& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Shows the rules' values; the year only while no typed year waits.
  void ShowValues(bool year);
  int FocusedControl() const;

  plat::IPeriodDialogClient& rules_;
  CPeriodYearEdit* year_ = nullptr;
  QComboBox* quarter_ = nullptr;
  QComboBox* month_ = nullptr;
  bool yearTyped_ = false;
  bool ended_ = false;
};

class CAcctWndDialogs : public CQtWndDialogs {
 public:
  void AboutDialog(const plat::AboutRequest& request) override;
  bool PeriodDialog(plat::IPeriodDialogClient& client) override;
};

}  // namespace gui
