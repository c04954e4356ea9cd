/*
 * Checks the layout rules as plain functions: the preview size of a picture from its true size,
 * the paper scale and the magnification; the printed size text; preview mm back to paper mm;
 * reading a typed magnification; fitting a picture inside a paper's margins; and finding the list
 * item for a magnification. Each test feeds its rows straight into one function, with texts read
 * through ShownNumber where the rule takes numbers.
 */
#include "layout/layout_rules.h"

#include "base/shown_number.h"

#include <QTest>

// The rules that size and place the picture on the paper preview, and read and fit
// magnifications, each on its own.
class LayoutRulesTest : public QObject
{
    Q_OBJECT

  private slots:
    void sizeRule_data();
    void sizeRule();
    void printSizeText_data();
    void printSizeText();
    void previewToPaper_data();
    void previewToPaper();
    void readsMagnifications_data();
    void readsMagnifications();
    void fitsPictureToPaper_data();
    void fitsPictureToPaper();
    void magnificationItems_data();
    void magnificationItems();
};

void LayoutRulesTest::sizeRule_data()
{
    QTest::addColumn<QString>("trueWidth"); // the size labels' texts, mm
    QTest::addColumn<QString>("trueHeight");
    QTest::addColumn<float>("paperScale");
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<QSizeF>("placed"); // preview mm

    // clang-format off
    QTest::newRow("true size on A4")         << "52.9"  << "26.5"   << 0.3f << "1.0"  << QSizeF(15.87, 7.95);
    QTest::newRow("doubled on A4")           << "52.9"  << "26.5"   << 0.3f << "2.0"  << QSizeF(31.74, 15.9);
    QTest::newRow("phone photo on postcard") << "800.1" << "1066.8" << 0.6f << "0.11" << QSizeF(52.8066, 70.4088);
    QTest::newRow("halved on kaku 8")        << "40.0"  << "27.0"   << 0.4f << "0.5"  << QSizeF(8, 5.4);
    // Empty size texts give a zero size.
    QTest::newRow("no picture yet")          << ""      << ""       << 0.3f << "1.0"  << QSizeF(0, 0);
    // clang-format on
}

void LayoutRulesTest::sizeRule()
{
    QFETCH(QString, trueWidth);
    QFETCH(QString, trueHeight);
    QFETCH(float, paperScale);
    QFETCH(QString, magnification);
    QFETCH(QSizeF, placed);
    const LayoutRules::PlacedSize size =
        LayoutRules::sizeRule(ShownNumber(trueWidth).number(), ShownNumber(trueHeight).number(),
                              paperScale, ShownNumber(magnification).number());
    // Compared as float, the type the placed size holds.
    QCOMPARE(size.width, float(placed.width()));
    QCOMPARE(size.height, float(placed.height()));
}

void LayoutRulesTest::printSizeText_data()
{
    QTest::addColumn<QString>("trueSize");
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<QString>("printed");

    // clang-format off
    QTest::newRow("doubled width")    << "52.9"   << "2.0"  << "105.8";
    // One decimal is kept even when it is zero.
    QTest::newRow("doubled height")   << "26.5"   << "2.0"  << "53.0";
    QTest::newRow("rounded down")     << "800.1"  << "0.11" << "88.0";
    QTest::newRow("rounded to tenth") << "1066.8" << "0.11" << "117.3";
    QTest::newRow("rounded up")       << "264.6"  << "0.28" << "74.1";
    QTest::newRow("no picture yet")   << ""       << "1.0"  << "0.0";
    // clang-format on
}

void LayoutRulesTest::printSizeText()
{
    QFETCH(QString, trueSize);
    QFETCH(QString, magnification);
    QFETCH(QString, printed);
    QCOMPARE(LayoutRules::printSizeText(ShownNumber(trueSize).number(),
                                        ShownNumber(magnification).number()),
             printed);
}

void LayoutRulesTest::previewToPaper_data()
{
    QTest::addColumn<float>("previewMm");
    QTest::addColumn<float>("paperScale");
    QTest::addColumn<float>("paperMm");

    // clang-format off
    QTest::newRow("typed 12.5 on A4")             << 3.75f      << 0.3f << 12.5f;
    QTest::newRow("960 twips in on A4")           << 16.933333f << 0.3f << 56.44444f;
    QTest::newRow("postcard")                     << 9.0f       << 0.6f << 15.0f;
    QTest::newRow("left of the paper")            << -3.0f      << 0.4f << -7.5f;
    QTest::newRow("at the corner")                << 0.0f       << 0.5f << 0.0f;
    // clang-format on
}

