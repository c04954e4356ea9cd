/*
 * Checks the program's number rules with Qt Test's data-driven slots: each _data slot adds named
 * rows, and QTest runs the slot of the same name once per row, fetching the columns by name. The
 * rows pin how text is read as a number: reading stops at the first character that ends a number,
 * and unreadable or out-of-range text gives 0. They also pin how a double rounds to a 16-bit whole
 * or to nothing, and how singles and doubles are written as text or through digit patterns.
 * Round-trip checks tie each writer back to the reader.
 */
#include "base/number_rules.h"

#include <QTest>
#include <limits>

using namespace NumberRules;

// Every _data slot must pair with a slot named without the suffix, or QTest finds no rows for it.
class NumberRulesTest : public QObject
{
    Q_OBJECT

  private slots:
    void textToNumber_data();
    void textToNumber();
    void roundToWhole_data();
    void roundToWhole();
    void singleToText_data();
    void singleToText();
    void doubleToText_data();
    void doubleToText();
    void formatPattern_data();
    void formatPattern();
    void singleRoundTrip();
};

// Blanks, tabs and line feeds are skipped anywhere, so "1 2" reads 12, while a comma, a second
// point or a carriage return ends the number: "1.2.3" gives 1.2.
void NumberRulesTest::textToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // clang-format off
    QTest::newRow("empty")                           << ""                        << 0.0;
    QTest::newRow("letters")                         << "abc"                     << 0.0;
    QTest::newRow("unit suffix")                     << "12mm"                    << 12.0;
    QTest::newRow("leading point")                   << ".5"                      << 0.5;
    QTest::newRow("sign only")                       << "-"                       << 0.0;
    QTest::newRow("blank inside")                    << "1 2"                     << 12.0;
    QTest::newRow("tabs and line feeds")             << "\t1\n2 "                 << 12.0;
    QTest::newRow("comma ends")                      << "1,5"                     << 1.0;
    QTest::newRow("position with unit")              << "7.5mm"                   << 7.5;
    QTest::newRow("plus sign")                       << "+3.25"                   << 3.25;
    QTest::newRow("negative")                        << "-3.5"                    << -3.5;
    QTest::newRow("second point stops")              << "1.2.3"                   << 1.2;
    // The &H and &O prefixes read the rest as hexadecimal and octal: 1F is 16 + 15 = 31, and 17 is
    // 8 + 7 = 15, in either letter case.
    QTest::newRow("hex")                             << "&H1F"                    << 31.0;
    QTest::newRow("hex lower case")                  << "&h1f"                    << 31.0;
    QTest::newRow("octal")                           << "&O17"                    << 15.0;
    // Found by fuzzing: hexadecimal beyond the double range came back infinite.
    QTest::newRow("hex beyond the range")            << "&H" + QString(300, u'F') << 0.0;
    // Both E and D mark an exponent; an exponent with no digits is dropped, so "4E" stays 4.
    QTest::newRow("exponent E")                      << "1E3"                     << 1000.0;
    QTest::newRow("exponent D")                      << "1d2"                     << 100.0;
    QTest::newRow("negative exponent")               << "25e-1"                   << 2.5;
    QTest::newRow("exponent without digits")         << "4E"                      << 4.0;
    // A value beyond the double range reads as 0, not infinity, the same rule the long hexadecimal
    // row keeps.
    QTest::newRow("beyond the double range")         << "9E999"                   << 0.0;
    QTest::newRow("magnification")                   << "1.0"                     << 1.0;
    QTest::newRow("carriage return stops")           << "5\r6"                    << 5.0;
    // Only ASCII digits count as digits here.
    QTest::newRow("full-width digits are no number") << "１２"                    << 0.0;
    // clang-format on
}

void NumberRulesTest::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // QCOMPARE on doubles allows a tiny relative difference, so 1.2 read from "1.2.3" need not
    // match the literal bit for bit.
    QCOMPARE(NumberRules::textToNumber(text), expected);
}

void NumberRulesTest::roundToWhole_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("expected");
    // clang-format off
    QTest::newRow("half to even down")    << 2.5                                     << true  << 2;
    QTest::newRow("half to even up")      << 3.5                                     << true  << 4;
    QTest::newRow("negative half")        << -2.5                                    << true  << -2;
    QTest::newRow("plain")                << 12.4                                    << true  << 12;
    QTest::newRow("top of 16 bits")       << 32767.0                                 << true  << 32767;
    QTest::newRow("bottom of 16 bits")    << -32768.0                                << true  << -32768;
    // The range is checked after rounding: 32767.5 rounds to the even 32768, which lies outside
    // -32768..32767, so no value comes back.
    QTest::newRow("rounds into overflow") << 32767.5                                 << false << 0;
    QTest::newRow("overflow")             << 40000.0                                 << false << 0;
    QTest::newRow("negative overflow")    << -32769.0                                << false << 0;
    QTest::newRow("infinite")             << std::numeric_limits<double>::infinity() << false << 0;
    // clang-format on
}

