#pragma once
// CDbTable: one base of the system, a DBF file in a work area of the table
// engine with its field descriptors, record buffer, index files, relations
// to child bases, filter and handler. Field numbers count from 0; -1 is none.
// Texts are CP1251 bytes; the engine keeps the files in the OEM code page.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodeArray.h"
#include "core/Value.h"
#include "tableengine/Engine.h"

class CDbTable;
class CTblHandler;
class CTreeSource;

// One field descriptor. The first field starts at offset 1: byte 0 of the
// buffer is the deletion mark.
struct CDbField {
  std::string name;
  int len = 0;
  int offset = 0;
  char type = 'C';
  int decimals = 0;
  // Left out of the code-page conversion (binary contents).
  bool raw = false;
};

// A child base positioned by the key of this base's current record.
struct CDbRelation {
  CDbTable* child = nullptr;
  std::shared_ptr<CCodeArray> key;  // shared by saved states
  std::string keyText;
  int keyField = -1;  // a field of this base whose raw text is the key, or -1
};

struct CDbIndexList {
  std::vector<std::string> names;  // full paths, upper case, ".NTX"
  // Order n uses keys[n-1]. Kept by pointer: a running key must not move.
  std::vector<std::unique_ptr<CCodeArray>> keys;
};

// What survives a close and reopen.
struct CDbTableState {
  std::string filter;
  std::string path;
  std::vector<std::string> indexNames;
  std::vector<CDbRelation> relations;
  long recNo = 0;
  int useCount = 0;
  int order = 0;
  int ownIndexCount = 0;
  bool shared = true;
};

// An entry of the work-area list.
struct CDbWorkArea {
  CDbTable* table = nullptr;
  int area = 0;
};

class CDbTable {
 public:
  CDbTable();
  virtual ~CDbTable();  // closes the work area when open
  CDbTable(const CDbTable&) = delete;
  CDbTable& operator=(const CDbTable&) = delete;

  // ---- opening (DbTableOpen.cpp) -------------------------------------------
  // The work-area number, 0 when the table could not be opened.
  int Open(std::string_view path, std::string_view alias, bool shared, bool readOnly,
           int ownIndexCount);
  void Close();
  // Makes the table's work area current; false when it is not open.
  bool Select(int previousArea = 0);
  bool AddIndex(std::string_view name, bool quiet);
  bool OpenOwnIndexes(bool untilMissing);
  bool OpenIndexes(const std::vector<std::string>& names);
  void CloseIndexes(std::vector<std::string>* names, int* order);
  void ReopenIndexes(const std::vector<std::string>& names, const int* order);
  std::string GetIndexKey(int order);
  int SetOrder(int order);  // returns the previous order
  int GetOrder() const { return m_order; }
  int GetIndexCount() const { return m_indexCount; }
  bool SaveState(bool close);
  bool RestoreState(bool withRecord);
  bool SetExclusive(bool exclusive, bool* switched);
  // The path expression run with code 0 (data file), 1 (template set) or
  // 2 (files to upgrade); "" on failure. Without extension.
  std::string GetFilePath(int code);

  const std::string& GetPath() const { return m_path; }
  int GetTableNumber() const { return m_tableNumber; }
  bool IsAlias(std::string_view alias) const;
  bool HasTreeSource() const { return m_pTreeSource != nullptr; }
  // A copy: writes go through the field operations, which mark what changed.
  std::string GetBuffer() const { return m_buffer; }
  bool IsOpen() const { return m_open; }
  int GetWorkArea() const { return m_workArea; }
  int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
  const std::vector<CDbField>& GetFields() const { return m_fields; }
  long GetRecCount() const { return m_recCount; }

  // ---- records and fields (DbTableRecord.cpp, DbTableField.cpp) ------------
  void ReadRecord(bool syncRelations);
  bool Commit(bool flushNow = false);
  bool Lock(bool record);
  void Unlock(bool record);
  bool IsDeleted() const { return !m_buffer.empty() && m_buffer[0] == '*'; }
  long GetRecNo() const { return m_open ? m_recNo : 0; }
  void SetBuffer(std::string_view text);