void LayoutRulesTest::previewToPaper()
{
    QFETCH(float, previewMm);
    QFETCH(float, paperScale);
    QFETCH(float, paperMm);
    QCOMPARE(LayoutRules::previewToPaper(previewMm, paperScale), paperMm);
}

void LayoutRulesTest::readsMagnifications_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("read"); // -1: refused

    // clang-format off
    QTest::newRow("list item")        << "1.5"   << 1.5;
    QTest::newRow("smallest")         << "0.01"  << 0.01;
    QTest::newRow("between items")    << "0.25"  << 0.25;
    // Typed values are rounded to hundredths, 0.125 to 0.13, and must lie from 0.01 to 2.0.
    QTest::newRow("three decimals")   << "0.125" << 0.13;
    QTest::newRow("blanks around")    << " 0.5 " << 0.5;
    QTest::newRow("too small")        << "0.001" << -1.0;
    QTest::newRow("zero")             << "0"     << -1.0;
    QTest::newRow("above the list")   << "2.5"   << -1.0;
    QTest::newRow("negative")         << "-0.5"  << -1.0;
    QTest::newRow("no number")        << "abc"   << -1.0;
    // Trailing text makes the whole text refused; surrounding blanks do not.
    QTest::newRow("number and text")  << "0.5x"  << -1.0;
    QTest::newRow("empty")            << ""      << -1.0;
    // clang-format on
}

void LayoutRulesTest::readsMagnifications()
{
    QFETCH(QString, text);
    QFETCH(double, read);
    const std::optional<double> m = LayoutRules::readMagnification(text);
    // A read value of -1 in the data marks a refused text, so a value is expected only for
    // positive rows.
    QCOMPARE(m.has_value(), read > 0);
    if (m)
        QCOMPARE(*m, read);
}

void LayoutRulesTest::fitsPictureToPaper_data()
{
    QTest::addColumn<QSizeF>("trueSize"); // mm
    QTest::addColumn<double>("magnification");

    // Fitting: the largest hundredth inside 3 mm margins of a postcard, within the bounds.
    // clang-format off
    QTest::newRow("phone photo upright")  << QSizeF(800.1, 1066.8) << 0.11;
    QTest::newRow("phone photo sideways") << QSizeF(1066.8, 800.1) << 0.08;
    // 47 by 71 could take exactly 2.0; 25000 mm wide needs below 0.004 and is raised to the
    // smallest, 0.01.
    QTest::newRow("small: the largest")   << QSizeF(47, 71)        << 2.0;
    QTest::newRow("exactly the inside")   << QSizeF(94, 142)       << 1.0;
    QTest::newRow("huge: the smallest")   << QSizeF(25000, 1000)   << 0.01;
    // clang-format on
}

void LayoutRulesTest::fitsPictureToPaper()
{
    QFETCH(QSizeF, trueSize);
    QFETCH(double, magnification);
    // The 3 is the margin in mm on every side of the 100 by 148 paper.
    QCOMPARE(LayoutRules::fitMagnification(QSizeF(100, 148), trueSize, 3), magnification);
}

void LayoutRulesTest::magnificationItems_data()
{
    QTest::addColumn<double>("magnification");
    QTest::addColumn<int>("item"); // -1: no item shows it
    QTest::addColumn<int>("nearest");

    // clang-format off
    QTest::newRow("0.2: the first")    << 0.2  << 0  << 0;
    QTest::newRow("1.0")               << 1.0  << 8  << 8;
    QTest::newRow("2.0: the last")     << 2.0  << 18 << 18;
    QTest::newRow("0.11: between")     << 0.11 << -1 << 0;
    QTest::newRow("0.01: below")       << 0.01 << -1 << 0;
    QTest::newRow("1.26: nearest 1.3") << 1.26 << -1 << 11;
    // clang-format on
}

void LayoutRulesTest::magnificationItems()
{
    QFETCH(double, magnification);
    QFETCH(int, item);
    QFETCH(int, nearest);
    // value_or(-1) turns no item into the data's -1.
    QCOMPARE(LayoutRules::magnificationItem(magnification).value_or(-1), item);
    QCOMPARE(LayoutRules::nearestMagnificationItem(magnification), nearest);
}

QTEST_MAIN(LayoutRulesTest)
#include "tst_layout_rules.moc"
