// tesk_data: the default data set. `write` builds every DBF and NTX file of
// the sources into a folder; `dump` prints any DBF back in the source form.
//
//   tesk_data write SOURCE_FOLDER OUT_FOLDER
//   tesk_data dump [--orders] FILE.DBF [INDEX.NTX ...]
//
// A source (UTF-8, one base a file, SOURCE_FOLDER/*.txt) is a list of lines:
//
//   # comment                     a line whose first non-blank is '#'
//   FILE TEMPL\EMPTY              the data file, a program path relative to
//                                 the program folder, without extension
//   TEMPLATE TEMPL\FVARS [ROWS]   a copy in TEMPL, without rows unless ROWS
//   FIELD NAME C 20 0             name, type (C N L D M), width, decimals
//   INDEX key expression          NAME.NTX, NAME_.NTX, ... in this order
//   RECORD                        starts a row (RECORD * a deleted one)
//   NAME = value                  the rest of the line after "= ", literally
//   NAME <<                       a memo over lines, ended by a line ">>";
//   ...                           its lines are joined by CR LF
//   >>
//
// Fields a row does not name are blank. Numbers are written with exactly the
// field's decimals, logicals as T or F, dates as YYYYMMDD; trailing blanks of
// character fields are not written. `dump` writes exactly this form without
// the comments and the placement lines, and skips blank lines only where the
// form puts them (before each RECORD), so a source kept in that form comes
// back byte for byte.
//
// Besides the sources, `write` makes the empty folders WORK and TMP and the
// update register WORK\BSUPDN with one row, up to date at its base's
// version, for every delivered data file of a base that takes part in the
// update (BS_APP below 3), with the year folder at WORK\2004. The new set
// is written beside OUT_FOLDER and replaces it only when every file was
// written.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "core/Files.h"
#include "core/Value.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "db/UpdateRegisters.h"
#include "platform/CodePage.h"
#include "platform/HeadlessUi.h"
#include "platform/Path.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

// Engine and layer messages go to stderr; questions are answered No.
class ConsoleUi : public plat::HeadlessUi {
 public:
  plat::MsgResult MessageBox(const plat::MessageRequest& request) override {
    std::cerr << "tesk_data: " << plat::AnsiToUtf8(request.text) << "\n";
    return plat::HeadlessUi::MessageBox(request);
  }
  int ChoiceBox(std::string_view title, std::string_view question, int defaultIndex,
                const std::vector<std::string>& captions) override {
    std::cerr << "tesk_data: " << plat::AnsiToUtf8(question) << "\n";
    return plat::HeadlessUi::ChoiceBox(title, question, defaultIndex, captions);
  }
};

struct SourceError {
  std::string text;
};

[[noreturn]] void Fail(const std::string& where, int line, const std::string& what) {
  throw SourceError{where + ":" + std::to_string(line) + ": " + what};
}

struct SourceField {
  std::string name;  // upper case
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

struct Value {
  std::string field;  // upper case
  std::string text;   // CP1251
  int line = 0;
};

struct Row {
  int line = 0;
  bool deleted = false;
  std::vector<Value> values;
};

struct Placement {
  std::string path;  // program path relative to the program folder
  bool rows = true;
  int line = 0;
};

struct Source {
  std::string name;  // as given, for messages
  std::vector<Placement> places;
  std::vector<SourceField> fields;
  std::vector<std::pair<std::string, int>> indexes;  // key (CP1251), line
  std::vector<Row> rows;

  int FieldOf(const std::string& upperName) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == upperName) return static_cast<int>(i);
    return -1;
  }
};

std::string Upper(std::string_view s) { return plat::UpperAnsi(s); }

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// UTF-8 text to CP1251; false when a character has no CP1251 form.
bool ToAnsi(std::string_view utf8, std::string* out) {
  *out = plat::Utf8ToAnsi(utf8);
  return plat::AnsiToUtf8(*out) == utf8;
}

