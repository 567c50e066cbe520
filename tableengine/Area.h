#pragma once
// One work area: an open DBF with its memo file, index orders, position and
// locks. Operations return false on failure; errors that need the user are
// left as the pending fault for the public boundary to report.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tableengine/Dbf.h"
#include "tableengine/Dbt.h"
#include "tableengine/Locks.h"
#include "tableengine/Ntx.h"

namespace tbl {

struct Order {
  std::string file;  // program form
  std::unique_ptr<NtxIndex> ntx;
  Order();
  Order(Order&&) noexcept;
  Order& operator=(Order&&) noexcept;
  ~Order();
};

class Area {
 public:
  Area();
  ~Area();
  Area(const Area&) = delete;
  Area& operator=(const Area&) = delete;

  // Opens file (program form) with mode 0 shared, 1 read-only, 2 exclusive.
  bool Open(std::string_view file, std::string_view alias, int mode);
  // Adopts a freshly created file whose fd holds the exclusive use lock.
  bool Adopt(int fd, int memoFd, const std::string& file, std::string_view alias, bool translate);
  void Close();

  const std::string& Alias() const { return alias_; }
  bool Shared() const { return mode_ != 2; }
  bool ReadOnly() const { return mode_ == 1; }
  bool translate = false;

  // Structure.
  const std::vector<FieldDesc>& Fields() const { return dbf_.Fields(); }
  const FieldDesc* FindField(std::string_view name) const;
  int RecordLength() const { return dbf_.RecordLength(); }

  // Records.
  std::uint32_t Count();  // fresh in shared use
  std::uint32_t RecNo() const { return recno_; }
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool ReadRecord(char* buf);
  bool WriteRecord(const char* buf);
  bool SetDeleted(bool deleted);
  // A blank record, or one with the contents buf (RecordLength() bytes);
  // with keepLock the new record stays locked (shared use).
  bool Append(const char* buf = nullptr, bool keepLock = false);
  bool Commit(bool flushNow);

  // Navigation in the current order.
  bool GoTo(std::uint32_t n);
  bool GoTop();
  bool GoBottom();
  bool Skip(long n);

  // Orders.
  int Seek(std::string_view key, int mode);
  std::string CurrentKey();
  bool SetOrder(int n);
  int OrderNumber() const { return order_; }
  int OrderCount() const { return static_cast<int>(orders_.size()); }
  std::string OrderKeyExpression() const;
  bool OpenIndex(std::string_view file);
  void CloseIndexes();
  bool CreateIndex(std::string_view file, std::string_view keyText);
  bool Reindex();
  bool Pack();
  bool Zap();

  // Locks.
  bool LockRecord(std::uint32_t n);
  bool LockFile();
  void Unlock(std::uint32_t n);

  // Memos: false with empty text when there is none.
  bool MemoRead(std::string_view field, std::string& text, bool& found);
  // 0 refused (not an error), 1 written, -1 failed (fault pending).
  int MemoWrite(std::string_view field, std::string_view text);

 private:
  bool Attach(int fd, const std::string& file, std::string_view alias, int mode);
  bool OpenMemo(bool create, int memoFd);
  // Makes rec_ hold record recno (read once per move).
  bool Load(std::uint32_t recno);
  bool Hidden(std::uint32_t recno, bool& hidden);
  void SetEof();
  bool LandOn(std::uint32_t recno);  // stands on a record (not the end)
  bool ExclusiveNeeded(std::string_view what);
  bool FlushAll();  // every file of the area durable now
  bool LockForWrite(std::uint32_t recno, bool& taken);
  bool BuildOrder(Order& o);
  bool RebuildAll();
  bool KeyOf(const Order& o, const char* rec, std::string& key);
  bool ReadRaw(std::uint32_t recno, std::vector<char>& rec);
  // Exclusive use: the keys of a record just appended enter the indexes
  // with its first write, not as blank keys to be replaced at once; before
  // anything else uses the indexes, the record's keys as it stands go in.
  bool SettleKeys();

  // Ordered navigation (current order).
  bool OrderEdge(bool top);
  bool GoEdge(bool top);
  bool OrderSkip(long n);
  bool Refind(Order& o);

  int mode_ = 0;
  std::string file_;   // program form
  std::string alias_;
  DbfFile dbf_;
  DbtFile dbt_;
  LockTable locks_;
  std::vector<Order> orders_;
  int order_ = 0;
  std::uint32_t recno_ = 1;
  bool bof_ = false;
  bool eof_ = true;
  std::string key_;  // the current record's key in the current order
  std::uint32_t keysDue_ = 0;  // the appended record not in the indexes yet
  NtxCursor cur_;    // where the current order stands, when known
  // The record read by the last move, valid while recAt_ is its number
  // (0: none); dropped when this area writes, locks or moves.
  std::vector<char> rec_;
  std::uint32_t recAt_ = 0;
  // Scratch space of record writes and appends, kept to spare allocations.
  std::vector<char> newRec_, oldRec_;
  std::string oldKey_, newKey_, seekKey_;
};

// Engine-wide setting: records marked deleted are skipped by navigation.
bool& HideDeletedSetting();

}  // namespace tbl
