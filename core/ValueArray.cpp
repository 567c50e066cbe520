// CValue: arrays (code 12) and bit fields (code 16).
#include <new>

#include "core/Value.h"

// The array is built in a temporary and moved in last, so the old content goes only when the new
// array exists or its allocation has failed. In the second case the target ends up cleared. A
// negative count makes an array without elements.
void CValue::MakeArray(int n) {
  if (n < 0) n = 0;
  CValue tmp;
  try {
    tmp.m_u.array = new CValueArray(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    Deref().Clear();
    return;
  }
  // The type is set only after the allocation has succeeded, so the temporary does not claim an
  // array it has not got.
  tmp.m_type = VT_ARRAY;
  tmp.m_len = n;
  CValue& t = Deref();
  t.Clear();
  t.MoveFrom(tmp);
}

int CValue::ArrayCount() const noexcept {
  const CValue& v = Deref();
  return v.m_type == VT_ARRAY && v.m_u.array ? static_cast<int>(v.m_u.array->size()) : 0;
}

namespace {
// An empty value becomes an array without elements; true when it is one now.
bool EnsureArray(CValue& t) {
  if (t.Type() == VT_EMPTY) t.MakeArray(0);
  return t.Type() == VT_ARRAY && t.ArrayPtr();
}
}  // namespace

void CValue::ArrayResize(int n) {
  CValue& t = Deref();
  if (n < 0 || !EnsureArray(t)) return;
  try {
    t.m_u.array->resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
  }
  // Read back from the array and not taken from n, since after a failed resize the old size still
  // holds.
  t.m_len = static_cast<std::int32_t>(t.m_u.array->size());
}

int CValue::ArrayAdd(const CValue& v) {
  CValue& t = Deref();
  if (!EnsureArray(t)) return t.m_len;
  // The copy comes first: v may be this array or one of its elements, which
  // move when the array grows.
  CValue copy(v);
  try {
    t.m_u.array->push_back(std::move(copy));
  } catch (const std::bad_alloc&) {
  }
  // The new count is also the result; when memory ran out it is the old one.
  t.m_len = static_cast<std::int32_t>(t.m_u.array->size());
  return t.m_len;
}

void CValue::ArrayInsert(const CValue& v, int position) {
  CValue& t = Deref();
  if (!EnsureArray(t)) return;
  // Copied first for the same reason as in ArrayAdd: inserting moves the elements, and v may be
  // one of them.
  CValue copy(v);
  CValueArray& a = *t.m_u.array;
  // Positions outside the array go to its nearer end: with three elements, -1 inserts at the front
  // and 10 appends at 3.
  if (position < 0) position = 0;
  if (position > static_cast<int>(a.size())) position = static_cast<int>(a.size());
  try {
    a.insert(a.begin() + position, std::move(copy));
  } catch (const std::bad_alloc&) {
  }
  t.m_len = static_cast<std::int32_t>(a.size());
}

void CValue::ArrayDelete(int i) {
  CValue& t = Deref();
  if (t.m_type != VT_ARRAY || !t.m_u.array || i < 0 || i >= static_cast<int>(t.m_u.array->size())) return;
  t.m_u.array->erase(t.m_u.array->begin() + i);
  t.m_len = static_cast<std::int32_t>(t.m_u.array->size());
}

// Only existing elements are set; an empty value does not turn into an array here as it does in
// ArrayAdd.
void CValue::ArrayFill(const CValue& v) {
  CValue& t = Deref();
  if (t.m_type != VT_ARRAY || !t.m_u.array) return;
  CValue copy(v);  // v may be an element (or the array) being filled
  for (CValue& e : *t.m_u.array) e.Assign(copy);
}

// The pointer leads into the array's own storage, so it must not be kept across calls that add,
// insert, delete or resize.
CValue* CValue::ArrayItem(int i) noexcept {
  CValue& t = Deref();
  if (t.m_type != VT_ARRAY || !t.m_u.array || i < 0 || i >= static_cast<int>(t.m_u.array->size())) return nullptr;
  return &(*t.m_u.array)[static_cast<std::size_t>(i)];
}

const CValue* CValue::ArrayItem(int i) const noexcept {
  return const_cast<CValue*>(this)->ArrayItem(i);
}

// A bad index gives the value itself, because a reference has to lead somewhere; callers who must
// tell the cases apart use ArrayItem, which gives null.
CValue& CValue::At(int i) noexcept {
  CValue* e = ArrayItem(i);
  return e ? *e : *this;
}

// Returns the bit's state before the change. Bits count from 1 behind a two-byte count word: n =
// 10 is bit 9, in byte 3 with mask 2. Mode 1 sets, 2 flips, 3 follows state (null sets), and other
// modes only read.
bool CValue::BitOp(int mode, int n, const unsigned char* state) {
  if (m_type != VT_BITS || !m_u.bits || n < 1) return false;
  unsigned count = m_u.bits[0] | static_cast<unsigned>(m_u.bits[1]) << 8;
  unsigned bit = static_cast<unsigned>(n - 1);
  // The count word may claim more bits than the bytes present.
  if (count == 0 || static_cast<unsigned>(n) > count || bit / 8 >= static_cast<unsigned>(m_len)) return false;
  unsigned char& byte = m_u.bits[2 + bit / 8];
  unsigned char mask = static_cast<unsigned char>(1u << (bit % 8));
  bool was = (byte & mask) != 0;
  switch (mode) {
    case 1: byte |= mask; break;
    case 2: byte ^= mask; break;
    case 3:
      if (!state || *state) byte |= mask;
      else byte &= static_cast<unsigned char>(~mask);
      break;
    default: break;
  }
  return was;
}
