#pragma once
// The modeless find and replace dialog, owned by the main window. Its
// client is told of each button; the dialog keeps the texts and flags that
// the client reads. Esc and "Отмена" end it, as closing it does; it then
// deletes itself later, never inside its own handler.
#include <QDialog>
#include <functional>

#include "platform/FrameHost.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gui {

class CFindDialog : public QDialog {
  Q_OBJECT
 public:
  CFindDialog(QWidget* parent, plat::IFindClient& client, const plat::FindDialogState& state);

  plat::FindDialogState State() const;
  bool Ended() const { return ended_; }
  // Ends the dialog: its client is told once.
  void End();

  // Told of the texts and flags as the dialog ends, before its client.
  std::function<void(const plat::FindDialogState&)> onEnded;

  QPushButton* FindNextButton() const { return findNext_; }
  QPushButton* ReplaceButton() const { return replace_; }
  QPushButton* ReplaceAllButton() const { return replaceAll_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Act(plat::FindAction action);

  plat::IFindClient& client_;
  bool replaceMode_;
  bool ended_ = false;
  QLineEdit* what_ = nullptr;
  QLineEdit* with_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QRadioButton* up_ = nullptr;
  QRadioButton* down_ = nullptr;
  QPushButton* findNext_ = nullptr;
  QPushButton* replace_ = nullptr;
  QPushButton* replaceAll_ = nullptr;
};

}  // namespace gui