bool ValidDate(std::string_view s) {
  if (s.size() != 8 || !IsDigits(s)) return false;
  const int y = std::stoi(std::string(s.substr(0, 4)));
  const int m = std::stoi(std::string(s.substr(4, 2)));
  const int d = std::stoi(std::string(s.substr(6, 2)));
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return !(m == 2 && d == 29 && !leap);
}

// The stored text of a number in its field: the source must give it in the
// form a dump writes back (digits, the field's decimals exactly).
bool NumberText(const SourceField& f, std::string_view text, std::string* out) {
  std::string_view digits = text;
  if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
  const std::size_t dot = digits.find('.');
  const std::string_view whole = digits.substr(0, dot);
  if (!IsDigits(whole) || (whole.size() > 1 && whole[0] == '0')) return false;
  if (f.decimals == 0) {
    if (dot != std::string_view::npos) return false;
  } else if (dot == std::string_view::npos || !IsDigits(digits.substr(dot + 1)) ||
             digits.size() - dot - 1 != static_cast<std::size_t>(f.decimals)) {
    return false;
  }
  if (static_cast<int>(text.size()) > f.width) return false;
  *out = plat::PadLeft(text, f.width);
  return true;
}

void CheckValue(const Source& s, const SourceField& f, const Value& v) {
  switch (f.type) {
    case 'C':
      if (static_cast<int>(v.text.size()) > f.width)
        Fail(s.name, v.line, "value too wide for " + f.name + " (" + std::to_string(f.width) + ")");
      if (plat::TrimRight(v.text).size() != v.text.size())
        Fail(s.name, v.line, "trailing blanks in " + f.name);
      break;
    case 'N': {
      std::string stored;
      if (!NumberText(f, v.text, &stored))
        Fail(s.name, v.line, "bad number for " + f.name + " (" + std::to_string(f.width) + "," +
                                 std::to_string(f.decimals) + ")");
      break;
    }
    case 'L':
      if (v.text != "T" && v.text != "F") Fail(s.name, v.line, "a logical is T or F: " + f.name);
      break;
    case 'D':
      if (!ValidDate(v.text)) Fail(s.name, v.line, "bad date (YYYYMMDD) for " + f.name);
      break;
    default:
      break;
  }
}

// A program path of our own names: components of 1-8 upper-case letters,
// digits or '_', joined by '\'.
bool ValidPlace(std::string_view path) {
  std::size_t start = 0;
  while (true) {
    const std::size_t cut = path.find('\\', start);
    const std::string_view part = path.substr(start, cut == std::string_view::npos ? cut : cut - start);
    if (part.empty() || part.size() > 8) return false;
    for (char c : part)
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    if (cut == std::string_view::npos) return true;
    start = cut + 1;
  }
}

void ParseField(Source& s, std::string_view rest, int line) {
  std::istringstream in{std::string(rest)};
  SourceField f;
  std::string type, extra;
  if (!(in >> f.name >> type >> f.width >> f.decimals) || (in >> extra) || type.size() != 1)
    Fail(s.name, line, "FIELD wants name, type, width and decimals");
  f.name = Upper(f.name);
  f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
  if (f.name.size() > 10) Fail(s.name, line, "field name longer than 10: " + f.name);
  if (s.FieldOf(f.name) >= 0) Fail(s.name, line, "field given twice: " + f.name);
  bool ok = false;
  switch (f.type) {
    case 'C': ok = f.width >= 1 && f.width <= 254 && f.decimals == 0; break;
    case 'N': ok = f.width >= 1 && f.width <= 19 && f.decimals >= 0 && (f.decimals == 0 || f.decimals <= f.width - 2); break;
    case 'L': ok = f.width == 1 && f.decimals == 0; break;
    case 'D': ok = f.width == 8 && f.decimals == 0; break;
    case 'M': ok = f.width == 10 && f.decimals == 0; break;
    default: break;
  }
  if (!ok) Fail(s.name, line, "bad type, width or decimals for " + f.name);
  s.fields.push_back(f);
}

