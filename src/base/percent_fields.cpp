/*
 * Converts texts to percent-encoded fields and back, and splits file bytes into CR LF lines of
 * tab-separated fields under a required header line. Each reader returns nothing rather than a
 * partial result.
 */
#include "base/percent_fields.h"

#include <QUrl>

namespace PercentFields {

QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

std::optional<QString> decoded(const QByteArray &field)
{
    for (char c : field) {
        // A signed char makes bytes from 128 up negative, so this single test also refuses them.
        if (c <= ' ' || c > '~')
            return std::nullopt;
    }
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

std::optional<QList<QList<QByteArray>>> lines(const QByteArray &bytes, const QByteArray &header)
{
    QList<QByteArray> lines = bytes.split('\n');
    // A final line break leaves one empty piece; any other empty line fails the CR test below.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first().chopped(lines.first().endsWith('\r')) != header)
        return std::nullopt;
    QList<QList<QByteArray>> out;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (!line.endsWith('\r'))
            return std::nullopt;
        line.chop(1);
        out.append(line.split('\t'));
    }
    return out;
}

std::optional<bool> flag(const QByteArray &field)
{
    if (field == "0" || field == "1")
        return field == "1";
    return std::nullopt;
}

} // namespace PercentFields
