#pragma once
// The per-user settings file in place of the registry: an INI file under the
// user's config folder that keeps the registry's key names
// ("Software\Orvantis for Windows\Main\Start" / "Worked"). Names are matched
// without regard to case; a new name is kept as first written.
//
// The running lock is an OFD lock on a file beside the settings file,
// "<file>.running" ("<file>.lock" is Qt's own lock of the settings file).
// Every running copy holds it shared; the system drops it with the process,
// however that ends.
#include <QSettings>
#include <QString>

#include "platform/Settings.h"

namespace gui {

class CQtSettings : public plat::ISettings {
 public:
  // The default file: <config folder>/tesk/settings.ini.
  CQtSettings();
  explicit CQtSettings(const QString& iniFile);
  ~CQtSettings() override;
  CQtSettings(const CQtSettings&) = delete;
  CQtSettings& operator=(const CQtSettings&) = delete;

  static QString DefaultFile();
  QString FileName() const { return settings_.fileName(); }

  bool KeyExists(std::string_view key) override;
  bool CreateKey(std::string_view key) override;
  bool ReadInt(std::string_view key, std::string_view name, std::int64_t& value) override;
  bool ReadText(std::string_view key, std::string_view name, std::string& value) override;
  bool WriteInt(std::string_view key, std::string_view name, std::int64_t value) override;
  bool WriteText(std::string_view key, std::string_view name, std::string_view value) override;
  bool DeleteValue(std::string_view key, std::string_view name) override;
  bool Flush() override;
  bool OtherCopyRunning() override;

 private:
  // The group path of key as the file spells it; found tells whether every
  // level exists. An empty key gives "".
  QString GroupOf(std::string_view key, bool& found);
  // The full setting path of a value in group, matched without case.
  QString ValuePath(const QString& group, std::string_view name, bool& found);
  bool Read(std::string_view key, std::string_view name, QString& stored);
  bool Write(std::string_view key, std::string_view name, const QString& stored);

  QSettings settings_;
  int lockFd_ = -1;        // the lock file, open while the store lives
  bool lockHeld_ = false;  // this copy's shared lock is taken
};

}  // namespace gui