Source Parse(const fs::path& file, const std::string& name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SourceError{name + ": cannot be read"};
  Source s;
  s.name = name;
  std::string raw;
  int line = 0;
  Row* row = nullptr;
  while (std::getline(in, raw)) {
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string text;
    if (!ToAnsi(raw, &text)) Fail(name, line, "a character outside the code page");
    const std::string_view trimmed = plat::Trim(text);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const std::size_t blank = text.find(' ');
    const std::string word = text.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    if (word == "FILE" || word == "TEMPLATE") {
      Placement p;
      p.line = line;
      p.path = rest;
      if (word == "TEMPLATE") {
        p.rows = false;
        if (const std::size_t sp = rest.find(' '); sp != std::string::npos) {
          if (rest.substr(sp + 1) != "ROWS") Fail(name, line, "TEMPLATE path [ROWS]");
          p.path = rest.substr(0, sp);
          p.rows = true;
        }
      }
      if (!ValidPlace(p.path)) Fail(name, line, "bad file name: " + p.path);
      s.places.push_back(p);
    } else if (word == "FIELD") {
      if (!s.rows.empty() || !s.indexes.empty()) Fail(name, line, "FIELD after INDEX or RECORD");
      ParseField(s, rest, line);
    } else if (word == "INDEX") {
      if (!s.rows.empty()) Fail(name, line, "INDEX after RECORD");
      if (plat::Trim(rest).empty()) Fail(name, line, "INDEX without a key");
      s.indexes.emplace_back(rest, line);
    } else if (word == "RECORD") {
      if (!rest.empty() && rest != "*") Fail(name, line, "RECORD or RECORD *");
      s.rows.push_back(Row{line, rest == "*", {}});
      row = &s.rows.back();
    } else {
      if (!row) Fail(name, line, "unknown line");
      Value v;
      v.line = line;
      v.field = Upper(word);
      const int fi = s.FieldOf(v.field);
      if (fi < 0) Fail(name, line, "unknown field " + word);
      for (const Value& other : row->values)
        if (other.field == v.field) Fail(name, line, "field given twice in a row: " + word);
      const SourceField& f = s.fields[static_cast<std::size_t>(fi)];
      if (rest == "<<") {
        if (f.type != 'M') Fail(name, line, "a block value needs a memo field: " + word);
        bool ended = false;
        bool first = true;
        while (std::getline(in, raw)) {
          ++line;
          if (!raw.empty() && raw.back() == '\r') raw.pop_back();
          if (raw == ">>") {
            ended = true;
            break;
          }
          std::string part;
          if (!ToAnsi(raw, &part)) Fail(name, line, "a character outside the code page");
          if (!first) v.text += "\r\n";
          v.text += part;
          first = false;
        }
        if (!ended) Fail(name, v.line, "memo block without >>");
      } else if (rest == "=") {
        // an explicitly blank value
      } else if (rest.rfind("= ", 0) == 0) {
        v.text = rest.substr(2);
      } else {
        Fail(name, line, "NAME = value expected");
      }
      CheckValue(s, f, v);
      row->values.push_back(std::move(v));
    }
  }
  if (s.places.empty()) Fail(name, line, "no FILE or TEMPLATE line");
  if (s.fields.empty()) Fail(name, line, "no FIELD line");
  return s;
}

std::string DbfPath(const std::string& place) { return "C:\\" + place; }

// The index files of a base: NAME.NTX, NAME_.NTX, ...
std::string IndexPath(const std::string& place, std::size_t n) {
  return DbfPath(place) + std::string(n, '_') + ".NTX";
}

// Whether an expression compiles. The table engine evaluates keys on its
// own, but the program compiles every key it opens, so a key that does not
// compile is an error of the set, as is a formula.
bool Compiles(std::string_view text) {
  CCodeArray code;
  return EvalCompile(text, code);
}

