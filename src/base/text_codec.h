#pragma once

#include <QByteArray>
#include <QString>

// Text files and hand-over payloads of the suite: written as UTF-8, read as UTF-8
// or, when the bytes are not valid UTF-8, as Shift_JIS, so that files written on a
// Japanese Windows system open correctly.
namespace TextCodec {

QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);

} // namespace TextCodec
