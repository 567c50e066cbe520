#include "gui/QtSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "gui/QtText.h"
#include "platform/CodePage.h"
#include "platform/FileLock.h"

namespace gui {

namespace {

// Values carry their kind, so that an int stays an int across runs.
const QString kIntTag = QStringLiteral("int:");
const QString kTextTag = QStringLiteral("sz:");
// An empty key keeps this marker, since the file keeps no empty groups;
// the default value ("" name) has a name of its own. Our names start with
// '@'; a value name that does too gets one more in front.
const QString kKeyMarker = QStringLiteral("@Key");
const QString kDefaultName = QStringLiteral("@Default");

QString StoredName(std::string_view name) {
  if (name.empty()) return kDefaultName;
  QString n = ToQt(name);
  n.replace(QLatin1Char('/'), QLatin1Char('_'));
  n.replace(QLatin1Char('\\'), QLatin1Char('_'));
  if (n.startsWith(QLatin1Char('@'))) n.prepend(QLatin1Char('@'));
  return n;
}

bool SameName(const QString& a, const QString& b) {
  return plat::EqualNoCaseAnsi(FromQt(a), FromQt(b));
}

QStringList Levels(std::string_view key) {
  QString k = ToQt(key);
  k.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return k.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

}  // namespace

QString CQtSettings::DefaultFile() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/tesk/settings.ini");
}

CQtSettings::CQtSettings() : CQtSettings(DefaultFile()) {}

CQtSettings::CQtSettings(const QString& iniFile) : settings_(iniFile, QSettings::IniFormat) {}

CQtSettings::~CQtSettings() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

QString CQtSettings::GroupOf(std::string_view key, bool& found) {
  found = true;
  QStringList path;
  int depth = 0;
  for (const QString& level : Levels(key)) {
    QString spelled = level;
    bool here = false;
    if (found) {
      for (const QString& g : settings_.childGroups()) {
        if (SameName(g, level)) {
          spelled = g;
          here = true;
          break;
        }
      }
    }
    found = found && here;
    path << spelled;
    settings_.beginGroup(spelled);
    ++depth;
  }
  while (depth-- > 0) settings_.endGroup();
  return path.join(QLatin1Char('/'));
}

QString CQtSettings::ValuePath(const QString& group, std::string_view name, bool& found) {
  const QString wanted = StoredName(name);
  QString spelled = wanted;
  found = false;
  settings_.beginGroup(group);
  for (const QString& k : settings_.childKeys()) {
    if (SameName(k, wanted)) {
      spelled = k;
      found = true;
      break;
    }
  }
  settings_.endGroup();
  return group.isEmpty() ? spelled : group + QLatin1Char('/') + spelled;
}

bool CQtSettings::KeyExists(std::string_view key) {
  bool found = false;
  GroupOf(key, found);
  return found && !Levels(key).isEmpty();
}

bool CQtSettings::CreateKey(std::string_view key) {
  if (Levels(key).isEmpty()) return false;
  bool found = false;
  const QString group = GroupOf(key, found);
  if (found) return true;
  settings_.setValue(group + QLatin1Char('/') + kKeyMarker, QString());
  return Flush();
}

bool CQtSettings::Read(std::string_view key, std::string_view name, QString& stored) {
  bool found = false;
  const QString group = GroupOf(key, found);
  if (!found) return false;
  const QString path = ValuePath(group, name, found);
  if (!found) return false;
  stored = settings_.value(path).toString();
  return true;
}

bool CQtSettings::Write(std::string_view key, std::string_view name, const QString& stored) {
  if (Levels(key).isEmpty()) return false;
  bool found = false;
  const QString group = GroupOf(key, found);
  settings_.setValue(ValuePath(group, name, found), stored);
  // Written at once: the start flag must survive a crash right after it.
  return Flush();
}

bool CQtSettings::ReadInt(std::string_view key, std::string_view name, std::int64_t& value) {
  QString s;
  if (!Read(key, name, s) || !s.startsWith(kIntTag)) return false;
  bool ok = false;
  const qlonglong n = s.mid(kIntTag.size()).toLongLong(&ok);
  if (!ok) return false;
  value = n;
  return true;
}

bool CQtSettings::ReadText(std::string_view key, std::string_view name, std::string& value) {
  QString s;
  if (!Read(key, name, s) || !s.startsWith(kTextTag)) return false;
  value = FromQt(s.mid(kTextTag.size()));
  return true;
}

bool CQtSettings::WriteInt(std::string_view key, std::string_view name, std::int64_t value) {
  return Write(key, name, kIntTag + QString::number(static_cast<qlonglong>(value)));
}

bool CQtSettings::WriteText(std::string_view key, std::string_view name, std::string_view value) {
  return Write(key, name, kTextTag + ToQt(value));
}

bool CQtSettings::DeleteValue(std::string_view key, std::string_view name) {
  bool found = false;
  const QString group = GroupOf(key, found);
  if (!found) return false;
  const QString path = ValuePath(group, name, found);
  if (!found) return false;
  // Keep the key itself when its last value goes.
  settings_.setValue(group + QLatin1Char('/') + kKeyMarker, QString());
  settings_.remove(path);
  return Flush();
}

bool CQtSettings::OtherCopyRunning() {
  if (lockFd_ < 0) {
    const QString lockFile = settings_.fileName() + QStringLiteral(".running");
    QDir().mkpath(QFileInfo(lockFile).absolutePath());
    lockFd_ = plat::OpenDiskFile(QFile::encodeName(lockFile).toStdString(), O_RDWR | O_CREAT);
    if (lockFd_ < 0) return false;
  }
  if (lockHeld_) return !plat::RangeFree(lockFd_, 0, 1, true);
  // The exclusive try answers the question without a gap between asking
  // and taking; it then becomes the shared hold that later copies see.
  if (plat::LockRange(lockFd_, 0, 1, true)) {
    lockHeld_ = plat::LockRange(lockFd_, 0, 1, false);
    return false;
  }
  // Only a holder's conflict counts; a file system without these locks
  // answers otherwise.
  const bool held = errno == EAGAIN || errno == EACCES;
  lockHeld_ = plat::LockRange(lockFd_, 0, 1, false);
  return held;
}

bool CQtSettings::Flush() {
  settings_.sync();
  return settings_.status() == QSettings::NoError;
}

}  // namespace gui
