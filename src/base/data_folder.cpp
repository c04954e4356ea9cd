#include "base/data_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace DataFolder {

QString forProgramFolder(const QString &programFolder)
{
    QString folder = QDir::fromNativeSeparators(programFolder);
    while (folder.endsWith(u'/') && folder.size() > 1)
        folder.chop(1);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           folder.mid(folder.lastIndexOf(u'/'));
}

} // namespace DataFolder