void WriteTable(const Source& s, const Placement& p) {
  CValue structure;
  structure.MakeArray(0);
  for (const SourceField& f : s.fields) {
    CValue e;
    e.MakeArray(4);
    *e.ArrayItem(0) = CValue(f.name);
    *e.ArrayItem(1) = CValue(std::string(1, f.type));
    *e.ArrayItem(2) = CValue(f.width);
    *e.ArrayItem(3) = CValue(f.decimals);
    structure.ArrayAdd(e);
  }
  const std::string base = DbfPath(p.path);
  MakeDirsForPath(base);
  if (!CreateTable(base, &structure, false))
    Fail(s.name, p.line, "cannot create " + plat::AnsiToUtf8(base) + ".DBF");
  CDbTable t;
  if (!t.Open(base, "DATASET", false, false, 0)) Fail(s.name, p.line, "cannot open what was written");
  if (p.rows) {
    for (const Row& r : s.rows) {
      if (!t.AppendBlank()) Fail(s.name, r.line, "cannot append");
      for (const Value& v : r.values) {
        const int fi = s.FieldOf(v.field);
        const SourceField& f = s.fields[static_cast<std::size_t>(fi)];
        std::string stored = v.text;
        if (f.type == 'N' && !v.text.empty()) NumberText(f, v.text, &stored);
        if (f.type == 'M') {
          if (!v.text.empty() && !t.WriteMemo(fi, v.text)) Fail(s.name, v.line, "memo refused");
        } else {
          t.SetFieldText(fi, stored);
        }
      }
      if (!t.Commit(true)) Fail(s.name, r.line, "cannot write the row");
      if (r.deleted && !t.Delete()) Fail(s.name, r.line, "cannot delete the row");
    }
  }
  for (std::size_t n = 0; n < s.indexes.size(); ++n) {
    if (!Compiles(s.indexes[n].first))
      Fail(s.name, s.indexes[n].second,
           "key expression does not compile: " + plat::AnsiToUtf8(s.indexes[n].first));
    const std::string ntx = IndexPath(p.path, n);
    if (!t.CreateIndex(ntx.c_str(), s.indexes[n].first.c_str(), false))
      Fail(s.name, s.indexes[n].second, "key expression refused: " + plat::AnsiToUtf8(s.indexes[n].first));
  }
  t.Close();
}

const Value* Find(const Row& r, const std::string& field) {
  for (const Value& v : r.values)
    if (v.field == field) return &v;
  return nullptr;
}

// One up-to-date row in WORK\BSUPDN for every delivered data file of a base
// that the update converts, as a template copy records itself.
void WriteUpdateRegister(const Source& bases) {
  CBsUpd reg;
  for (const Row& r : bases.rows) {
    auto text = [&r](const char* field) {
      const Value* v = Find(r, field);
      return v ? v->text : std::string();
    };
    if (r.deleted) continue;
    // A condition that does not compile would count as false and drop the row.
    if (!Compiles(text("BS_INC")))
      Fail(bases.name, r.line, "the condition BS_INC does not compile");
    if (!EvalCondition(text("BS_INC"))) continue;
    const std::string app = text("BS_APP");
    if (app.empty() || std::atoi(app.c_str()) >= 3) continue;
    CDbTable t;
    t.m_tableNumber = std::atoi(text("BS_ID").c_str());
    t.m_version = std::atof(text("BS_VER").c_str());
    t.m_sharedWanted = text("BS_SHARED").rfind('T', 0) == 0;
    if (!EvalCompileBlock(text("BS_NAME"), t.m_pathCode))
      Fail(bases.name, r.line, "the path expression does not compile");
    const std::string pattern = t.GetFilePath(2);
    if (pattern.empty()) Fail(bases.name, r.line, "the path expression gives no path");
    const std::string file = ReplaceFileName(pattern, "DBF");
    if (!FileExists(file)) continue;
    CDbTable* e = reg.GetEntry(&t, file, t.m_version, true);
    if (!e) Fail(bases.name, r.line, "cannot write WORK\\BSUPDN");
    e->SetFieldDouble(CBsUpd::kLastVer, t.m_version);
    e->SetFieldInt(CBsUpd::kOk, 1);
    if (!e->Commit(true)) Fail(bases.name, r.line, "cannot write WORK\\BSUPDN");
  }
}

