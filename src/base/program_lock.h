#pragma once

class QLockFile;

// A lock file held by one running program, however long: it is stale only when its
// program is gone, or when a program killed as it made the file left it empty. What
// Qt leaves beside a lock when killed while removing a stale one goes as well.
namespace ProgramLock {

// Takes the lock, waiting up to waitMs while a running program holds it.
bool tryLock(QLockFile &lock, int waitMs);

} // namespace ProgramLock
