/*
 * Checks the preview layout the paper catalogue gives for each of its sixteen papers, and the rows
 * the print job names, against fixed expected values. The layout test reads a record by index,
 * checks its length and landscape flag, then compares the texts, scale and rectangles from
 * layoutFor with the table. Rectangles are compared with a small tolerance. Failures print the
 * actual rectangle.
 */
#include "base/units.h"
#include "paper/paper_catalogue.h"

#include <QTest>

// What choosing each of the sixteen papers lays out, read from the catalogue itself.
class PaperCatalogueTest : public QObject
{
    Q_OBJECT

  private slots:
    void layout_data();
    void layout();
    void namedRows_data();
    void namedRows();
};

namespace {

// The main window: 7740 twips of inner height, the picture preview area from 5520 twips.
const double InnerHeightMm = Units::twipsToScreenMm(7740);
// Both window measures go through the same twip-to-screen conversion as the code under test, so
// the expected rectangles are in the same screen millimetres.
const double PreviewAreaLeftMm = Units::twipsToScreenMm(5520);

bool near(const QRectF &got, const QRectF &expected)
{
    // A 0.051 mm margin accepts the one-decimal values in the table while still catching a shift
    // of a tenth.
    const auto close = [](double a, double b) { return qAbs(a - b) <= 0.051; };
    return close(got.left(), expected.left()) && close(got.top(), expected.top()) &&
           close(got.width(), expected.width()) && close(got.height(), expected.height());
}

// Formats the rectangle actually received, so a failed check shows what came out rather than only
// that it differed.
QString describe(const QRectF &r)
{
    return QStringLiteral("%1 x %2 at %3, %4")
        .arg(r.width())
        .arg(r.height())
        .arg(r.left())
        .arg(r.top());
}

} // namespace

void PaperCatalogueTest::layout_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("flap");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QRectF>("paper"); // screen mm
    // An empty QRectF means the layout must report stampVisible as false.
    QTest::addColumn<QRectF>("stamp"); // within the paper; empty: not shown
    QTest::addColumn<bool>("landscape");

    // clang-format off
    QTest::newRow("A4")                       << 0  << "210" << "297" << "0"  << 0.3f << QRectF(17.2, 39.7, 63.0, 89.1) << QRectF()                     << false;
    QTest::newRow("B5")                       << 1  << "182" << "257" << "0"  << 0.3f << QRectF(21.4, 45.7, 54.6, 77.1) << QRectF()                     << false;
    QTest::newRow("postcard")                 << 2  << "100" << "148" << "0"  << 0.6f << QRectF(18.7, 39.9, 60.0, 88.8) << QRectF(3.0, 3.0, 12.0, 15.0) << false;
    QTest::newRow("naga 4 loses its padding") << 3  << "90"  << "205" << "20" << 0.4f << QRectF(30.7, 43.3, 36.0, 82.0) << QRectF(2.0, 2.0, 8.0, 10.0)  << false;
    QTest::newRow("naga 4 landscape")         << 4  << "205" << "90"  << "20" << 0.3f << QRectF(17.9, 70.8, 61.5, 27.0) << QRectF(1.5, 1.5, 6.0, 7.5)   << true;
    QTest::newRow("naga 3")                   << 5  << "120" << "235" << "25" << 0.4f << QRectF(24.7, 37.3, 48.0, 94.0) << QRectF(2.0, 2.0, 8.0, 10.0)  << false;
    QTest::newRow("naga 3 landscape")         << 6  << "235" << "120" << "25" << 0.3f << QRectF(13.4, 66.3, 70.5, 36.0) << QRectF(1.5, 1.5, 6.0, 7.5)   << true;
    QTest::newRow("kaku 8")                   << 7  << "119" << "197" << "25" << 0.4f << QRectF(24.9, 44.9, 47.6, 78.8) << QRectF(2.0, 2.0, 8.0, 10.0)  << false;
    QTest::newRow("kaku 7")                   << 8  << "142" << "205" << "25" << 0.4f << QRectF(20.3, 43.3, 56.8, 82.0) << QRectF(2.0, 2.0, 8.0, 10.0)  << false;
    QTest::newRow("kaku 6")                   << 9  << "162" << "229" << "30" << 0.3f << QRectF(24.4, 49.9, 48.6, 68.7) << QRectF(1.5, 1.5, 6.0, 7.5)   << false;
    QTest::newRow("kaku 5")                   << 10 << "190" << "240" << "30" << 0.3f << QRectF(20.2, 48.3, 57.0, 72.0) << QRectF(1.5, 1.5, 6.0, 7.5)   << false;
    QTest::newRow("kaku 4")                   << 11 << "197" << "267" << "30" << 0.3f << QRectF(19.1, 44.2, 59.1, 80.1) << QRectF(1.5, 1.5, 6.0, 7.5)   << false;
    QTest::newRow("kaku 3")                   << 12 << "216" << "277" << "30" << 0.3f << QRectF(16.3, 42.7, 64.8, 83.1) << QRectF(1.5, 1.5, 6.0, 7.5)   << false;
    QTest::newRow("kaku 2")                   << 13 << "240" << "332" << "40" << 0.3f << QRectF(12.7, 34.5, 72.0, 99.6) << QRectF(1.5, 1.5, 6.0, 7.5)   << false;
    QTest::newRow("you 2 landscape")          << 14 << "162" << "114" << "0"  << 0.5f << QRectF(8.2, 55.8, 81.0, 57.0)  << QRectF(2.5, 2.5, 10.0, 12.5) << true;
    QTest::newRow("you 3 landscape")          << 15 << "148" << "98"  << "0"  << 0.5f << QRectF(11.7, 59.8, 74.0, 49.0) << QRectF(2.5, 2.5, 10.0, 12.5) << true;
    // clang-format on
}

