#pragma once
// The table registry (every base by its number), the list of open work
// areas, the engine's error record and callback, and the free operations
// on tables: checking an expression, creating a DBF file from a structure
// array, and the idle flush of the exclusive bases.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/DbTable.h"
#include "tableengine/Engine.h"

class CValue;

using CDbErrorInfo = tbl::ErrorInfo;

// Message numbers of this layer.
inline constexpr int kMsgOpenFailed = 530;     // "Ошибка открытия файла ..."
inline constexpr int kMsgBadExpression = 531;  // "Ошибка в выражении:\n"
inline constexpr int kMsgRetry = 535;          // "Повторить"
inline constexpr int kMsgCancel = 536;         // "Отменить"
inline constexpr int kMsgBusy = 537;           // "Файл %s ... занят в сети!"
inline constexpr int kMsgNotLogical = 540;     // "Должно быть логическое выражение!"
inline constexpr int kMsgNotFound = 541;       // "Файл не найден!\n%s"
inline constexpr int kMsgOverwrite = 542;      // "Файл\n %s \nСуществует. Переписать?"
// "Файл %s открыт (здесь или на другой станции) и не может быть заменён"
inline constexpr int kMsgFileInUse = 1752;
inline constexpr int kMsgNumberTooWide = 546;  // "Число не помещается в поле %s"
inline constexpr int kMsgMemoEndMark = 1850;   // "Текст примечания не может содержать ..."
// "Запись изменена на другой станции: поле %s сейчас '%s'. Записать ваше значение?"
inline constexpr int kMsgChangedElsewhere = 2600;

// The registry. Tables are held by pointer so that none ever moves once
// something points at it; element n is base number n.
std::vector<std::unique_ptr<CDbTable>>& GetTableArray();
// Grows (never shrinks below) the registry to count tables; new tables get
// their base numbers.
void SetTableCount(int count);
// Sets the registry to exactly count tables: those beyond it are destroyed
// with their handlers and tree sources, missing ones are made closed and
// empty. Refused (false, nothing changed) while any base is open, since an
// open base may be pointed at; the register of bases loads before that.
bool ResetTables(int count);
// Null for a number below 0 or not below the registry size; for 0 the
// substitute table while one is set.
CDbTable* GetTable(int number);
// The first base whose alias equals alias without regard to case, or -1.
int FindTable(std::string_view alias);
// The substitute of base 0 while records are copied from another file.
extern CDbTable* g_pTable0;

// Open work areas: the table of each (not owned).
std::vector<CDbWorkArea>& GetWorkAreas();
CDbTable* TableOfArea(int area);

CDbErrorInfo* GetDbErrorInfo();
void DbErrorCallback(tbl::ErrorInfo* info);
bool IsIndexError(int code);

// Accepts an empty text; otherwise asks the engine, showing message 531
// with the text when refused.
bool CheckExpression(std::string* text);
// structure: an array of {name, type letter, width, decimals}.
bool CreateTable(std::string_view path, const CValue* structure, bool askOverwrite);
// Writes the deferred records of every exclusive table to disk.
void FlushExclusiveTables();

// What this layer needs of the application above it. Unset hooks do
// nothing (and IsMono is false).
struct CDbAppHooks {
  bool (*isMono)() = nullptr;
  // The user chose "Отменить" in the error box: leave every modal loop and exit.
  void (*quit)() = nullptr;
};
void SetDbAppHooks(const CDbAppHooks& hooks);
const CDbAppHooks& GetDbAppHooks();
// Set when a commit left a write unflushed; cleared by FlushExclusiveTables.
extern bool g_DbFlushPending;
// Set while the error callback rebuilds a damaged index.
bool DbRepairInProgress();
