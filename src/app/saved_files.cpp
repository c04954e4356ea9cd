#include "app/saved_files.h"

#include "app/settings_file.h"
#include "base/file_replace.h"
#include "print/print_choice_file.h"
#include "suite/handover_request.h"

#include <QFileInfo>

namespace SavedFiles {

QStringList names()
{
    return {SettingsFile::FileName, Handover::SharedFile, PrintChoiceFile::FileName};
}

std::unique_ptr<QLockFile> lock(const QString &dataFolder, int waitMs)
{
    auto file = std::make_unique<QLockFile>(dataFolder + u'/' + LockFile);
    // A lock is stale only when its program is gone, however long a save takes.
    file->setStaleLockTime(0);
    if (!file->tryLock(waitMs))
        return nullptr;
    return file;
}

void removeLeftovers(const QString &dataFolder, const QDateTime &startedAt)
{
    const std::unique_ptr<QLockFile> held = lock(dataFolder, 0);
    if (!held)
        return;
    FileReplace::removeLeftovers(dataFolder, names(), startedAt);
    // Qt removes a stale lock under a helper lock of its own, which stays behind when
    // its program is killed meanwhile. Taken and given up again, it goes, but only
    // when its program is gone.
    const QString helperPath = dataFolder + u'/' + LockFile + QStringLiteral(".rmlock");
    if (QFileInfo::exists(helperPath)) {
        QLockFile helper(helperPath);
        helper.setStaleLockTime(0);
        if (helper.tryLock(0))
            helper.unlock();
    }
}

} // namespace SavedFiles
