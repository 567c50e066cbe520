#pragma once
// The Qt implementation of the platform's user-interface services, installed
// with plat::SetUi once the QApplication exists.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "gui/KeyPoll.h"
#include "gui/QtFontMetrics.h"
#include "platform/Ui.h"

namespace gui {

class CQtUi : public plat::IUi {
 public:
  CQtUi();
  ~CQtUi() override;

  // The window that boxes belong to when no other window is active.
  void SetMainWindow(QWidget* w) { main_ = w; }

  plat::MsgResult MessageBox(const plat::MessageRequest& request) override;
  int ChoiceBox(std::string_view title, std::string_view question, int defaultIndex,
                const std::vector<std::string>& captions) override;
  bool PollKey(int virtualKey) override;
  bool IsPollRunning() override;
  std::string OpenFileDialog(const plat::OpenFileRequest& request) override;
  bool ChooseColor(std::uint32_t& rgb) override;
  bool ChooseFont(plat::LogFont& font, bool showEffects, int& pointSizeTenths) override;
  plat::IFontMetrics& ScreenMetrics() override { return metrics_; }
  std::string ClipboardText() override;
  bool SetClipboardText(std::string_view text) override;
  void Beep() override;
  bool ShowHelp(int context, bool popup) override;
  bool RunProgram(std::string_view program, const std::vector<std::string>& args,
                  const std::vector<bool>& pathArgs = {}) override;
  bool OpenDocument(std::string_view path) override;
  void RunProgressBox(std::string_view caption, std::string_view text,
                      const std::function<void(plat::IProgressBox&)>& work) override;
  bool RunWaitBox(std::string_view caption, std::string_view text, int range,
                  const std::function<bool(plat::IProgressBox&)>& tick) override;

 private:
  QWidget* Parent() const;

  QPointer<QWidget> main_;
  CKeyPoller poller_;
  CQtFontMetrics metrics_;
};

// Turns a filter of description/pattern pairs ("Файлы DBF (*.dbf) |*.dbf|")
// into Qt's form ("Файлы DBF (*.dbf);;...").
QString ToQtFilter(std::string_view filter);

}  // namespace gui
