// The record buffer: reading, committing under the record lock, locks and
// memo texts.
#include <cstdlib>

#include "core/Messages.h"
#include "db/DbCommon.h"
#include "db/DbTable.h"
#include "db/TableRegistry.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {
// The other station's text in the question is cut to this many characters.
constexpr std::size_t kTheirsShown = 60;
}  // namespace

void CDbTable::ToAnsi(std::string& buf) const {
  for (const CDbField& f : m_fields)
    if (!f.raw && f.offset + f.len <= static_cast<int>(buf.size()))
      plat::OemToAnsiInPlace(buf.data() + f.offset, static_cast<std::size_t>(f.len));
}

void CDbTable::ToOem(std::string& buf) const {
  for (const CDbField& f : m_fields)
    if (!f.raw && f.offset + f.len <= static_cast<int>(buf.size()))
      plat::AnsiToOemInPlace(buf.data() + f.offset, static_cast<std::size_t>(f.len));
}

void CDbTable::ClearWritten() {
  // Reads far outnumber writes: a set that holds nothing stays as it is.
  if (!m_anyWritten && m_written.size() == m_fields.size()) return;
  m_written.assign(m_fields.size(), 0);
  m_delta.assign(m_fields.size(), 0.0);
  m_markWritten = false;
  m_anyWritten = false;
}

void CDbTable::MarkSet(int index) {
  if (m_written.size() != m_fields.size()) ClearWritten();
  const auto i = static_cast<std::size_t>(index);
  if (m_written[i] == 0) {
    // Called before the buffer changes: these are still the bytes as read.
    const CDbField& f = m_fields[i];
    const auto at = static_cast<std::size_t>(f.offset), len = static_cast<std::size_t>(f.len);
    if (m_asRead.size() < at + len) m_asRead.resize(at + len, ' ');
    for (std::size_t k = 0; k < len; ++k)
      m_asRead[at + k] = at + k < m_buffer.size() ? m_buffer[at + k] : ' ';
  }
  m_anyWritten = true;
  m_written[i] = 1;
  m_delta[i] = 0.0;
}

void CDbTable::ReadRecord(bool syncRelations) {
  if (!Select()) return;
  m_buffer.resize(static_cast<std::size_t>(m_recordLength), ' ');
  Repeatable([&] { return tbl::ReadRecord(m_buffer.data()); });
  if (m_fieldConversion) ToAnsi(m_buffer);
  m_modified = false;
  ClearWritten();
  m_recNo = tbl::RecNo();
  if (syncRelations) SyncRelations();
}

void CDbTable::SetBuffer(std::string_view text) {
  ClearWritten();
  for (std::size_t i = 0; i < m_fields.size(); ++i) MarkSet(static_cast<int>(i));
  m_buffer = plat::PadRight(text.substr(0, static_cast<std::size_t>(m_recordLength)), m_recordLength);
  m_markWritten = true;
  m_modified = true;
}

bool CDbTable::WriteBuffer(const std::string& buffer) {
  const char* out = buffer.data();
  if (m_fieldConversion) {
    m_oemBuffer = buffer;
    ToOem(m_oemBuffer);
    out = m_oemBuffer.data();
  }
  m_indexRepaired = false;
  // A record written before its index failed is not written again: the
  // rebuild has indexed it.
  return tbl::WriteRecord(out) != 0 || m_indexRepaired;
}

bool CDbTable::ReadStored(std::string* disk) {
  disk->assign(static_cast<std::size_t>(m_recordLength), ' ');
  if (!tbl::ReadRecord(disk->data())) return false;
  if (m_fieldConversion) ToAnsi(*disk);
  return true;
}

bool CDbTable::WrittenAsRead(std::size_t i) const {
  const CDbField& f = m_fields[i];
  const auto at = static_cast<std::size_t>(f.offset), len = static_cast<std::size_t>(f.len);
  return m_asRead.size() >= at + len && m_buffer.size() >= at + len &&
         m_buffer.compare(at, len, m_asRead, at, len) == 0;
}

