/*
 * Passes bytes unchanged to a print queue through a child process. Open starts the process and
 * gives it to an LpJob, which takes any number of writes and then one Close, whose result tells
 * whether the command succeeded. The calls block their thread while they wait.
 */
#include "gui/QtRawSpooler.h"

#include <QProcess>
#include <QStringList>

#include "gui/QtText.h"

namespace gui {
namespace {

constexpr int kStartMs = 5000;
// Limits each wait for progress, not the whole write: a slow job goes on as long as some bytes
// leave within 30 seconds.
constexpr int kWriteMs = 30000;

class LpJob : public plat::IRawJob {
 public:
  LpJob(std::unique_ptr<QProcess> process, int finishMs)
      : process_(std::move(process)), finishMs_(finishMs) {}
  // Dropping a job closes it rather than cancelling it, so what was written may still print.
  ~LpJob() override {
    if (process_) Close();
  }
  bool Write(std::string_view bytes) override {
    if (!process_ || process_->state() != QProcess::Running) return false;
    const qint64 n = process_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (n != static_cast<qint64>(bytes.size())) return false;
    // The pipe takes the bytes before the next write: a job never grows
    // without bound in memory.
    while (process_->bytesToWrite() > 0)
      if (!process_->waitForBytesWritten(kWriteMs)) return false;
    return true;
  }
  bool Close() override {
    if (!process_) return false;
    process_->closeWriteChannel();
    bool ok = process_->waitForFinished(finishMs_) && process_->exitStatus() == QProcess::NormalExit &&
              process_->exitCode() == 0;
    if (process_->state() != QProcess::NotRunning) {
      process_->kill();
      process_->waitForFinished(1000);
      ok = false;
    }
    // From here on Write and a second Close return false, and the destructor has nothing left to
    // do.
    process_.reset();
    return ok;
  }

 private:
  std::unique_ptr<QProcess> process_;
  int finishMs_;
};

}  // namespace

std::unique_ptr<plat::IRawJob> QtRawSpooler::Open(std::string_view queue,
                                                  std::string_view documentName) {
  auto process = std::make_unique<QProcess>();
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->setStandardOutputFile(QProcess::nullDevice());
  process->start(QStringLiteral("lp"), {QStringLiteral("-d"), ToQt(queue), QStringLiteral("-o"),
                                         QStringLiteral("raw"), QStringLiteral("-t"), ToQt(documentName)});
  if (!process->waitForStarted(kStartMs)) return nullptr;
  return std::make_unique<LpJob>(std::move(process), finishMs);
}

}  // namespace gui
