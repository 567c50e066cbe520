#pragma once
// The table engine's public operations. Tables are DBF files with NTX indexes
// and DBT memos, kept in numbered work areas 1..255. Almost every operation
// acts on the current work area; a result of 0 means failure unless noted.
//
// Errors that need the user (a busy file, a refused open, a damaged index, a
// real I/O error) are reported through the registered callback once the
// engine has unwound its own state, so the callback may close, rebuild and
// reopen the very table whose call failed. Outcomes that are not errors (not
// found, a bad argument) return 0 without calling back.
//
// File names arrive in the program's form and are mapped at each file call.
// The engine's state is never destroyed, so it works from static
// constructors and destructors.
#include <cstdint>
#include <string>
#include <string_view>

namespace tbl {

// Error codes given to the callback.
enum ErrorCode : std::int32_t {
  kErrNone = 0,
  kErrIo = 1001,          // a read or write of a file failed
  kErrDamagedTable = 1010,  // a DBF or DBT whose header or contents are impossible
  kErrCreate = 1020,      // a file could not be created
  kErrBusy = 1700,        // a record, the header or the file is held by another
  kErrOpen = 1800,        // an open refused (sharing conflict, missing access)
  kErrIndexHeader = 2100, // an index whose header cannot be used
  // 4600, 4900, 5000, 5100, 5200, 5300, 5400, 5500, 5600: a damaged index,
  // as the index files report them.
};

// True for the codes of a damaged index.
bool IsIndexErrorCode(std::int32_t code);

// The record the engine fills before it calls back. The caller owns it;
// `table` is the caller's and never touched by the engine.
struct ErrorInfo {
  std::int32_t code = 0;
  std::int32_t reserved = 0;
  const char* text = nullptr;    // CP1251, engine-owned, valid until the next error
  const char* detail = nullptr;  // may be null
  void* table = nullptr;
};
using ErrorCallback = void (*)(ErrorInfo*);
void SetErrorHandler(ErrorCallback callback, ErrorInfo* info);

// ---- Areas --------------------------------------------------------------
// mode 0 shared, 1 read-only (shared), 2 exclusive; fixed is accepted and
// ignored. Returns the new area's number (it becomes current) or 0.
int Open(std::string_view file, std::string_view alias, int mode, int fixed = 1);
// The first area with the alias (without regard to case); an empty alias
// gives the current area. 0 when none.
int AreaOfAlias(std::string_view alias = {});
// Makes area current (0 allowed: no current area); returns the previous one.
int Select(int area);
// Closes the current area: flushes it and releases its locks.
int Close();

// ---- Structure ----------------------------------------------------------
int FieldCount();
std::string FieldName(int n);                 // n from 1; "" when none
std::string FieldType(std::string_view name);  // "C", "N", ...; "" when none
int FieldWidth(std::string_view name);
int FieldDecimals(std::string_view name);
int RecordLength();  // 1 + the widths

// ---- Records ------------------------------------------------------------
long RecCount();
long RecNo();        // count + 1 at the end
// The whole record, byte 0 the deletion mark; buf holds RecordLength() bytes.
int ReadRecord(char* buf);
int WriteRecord(const char* buf);
// Writes what the area still holds; its files become durable within about a
// second, or at once with flushNow.
int Commit(int flushNow = 0);
int Delete();
int Recall();
int AppendBlank();   // -1 when appended
int Append();        // -1 when appended
// AppendBlank that keeps the new record locked in shared use, as LockRecord
// would, until it is unlocked: nobody else can touch it before its commit.
int AppendLocked();
// Appends a record with its contents (RecordLength() bytes) in one step and
// stands on it; -1 when appended.
int AppendRecord(const char* buf);
// Files whose deferred flush has not finished yet (all areas).
int FlushesPending();
int GoTo(long n);
int GoTop();
int GoBottom();
int Skip(long n = 1);
int Bof();
int Eof();

// ---- Orders -------------------------------------------------------------
enum SeekMode : int { kSeekPrefix = 0, kSeekExact = 1, kSeekSoft = 2 };
// Seek key text in the current order (ANSI when the area translates).
int Seek(std::string_view key, int mode = kSeekPrefix);
std::string CurrentKey();          // OEM; blanks at the end
int SetOrder(int n);               // 0 natural
int OrderCount();
std::string OrderKeyExpression();  // OEM
int OpenIndex(std::string_view file);
int CloseIndexes();
int CreateIndex(std::string_view file, std::string_view keyText, int = 0, int = 0, int = 0);
int Reindex();
int Pack();
int Zap();

// ---- Locks --------------------------------------------------------------
int LockRecord(long n);
int LockFile();
int Unlock(long n);  // 0 releases everything

// ---- Memo ---------------------------------------------------------------
// Engine-owned text (give it back with MemoRelease) or null.
const char* MemoRead(std::string_view fieldName, int = 0);
// Length of the text last returned by MemoRead (it may hold NUL bytes).
std::size_t MemoLength(const char* text);
void MemoRelease(const char* text);
// 1 written; 0 not (no memo field, a failed write, or a text holding 0x1A).
int MemoWrite(std::string_view fieldName, int kind, std::string_view text);
// Can a memo hold this text (as it goes to the file)?
bool MemoStorable(std::string_view text);

// ---- Creation -----------------------------------------------------------
int CreateBegin(std::string_view file, std::string_view alias, int fixed, int fieldCount);
int CreateField(std::string_view name, std::string_view type, int width, int decimals);
int CreateEnd();

// ---- Expressions and settings ------------------------------------------
int CheckExpression(std::string_view text);
void SetHideDeleted(int on);
int HideDeleted();
void SetTranslate(int on);
int Translate();
// kind 1009 (no table) and 1101 (a 256-byte table; the identity means byte
// order). Stored only.
void SetCharTable(int kind, const unsigned char* table);
// The five start-up values; accepted and ignored.
void SetStartValues(int a, int b, int c, int d, int e);

}  // namespace tbl
