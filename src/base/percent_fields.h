#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The fields of Pelmora's own tab-separated files: each text percent-encoded, so a field
// holds printable ASCII only and no tab, line break or blank can shift a column.
namespace PercentFields {

QByteArray encoded(const QString &text);

// A field must be what encoded() makes of a text: no byte outside printable ASCII.
std::optional<QString> decoded(const QByteArray &field);

// A yes-or-no field: "1" or "0", nothing else.
std::optional<bool> flag(const QByteArray &field);

// The lines after the header line, each split at its tabs; none when the header is another
// or a line does not end in CR LF (a cut-off file is damaged).
std::optional<QList<QList<QByteArray>>> lines(const QByteArray &bytes, const QByteArray &header);

} // namespace PercentFields