void PaperCatalogueTest::layout()
{
    QFETCH(int, index);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, flap);
    QFETCH(float, scale);
    QFETCH(QRectF, paper);
    QFETCH(QRectF, stamp);
    QFETCH(bool, landscape);

    // The count is checked before records().at(index) so that a shorter catalogue fails here
    // rather than inside the list access.
    QCOMPARE(PaperCatalogue::count(), 16);
    const QString record = PaperCatalogue::records().at(index);
    // Every record is expected to be exactly 31 characters; the column readers rely on that fixed
    // width.
    QCOMPARE(record.size(), 31);
    QCOMPARE(PaperCatalogue::isLandscape(record), landscape);

    const PaperCatalogue::PreviewLayout got =
        PaperCatalogue::layoutFor(index, InnerHeightMm, PreviewAreaLeftMm);
    QCOMPARE(got.widthText, width);
    QCOMPARE(got.heightText, height);
    QCOMPARE(got.flapText, flap);
    // The scale is compared exactly as a float, so it must be one of the stored values, not a
    // computed one.
    QCOMPARE(got.paperScale, scale);
    QVERIFY2(near(got.paper, paper), qPrintable(describe(got.paper)));
    // The shadow lies 1 mm right and below, beneath the paper.
    QVERIFY2(near(got.shadow, paper.translated(1, 1)), qPrintable(describe(got.shadow)));
    // The stamp rectangle is only compared when visible, since a hidden stamp's rectangle is not
    // part of the contract.
    QCOMPARE(got.stampVisible, !stamp.isEmpty());
    if (got.stampVisible)
        QVERIFY2(near(got.stamp, stamp), qPrintable(describe(got.stamp)));
    // Landscape rows must come out wider than tall, independent of the rectangle table.
    if (landscape)
        QVERIFY(got.paper.width() > got.paper.height());
}

// The rows the print job gives rules of their own are the papers they are named for.
void PaperCatalogueTest::namedRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    // The names are full-width characters as stored in the records; unpadded strips the column's
    // padding before the comparison.
    QTest::newRow("A4") << PaperCatalogue::A4 << "Ａ４";
    QTest::newRow("B5") << PaperCatalogue::B5 << "Ｂ５";
    QTest::newRow("postcard") << PaperCatalogue::Postcard << "はがき";
    QTest::newRow("kaku 2") << PaperCatalogue::Kaku2 << "角型２号封筒";
}

void PaperCatalogueTest::namedRows()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QCOMPARE(
        PaperCatalogue::unpadded(PaperCatalogue::nameColumn(PaperCatalogue::records().at(row))),
        name);
}

QTEST_MAIN(PaperCatalogueTest)
#include "tst_paper_catalogue.moc"
