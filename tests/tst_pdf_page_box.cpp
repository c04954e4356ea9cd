// The page box written over Qt's whole points: a PDF reader finds the paper's exact size,
// and what was painted stays where it was from the page's top-left corner.
#include "print/pdf_page_box.h"
#include "printer/pdf_probe.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr double PageToleranceMm = 0.001;
// pdftoppm at 400 dpi: a dot is 0.064 mm, an A4 page within Qt's image limit.
constexpr int Dpi = 400;

// Qt's PDF of `pages` pages laid as the program lays them for a paper of `paperMm`, black
// in `box` (mm from the top-left corner).
QByteArray qtPdf(const QSizeF &paperMm, const QRectF &box, int pages)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(PdfPageBox::wholePointSheet(paperMm),
                                               QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    const double dotsPerMm = writer.resolution() / 25.4;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.fillRect(QRectF(box.topLeft() * dotsPerMm, box.size() * dotsPerMm), Qt::black);
    }
    painter.end();
    return pdf;
}

} // namespace

class PdfPageBoxTest : public QObject
{
    Q_OBJECT

  private slots:
    void exactPage_data();
    void exactPage();
    void otherBoxesAreLeftAlone();
};

void PdfPageBoxTest::exactPage_data()
{
    QTest::addColumn<QSizeF>("paperMm");
    QTest::addColumn<int>("pages");

    // clang-format off
    QTest::newRow("はがき, 283.46 x 419.53 pt")   << QSizeF(100, 148)   << 1;
    QTest::newRow("Ａ４, 595.28 x 841.89 pt")     << QSizeF(210, 297)   << 1;
    QTest::newRow("長型３号封筒横 on its sheet")  << QSizeF(130, 270)   << 1;
    QTest::newRow("landscape 長型３号封筒横")     << QSizeF(235, 120)   << 1;
    QTest::newRow("L判, whole points already")   << QSizeF(88.9, 127)  << 1;
    QTest::newRow("three copies")                << QSizeF(100, 148)   << 3;
    // clang-format on
}

void PdfPageBoxTest::exactPage()
{
    QFETCH(QSizeF, paperMm);
    QFETCH(int, pages);
    const QRectF box(10, 20, 40, 27);
    QByteArray pdf = qtPdf(paperMm, box, pages);
    const qsizetype written = pdf.size();
    QVERIFY(PdfPageBox::writeExactBox(pdf, paperMm));
    // Every object stays at the offset the cross-reference table gives.
    QCOMPARE(pdf.size(), written);

    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    const std::optional<PdfProbe::Info> info = PdfProbe::info(path);
    QVERIFY(info);
    QCOMPARE(info->pages, pages);
    QVERIFY2(qAbs(info->pageMm.width() - paperMm.width()) < PageToleranceMm &&
                 qAbs(info->pageMm.height() - paperMm.height()) < PageToleranceMm,
             qPrintable(QString("%1 x %2").arg(info->pageMm.width()).arg(info->pageMm.height())));
    // The picture counts from the paper's top-left corner as it was painted.
    for (int page = 1; page <= pages; ++page) {
        const std::optional<QRectF> seen = PdfProbe::darkBox(path, page, Dpi);
        QVERIFY(seen);
        const double dot = 25.4 / Dpi;
        QVERIFY2(qAbs(seen->left() - box.left()) <= dot && qAbs(seen->top() - box.top()) <= dot,
                 qPrintable(QString("%1, %2").arg(seen->left()).arg(seen->top())));
    }
}

// A page of another size than the one laid out is not the job's: nothing is rewritten.
void PdfPageBoxTest::otherBoxesAreLeftAlone()
{
    QByteArray pdf = qtPdf(QSizeF(210, 297), QRectF(10, 20, 40, 27), 1);
    const QByteArray before = pdf;
    QVERIFY(!PdfPageBox::writeExactBox(pdf, QSizeF(100, 148)));
    QCOMPARE(pdf, before);
}

QTEST_MAIN(PdfPageBoxTest)
#include "tst_pdf_page_box.moc"