  bool PutField(int index, const CValue* value);
  bool SetFieldValue(int index, const CValue* value) { return PutField(index, value); }
  bool SetFieldValueByName(std::string_view name, const CValue* value);
  bool SetFieldInt(int index, int n);
  bool SetFieldIntByName(std::string_view name, int n);
  bool SetFieldDouble(int index, double d);
  bool AddFieldValue(int index, const CValue* value);
  bool AddFieldDouble(int index, double d);
  void SetFieldText(int index, std::string_view text);
  void SetFieldTextByName(std::string_view name, std::string_view text);
  bool WriteMemo(int index, std::string_view text);
  bool ReadMemo(int index, std::string* out);

  bool GetField(int index, CValue* value);
  bool GetFieldByName(std::string_view name, CValue* value);
  CValue GetFieldValue(int index);
  std::string GetFieldRaw(int index) const;
  void ReadFieldRaw(int index, std::string* out, bool append) const;
  std::string GetFieldString(int index) const;
  void ReadFieldString(int index, std::string* out, bool append) const;
  void GetFieldTextN(int index, int n, std::string* out, bool append) const;
  std::string GetFieldRawByName(std::string_view name, char* typeOut = nullptr) const;
  std::string GetFieldStringByName(std::string_view name) const;
  bool GetLogical(int index) const;
  bool GetLogicalByName(std::string_view name) const;
  int GetFieldInt(int index) const;
  int GetFieldIntByName(std::string_view name);
  double GetFieldDouble(int index) const;
  double GetFieldDoubleByName(std::string_view name) const;
  int FieldIndex(std::string_view name) const;
  int FieldLen(int index) const;
  double SumFields(int i1, int i2 = -1, int i3 = -1, int i4 = -1) const;
  void GetFieldsText(std::string* out, int i1, int i2 = -1, int i3 = -1, int i4 = -1) const;
  std::string FieldsText(int i1, int i2 = -1, int i3 = -1, int i4 = -1) const;
  bool RecordArray(CValue* value, int start, bool add, int count);
  bool PutNumbers(const std::vector<double>* numbers, int start, bool add, int count);
  // {name, type letter, length, decimals} per field.
  void GetStructure(CValue* out) const;

  // ---- navigation, filter, keys, relations (DbTableNav.cpp) ----------------
  void Skip(int n = 1, bool sync = true);
  void GoTop(bool sync = true);
  void GoBottom(bool sync = true);
  void GoTo(long recordNumber, bool sync = true);
  // mode: tbl::kSeekPrefix (a shorter key matches as a prefix), kSeekExact
  // or kSeekSoft (not found stands on the next greater key).
  bool Seek(std::string_view key, bool sync = true, int mode = tbl::kSeekPrefix);
  bool SeekValue(const CValue* value, bool sync = true, int mode = tbl::kSeekPrefix);
  void GetKey(std::string* out);
  bool KeyMatches(std::string_view text);
  bool KeyMatchesValue(const CValue* value);
  bool IsEof();
  bool IsBof();
  bool SetFilter(std::string_view text);
  bool FilterAccepts();
  bool SetRelation(std::string_view keyText, int childBase);
  void ClearRelations() { m_relations.clear(); }
  void SyncRelations();
  // Skips one record; false when the user pressed Esc (polled every 100).
  bool SkipWithBreak(int* counter, bool sync = true);

  // ---- maintenance (DbTableMaintain.cpp) -----------------------------------
  // 1 rebuilds the open indexes, 2 packs.
  bool Maintain(int operation);

