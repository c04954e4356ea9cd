#pragma once

#include "base/comma_fields.h"
#include "base/number_rules.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The settings file "pelmo.ini": one value per line, CR LF after every line. Its
// line layout is described once, by layout(); the reader and the writer both walk it.
namespace SettingsFile {

inline const QString FileName = QStringLiteral("pelmo.ini");
inline const QString Marker = QStringLiteral("Ver10");
// The reader ends a value at a comma, so text values carry their commas as this.
inline const QString EscapedComma = QStringLiteral("#$%&");

enum class Field
{
    Blank,       // written empty, passed over when read
    Paper,       // selection index of the paper list
    PictureLeft, // position texts of the picture, mm
    PictureTop,
    Magnification,  // selection index of the magnification list
    Caption,        // where the picture came from
    AdjustVertical, // the current paper's working corrections
    AdjustHorizontal,
    Marker,        // "Ver10": the per-paper block follows
    PaperVertical, // per-paper corrections, three lines per paper
    PaperHorizontal,
    PaperSender,
    // A magnification that is no item of the list ("0.12"), as its number text; empty
    // otherwise. It takes the first of the three last lines, which older readers pass
    // over, so their files and this one load in either program.
    TypedMagnification,
};

struct Line
{
    Field field = Field::Blank;
    int paper = -1; // the paper of a per-paper line
};

// 15 + 3 × paperCount + 3 lines.
QList<Line> layout(int paperCount);

// Everything the file carries. Reading leaves a value empty when its line is
// missing, or, where a number belongs, when the line holds no number.
struct Values
{
    std::optional<QString> paper;
    std::optional<QString> pictureLeft;
    std::optional<QString> pictureTop;
    std::optional<QString> magnification;
    std::optional<QString> caption;
    std::optional<QString> adjustVertical;
    std::optional<QString> adjustHorizontal;
    std::optional<QString> typedMagnification;
    // Read: whether line 15 held the marker (the per-paper block is read only then).
    bool currentLayout = false;
    // Per paper: vertical, horizontal, sender-vertical.
    QList<std::array<std::optional<QString>, 3>> adjustments;
};

// The file's text (UTF-8). Per-paper corrections are written back as numbers
// ("1.0" as "1", "" as "0"); line breaks inside a text become blanks so that no
// value can spill into the next line.
QByteArray write(const Values &values, int paperCount);

// Reads a file written by write() or by an older program (UTF-8 or Shift_JIS).
Values read(const QByteArray &bytes, int paperCount);

// Lines that must hold a number are read with the program's one number rule.
using NumberRules::isNumberText;

// Successive values of a file, each as one read takes it: a value in double quotes
// runs to the closing quote, commas and all.
class ValueReader : public CommaFields
{
  public:
    explicit ValueReader(const QString &text) : CommaFields(text, Quotes::Honoured) {}
};

} // namespace SettingsFile
