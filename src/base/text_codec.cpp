#include "base/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace TextCodec {

QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Qt maps this name to Windows code page 932 (backslash stays a backslash).
    QStringDecoder shiftJis("Shift_JIS");
    if (shiftJis.isValid()) {
        text = shiftJis(bytes);
        if (!shiftJis.hasError())
            return text;
    }
    // Neither: keep what UTF-8 could read, broken bytes as replacement characters.
    return QString::fromUtf8(bytes);
}

QByteArray encode(const QString &text)
{
    return text.toUtf8();
}

} // namespace TextCodec
