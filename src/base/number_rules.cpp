/*
 * Reads and writes numbers by the program's own text rules. textToNumber strips blanks and reads
 * the longest leading number, or an &H/&O integer, giving 0 for anything unreadable or out of
 * range. roundToWhole and textToWhole narrow a value to the signed 16-bit range. The ...ToText
 * functions print the shortest forms with a capital E. formatPattern rounds a value through
 * roundDecimal's decimal digits and lays it out by a pattern of 0s and other characters.
 * isNumberText checks a whole text against the same grammar.
 */
#include "base/number_rules.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <string>

namespace NumberRules {

namespace {

bool isBlank(QChar c)
{
    // Only space, tab and LF count as blanks; a CR stays and ends the number.
    return c == u' ' || c == u'\t' || c == u'\n';
}

double readRadixInteger(const QString &digits, int radix)
{
    double value = 0;
    for (QChar c : digits) {
        const int digit = QString(c).toInt(nullptr, radix);
        const bool valid =
            (c.isDigit() || (radix == 16 && QString("abcdefABCDEF").contains(c))) && digit < radix;
        if (!valid)
            break;
        // No sign is read: "&HFFFF" gives 65535.
        value = value * radix + digit;
    }
    // A long run of digits overflows; beyond the double range a text reads as 0.
    return std::isfinite(value) ? value : 0;
}

// Rounds |value| to `decimals` places, half away from zero, working on its decimal
// digits (15 significant) so that 0.125 and 52.95 round as they are written.
struct DecimalText
{
    QString integerPart;  // no leading zeros; "" for zero
    QString fractionPart; // exactly `decimals` digits
};

DecimalText roundDecimal(double magnitude, int decimals)
{
    DecimalText out;
    // Zero, infinity and NaN all give an empty integer part and a fraction of zeros.
    if (magnitude == 0 || !std::isfinite(magnitude)) {
        out.fractionPart = QString(decimals, u'0');
        return out;
    }
    // d.dddddddddddddde±x
    const QString scientific = QString::number(magnitude, 'e', 14);
    const int ePos = scientific.indexOf(u'e');
    QString digits = scientific.left(ePos).remove(u'.');
    const int exponent = scientific.mid(ePos + 1).toInt();
    // Digits before the point: exponent + 1 (may be <= 0).
    int pointPos = exponent + 1;
    if (pointPos <= 0) {
        digits = QString(1 - pointPos, u'0') + digits;
        pointPos = 1;
    }
    // The padding makes digits.at(keep) exist even when more places are asked for than there are
    // digits.
    while (digits.size() < pointPos + decimals + 1)
        digits += u'0';
    const int keep = pointPos + decimals;
    const bool roundUp = digits.at(keep) >= u'5';
    QString kept = digits.left(keep);
    if (roundUp) {
        int i = kept.size() - 1;
        while (i >= 0) {
            if (kept[i] == u'9') {
                kept[i] = u'0';
                --i;
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        // A carry past the first digit adds a digit and moves the point: 9.96 at 1 place gives
        // "99" → "00" → "100", which reads as 10.0.
        if (i < 0) {
            kept.prepend(u'1');
            ++pointPos;
        }
    }
    QString integerPart = kept.left(pointPos);
    while (!integerPart.isEmpty() && integerPart.front() == u'0')
        integerPart.remove(0, 1);
    out.integerPart = integerPart;
    out.fractionPart = kept.mid(pointPos);
    return out;
}

QString withCapitalExponent(QString text)
{
    // QString::number writes a lowercase e.
    const int e = text.indexOf(u'e');
    if (e < 0)
        return text;
    // "1e+08" -> "1E+08"
    text[e] = u'E';
    return text;
}

} // namespace

double textToNumber(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (!isBlank(c))
            s += c;
    }
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        if (kind == u'H')
            return readRadixInteger(s.mid(2), 16);
        if (kind == u'O')
            return readRadixInteger(s.mid(2), 8);
        // After "&", anything other than H or O reads as 0.
        return 0;
    }

    std::string number;
    int i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        number += char(s[i++].unicode());
    bool anyDigit = false;
    bool seenPoint = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            number += char(c.unicode());
            anyDigit = true;
        } else if (c == u'.' && !seenPoint) {
            number += '.';
            seenPoint = true;
        } else {
            break;
        }
    }
    // A text with no digit, such as "-" or ".", reads as 0.
    if (!anyDigit)
        return 0;
    // D is taken as an exponent mark just as E is ("2D3" gives 2000); an exponent without digits
    // is dropped, so "1e" reads as 1.
    if (i < s.size() && QString("eEdD").contains(s[i])) {
        std::string exponent = "e";
        int j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent += char(s[j++].unicode());
        bool expDigits = false;
        for (; j < s.size() && s[j] >= u'0' && s[j] <= u'9'; ++j) {
            exponent += char(s[j].unicode());
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    const double value = std::strtod(number.c_str(), nullptr);
    // A result that overflows to infinity reads as 0.
    if (!std::isfinite(value))
        return 0;
    // This turns -0 into 0.
    return value == 0 ? 0.0 : value;
}

std::optional<int> roundToWhole(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value); // the default mode rounds half to even
    // Anything outside -32768..32767 after rounding gives nothing.
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return int(rounded);
}

std::optional<int> textToWhole(const QString &text)
{
    return roundToWhole(textToNumber(text));
}

QString wholeToText(long long value)
{
    return QString::number(value);
}

QString singleToText(float value)
{
    if (value == 0)
        return QStringLiteral("0");
    // Seven significant digits for a float, fifteen for a double below.
    return withCapitalExponent(QString::number(double(value), 'g', 7));
}

QString doubleToText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    return withCapitalExponent(QString::number(value, 'g', 15));
}

QString formatPattern(double value, const QString &pattern)
{
    const int point = pattern.indexOf(u'.');
    const QString integerPattern = point < 0 ? pattern : pattern.left(point);
    const QString fractionPattern = point < 0 ? QString() : pattern.mid(point + 1);
    // The minimum number of integer digits is the count of 0s before the point; the maximum number
    // of decimals is the count of all characters after it, and the minimum is the count of 0s
    // there.
    const int minIntegerDigits = int(integerPattern.count(u'0'));
    const int maxDecimals = int(fractionPattern.size());
    const int minDecimals = int(fractionPattern.count(u'0'));

    const DecimalText decimal = roundDecimal(std::fabs(value), maxDecimals);
    QString integerPart = decimal.integerPart;
    while (integerPart.size() < minIntegerDigits)
        integerPart.prepend(u'0');
    QString fraction = decimal.fractionPart;
    while (fraction.size() > minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);

    // The sign is judged on the rounded digits: -0.004 with "0.00" gives "0.00", with no minus.
    const bool isZero = decimal.integerPart.isEmpty() &&
                        !decimal.fractionPart.contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString out = (value < 0 && !isZero) ? QStringLiteral("-") : QString();
    out += integerPart;
    // A pattern whose fraction has no 0s can leave a bare point: 5 with "0.#" gives "5.".
    if (point >= 0)
        out += u'.' + fraction;
    return out;
}

bool isNumberText(const QString &value)
{
    // The whole text must match, after removing spaces and tabs only; unlike textToNumber, LF is
    // not removed here, and &O takes only the digits 0 to 7.
    static const QRegularExpression number(
        QStringLiteral("^(?:[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[EeDd][+-]?\\d+)?"
                       "|&[Hh][0-9A-Fa-f]+|&[Oo][0-7]+)$"));
    QString compact = value;
    compact.remove(u' ').remove(u'\t');
    return number.match(compact).hasMatch();
}

} // namespace NumberRules