bool CDbTable::ChangedElsewhere(std::size_t i, const std::string& disk) const {
  if (i >= m_written.size() || m_written[i] != 1 || WrittenAsRead(i)) return false;
  const CDbField& f = m_fields[i];
  const auto at = static_cast<std::size_t>(f.offset), len = static_cast<std::size_t>(f.len);
  // Changed since read, and not to just what this user wrote (which loses
  // nothing of the other's).
  return m_asRead.size() >= at + len && disk.size() >= at + len &&
         disk.compare(at, len, m_asRead, at, len) != 0 &&
         disk.compare(at, len, m_buffer, at, len) != 0;
}

bool CDbTable::AskAboutChanges(std::string* disk, std::vector<std::uint8_t>* keepTheirs) {
  std::vector<std::string> questions;
  keepTheirs->assign(m_fields.size(), 0);
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    if (!ChangedElsewhere(i, *disk)) continue;
    const CDbField& f = m_fields[i];
    const std::string_view stored(disk->data() + f.offset, static_cast<std::size_t>(f.len));
    std::string theirs(f.type == 'N' ? plat::Trim(stored) : plat::TrimRight(stored));
    if (theirs.size() > kTheirsShown) theirs.resize(kTheirsShown);
    questions.push_back(plat::LoadTemplate(kMsgChangedElsewhere, {f.name, theirs}));
    (*keepTheirs)[i] = 1;
  }
  // A question runs the event loop, and idle work may select another area
  // or move this table meanwhile: what this commit writes is kept aside, and
  // nothing is left pending for a move to write a second time.
  const std::string ours = m_buffer, asRead = m_asRead;
  const std::vector<std::uint8_t> written = m_written;
  const std::vector<double> delta = m_delta;
  const bool mark = m_markWritten;
  const long rec = m_recNo;
  m_modified = false;
  std::size_t q = 0;
  for (std::size_t i = 0; i < keepTheirs->size(); ++i)
    if ((*keepTheirs)[i]) (*keepTheirs)[i] = !AskYesNo(questions[q++], 0, false);
  m_buffer = ours;
  m_asRead = asRead;
  m_written = written;
  m_delta = delta;
  m_markWritten = mark;
  m_anyWritten = true;
  m_recNo = rec;
  m_modified = true;
  // Back on the record, still under this station's lock, as it is stored now.
  if (!Lock(true)) return false;
  if (tbl::RecNo() != rec && !tbl::GoTo(rec)) return false;
  return ReadStored(disk);
}

// Under the record lock: the record as it is on disk now, with only this
// user's fields laid over it, so another station's changes survive. A field
// that another station changed since this user read it is written over only
// when the user says so.
bool CDbTable::CommitShared(bool* gaveUp) {
  std::string disk;
  if (!ReadStored(&disk)) return false;
  bool conflict = false;
  for (std::size_t i = 0; i < m_fields.size() && !conflict; ++i) conflict = ChangedElsewhere(i, disk);
  std::vector<std::uint8_t> keepTheirs;
  if (conflict && !AskAboutChanges(&disk, &keepTheirs)) {
    *gaveUp = true;
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < m_fields.size() && i < m_written.size(); ++i) {
    const CDbField& f = m_fields[i];
    const auto at = static_cast<std::size_t>(f.offset), len = static_cast<std::size_t>(f.len);
    if (m_written[i] == 1) {
      // A field written back as it was read is no change of this user's:
      // whatever another station stored meanwhile stays.
      if (i < keepTheirs.size() && keepTheirs[i]) *gaveUp = true;
      else if (!WrittenAsRead(i)) disk.replace(at, len, m_buffer, at, len);
    } else if (m_written[i] == 2) {
      const double now = std::strtod(disk.substr(at, len).c_str(), nullptr);
      std::string s;
      if (FormatForField(f, now + m_delta[i], &s))
        disk.replace(at, len, plat::PadRight(s, f.len));
      else
        ok = false;
    }
  }
  // A deletion mark set by another station is kept unless this user set one.
  if (m_markWritten && !m_buffer.empty()) disk[0] = m_buffer[0];
  if (!WriteBuffer(disk)) ok = false;
  m_buffer = disk;
  return ok;
}

