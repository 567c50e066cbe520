/*
 * Holds the process-wide table of work areas and puts a flat set of functions in front of it. A
 * typical operation opens a Call, fetches the current area with Cur, checks its arguments, lets
 * the Area do the work and reduces the outcome to an int. Failures deeper down are recorded as a
 * pending fault, which the Call hands to the callback as it leaves scope. Creating a table takes
 * several calls in order, CreateBegin, CreateField for each field, then CreateEnd, with the
 * definition kept in the shared state between them. Memo texts are handed out as separate heap
 * copies that stay registered until released.
 */
#include "tableengine/Engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/Text.h"
#include "tableengine/Area.h"
#include "tableengine/Fault.h"
#include "tableengine/FileName.h"
#include "tableengine/KeyExpr.h"

namespace tbl {

using namespace plat::literals;

namespace {

constexpr int kMaxAreas = 255;

// A table definition being gathered between CreateBegin and CreateEnd. Once bad is set it stays
// set, so one refused field spoils the whole definition.
struct Creation {
  bool active = false;
  bool bad = false;
  std::string file;
  std::string alias;
  int declared = 0;
  bool translate = false;
  std::vector<NewField> fields;
};

struct State {
  // Indexed directly by area number. Slot 0 stays empty because current == 0 means that no area is
  // selected.
  std::unique_ptr<Area> areas[kMaxAreas + 1];
  int current = 0;
  ErrorCallback callback = nullptr;
  ErrorInfo* info = nullptr;
  int depth = 0;                 // nesting of public calls (the callback may call in)
  // A deque, because adding a level at the end leaves the existing elements where they are. The
  // text pointers an outer callback still holds therefore survive a nested call that reports too.
  std::deque<Fault> reported;    // texts given to callbacks, one per nesting level
  Creation creation;
  // Keyed by the buffer's address, not its characters. The length is kept because a text may
  // contain NUL bytes.
  std::map<const char*, std::size_t> memos;
  unsigned char charTable[256]{};
  bool charTableSet = false;
};

// Never destroyed: the engine serves static destructors too.
State& S() {
  static State* s = new State;
  return *s;
}

Area* Cur() {
  State& s = S();
  return s.current > 0 ? s.areas[s.current].get() : nullptr;
}

// Every public call runs inside one Call: it clears the pending fault on
// entry and reports a fault on the way out, after the engine's own work is
// done, so the callback may do anything with any area.
class Call {
 public:
  Call() {
    ++S().depth;
    Fault& pending = PendingFault();
    // Fail keeps only the first fault, so one already pending on entry is set aside; otherwise a
    // fault met by this call would be dropped.
    if (pending.code != 0) {
      saved_ = std::move(pending);
      // Moving a Fault merely copies its integer code, so the pending one has to be cleared
      // explicitly.
      pending = Fault{};
    }
  }
  ~Call() {
    State& s = S();
    Fault& pending = PendingFault();
    if (pending.code == 0) {  // the usual case: nothing to report
      if (saved_.code != 0) pending = std::move(saved_);
      --s.depth;
      return;
    }
    Fault f = std::move(pending);
    // The state found on entry is put back before the callback runs, so calls made from the
    // callback do not meet the fault being reported.
    pending = std::move(saved_);
    // Without both a callback and an info record the fault is dropped here. The callback runs
    // inside a destructor, so an exception escaping from it would end the program.
    if (f.code != 0 && s.callback && s.info) {
      while (s.reported.size() < static_cast<std::size_t>(s.depth)) s.reported.emplace_back();
      // One slot per nesting level: a call at depth 1 uses slot 0, and a call made from its
      // callback runs at depth 2 and uses slot 1. The info record itself is shared, so a nested
      // report overwrites its fields.
      Fault& kept = s.reported[static_cast<std::size_t>(s.depth - 1)];
      kept = std::move(f);
      s.info->code = kept.code;
      s.info->text = kept.text.c_str();
      s.info->detail = kept.detail.empty() ? nullptr : kept.detail.c_str();
      s.callback(s.info);
    }
    // Lowered only after the callback returns; any earlier and a nested call would reuse this
    // level's slot and destroy the text being shown.
    --s.depth;
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

 private:
  Fault saved_;
};

// Gives the lowest empty slot, or 0 when all are taken: with 1 and 3 open the answer is 2. It
// reserves nothing; the caller fills the slot.
int FreeArea() {
  State& s = S();
  for (int i = 1; i <= kMaxAreas; ++i)
    if (!s.areas[i]) return i;
  return 0;
}

}  // namespace

// The codes are listed one by one, so a new code for index damage must be added here to be
// recognised.
bool IsIndexErrorCode(std::int32_t code) {
  switch (code) {
    case 2100: case 4600: case 4900: case 5000: case 5100:
    case 5200: case 5300: case 5400: case 5500: case 5600:
      return true;
    default:
      return false;
  }
}

// Only the pointer to info is kept, so the record must outlive its registration.
void SetErrorHandler(ErrorCallback callback, ErrorInfo* info) {
  S().callback = callback;
  S().info = info;
}

// ---- Areas ------------------------------------------------------------------

int Open(std::string_view file, std::string_view alias, int mode, int) {
  Call call;
  if (mode < 0 || mode > 2) return 0;
  int n = FreeArea();
  if (n == 0) {
    Fail(kErrOpen, "Нет свободной рабочей области"_w, file);
    return 0;
  }
  // The area enters the table only once it is open, so a failed open leaves the current selection
  // alone. Since call was declared first it is destroyed last, and the failed area is gone before
  // its fault is reported.
  auto area = std::make_unique<Area>();
  if (!area->Open(file, alias, mode)) return 0;
  S().areas[n] = std::move(area);
  S().current = n;
  return n;
}

int AreaOfAlias(std::string_view alias) {
  Call call;
  State& s = S();
  // The test sees the untrimmed argument, so a string of blanks does not count as empty and goes
  // on to the search.
  if (alias.empty()) return s.current;
  std::string_view a = plat::Trim(alias);
  for (int i = 1; i <= kMaxAreas; ++i)
    if (s.areas[i] && plat::EqualNoCaseAnsi(s.areas[i]->Alias(), a)) return i;
  return 0;
}

// Select and the position getters cannot fail: no Call, as they run several
// times for every record of a scan.
int Select(int area) {
  State& s = S();
  int prev = s.current;
  // A number out of range or without an open area leaves the selection unchanged, and the result
  // is the previous area in either case.
  if (area >= 0 && area <= kMaxAreas && (area == 0 || s.areas[area])) s.current = area;
  return prev;
}

int Close() {
  Call call;
  State& s = S();
  if (!Cur()) return 0;
  // Detach first, so a callback reached from the close never sees a
  // half-closed area.
  std::unique_ptr<Area> a = std::move(s.areas[s.current]);
  s.current = 0;
  // The result is 1 even if closing records a fault, which then reaches the program only through
  // the callback.
  a->Close();
  return 1;
}

// ---- Structure ----------------------------------------------------------------

int FieldCount() {
  Call call;
  Area* a = Cur();
  return a ? static_cast<int>(a->Fields().size()) : 0;
}

std::string FieldName(int n) {
  Call call;
  Area* a = Cur();
  if (!a || n < 1 || n > static_cast<int>(a->Fields().size())) return std::string();
  return a->Fields()[static_cast<std::size_t>(n - 1)].name;
}

std::string FieldType(std::string_view name) {
  Call call;
  Area* a = Cur();
  const FieldDesc* f = a ? a->FindField(name) : nullptr;
  return f ? std::string(1, f->type) : std::string();
}

int FieldWidth(std::string_view name) {
  Call call;
  Area* a = Cur();
  const FieldDesc* f = a ? a->FindField(name) : nullptr;
  return f ? f->length : 0;
}

int FieldDecimals(std::string_view name) {
  Call call;
  Area* a = Cur();
  const FieldDesc* f = a ? a->FindField(name) : nullptr;
  return f ? f->decimals : 0;
}

int RecordLength() {
  Call call;
  Area* a = Cur();
  return a ? a->RecordLength() : 0;
}

// ---- Records ------------------------------------------------------------------

long RecCount() {
  Call call;
  Area* a = Cur();
  return a ? static_cast<long>(a->Count()) : 0;
}

long RecNo() {
  Area* a = Cur();
  return a ? static_cast<long>(a->RecNo()) : 0;
}

int ReadRecord(char* buf) {
  Call call;
  Area* a = Cur();
  return a && buf && a->ReadRecord(buf) ? 1 : 0;
}

int WriteRecord(const char* buf) {
  Call call;
  Area* a = Cur();
  return a && buf && a->WriteRecord(buf) ? 1 : 0;
}

int Commit(int flushNow) {
  Call call;
  Area* a = Cur();
  return a && a->Commit(flushNow != 0) ? 1 : 0;
}

int Delete() {
  Call call;
  Area* a = Cur();
  return a && a->SetDeleted(true) ? 1 : 0;
}

int Recall() {
  Call call;
  Area* a = Cur();
  return a && a->SetDeleted(false) ? 1 : 0;
}

// Success is -1 here and in the other append functions, so callers should test for non-zero, not
// for 1.
int AppendBlank() {
  Call call;
  Area* a = Cur();
  return a && a->Append() ? -1 : 0;
}

int Append() { return AppendBlank(); }

int AppendLocked() {
  Call call;
  Area* a = Cur();
  return a && a->Append(nullptr, true) ? -1 : 0;
}

int AppendRecord(const char* buf) {
  Call call;
  Area* a = Cur();
  return a && buf && a->Append(buf) ? -1 : 0;
}

int GoTo(long n) {
  Call call;
  Area* a = Cur();
  if (!a) return 0;
  // The range is checked before narrowing, since a 64-bit 4294967297 would otherwise wrap to
  // record 1. Anything out of range is passed on as 0; one past kMaxRecords is allowed because the
  // end position is count + 1.
  std::uint32_t r = n < 0 || n > static_cast<long>(kMaxRecords) + 1 ? 0 : static_cast<std::uint32_t>(n);
  return a->GoTo(r) ? 1 : 0;
}

int GoTop() {
  Call call;
  Area* a = Cur();
  return a && a->GoTop() ? 1 : 0;
}

int GoBottom() {
  Call call;
  Area* a = Cur();
  return a && a->GoBottom() ? 1 : 0;
}

int Skip(long n) {
  Call call;
  Area* a = Cur();
  return a && a->Skip(n) ? 1 : 0;
}

int Bof() {
  Area* a = Cur();
  return a && a->Bof() ? 1 : 0;
}

// With no current area this gives 1 while Bof gives 0, so a loop that runs until Eof stops at
// once.
int Eof() {
  Area* a = Cur();
  return !a || a->Eof() ? 1 : 0;
}

// ---- Orders -------------------------------------------------------------------

int Seek(std::string_view key, int mode) {
  Call call;
  Area* a = Cur();
  if (!a || mode < 0 || mode > 2) return 0;
  return a->Seek(key, mode) > 0 ? 1 : 0;
}

std::string CurrentKey() {
  Call call;
  Area* a = Cur();
  return a ? a->CurrentKey() : std::string();
}

int SetOrder(int n) {
  Call call;
  Area* a = Cur();
  return a && a->SetOrder(n) ? 1 : 0;
}

int OrderCount() {
  Call call;
  Area* a = Cur();
  return a ? a->OrderCount() : 0;
}

std::string OrderKeyExpression() {
  Call call;
  Area* a = Cur();
  return a ? a->OrderKeyExpression() : std::string();
}

int OpenIndex(std::string_view file) {
  Call call;
  Area* a = Cur();
  return a && a->OpenIndex(file) ? 1 : 0;
}

int CloseIndexes() {
  Call call;
  Area* a = Cur();
  if (!a) return 0;
  a->CloseIndexes();
  return 1;
}

int CreateIndex(std::string_view file, std::string_view keyText, int, int, int) {
  Call call;
  Area* a = Cur();
  return a && a->CreateIndex(file, keyText) ? 1 : 0;
}

int Reindex() {
  Call call;
  Area* a = Cur();
  return a && a->Reindex() ? 1 : 0;
}

int Pack() {
  Call call;
  Area* a = Cur();
  return a && a->Pack() ? 1 : 0;
}

int Zap() {
  Call call;
  Area* a = Cur();
  return a && a->Zap() ? 1 : 0;
}

// ---- Locks --------------------------------------------------------------------

int LockRecord(long n) {
  Call call;
  Area* a = Cur();
  // Record 0 is refused here, whereas Unlock accepts 0 as a request to release everything.
  if (!a || n < 1 || n > static_cast<long>(kMaxRecords) + 1) return 0;
  return a->LockRecord(static_cast<std::uint32_t>(n)) ? 1 : 0;
}

int LockFile() {
  Call call;
  Area* a = Cur();
  return a && a->LockFile() ? 1 : 0;
}

int Unlock(long n) {
  Call call;
  Area* a = Cur();
  if (!a || n < 0 || n > static_cast<long>(kMaxRecords) + 1) return 0;
  a->Unlock(static_cast<std::uint32_t>(n));
  return 1;
}

// ---- Memo ---------------------------------------------------------------------

const char* MemoRead(std::string_view fieldName, int) {
  Call call;
  Area* a = Cur();
  if (!a) return nullptr;
  std::string text;
  bool found = false;
  // Null covers a failed read as well as nothing found. A text that is found but empty gives a
  // valid pointer to a single NUL.
  if (!a->MemoRead(fieldName, text, found) || !found) return nullptr;
  // The extra byte is for the terminator and is not counted: "AB" takes 3 bytes and is registered
  // with length 2. The copy does not depend on the area, so it outlives a Close and must go back
  // through MemoRelease.
  char* p = new char[text.size() + 1];
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = 0;
  S().memos[p] = text.size();
  return p;
}

std::size_t MemoLength(const char* text) {
  auto it = S().memos.find(text);
  return it == S().memos.end() ? 0 : it->second;
}

void MemoRelease(const char* text) {
  auto it = S().memos.find(text);
  // Null or a pointer that is not registered is ignored, so only buffers made by MemoRead reach
  // delete[].
  if (it == S().memos.end()) return;
  S().memos.erase(it);
  delete[] text;
}

int MemoWrite(std::string_view fieldName, int, std::string_view text) {
  Call call;
  Area* a = Cur();
  return a && a->MemoWrite(fieldName, text) > 0 ? 1 : 0;
}

bool MemoStorable(std::string_view text) { return DbtFile::Storable(text); }

// ---- Creation -----------------------------------------------------------------

int CreateBegin(std::string_view file, std::string_view alias, int, int fieldCount) {
  Call call;
  Creation& c = S().creation;
  // Any unfinished definition is discarded, even when the new arguments are then refused. This
  // also resets translate, so SetTranslate has to come after CreateBegin to affect the new table.
  c = Creation{};
  if (file.empty() || fieldCount < 1 || fieldCount > 2046) return 0;
  c.active = true;
  c.file = DefaultExtension(file, "DBF");
  c.alias = std::string(alias);
  c.declared = fieldCount;
  return 1;
}

int CreateField(std::string_view name, std::string_view type, int width, int decimals) {
  Call call;
  Creation& c = S().creation;
  if (!c.active) return 0;
  NewField f;
  f.name = plat::UpperAnsi(plat::Trim(name));
  // Only the first letter counts, so "numeric" becomes 'N'. An empty type becomes a zero character
  // and is left to ValidField to judge.
  f.type = type.empty() ? '\0' : static_cast<char>(plat::UpperAnsiChar(static_cast<unsigned char>(type[0])));
  f.length = width;
  f.decimals = decimals;
  bool dup = false;
  for (const NewField& g : c.fields) dup = dup || g.name == f.name;
  // Names are compared after trimming and upper-casing, so "Code" and "CODE " collide. With two
  // fields declared, a third is refused and CreateEnd will then fail, even if the caller ignored
  // this result.
  if (dup || !DbfFile::ValidField(f) || static_cast<int>(c.fields.size()) >= c.declared) {
    c.bad = true;
    return 0;
  }
  c.fields.push_back(std::move(f));
  return 1;
}

int CreateEnd() {
  Call call;
  State& s = S();
  Creation c = std::move(s.creation);
  // The move leaves the active flag as it was, so the definition is reset explicitly. Each
  // CreateEnd uses it up, and after a failure the program must start again at CreateBegin.
  s.creation = Creation{};
  if (!c.active || c.bad || static_cast<int>(c.fields.size()) != c.declared) return 0;
  int n = FreeArea();
  if (n == 0) {
    Fail(kErrOpen, "Нет свободной рабочей области"_w, c.file);
    return 0;
  }
  bool memo = false;
  for (const NewField& f : c.fields) memo = memo || f.type == 'M';
  std::string disk;
  if (!plat::MapPath(c.file, disk)) return 0;
  // Open without truncating: a file another station uses must stay whole.
  int fd = plat::OpenDiskFile(disk, O_RDWR | O_CREAT);
  if (fd < 0) {
    FailIo("Ошибка создания файла"_w, c.file, errno);
    return 0;
  }
  // Nothing is written to the file until this lock is held.
  if (!plat::TakeUseLock(fd, true)) {
    ::close(fd);
    Fail(kErrOpen, "Файл занят другим пользователем"_w, c.file);
    return 0;
  }
  int mfd = -1;
  if (memo) {
    std::string mname = WithExtension(c.file, ExtensionLike(c.file, "DBT"));
    std::string mdisk;
    if (!plat::MapPath(mname, mdisk) || (mfd = plat::OpenDiskFile(mdisk, O_RDWR | O_CREAT)) < 0) {
      FailIo("Ошибка создания файла"_w, mname, errno);
      ::close(fd);
      return 0;
    }
    // The memo file is written before the table, so a failure here returns with the table file's
    // contents untouched.
    if (!DbtFile::WriteEmpty(mfd, mname)) {
      ::close(mfd);
      ::close(fd);
      return 0;
    }
  }
  if (!DbfFile::WriteEmpty(fd, c.fields, memo, c.file)) {
    if (mfd >= 0) ::close(mfd);
    ::close(fd);
    return 0;
  }
  auto area = std::make_unique<Area>();
  if (!area->Adopt(fd, mfd, c.file, c.alias, c.translate)) return 0;
  s.areas[n] = std::move(area);
  s.current = n;
  // Returns 1, not the area number as Open does; the new area is already current.
  return 1;
}

// ---- Expressions and settings ---------------------------------------------------

int CheckExpression(std::string_view text) {
  Call call;
  Area* a = Cur();
  static const std::vector<FieldDesc> none;
  KeyExpr e;
  // Field names are looked up in the current area, or in an empty list when there is none.
  return e.Parse(plat::AnsiToOem(text), a ? a->Fields() : none) ? 1 : 0;
}

void SetHideDeleted(int on) { HideDeletedSetting() = on != 0; }
int HideDeleted() { return HideDeletedSetting() ? 1 : 0; }

void SetTranslate(int on) {
  State& s = S();
  // Between CreateBegin and CreateEnd the setting belongs to the table being defined, not to the
  // current area, and Translate reads it by the same rule. With neither present the call has no
  // effect.
  if (s.creation.active) {
    s.creation.translate = on != 0;
    return;
  }
  if (Area* a = Cur()) a->translate = on != 0;
}

int Translate() {
  State& s = S();
  if (s.creation.active) return s.creation.translate ? 1 : 0;
  Area* a = Cur();
  return a && a->translate ? 1 : 0;
}

void SetCharTable(int kind, const unsigned char* table) {
  State& s = S();
  // The 256 bytes are copied, so the caller's table need not stay alive. Any other kind, or a null
  // table, leaves a stored one in place.
  if (kind == 1101 && table) {
    std::memcpy(s.charTable, table, 256);
    s.charTableSet = true;
  }
}

void SetStartValues(int, int, int, int, int) {}

}  // namespace tbl
