#pragma once
// Reading and writing files through shared mappings: they show the kernel's
// pages of the file as a read or write call would, without the call.
#include <cstddef>

namespace tbl {

// Whether fd may be mapped: a local file system, and the catch of a page
// that cannot be read installed.
bool Mappable(int fd);
// Copies n bytes to or from a mapping; false (nothing to trust in to) when a
// page could not be read, and the caller falls back to a call.
bool CopyMapped(char* to, const char* from, std::size_t n);

}  // namespace tbl
