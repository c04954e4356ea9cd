/*
 * Reads and writes the print-choice file: read passes a bounded prefix of the file to parse, which
 * decodes it and takes the printer, then the paper row only after a printer; write encodes the
 * five lines and replaces the file through FileReplace.
 */
#include "print/print_choice_file.h"

#include "base/comma_fields.h"
#include "base/file_replace.h"
#include "base/regular_file.h"
#include "base/text_codec.h"

namespace PrintChoiceFile {

namespace {

// Two short lines; anything past this is no choice this program wrote.
constexpr qint64 ReadLimit = 64 * 1024;

} // namespace

QString pathIn(const QString &dataFolder)
{
    // An empty data folder gives an empty path, not a bare file name.
    return dataFolder.isEmpty() ? QString() : dataFolder + u'/' + FileName;
}

Choice parse(const QByteArray &bytes)
{
    const QString text = TextCodec::decode(bytes);
    Choice choice;
    CommaFields fields(text, CommaFields::Quotes::Plain);
    choice.printer = fields.next();
    if (choice.printer)
        choice.paperRow = fields.next();
    return choice;
}

Choice read(const QString &path)
{
    const std::optional<QByteArray> bytes = RegularFile::readPrefix(path, ReadLimit);
    // An unreadable file gives a Choice holding neither value.
    return bytes ? parse(*bytes) : Choice();
}

bool write(const QString &path, const QString &printer, const QString &paperRow)
{
    const QByteArray text = TextCodec::encode(printer + QStringLiteral("\r\n") + paperRow +
                                              QStringLiteral("\r\n\r\n\r\n\r\n"));
    // The write counts only when every encoded byte went out.
    return FileReplace::write(path,
                              [&text](QIODevice &file) { return file.write(text) == text.size(); });
}

} // namespace PrintChoiceFile
