/*
 * Keeps the start mode and the start window's settings in the settings store, under key names
 * taken from string resources. The key holder stores path texts and no store handles: Open goes
 * down level by level and records each one it reaches, and WriteSetup relies on the last. The
 * profile functions build their paths anew at each call and share no state with the holder. Writes
 * count as successful only once flushed.
 */
#include "app/RegKeys.h"

#include <cstdint>

#include "platform/Settings.h"
#include "platform/StringTable.h"

namespace {

constexpr int kSoftwareText = 600, kMakerText = 601, kSetupText = 602, kProfileRoot = 700;

std::string Under(const std::string& key, std::string_view name) {
  return key + "\\" + std::string(name);
}

int ReadInt(const std::string& key, const char* name, int fallback) {
  std::int64_t n = 0;
  return plat::Settings().ReadInt(key, name, n) ? static_cast<int>(n) : fallback;
}

}  // namespace

CRegKeys::~CRegKeys() {
  CloseKey(kSubKey);
  CloseKey(kMaker);
  CloseKey(kSoftware);
}

bool CRegKeys::CloseKey(Key key) {
  m_keys[key].clear();
  return true;
}

bool CRegKeys::Open(const char* subKey, int* startMode, bool create, const char* defaultText) {
  plat::ISettings& s = plat::Settings();
  // Old paths are dropped first, so after a failure only the levels reached by this call are held:
  // with the maker's key missing, just Software.
  for (int k = kKeyCount - 1; k >= 0; --k) CloseKey(static_cast<Key>(k));
  // The store holds the Software key as the registry always does.
  m_keys[kSoftware] = plat::LoadString(kSoftwareText);
  const std::string maker = Under(m_keys[kSoftware], plat::LoadString(kMakerText));
  // With create the key is made if need be; without it the store is only asked, and a missing key
  // ends the descent.
  if (create ? !s.CreateKey(maker) : !s.KeyExists(maker)) return false;
  m_keys[kMaker] = maker;
  const std::string sub = Under(maker, subKey ? subKey : "");
  if (create ? !s.CreateKey(sub) : !s.KeyExists(sub)) return false;
  m_keys[kSubKey] = sub;
  const std::string setup = plat::LoadString(kSetupText);
  if (create) {
    if (defaultText && !s.WriteText(sub, "", defaultText)) return false;
    return s.WriteInt(sub, setup, startMode ? *startMode : 1000) && s.Flush();
  }
  std::int64_t mode = 1000;
  const bool read = s.ReadInt(sub, setup, mode);
  // Set again because a failed read might have changed it.
  if (!read) mode = 1000;
  if (startMode) *startMode = static_cast<int>(mode);
  return read;
}

bool CRegKeys::WriteSetup(int startMode) {
  if (!IsOpen(kSubKey)) return false;
  plat::ISettings& s = plat::Settings();
  return s.WriteInt(m_keys[kSubKey], plat::LoadString(kSetupText), startMode) && s.Flush();
}

std::string ProfileKey(const std::string& profileName) {
  return Under(Under(plat::LoadString(kSoftwareText), plat::LoadString(kProfileRoot)), profileName);
}

void CStartProfile::Read(const std::string& profileName) {
  const std::string key = Under(ProfileKey(profileName), "Start");
  *this = CStartProfile();
  // The fields were just reset, so each one passed as its own fallback is the first-run default
  // and not a value from an earlier Read.
  worked = ReadInt(key, "Worked", worked);
  color = ReadInt(key, "Color", color);
  if (!plat::Settings().ReadText(key, "Picture", picture)) picture.clear();
  max = ReadInt(key, "Max", max);
  left = ReadInt(key, "Left", left);
  top = ReadInt(key, "Top", top);
  right = ReadInt(key, "Right", right);
  bottom = ReadInt(key, "Bottom", bottom);
}

bool CStartProfile::Write(const std::string& profileName) const {
  const std::string key = Under(ProfileKey(profileName), "Start");
  plat::ISettings& s = plat::Settings();
  // The chain stops at the first failed write: values after it are not written and the flush is
  // skipped, while those before it have already gone to the store.
  bool ok = s.WriteInt(key, "Worked", worked) && s.WriteInt(key, "Color", color) &&
            s.WriteText(key, "Picture", picture) && s.WriteInt(key, "Max", max) &&
            s.WriteInt(key, "Left", left) && s.WriteInt(key, "Top", top) &&
            s.WriteInt(key, "Right", right) && s.WriteInt(key, "Bottom", bottom);
  return ok && s.Flush();
}
