#pragma once
// CNumberingLock: the lock under which a new record's number is taken from
// the base's own records, the one CDbTable::NextNumber holds meanwhile. A
// caller that finds the last number itself holds it from the scan to the
// write, so that no other station takes the same number in between.
#include <cstdint>

class CDbTable;

// One byte of its own in the engine's lock region of the DBF, apart from the
// header, record and use locks: a record unlock never releases it and no
// record lock stands in for it.
inline constexpr std::int64_t kNumberingLockOffset = 0x7E00000000000000LL;

class CNumberingLock {
 public:
  CNumberingLock() = default;
  ~CNumberingLock() { Release(); }
  CNumberingLock(const CNumberingLock&) = delete;
  CNumberingLock& operator=(const CNumberingLock&) = delete;

  // Takes the lock of table's file. While another station holds it the
  // busy question is asked again and again; No gives false. A table open
  // exclusively needs no lock: true at once.
  bool Acquire(CDbTable& table);
  // Gives the lock back (closing its descriptor releases it).
  void Release();

 private:
  int m_fd = -1;  // a descriptor of its own: nothing the work area does touches it
};
