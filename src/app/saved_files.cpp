#include "app/saved_files.h"

#include "app/settings_file.h"
#include "base/file_replace.h"
#include "print/print_choice_file.h"
#include "suite/handover_request.h"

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
    if (const std::unique_ptr<QLockFile> held = lock(dataFolder, 0))
        FileReplace::removeLeftovers(dataFolder, names(), startedAt);
}

} // namespace SavedFiles