void NumberRulesTest::roundToWhole()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(int, expected);
    // An empty optional marks a value outside the 16-bit range, infinity included; the expected
    // column is read only when a value fits.
    const std::optional<int> result = NumberRules::roundToWhole(value);
    QCOMPARE(result.has_value(), fits);
    if (fits)
        QCOMPARE(*result, expected);
}

void NumberRulesTest::singleToText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("seven digits")         << 56.444447f               << "56.44445";
    QTest::newRow("nearest to 0.3")       << 0.3f                     << "0.3";
    QTest::newRow("nearest to 0.1")       << 0.1f                     << "0.1";
    QTest::newRow("whole")                << 20.0f                    << "20";
    QTest::newRow("negative")             << -3.5f                    << "-3.5";
    QTest::newRow("zero")                 << 0.0f                     << "0";
    // 16.933333 divided by the 0.3 scale is about 56.444443 as a single, written 56.44444.
    QTest::newRow("start position on A4") << float(16.933333f / 0.3f) << "56.44444";
    // Values too large for plain digits switch to exponent form with a signed exponent.
    QTest::newRow("huge uses exponent")   << 1.5e12f                  << "1.5E+12";
    // clang-format on
}

void NumberRulesTest::singleToText()
{
    QFETCH(float, value);
    QFETCH(QString, expected);
    QCOMPARE(NumberRules::singleToText(value), expected);
}

void NumberRulesTest::doubleToText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("centring")           << 78.55     << "78.55";
    QTest::newRow("whole")              << 210.0     << "210";
    QTest::newRow("below one")          << 0.5       << "0.5";
    QTest::newRow("negative")           << -14.75    << "-14.75";
    QTest::newRow("fifteen digits")     << 1.0 / 3.0 << "0.333333333333333";
    QTest::newRow("zero")               << 0.0       << "0";
    QTest::newRow("tiny uses exponent") << 1e-20     << "1E-20";
    // clang-format on
}

void NumberRulesTest::doubleToText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(NumberRules::doubleToText(value), expected);
    // Every text written reads back as the same value.
    QCOMPARE(NumberRules::textToNumber(expected),
             NumberRules::textToNumber(NumberRules::doubleToText(value)));
}

void NumberRulesTest::formatPattern_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("size")                           << 52.9168                    << "##0.0"  << "52.9";
    QTest::newRow("size zero")                      << 0.0                        << "##0.0"  << "0.0";
    QTest::newRow("size large")                     << 1234.56                    << "##0.0"  << "1234.6";
    QTest::newRow("size half away from zero")       << 26.45                      << "##0.0"  << "26.5";
    QTest::newRow("size rounds up a digit")         << 99.96                      << "##0.0"  << "100.0";
    QTest::newRow("size negative")                  << -3.14                      << "##0.0"  << "-3.1";
    // A negative value that rounds to zero loses its minus sign: -0.01 gives 0.0.
    QTest::newRow("size negative rounding to zero") << -0.01                      << "##0.0"  << "0.0";
    QTest::newRow("zoom")                           << 0.456                      << "##0.##" << "0.46";
    QTest::newRow("zoom half")                      << 0.5                        << "##0.##" << "0.5";
    // With only optional digits after the point, 1.0 keeps the point but no decimals, giving "1.".
    QTest::newRow("zoom one")                       << 1.0                        << "##0.##" << "1.";
    QTest::newRow("magnification item")             << 0.2                        << "0.0"    << "0.2";
    QTest::newRow("magnification two")              << 2.0                        << "0.0"    << "2.0";
    // Three single additions land slightly off 0.4, yet the one-decimal pattern still gives 0.4.
    QTest::newRow("single counter")                 << double(0.2f + 0.1f + 0.1f) << "0.0"    << "0.4";
    // Forced digits pad with zeros, so 9 becomes 009, but never cut a longer number: 1234 stays
    // 1234.
    QTest::newRow("paper number")                   << 9.0                        << "000"    << "009";
    QTest::newRow("paper number large")             << 1234.0                     << "000"    << "1234";
    QTest::newRow("minor version")                  << 0.0                        << "00"     << "00";
    // clang-format on
}

void NumberRulesTest::formatPattern()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(NumberRules::formatPattern(value, pattern), expected);
}

void NumberRulesTest::singleRoundTrip()
{
    // A position written by the placement step reads back as the same single.
    for (float v : {0.1f, 56.444447f, -3.5f, 148.5f, 1e-3f, 12345.67f}) {
        // The text is read back as a double and narrowed to float, so the seven-digit text must
        // land on the very same single for each value.
        const QString text = NumberRules::singleToText(v);
        QCOMPARE(float(NumberRules::textToNumber(text)), v);
    }
}

// Runs without a QApplication, since these rules need no widgets or event loop.
QTEST_APPLESS_MAIN(NumberRulesTest)
#include "tst_number_rules.moc"
