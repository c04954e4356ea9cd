#include "print/print_choice_file.h"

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
    return dataFolder.isEmpty() ? QString() : dataFolder + u'/' + FileName;
}

Choice parse(const QByteArray &bytes)
{
    const QString text = TextCodec::decode(bytes);
    Choice choice;
    int pos = 0;
    for (int field = 0; field < 2 && pos < text.size(); ++field) {
        while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t'))
            ++pos;
        const int start = pos;
        while (pos < text.size() && text[pos] != u',' && text[pos] != u'\r' && text[pos] != u'\n')
            ++pos;
        const QString value = text.mid(start, pos - start);
        if (field == 0)
            choice.printer = value;
        else
            choice.paperRow = value;
        // A field ends at a comma or at the end of its line (CR LF or a lone LF).
        if (pos < text.size() && text[pos] == u',')
            ++pos;
        else if (pos < text.size() && text[pos] == u'\r')
            pos += (pos + 1 < text.size() && text[pos + 1] == u'\n') ? 2 : 1;
        else if (pos < text.size())
            ++pos;
    }
    return choice;
}

Choice read(const QString &path)
{
    const std::optional<QByteArray> bytes = RegularFile::readPrefix(path, ReadLimit);
    return bytes ? parse(*bytes) : Choice();
}

bool write(const QString &path, const QString &printer, const QString &paperRow)
{
    const QByteArray text = TextCodec::encode(printer + QStringLiteral("\r\n") + paperRow +
                                              QStringLiteral("\r\n\r\n\r\n\r\n"));
    return FileReplace::write(path,
                              [&text](QIODevice &file) { return file.write(text) == text.size(); });
}

} // namespace PrintChoiceFile
