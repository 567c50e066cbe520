// CValue: the code-array side of code blocks (code 9).
#include <new>

#include "core/CodeArray.h"
#include "core/Value.h"

CCodeArray* CloneCodeArray(const CCodeArray& code) {
  try {
    return new CCodeArray(code);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void DeleteCodeArray(CCodeArray* code) noexcept { CCodeArray::Dispose(code); }

int CodeArrayCount(const CCodeArray& code) noexcept { return code.GetSize(); }