  // Appending, deleting, scanning and maintenance.
  // (DbTableAppend.cpp, DbTableScan.cpp, DbTableRebuild.cpp, DbTableUpgrade.cpp)
  // A scan step: the scan object and three arguments; false stops the scan.
  using ScanCallback = bool (CDbTable::*)(CValue* object, CValue* a1, CValue* a2, CValue* a3);
  bool AppendBlank();
  // A refused append leaves the new record marked deleted and gives false.
  bool Append(bool fromCurrent, bool sync, CValue* argument, CValue* values);
  bool AppendIfEof(CValue* first, CValue* second = nullptr);
  bool Delete();
  bool Recall();
  // False, with nothing changed, on a shared table.
  bool Zap();
  // The successor of the field's last value in the order, taken under the
  // table's numbering lock; with store written and committed under it.
  bool NextNumber(const char* fieldName, bool store, CValue* out, int order);
  // Without skipEach the callback must move the table itself, or the scan
  // never ends.
  int ScanWithCallback(ScanCallback callback, CValue* object, CValue* startKey, int order,
                       bool skipEach, bool onlyCurrent, CValue* a1 = nullptr,
                       CValue* a2 = nullptr, CValue* a3 = nullptr);
  bool EvalCodeCallback(CValue* code, CValue* a1, CValue* a2, CValue* a3);
  // A handler operation that a scan calls per record.
  using HandlerMember = bool (CTblHandler::*)(CValue* a1, CValue* a2, CValue* a3);
  // member: an object value (SetObject) pointing at a HandlerMember.
  bool HandlerCallback(CValue* member, CValue* a1, CValue* a2, CValue* a3);
  bool ForEach(CValue* code, CValue* startKey, int order, bool skipEach, CValue* a1 = nullptr,
               CValue* a2 = nullptr, CValue* a3 = nullptr);
  bool ReplaceForKey(int fieldIndex, std::string_view key, CValue* value);
  bool ReplaceForKeyByName(std::string_view fieldName, std::string_view key, CValue* value);
  // The new file set is built beside the old one and switched in by renames.
  bool Restructure(CValue* structure);
  bool AppendFrom(std::string_view sourcePath, bool withDeleted, std::string_view filterText);
  // From a source already open (a restructure or upgrade holds its old file
  // exclusively, so no other station writes to it meanwhile).
  bool AppendFrom(CDbTable& source, bool withDeleted, std::string_view filterText);
  bool CreateIndex(const char* file, const char* keyExpression, bool lockFile);
  // Base paths without extension: the DBF, the DBT when there is one and the
  // own index files NAME.NTX, NAME_.NTX, ...
  static bool CopyTableFiles(std::string_view fromBase, int ownIndexCount,
                             std::string_view toBase, bool move);
  // Replaces the file set of toBase by that of fromBase (same paths, same
  // index count) so that a failure at any step leaves toBase's set as it
  // was: the whole source set must exist (its DBT when its header announces
  // memo fields; a missing file is reported, 541), it is copied under work
  // names beside toBase and switched in by renames, and only then is the
  // source deleted. No file of either set may be held open.
  static bool ReplaceTableFiles(std::string_view fromBase, int ownIndexCount,
                                std::string_view toBase);
  // The first file of base's set that is missing (its DBT counts when the
  // DBF announces memo fields), or "" when the set is whole.
  static std::string MissingTableFile(std::string_view base, int ownIndexCount);
  bool CopyFiles(std::string_view toBase, bool noRecord);
  bool UpgradeFiles(double version, std::string* filterText, int mode,
                    class CBsUpd* updateRegister, class CUpgradeProgress* progress);

  // Runs a repeatable engine call; when it failed because of a damaged index
  // that the error callback rebuilt, it is issued once more on the table's
  // new work area.
  template <class F>
  auto Repeatable(F call) -> decltype(call()) {
    m_indexRepaired = false;
    auto r = call();
    if (!r && m_indexRepaired) {
      m_indexRepaired = false;
      if (Select()) r = call();
    }
    return r;
  }

