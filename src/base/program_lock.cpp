#include "base/program_lock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <algorithm>

namespace ProgramLock {

namespace {

// A running program writes its lock file within microseconds of making it.
constexpr qint64 EmptyForMs = 100;
constexpr int RetryMs = 50;

// Qt never counts a lock file it cannot read as stale when age alone does not count.
// Once it has been empty for a moment its program was killed making it; the removal
// still fails while any program holds the file.
bool removeIfLeftEmpty(QLockFile &lock)
{
    qint64 pid = 0;
    QString host, program;
    if (lock.getLockInfo(&pid, &host, &program))
        return false;
    const QFileInfo file(lock.fileName());
    if (!file.exists() || file.lastModified().msecsTo(QDateTime::currentDateTime()) < EmptyForMs)
        return false;
    return lock.removeStaleLockFile();
}

// Qt removes a stale lock under a helper lock of its own, which stays behind when its
// program is killed meanwhile. Taken and given up again it goes, but only when its
// program is gone.
void clearLeftHelper(const QLockFile &lock)
{
    const QString path = lock.fileName() + QStringLiteral(".rmlock");
    if (!QFileInfo::exists(path))
        return;
    QLockFile helper(path);
    if (tryLock(helper, 0))
        helper.unlock();
}

} // namespace

bool tryLock(QLockFile &lock, int waitMs)
{
    lock.setStaleLockTime(0);
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    for (;;) {
        if (lock.tryLock(0)) {
            clearLeftHelper(lock);
            return true;
        }
        // A folder it cannot be made in is not waited for.
        if (lock.error() != QLockFile::LockFailedError)
            return false;
        if (removeIfLeftEmpty(lock))
            continue;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(ulong(std::clamp<qint64>(deadline.remainingTime(), 1, RetryMs)));
    }
}

} // namespace ProgramLock
