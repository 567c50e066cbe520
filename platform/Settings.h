#pragma once
// The settings store in place of the registry: keys named by a path with
// backslashes ("Software\Orvantis for Windows\Main\Start"), each holding named
// int and text values; the value named "" is the key's default value. Key and
// value names are compared without regard to case, as the registry does.
// The GUI installs a store kept in a per-user file; until then (and in tests)
// an in-memory store answers.
//
// The store also tells whether another copy of the program runs on the same
// settings: the start flag alone cannot, since a copy that died leaves it set.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace plat {

struct ISettings {
  virtual ~ISettings() = default;
  virtual bool KeyExists(std::string_view key) = 0;
  // Creates the key and every key above it; true when it exists afterwards.
  virtual bool CreateKey(std::string_view key) = 0;
  // False when the key or the value is missing or holds another type.
  virtual bool ReadInt(std::string_view key, std::string_view name, std::int64_t& value) = 0;
  virtual bool ReadText(std::string_view key, std::string_view name, std::string& value) = 0;
  // Writing creates the key when it is missing.
  virtual bool WriteInt(std::string_view key, std::string_view name, std::int64_t value) = 0;
  virtual bool WriteText(std::string_view key, std::string_view name, std::string_view value) = 0;
  virtual bool DeleteValue(std::string_view key, std::string_view name) = 0;
  // Makes what was written lasting (a file store writes its file); true on success.
  virtual bool Flush() { return true; }
  // Takes this copy's share of the running lock, held while the store lives,
  // and tells whether another running copy holds it too. A lock the system
  // cannot give counts as free: a false question would block the start.
  virtual bool OtherCopyRunning() = 0;
};

class MemorySettings : public ISettings {
 public:
  bool KeyExists(std::string_view key) override;
  bool CreateKey(std::string_view key) override;
  bool ReadInt(std::string_view key, std::string_view name, std::int64_t& value) override;
  bool ReadText(std::string_view key, std::string_view name, std::string& value) override;
  bool WriteInt(std::string_view key, std::string_view name, std::int64_t value) override;
  bool WriteText(std::string_view key, std::string_view name, std::string_view value) override;
  bool DeleteValue(std::string_view key, std::string_view name) override;
  // Answers what the tests set; no copy runs beside a new store.
  bool OtherCopyRunning() override { return otherCopy_; }
  void SetOtherCopyRunning(bool running) { otherCopy_ = running; }

 private:
  struct Value {
    bool isText = false;
    std::int64_t number = 0;
    std::string text;
  };
  // Keyed by the upper-cased key path without leading/trailing backslashes.
  std::map<std::string, std::map<std::string, Value>> keys_;
  bool otherCopy_ = false;
};

// Normalised form of a key path: separators '\' or '/', runs collapsed, no
// leading or trailing separator, upper case (CP1251 tables).
std::string SettingsKeyName(std::string_view key);

// The installed store; an in-memory one until SetSettings is called.
ISettings& Settings();
// Installs a store (not owned), nullptr for the default; returns the previous.
ISettings* SetSettings(ISettings* settings);

}  // namespace plat
