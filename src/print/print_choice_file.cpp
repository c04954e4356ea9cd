#include "print/print_choice_file.h"

#include "app/settings_file.h"
#include "app/text_codec.h"

#include <QFile>
#include <QSaveFile>

namespace PrintChoiceFile {

namespace {

// Two short lines; anything past this is no choice this program wrote.
constexpr qint64 ReadLimit = 64 * 1024;

} // namespace

QString pathIn(const QString &dataFolder)
{
    return dataFolder.isEmpty() ? QString() : dataFolder + u'/' + FileName;
}

Choice parse(const QByteArray &bytes)
{
    // Read as the settings file is read: only the first two values count.
    SettingsFile::ValueReader reader(TextCodec::decode(bytes));
    Choice choice;
    choice.printer = reader.next();
    if (choice.printer)
        choice.paperRow = reader.next();
    return choice;
}

Choice read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.read(ReadLimit));
}

bool write(const QString &path, const QString &printer, const QString &paperRow)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text =
        printer + QStringLiteral("\r\n") + paperRow + QStringLiteral("\r\n\r\n\r\n\r\n");
    file.write(TextCodec::encode(text));
    return file.commit();
}

} // namespace PrintChoiceFile
