#pragma once

#include <QString>
#include <optional>

// The program keeps its layout as text; these are the only conversions between
// those texts and numbers, so every reader sees the same value.
namespace NumberRules {

// Reads the leading number of a text: blanks are ignored anywhere, "." is the only
// decimal point, "&H"/"&O" start hexadecimal/octal integers, "E" or "D" an exponent.
// A text without a leading number, or one beyond the double range, reads as 0.
double textToNumber(const QString &text);

// Rounds half to even into the 16-bit range; nothing when the value lies outside it.
std::optional<int> roundToWhole(double value);

// Whole-number text of a rounded text: textToNumber then roundToWhole.
std::optional<int> textToWhole(const QString &text);

QString wholeToText(long long value);
// At most 7 significant digits, as a single-precision value is written.
QString singleToText(float value);
// At most 15 significant digits, as a double-precision value is written.
QString doubleToText(double value);

// Pattern of "0" (always a digit), "#" (a digit when significant) and "." (always
// printed); rounds half away from zero to the pattern's decimals.
QString formatPattern(double value, const QString &pattern);

// Whether a text reads as a number as a whole ("12", "-0.5", "1E+20"; not "",
// "abc" or "12mm").
bool isNumberText(const QString &value);

} // namespace NumberRules