// Every file of the set into folder, on drive C.
void WriteSet(const std::vector<Source>& sources, const fs::path& folder) {
  plat::SetDriveRoot('C', folder.string());
  plat::SetCurrentFolder("C:\\");
  // The folders of a laid-out program folder before its first organisation
  // is selected: the update register then matches the program's own paths.
  g_pEvaluator->SetVarText("Sys_Dir", "C:\\");
  g_pEvaluator->SetVarText("Tmpl_Dir", "C:\\TEMPL\\");
  g_pEvaluator->SetVarText("Net_Dir", "C:\\WORK\\");
  g_pEvaluator->SetVarText("Work_Dir", "C:\\WORK\\");
  // The one year folder the set delivers is the example organisation's 2004.
  g_pEvaluator->SetVarText("Y_DIR", "C:\\WORK\\2004\\");
  fs::create_directories(folder / "WORK");
  fs::create_directories(folder / "TMP");
  fs::create_directories(folder / "TEMPL");
  const Source* bases = nullptr;
  for (const Source& s : sources)
    for (const Placement& p : s.places) {
      WriteTable(s, p);
      if (p.path == "BASES") bases = &s;
    }
  if (bases) WriteUpdateRegister(*bases);

}

int Write(const fs::path& sourceFolder, const fs::path& outFolder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(sourceFolder))
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<Source> sources;
  std::map<std::string, std::string> written;  // place -> where
  for (const fs::path& f : files) {
    sources.push_back(Parse(f, f.string()));
    for (const Placement& p : sources.back().places) {
      const std::string where = f.string() + ":" + std::to_string(p.line);
      auto [it, fresh] = written.emplace(p.path, where);
      if (!fresh) Fail(f.string(), p.line, plat::AnsiToUtf8(p.path) + " is written by " + it->second + " too");
    }
  }

  const fs::path target = fs::absolute(outFolder);
  const fs::path fresh = target.string() + ".new";
  const fs::path old = target.string() + ".old";
  fs::remove_all(fresh);
  fs::remove_all(old);
  fs::create_directories(fresh);
  try {
    WriteSet(sources, fresh);
  } catch (...) {
    fs::remove_all(fresh);
    throw;
  }

  // Switch the new set in; the old one goes only once the new one is there.
  std::error_code ec;
  const bool hadOld = fs::exists(target);
  if (hadOld) fs::rename(target, old);
  fs::rename(fresh, target, ec);
  if (ec) {
    if (hadOld) fs::rename(old, target);
    throw SourceError{target.string() + ": " + ec.message()};
  }
  fs::remove_all(old);
  return 0;
}

// ---- dump -------------------------------------------------------------------

std::string Utf8(std::string_view ansi) { return plat::AnsiToUtf8(ansi); }

void DumpRecord(CDbTable& t, std::ostream& out) {
  out << "\nRECORD" << (t.IsDeleted() ? " *" : "") << "\n";
  const std::vector<CDbField>& fields = t.GetFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const CDbField& f = fields[i];
    const int fi = static_cast<int>(i);
    std::string text;
    if (f.type == 'M') {
      t.ReadMemo(fi, &text);
    } else {
      text = t.GetFieldString(fi);
    }
    if (text.empty() || plat::Trim(text).empty()) continue;
    if (f.type == 'M' && text.find('\n') != std::string::npos) {
      out << f.name << " <<\n";
      std::size_t start = 0;
      while (true) {
        std::size_t cut = text.find("\r\n", start);
        out << Utf8(text.substr(start, cut == std::string::npos ? cut : cut - start)) << "\n";
        if (cut == std::string::npos) break;
        start = cut + 2;
      }
      out << ">>\n";
    } else {
      out << f.name << " = " << Utf8(text) << "\n";
    }
  }
}

