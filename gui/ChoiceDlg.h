#pragma once
// The choice box: a question over up to five buttons standing one under
// another; the box is only as tall as the buttons in use.
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

namespace gui {

class CChoiceDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxButtons = 5;
  static constexpr int kHelpContext = 0x20000 + 119;  // the box's template

  // defaultIndex is 0-based; only the first five captions are used.
  CChoiceDlg(const QString& title, const QString& question, int defaultIndex,
             const QStringList& captions, QWidget* parent = nullptr);

  // 1..5 once a button was pressed, else 0.
  int Chosen() const { return chosen_; }
  QPushButton* Button(int number) const;  // 1..5
  QLabel* Question() const { return question_; }

  // Runs the box modally: the number of the button pressed, 0 when closed
  // without a choice.
  int Run();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnChoice(int number);

  QLabel* question_ = nullptr;
  QPushButton* buttons_[kMaxButtons] = {};
  int chosen_ = 0;
};

}  // namespace gui
