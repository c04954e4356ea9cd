/*
 * Turns a Values record into the settings file's text and back, with both directions walking the
 * same line list from layout(), so a line's position alone says what it holds. Writing gives every
 * line a value followed by CR LF, escaping commas and line breaks in text fields. Reading takes
 * one value per line from a ValueReader and stops at a short file or a missing marker, which
 * leaves the later fields empty. Per-paper lines go into adjustments at the paper and column their
 * line names.
 */
#include "layout/settings_file.h"

#include "base/number_rules.h"
#include "base/text_codec.h"

namespace SettingsFile {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// Text fields are escaped on write and unescaped on read; the other fields are numbers or lines
// without a value.
bool isTextField(Field field)
{
    switch (field) {
    case Field::PictureLeft:
    case Field::PictureTop:
    case Field::Caption:
    case Field::AdjustVertical:
    case Field::AdjustHorizontal:
        return true;
    default:
        return false;
    }
}

// Fields kept only when their line reads as a number.
bool isNumberField(Field field)
{
    return field == Field::Paper || field == Field::Magnification ||
           field == Field::TypedMagnification;
}

// The column of a per-paper line within an adjustments entry; -1 for every other field, which then
// goes on to slot().
int adjustmentColumn(Field field)
{
    switch (field) {
    case Field::PaperVertical:
        return 0;
    case Field::PaperHorizontal:
        return 1;
    case Field::PaperSender:
        return 2;
    default:
        return -1;
    }
}

// The value of a line that is neither blank, the marker nor a per-paper line.
template <typename V> auto slot(V &values, Field field) -> decltype(&values.paper)
{
    // V may be const or not, so one switch serves both write() and read(); Blank, Marker and
    // per-paper fields get null and are passed over.
    switch (field) {
    case Field::Paper:
        return &values.paper;
    case Field::PictureLeft:
        return &values.pictureLeft;
    case Field::PictureTop:
        return &values.pictureTop;
    case Field::Magnification:
        return &values.magnification;
    case Field::Caption:
        return &values.caption;
    case Field::AdjustVertical:
        return &values.adjustVertical;
    case Field::AdjustHorizontal:
        return &values.adjustHorizontal;
    case Field::TypedMagnification:
        return &values.typedMagnification;
    default:
        return nullptr;
    }
}

QString escapeText(QString text)
{
    text.replace(u',', EscapedComma);
    // A line break would end the value early and shift every later line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // CR LF has already become one space, so any lone CR or LF left also becomes one space:
    // "a\r\nb" reads back as "a b", not "a  b".
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString unescapeText(QString text)
{
    return text.replace(EscapedComma, QStringLiteral(","));
}

} // namespace

QList<Line> layout(int paperCount)
{
    QList<Line> lines;
    auto add = [&lines](Field field, int paper = -1) { lines.append(Line{field, paper}); };
    // The marker is the fifteenth line; with 16 papers the file has 15 + 48 + 3 = 66 lines.
    for (int i = 0; i < 5; ++i)
        add(Field::Blank);
    add(Field::Paper);
    add(Field::PictureLeft);
    add(Field::PictureTop);
    add(Field::Magnification);
    add(Field::Caption);
    add(Field::AdjustVertical);
    add(Field::AdjustHorizontal);
    add(Field::Blank);
    add(Field::Blank);
    add(Field::Marker);
    for (int k = 0; k < paperCount; ++k) {
        add(Field::PaperVertical, k);
        add(Field::PaperHorizontal, k);
        add(Field::PaperSender, k);
    }
    add(Field::TypedMagnification);
    add(Field::Blank);
    add(Field::Blank);
    return lines;
}

QByteArray write(const Values &values, int paperCount)
{
    QString text;
    for (const Line &line : layout(paperCount)) {
        QString value;
        const int column = adjustmentColumn(line.field);
        if (line.field == Field::Marker) {
            value = Marker;
        } else if (column >= 0) {
            // A paper beyond the adjustments list is written like an empty box, and every box goes
            // through textToNumber and doubleToText, so these lines hold number texts and are not
            // escaped.
            const std::optional<QString> box = line.paper < values.adjustments.size()
                                                   ? values.adjustments[line.paper][column]
                                                   : std::nullopt;
            value = NumberRules::doubleToText(NumberRules::textToNumber(box.value_or(QString())));
        } else if (const std::optional<QString> *field = slot(values, line.field)) {
            value = field->value_or(QString());
            if (isTextField(line.field))
                value = escapeText(value);
        }
        text += value + LineEnd;
    }
    return TextCodec::encode(text);
}

Values read(const QByteArray &bytes, int paperCount)
{
    Values values;
    // Sized up front so that line.paper indexes within range for every per-paper line layout()
    // yields.
    values.adjustments.resize(paperCount);
    ValueReader reader(TextCodec::decode(bytes));
    for (const Line &line : layout(paperCount)) {
        const std::optional<QString> value = reader.next();
        if (!value)
            break; // a short file leaves the remaining fields as they are
        const int column = adjustmentColumn(line.field);
        if (line.field == Field::Marker) {
            // Any other text here ends the read, so an older file's per-paper block and typed
            // magnification stay empty and currentLayout stays false.
            values.currentLayout = *value == Marker;
            if (!values.currentLayout)
                break; // an older layout: no per-paper block
        } else if (column >= 0) {
            // A per-paper value that is not a number leaves its box empty instead of storing the
            // text.
            if (isNumberText(*value))
                values.adjustments[line.paper][column] = *value;
        } else if (std::optional<QString> *field = slot(values, line.field)) {
            // The remaining slot fields are all number fields, kept only when isNumberText accepts
            // them: a paper line of "abc" leaves paper empty.
            if (isTextField(line.field))
                *field = unescapeText(*value);
            else if (!isNumberField(line.field) || isNumberText(*value))
                *field = *value;
        }
    }
    return values;
}

} // namespace SettingsFile