bool CDbTable::Commit(bool flushNow) {
  if (!m_modified) {
    EndAppendLock();
    return true;
  }
  // Changes that cannot be written are not reported as written.
  if (!Select()) return false;
  // A record appended here and locked ever since: nobody else can have
  // touched it, so it is written whole, with nothing to re-read or merge.
  const bool own = m_shared && m_appendLock != 0 && m_appendLock == m_recNo;
  if (!own && !Lock(true)) {
    ReadRecord(true);
    return false;
  }
  bool ok;
  if (m_shared) {
    // Other stations see the write at once; it is durable within about a
    // second unless the caller wants it now.
    bool gaveUp = false;
    ok = own ? WriteBuffer(m_buffer) : CommitShared(&gaveUp);
    tbl::Commit(flushNow);
    Unlock(true);
    if (gaveUp) {
      // The window shows what is stored; the commit did not do all it was
      // asked to.
      ReadRecord(true);
      return false;
    }
  } else {
    // What was committed reaches the kernel now, held appends included, so
    // a program that dies afterwards loses none of it; only the disk flush
    // waits (within about a second, or idle time).
    ok = WriteBuffer(m_buffer);
    if (!tbl::Commit(flushNow ? 1 : 0)) ok = false;
    if (!flushNow) g_DbFlushPending = true;
  }
  m_modified = false;
  ClearWritten();
  return ok;
}

bool CDbTable::Lock(bool record) {
  if (m_readOnly) return false;
  if (!m_shared) return true;
  // The caller's own lock from now on: a move no longer releases it.
  if (m_appendLock != 0 && (!record || m_appendLock == m_recNo)) m_appendLock = 0;
  for (;;) {
    if (!Select()) return false;
    if (record ? tbl::LockRecord(m_recNo) : tbl::LockFile()) return true;
    if (!dbi::AskBusy(kMsgBusy, m_path, m_title)) {
      m_modified = false;  // the pending changes are given up
      ClearWritten();
      return false;
    }
  }
}

void CDbTable::Unlock(bool record) {
  if (!record || m_appendLock == m_recNo) m_appendLock = 0;
  if (m_shared && Select()) tbl::Unlock(record ? m_recNo : 0);
}

void CDbTable::EndAppendLock() {
  if (m_appendLock == 0) return;
  const long n = m_appendLock;
  m_appendLock = 0;
  if (Select()) tbl::Unlock(n);
}

bool CDbTable::WriteMemo(int index, std::string_view text) {
  if (!ValidIndex(index) || m_fields[static_cast<std::size_t>(index)].type != 'M' || m_readOnly)
    return false;
  const CDbField& f = m_fields[static_cast<std::size_t>(index)];
  const std::string t = m_fieldConversion && !f.raw ? plat::AnsiToOem(text) : std::string(text);
  // The end mark inside a text would cut it short when read back.
  if (!tbl::MemoStorable(t)) {
    ShowMessage(nullptr, kMsgMemoEndMark);
    return false;
  }
  if (!Select()) return false;
  // Commit first: a shared commit releases the record lock, and the memo
  // must be written under it.
  Commit(false);
  if (!Lock(true)) return false;
  const bool ok = tbl::MemoWrite(f.name, 3072, t) == 1;
  tbl::Commit();
  Unlock(true);
  ReadRecord(false);
  return ok;
}

bool CDbTable::ReadMemo(int index, std::string* out) {
  if (!out || !ValidIndex(index) || m_fields[static_cast<std::size_t>(index)].type != 'M') return false;
  out->clear();
  if (!Select()) return false;
  const CDbField& f = m_fields[static_cast<std::size_t>(index)];
  if (const char* p = tbl::MemoRead(f.name, 0)) {
    out->assign(p, tbl::MemoLength(p));
    tbl::MemoRelease(p);
    if (m_fieldConversion && !f.raw) plat::OemToAnsiInPlace(out->data(), out->size());
  }
  return true;
}
