#include "platform/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <vector>

#include "platform/CodePage.h"

namespace plat {
namespace {

struct PathState {
  std::map<char, std::string> roots;  // upper-case drive letter -> disk folder
  std::string current;                // program form; "" = process folder
};

PathState& State() {
  static PathState* s = new PathState;  // outlives every static user
  return *s;
}

bool IsDrive(std::string_view p) {
  return p.size() >= 2 && p[1] == ':' && IsAlphaAnsi(static_cast<unsigned char>(p[0])) &&
         static_cast<unsigned char>(p[0]) < 0x80;
}

char DriveKey(char c) { return static_cast<char>(UpperAnsiChar(static_cast<unsigned char>(c))); }

// The names of a path with "." and ".." worked out. Above a root ".." stays
// at the root; a path relative to the process's folder keeps its leading
// "..", which lead out of that folder.
std::vector<std::string> Components(std::string_view p, bool rooted = true) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    if (cur.empty() || cur == ".") {
    } else if (cur == "..") {
      if (!out.empty() && out.back() != "..") out.pop_back();
      else if (!rooted) out.push_back(cur);
    } else {
      out.push_back(cur);
    }
    cur.clear();
  };
  for (char c : p) {
    if (c == '\\' || c == '/') flush();
    else cur += c;
  }
  flush();
  return out;
}

bool Exists(const std::string& disk) {
  struct stat st;
  return ::lstat(disk.c_str(), &st) == 0;
}

// The entry of dir whose name equals the CP1251 component without regard to
// case, or "" when there is none.
std::string FindNoCase(const std::string& dir, const std::string& component) {
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (EqualNoCaseAnsi(Utf8ToAnsi(e->d_name), component)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// Appends the components to base, matching each existing one without regard
// to case; once one is missing the rest are taken as written.
std::string Resolve(std::string base, const std::vector<std::string>& comps) {
  bool matching = true;
  for (const std::string& c : comps) {
    std::string name = AnsiToUtf8(c);
    std::string candidate = base + "/" + name;
    if (matching && !Exists(candidate)) {
      std::string other = FindNoCase(base, c);
      if (!other.empty()) candidate = base + "/" + other;
      else matching = false;
    }
    base = candidate;
  }
  return base.empty() ? "/" : base;
}

std::string StripSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

void SetDriveRoot(char drive, const std::string& diskFolder) {
  State().roots[DriveKey(drive)] = StripSlash(diskFolder);
}

void ClearDriveRoots() { State().roots.clear(); }

void SetCurrentFolder(const std::string& programFolder) { State().current = programFolder; }

bool MapPath(std::string_view p, std::string& disk) {
  disk.clear();
  if (p.empty()) return false;
  if (p[0] == '/') {
    disk = AnsiToUtf8(p);
    return true;
  }
  PathState& st = State();
  if (IsDrive(p)) {
    auto it = st.roots.find(DriveKey(p[0]));
    if (it == st.roots.end()) return false;
    std::string root = it->second == "/" ? std::string() : it->second;
    disk = Resolve(root, Components(p.substr(2)));
    return true;
  }
  const std::string& cur = st.current;
  if (p[0] == '\\') {
    if (IsDrive(cur)) return MapPath(cur.substr(0, 2) + std::string(p), disk);
    disk = Resolve(std::string(), Components(p));
    return true;
  }
  if (!cur.empty()) return MapPath(cur + "\\" + std::string(p), disk);
  // Relative to the process's own folder.
  std::vector<std::string> comps = Components(p, false);
  if (comps.empty()) {
    disk = ".";
    return true;
  }
  disk = Resolve(".", comps);
  return true;
}

std::string DiskPath(std::string_view programPath) {
  std::string disk;
  return MapPath(programPath, disk) ? disk : std::string();
}

std::string ProgramPath(std::string_view diskPath) {
  std::string d(diskPath);
  const PathState& st = State();
  char bestDrive = 0;
  std::size_t bestLen = 0;
  for (const auto& [drive, root] : st.roots) {
    std::size_t n = root == "/" ? 0 : root.size();
    bool under = d.compare(0, n, root == "/" ? "" : root) == 0 && (d.size() == n || d[n] == '/');
    if (under && (bestDrive == 0 || n > bestLen)) {
      bestDrive = drive;
      bestLen = n;
    }
  }
  if (bestDrive == 0) return Utf8ToAnsi(d);
  std::string rest = Utf8ToAnsi(d.substr(bestLen));
  for (char& c : rest)
    if (c == '/') c = '\\';
  if (rest.empty()) rest = "\\";
  return std::string(1, bestDrive) + ":" + rest;
}

}  // namespace plat
