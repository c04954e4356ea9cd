/*
 * Derives the per-user data folder and the hand-over socket's path from the program's folder, each
 * by appending that folder's last component to a base folder. socketPath tries the session's
 * runtime folder, then the data folder, then a /tmp folder tagged with the user id, and takes the
 * first whose socket path fits the byte limit. prepareSocketFolder is then called with that path,
 * and it makes and checks the folder before a socket is placed there.
 */
#include "base/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace DataFolder {

namespace {

const QString SocketName = QStringLiteral("pelmo.sock");

// "/pelmo" for a program in ".../lib/pelmo".
QString lastComponent(const QString &programFolder)
{
    QString folder = QDir::fromNativeSeparators(programFolder);
    // Trailing slashes are dropped first so that ".../lib/pelmo/" still gives "/pelmo"; the size
    // test keeps a lone "/".
    while (folder.endsWith(u'/') && folder.size() > 1)
        folder.chop(1);
    return folder.mid(folder.lastIndexOf(u'/'));
}

bool fits(const QString &path)
{
    // The limit counts the path's encoded bytes, not its characters.
    return !path.isEmpty() && QFile::encodeName(path).size() <= MaxSocketPathBytes;
}

QString runtimeFolder(const QString &programFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset, relative or missing runtime folder gives an empty string, and socketPath then
    // moves on to the next candidate.
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime) || !QFileInfo(runtime).isDir())
        return QString();
    return QDir::cleanPath(runtime) + lastComponent(programFolder);
}

QString temporaryFolder(const QString &programFolder)
{
    // The user id keeps users of one machine apart: user 1000 with a program in ".../lib/pelmo"
    // gets "/tmp/pelmo-1000".
    return QStringLiteral("/tmp") + lastComponent(programFolder) + u'-' +
           QString::number(::getuid());
}

} // namespace

QString forProgramFolder(const QString &programFolder)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           lastComponent(programFolder);
}

QString socketPath(const QString &programFolder)
{
    const QString candidates[] = {
        runtimeFolder(programFolder),
        forProgramFolder(programFolder),
        temporaryFolder(programFolder),
    };
    for (const QString &folder : candidates) {
        if (!folder.isEmpty() && fits(folder + u'/' + SocketName))
            return folder + u'/' + SocketName;
    }
    return QString();
}

bool prepareSocketFolder(const QString &socketPath, const QString &programFolder)
{
    const QString folder = QFileInfo(socketPath).path();
    // The data folder is neither made nor checked for its owner here; it must already exist.
    if (folder == forProgramFolder(programFolder))
        return QFileInfo(folder).isDir();
    // A folder of a shared place (/tmp) may have been made by someone else first: it
    // is used only when it is a real folder of this user that nobody else may enter.
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), 0700);
    struct stat info
    {
    };
    // lstat does not follow links, so a link to a folder fails S_ISDIR; (mode & 077) == 0 means no
    // group or other access at all.
    return ::lstat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

} // namespace DataFolder
