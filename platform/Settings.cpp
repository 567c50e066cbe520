/*
 * Keeps settings in nested maps, key path then value name, and holds the pointer to the store in
 * use. Lookups normalise the key path and upper-case the value name first, so spelling variants
 * reach the same entry. Writes go through CreateKey, while reads and deletes use find and so never
 * add a key by asking for it.
 */
#include "platform/Settings.h"

#include "platform/CodePage.h"

namespace plat {

std::string SettingsKeyName(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '\\' || c == '/') {
      // A separator is added only after an ordinary character, which drops leading ones and
      // collapses runs: "/a//b/" gives "A\B\" here, and the step after the loop removes the last
      // one.
      if (!out.empty() && out.back() != '\\') out.push_back('\\');
    } else {
      out.push_back(static_cast<char>(UpperAnsiChar(static_cast<unsigned char>(c))));
    }
  }
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

bool MemorySettings::KeyExists(std::string_view key) {
  return keys_.count(SettingsKeyName(key)) != 0;
}

bool MemorySettings::CreateKey(std::string_view key) {
  std::string name = SettingsKeyName(key);
  // An empty path, or one of separators alone, names no key, so WriteInt and WriteText fail on it
  // too.
  if (name.empty()) return false;
  // Every key above the new one exists too, as in the registry.
  for (std::size_t p = name.find('\\'); p != std::string::npos; p = name.find('\\', p + 1))
    keys_[name.substr(0, p)];
  keys_[name];
  return true;
}

bool MemorySettings::ReadInt(std::string_view key, std::string_view name, std::int64_t& value) {
  auto k = keys_.find(SettingsKeyName(key));
  if (k == keys_.end()) return false;
  auto v = k->second.find(UpperAnsi(name));
  // On false, value is left untouched, so a default the caller put there survives.
  if (v == k->second.end() || v->second.isText) return false;
  value = v->second.number;
  return true;
}

bool MemorySettings::ReadText(std::string_view key, std::string_view name, std::string& value) {
  auto k = keys_.find(SettingsKeyName(key));
  if (k == keys_.end()) return false;
  auto v = k->second.find(UpperAnsi(name));
  if (v == k->second.end() || !v->second.isText) return false;
  value = v->second.text;
  return true;
}

bool MemorySettings::WriteInt(std::string_view key, std::string_view name, std::int64_t value) {
  if (!CreateKey(key)) return false;
  Value& v = keys_[SettingsKeyName(key)][UpperAnsi(name)];
  // A write may change the type of an existing value; the field of the other type is reset.
  v.isText = false;
  v.number = value;
  v.text.clear();
  return true;
}

bool MemorySettings::WriteText(std::string_view key, std::string_view name, std::string_view value) {
  if (!CreateKey(key)) return false;
  Value& v = keys_[SettingsKeyName(key)][UpperAnsi(name)];
  v.isText = true;
  v.number = 0;
  v.text.assign(value);
  return true;
}

bool MemorySettings::DeleteValue(std::string_view key, std::string_view name) {
  auto k = keys_.find(SettingsKeyName(key));
  if (k == keys_.end()) return false;
  return k->second.erase(UpperAnsi(name)) != 0;
}

namespace {
ISettings* g_settings = nullptr;
// Built on first use, so it exists even for a call made during static initialisation. Its contents
// outlast the installation of another store.
MemorySettings& DefaultSettings() {
  static MemorySettings s;
  return s;
}
}  // namespace

ISettings& Settings() { return g_settings ? *g_settings : DefaultSettings(); }

ISettings* SetSettings(ISettings* settings) {
  ISettings* previous = g_settings;
  g_settings = settings;
  return previous;
}

}  // namespace plat
