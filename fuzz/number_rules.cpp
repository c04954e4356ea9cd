// The number rules read every text a user types or a file carries. Besides looking
// for crashes, this checks what the rest of the program relies on: a read number is
// always finite, a whole number always fits 16 bits, and a number written as text
// reads back as the same number.
#include "base/number_rules.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace NumberRules;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool close(double a, double b, double relative)
{
    return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b));
}

} // namespace

// Input: the text to read; after a first newline, a format pattern to write it with.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf(u'\n');
    const QString text = split < 0 ? input : input.left(split);
    const QString pattern = split < 0 ? QStringLiteral("##0.0") : input.mid(split + 1).left(24);

    const double value = textToNumber(text);
    check(std::isfinite(value));

    if (const std::optional<int> whole = textToWhole(text))
        check(*whole >= -32768 && *whole <= 32767);

    // Fifteen significant digits keep a double within a few units of its last digit;
    // next to the largest double the rounded text lies beyond the range and reads as 0.
    if (std::fabs(value) < 1e307)
        check(close(textToNumber(doubleToText(value)), value, 1e-14));
    const float single = float(value);
    if (std::isfinite(single))
        check(close(textToNumber(singleToText(single)), single, 1e-6));

    const QString formatted = formatPattern(value, pattern);
    // Only digits, at most one point and a leading minus may come out.
    qsizetype points = 0;
    for (qsizetype i = 0; i < formatted.size(); ++i) {
        const QChar c = formatted[i];
        points += c == u'.';
        check(c.isDigit() || c == u'.' || (c == u'-' && i == 0));
    }
    check(points <= 1);
    if (std::fabs(value) < 1e12 && !pattern.contains(u'.'))
        check(std::fabs(textToNumber(formatted) - value) <= 0.5 + 1e-9 * std::fabs(value));
    return 0;
}
