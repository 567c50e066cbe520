#pragma once
// The program's one MDI main window. For now an empty frame: the title, the
// MDI area and the status bar whose first pane shows messages.
#include <QMainWindow>
#include <functional>
#include <string_view>

class QMdiArea;

namespace gui {

// The application name: the main window's title and every box's caption.
inline constexpr char kAppName[] = "Tesk System+";

class CMFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMFrame(QWidget* parent = nullptr);
  ~CMFrame() override;

  QMdiArea* MdiArea() const { return mdi_; }
  // The message pane of the status bar (CP1251 text).
  void SetMessageText(std::string_view ansi);
  // Asked before the frame closes; false keeps it open.
  void SetCloseCheck(std::function<bool()> check) { closeCheck_ = std::move(check); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QMdiArea* mdi_ = nullptr;
  std::function<bool()> closeCheck_;
};

}  // namespace gui
