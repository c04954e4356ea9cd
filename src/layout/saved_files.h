#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>

// The files the program writes in its data folder, and the lock that keeps two running
// programs from interleaving them: each program writes all of its files under it, so
// the folder always holds one program's settings with that same program's picture.
namespace SavedFiles {

inline const QString LockFile = QStringLiteral("pelmo.lock");

QStringList names();

// Waits up to waitMs for the lock; null when another program keeps it longer.
std::unique_ptr<QLockFile> lock(const QString &dataFolder, int waitMs);

// Removes temporary files that a run killed while saving left behind. Only while no
// other program saves: one started at the same time may be writing its own.
void removeLeftovers(const QString &dataFolder, const QDateTime &startedAt);

} // namespace SavedFiles
