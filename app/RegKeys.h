#pragma once
// CRegKeys: the holder of the key that keeps the start mode ("Setup") in the
// settings store, reached as Software (string 600) \ the maker's key (string
// 601) \ a sub key. It holds the paths of the three keys it opened, each
// empty while closed. The application's profile (ProfileKey) reaches the
// same key for the sub key "Main".
#include <string>

class CRegKeys {
 public:
  enum Key { kSoftware, kMaker, kSubKey, kKeyCount };

  CRegKeys() = default;
  ~CRegKeys();
  CRegKeys(const CRegKeys&) = delete;
  CRegKeys& operator=(const CRegKeys&) = delete;

  // Opens (with create: makes) the keys down to subKey. With create, writes
  // defaultText (when given) as the sub key's default value and "Setup" as
  // *startMode (1000 without one): the result is whether that write worked.
  // Without create, a missing key fails; "Setup" is read into *startMode,
  // which gets 1000 when the value is missing (the result is then false,
  // though the sub key stays held for WriteSetup).
  bool Open(const char* subKey, int* startMode, bool create, const char* defaultText);
  // False, writing nothing, when no sub key is held.
  bool WriteSetup(int startMode);
  // Closes one key; true (there is nothing that can fail).
  bool CloseKey(Key key);
  bool IsOpen(Key key) const { return !m_keys[key].empty(); }
  const std::string& Path(Key key) const { return m_keys[key]; }

 private:
  std::string m_keys[kKeyCount];
};

// The profile of the application: the key of string 700 under Software,
// with the profile name as its sub key.
std::string ProfileKey(const std::string& profileName = "Main");

// The values of the profile's section Start, with the defaults of a first
// run: not worked, no colour, no picture, maximised, no placement.
struct CStartProfile {
  int worked = 0;
  int color = 0;
  std::string picture;
  int max = 1;
  int left = 0, top = 0, right = 0, bottom = 0;

  // A value that is missing or of another type reads as its default.
  void Read(const std::string& profileName = "Main");
  bool Write(const std::string& profileName = "Main") const;
};
