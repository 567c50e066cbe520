#pragma once
// Deferred durability. Writes reach the kernel at once; a commit asks for
// the file to be made durable (fdatasync) within about a second, by a thread
// of the engine that works on a duplicate of the descriptor, so that many
// commits share one flush. A close flushes at once what is still waiting.
namespace tbl {

// fd is to be made durable within about a second.
void FlushLater(int fd);
// Makes fd durable now, whether or not a flush was waiting: false (with
// errno set) when that flush or this one failed.
bool FlushNow(int fd);
// Before fd is closed: a flush still waiting for it is done now. False
// (errno set) when it failed.
bool FlushBeforeClose(int fd);

}  // namespace tbl
