/*
 * Names the saved files, takes the data folder's lock file and, when that lock is free at once,
 * removes leftovers of those files.
 */
#include "layout/saved_files.h"

#include "base/file_replace.h"
#include "base/program_lock.h"
#include "layout/settings_file.h"
#include "paper/paper_feed_file.h"
#include "paper/printer_corrections_file.h"
#include "print/print_choice_file.h"
#include "suite/handover_request.h"

namespace SavedFiles {

QStringList names()
{
    return {SettingsFile::FileName, Handover::SharedFile, PrintChoiceFile::FileName,
            PaperFeedFile::FileName, PrinterCorrectionsFile::FileName};
}

// The lock lasts as long as the returned file is kept; nullptr when it is not had within waitMs.
std::unique_ptr<QLockFile> lock(const QString &dataFolder, int waitMs)
{
    auto file = std::make_unique<QLockFile>(dataFolder + u'/' + LockFile);
    // However long a save takes, the lock is another program's while that one runs.
    if (!ProgramLock::tryLock(*file, waitMs))
        return nullptr;
    return file;
}

void removeLeftovers(const QString &dataFolder, const QDateTime &startedAt)
{
    // A wait of 0: when another program holds the lock, nothing is removed.
    if (const std::unique_ptr<QLockFile> held = lock(dataFolder, 0))
        FileReplace::removeLeftovers(dataFolder, names(), startedAt);
}

} // namespace SavedFiles
