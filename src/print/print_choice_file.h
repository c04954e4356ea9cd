#pragma once

#include <QString>
#include <optional>

// The print-choice file: the printer and the paper row chosen last, carried to the
// next run. Five lines ended by CR LF: the printer, the paper row, three empty lines.
namespace PrintChoiceFile {

// "qsprt" followed by the executable's name; the program is always named pelmo.
inline const QString FileName = QStringLiteral("qsprtpelmo");

QString pathIn(const QString &dataFolder);

struct Choice
{
    std::optional<QString> printer;  // the first value, when one could be read
    std::optional<QString> paperRow; // the second value
};

// Values are read as comma-separated fields: one ends at a comma or at the end of its
// line, blanks before it skipped; quotes have no meaning here. UTF-8, or Shift_JIS
// when the bytes are not UTF-8.
Choice read(const QString &path);
Choice parse(const QByteArray &bytes);

// Replaces the file whole, or leaves the old one as it was when writing fails.
bool write(const QString &path, const QString &printer, const QString &paperRow);

} // namespace PrintChoiceFile