int Dump(const std::vector<std::string>& args) {
  bool orders = false;
  std::vector<std::string> names;
  for (const std::string& a : args) {
    if (a == "--orders") {
      orders = true;
    } else {
      names.push_back(a);
    }
  }
  if (names.empty()) {
    std::cerr << "tesk_data dump [--orders] FILE.DBF [INDEX.NTX ...]\n";
    return 2;
  }
  // The file's folder is a drive of its own, so that names are found
  // without regard to case, as the program finds them.
  const fs::path dbf = fs::absolute(names[0]);
  plat::SetDriveRoot('C', dbf.parent_path().string());
  auto program = [](const fs::path& p) { return "C:\\" + plat::Utf8ToAnsi(p.filename().string()); };
  tbl::SetHideDeleted(0);
  CDbTable t;
  if (!t.Open(program(dbf), "DUMP", true, true, 0)) return 1;
  std::ostringstream out;
  for (const CDbField& f : t.GetFields())
    out << "FIELD " << f.name << " " << f.type << " " << f.len << " " << f.decimals << "\n";
  std::vector<std::string> indexes;
  for (std::size_t i = 1; i < names.size(); ++i) {
    const fs::path ntx = fs::absolute(names[i]);
    if (ntx.parent_path() != dbf.parent_path()) {
      std::cerr << "tesk_data: an index file must lie beside its table: " << names[i] << "\n";
      return 2;
    }
    indexes.push_back(program(ntx));
  }
  const bool opened = indexes.empty() ? t.OpenOwnIndexes(true) : t.OpenIndexes(indexes);
  if (!opened) return 1;
  for (int n = 1; n <= t.GetIndexCount(); ++n) {
    // The open already showed the evaluator's own message.
    CQuietEvalErrors quiet;
    if (!Compiles(t.GetIndexKey(n))) {
      std::cerr << "tesk_data: " << names[0] << ": key expression does not compile: "
                << Utf8(t.GetIndexKey(n)) << "\n";
      return 1;
    }
    out << "INDEX " << Utf8(t.GetIndexKey(n)) << "\n";
  }
  t.SetOrder(0);
  for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) DumpRecord(t, out);
  if (orders) {
    for (int n = 1; n <= t.GetIndexCount(); ++n) {
      out << "\nORDER " << n << " " << Utf8(t.GetIndexKey(n)) << "\n";
      t.SetOrder(n);
      for (t.GoTop(false); !t.IsEof(); t.Skip(1, false)) {
        std::string key;
        t.GetKey(&key);
        out << t.GetRecNo() << " " << Utf8(plat::TrimRight(key)) << "\n";
      }
    }
  }
  t.Close();
  std::cout << out.str();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ConsoleUi ui;
  plat::IUi* previousUi = plat::SetUi(&ui);
  int rc = 2;
  // The keys and paths of the set use the text and date functions, as the
  // program does: the evaluator enters the same table.
  InstallBuiltins();
  {
    CEvaluator evaluator;
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
      if (args.size() == 3 && args[0] == "write") {
        rc = Write(args[1], args[2]);
      } else if (!args.empty() && args[0] == "dump") {
        rc = Dump(std::vector<std::string>(args.begin() + 1, args.end()));
      } else {
        std::cerr << "tesk_data write SOURCE_FOLDER OUT_FOLDER\n"
                     "tesk_data dump [--orders] FILE.DBF [INDEX.NTX ...]\n";
      }
    } catch (const SourceError& e) {
      std::cerr << e.text << "\n";
      rc = 1;
    } catch (const fs::filesystem_error& e) {
      std::cerr << "tesk_data: " << e.what() << "\n";
      rc = 1;
    }
    GetTableArray().clear();
  }
  plat::SetUi(previousUi);
  return rc;
}