  // ---- data -----------------------------------------------------------------
  // Read and set by the register loader, usage scopes, handlers and windows.
  CDbTableState m_state;
  double m_version = 0;
  long m_recNo = 0;
  CTblHandler* m_pHandler = nullptr;     // owned
  CTreeSource* m_pTreeSource = nullptr;  // owned
  std::vector<CDbField> m_fields;
  std::vector<CDbRelation> m_relations;
  CDbIndexList m_indexes;
  long m_recCount = 0;
  CCodeArray m_pathCode;    // BS_NAME
  CCodeArray m_validCode;   // BS_VALID
  CCodeArray m_filterCode;
  CCodeArray m_appendCheck; // BAPP
  CCodeArray m_deleteCheck; // BDEL
  std::string m_buffer;
  std::string m_alias;
  std::string m_title;
  std::string m_filterText;
  std::string m_path;
  int m_useCount = 0;
  int m_recordLength = 0;
  int m_fieldCount = 0;
  int m_tableNumber = 0;
  int m_ownIndexCount = 0;
  int m_order = 0;
  int m_part = 0;
  int m_workArea = 0;
  int m_indexCount = 0;
  bool m_modified = false;
  bool m_handlerKeys = false;
  bool m_interrupted = false;
  bool m_retry = false;
  bool m_sharedWanted = true;
  bool m_open = false;
  bool m_fieldConversion = false;
  bool m_nulCheck = false;
  bool m_keepOpen = false;
  bool m_selected = false;
  bool m_filterOn = false;
  bool m_shared = true;
  bool m_readOnly = false;
  // Set by the error callback after it rebuilt a damaged index of this table.
  bool m_indexRepaired = false;
  // Set while an index file is being opened: a rebuild cannot mend a file
  // that is not open yet.
  bool m_openingIndex = false;

 private:
  friend void DbErrorCallback(tbl::ErrorInfo* info);
  bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_fields.size()); }
  bool StoreNumber(int index, double number);
  // The stored text of number in field f; false (reported) when it does not fit.
  static bool FormatForField(const CDbField& f, double number, std::string* out);
  bool StoreText(int index, std::string_view text);
  void ClearWritten();
  void MarkSet(int index);
  bool WriteBuffer(const std::string& buffer);
  // gaveUp: the user kept another station's value of a field this user
  // wrote, so not all of this user's changes went in.
  bool CommitShared(bool* gaveUp);
  // The current record as stored, in the buffer's code page.
  bool ReadStored(std::string* disk);
  // Field i holds the bytes this user read, though written.
  bool WrittenAsRead(std::size_t i) const;
  // Field i was written here with a new value, and disk holds neither the
  // bytes this user read nor the ones this user wrote.
  bool ChangedElsewhere(std::size_t i, const std::string& disk) const;
  // Asks about each field changed elsewhere (keepTheirs marks a No), then
  // reads disk again under the record lock; false when that fails.
  bool AskAboutChanges(std::string* disk, std::vector<std::uint8_t>* keepTheirs);
  bool RebuildDescriptorsIfNeeded();
  void ToOem(std::string& buf) const;
  void ToAnsi(std::string& buf) const;
  // Opens one index file into the list and makes it the current order.
  bool OpenIndexFile(const std::string& file);

  // Per field: 0 untouched, 1 written, 2 only added to (m_delta holds the sum
  // added). Emptied wherever the modified flag is cleared.
  std::vector<std::uint8_t> m_written;
  std::vector<double> m_delta;
  // The record's bytes as this user read them, valid for each field touched
  // in m_written: taken when the field is first written, so that a shared
  // commit can tell that another station changed it meanwhile.
  std::string m_asRead;
  bool m_markWritten = false;
  bool m_anyWritten = false;  // something in m_written or m_markWritten
  // The record this station appended in shared use and holds locked since,
  // until its commit or the next move; 0 when none.
  long m_appendLock = 0;
  void EndAppendLock();
  // The record in the OEM code page on its way to the engine, kept to spare
  // an allocation per write.
  std::string m_oemBuffer;
};
