// The print job composition: paper settings, orientation, offsets and rectangles.
#include "base/shown_number.h"
#include "paper/paper_catalogue.h"
#include "print/print_job.h"

#include <QTest>

using namespace PrintJob;

namespace {

// A text as the layout reads it where it takes it.
double read(const QString &text)
{
    // Reads a test text with the same ShownNumber rules the layout applies to typed boxes, so
    // inputs such as "7.5mm", "" or "abc" become whatever number that reader gives.
    return ShownNumber(text).number();
}

// The layout's values after choosing catalogue paper `index`, with corrections typed as
// `adjV` and `adjH`.
LayoutValues layoutFor(int index, const QString &adjV = "0", const QString &adjH = "0")
{
    // QList::at expects a valid index, so every caller must pass a catalogue row that exists; the
    // rows below use small indexes and PaperCatalogue::Postcard.
    const QString record = PaperCatalogue::records().at(index);
    LayoutValues layout;
    layout.paperIndex = index;
    layout.paperRecord = record;
    // The paper size is read from the record's width and height columns, and
    // paperWidth/paperHeight repeat the same two numbers because the layout keeps both forms.
    layout.paperSize = QSizeF(read(PaperCatalogue::widthColumn(record)),
                              read(PaperCatalogue::heightColumn(record)));
    layout.paperWidth = layout.paperSize.width();
    layout.paperHeight = layout.paperSize.height();
    layout.flap = read(PaperCatalogue::flapColumn(record));
    layout.adjustV = read(adjV);
    layout.adjustH = read(adjH);
    // These are fixed defaults: a 50 x 40 mm picture at magnification 1, placed at 10, 20.
    // pictureRectangle and fileIsThePaper rely on them unless they overwrite them.
    layout.trueSize = QSizeF(read("50.0"), read("40.0"));
    layout.magnification = read("1.0");
    layout.position = QPointF(read("10"), read("20"));
    return layout;
}

// Builds the dialog's choice. printerPaper comes from the first characters of rowText, and is 0
// for an empty row. postcardPaper is the tag as an integer, where "0" is the no-postcard-paper
// case. Copies default to one.
JobChoice choiceFor(int mode, const QString &rowText = QString(), const QString &tag = "43",
                    double printableW = 200)
{
    JobChoice choice;
    choice.modeRow = mode;
    choice.printerPaper = rowPaperNumber(rowText);
    choice.postcardPaper = tag.toInt();
    choice.copies = 1;
    choice.a4PrintableWidth = printableW;
    return choice;
}

} // namespace

// Qt's data-driven tests: each X_data slot fills a table with addColumn/newRow, and QTest runs X
// once per row, with QFETCH reading that row's values.
class PrintLayoutTest : public QObject
{
    Q_OBJECT

  private slots:
    void resultTable_data();
    void resultTable();
    void paperStepsInOrder_data();
    void paperStepsInOrder();
    void pictureRectangle_data();
    void pictureRectangle();
    void copies_data();
    void copies();
    void twips_data();
    void twips();
    void rowPaperNumber_data();
    void rowPaperNumber();
    void calibrationSheet_data();
    void calibrationSheet();
    void postcardRowChosen_data();
    void postcardRowChosen();
    void fileIsThePaper_data();
    void fileIsThePaper();
};

void PrintLayoutTest::resultTable_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("rowText");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("adjV");
    QTest::addColumn<QString>("adjH");
    QTest::addColumn<int>("paperNumber"); // -1: the printer's paper is left alone
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("heightTwips");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("offsetV");
    QTest::addColumn<double>("offsetH");
    QTest::addColumn<bool>("labelsRewritten");

    // Modes 0 to 2 never read the row text, so those rows pass an empty string. The printer-paper
    // rows further down supply one.
    const QString none;
    // Auto-1
    // clang-format off
    QTest::newRow("Auto-1 portrait 長型３号")                     << 5  << 0 << none        << "43"  << "0"   << "0"  << 256 << 7370  << 15307 << false << 20.0 << -2.5 << false;
    // Corrections add straight onto the offsets. With no corrections, paper 5 gives 20.0 and -2.5.
    // With adjV 1.5 and adjH -1 this becomes 20.0 + 1.5 = 21.5 and -2.5 - 1 = -3.5.
    QTest::newRow("Auto-1 portrait with corrections")             << 5  << 0 << none        << "43"  << "1.5" << "-1" << 256 << 7370  << 15307 << false << 21.5 << -3.5 << false;
    // Landscape rows expect Orientation::Landscape. In this table, non-zero twips sizes appear
    // only together with paper number 256.
    QTest::newRow("Auto-1 landscape 長型４号横")                  << 4  << 0 << none        << "43"  << "1"   << "2"  << 256 << 5669  << 13323 << true  << 6.0  << 14.5 << false;
    // Paper 13 is the only paper whose width and height labels get rewritten, to "210" and "297",
    // and only in the Auto-1 and Auto-2 rows. NoSetting and printer-paper rows keep them.
    QTest::newRow("Auto-1 角型２号 as A4")                        << 13 << 0 << none        << "43"  << "0"   << "0"  << 256 << 12472 << 19672 << false << 35.0 << -2.5 << true;
    QTest::newRow("Auto-1 A4 adjH 2")                             << 0  << 0 << none        << "43"  << "1"   << "2"  << 9   << 0     << 0     << false << -2.0 << -5.0 << false;
    QTest::newRow("Auto-1 B5")                                    << 1  << 0 << none        << "43"  << "0"   << "0"  << 13  << 0     << 0     << false << -3.0 << -3.0 << false;
    // With a postcard tag of 258, that number becomes the final paper instead of a size-carrying
    // 256 step.
    QTest::newRow("Auto-1 はがき on the postcard paper")          << 2  << 0 << none        << "258" << "2"   << "1"  << 258 << 0     << 0     << false << -1.0 << -4.0 << false;
    // Tag "0" falls back to 256 with an explicit size. By the twips table, 6236 x 8957 is 110 x
    // 158 mm.
    QTest::newRow("Auto-1 はがき without a postcard paper")       << 2  << 0 << none        << "0"   << "0"   << "0"  << 256 << 6236  << 8957  << false << -5.0 << -2.5 << false;
    // Auto-2 (A4 printable width 200 mm)
    QTest::newRow("Auto-2 portrait 長型３号")                     << 5  << 1 << none        << "43"  << "0"   << "0"  << 9   << 0     << 0     << false << 20.0 << 37.5 << false;
    QTest::newRow("Auto-2 landscape 洋型２号横")                  << 14 << 1 << none        << "43"  << "0"   << "1"  << 9   << 0     << 0     << true  << 43.0 << -4.5 << false;
    QTest::newRow("Auto-2 角型２号 as A4")                        << 13 << 1 << none        << "43"  << "0"   << "0"  << 9   << 0     << 0     << false << 35.0 << -7.5 << true;
    QTest::newRow("Auto-2 A4 adjH 2")                             << 0  << 1 << none        << "43"  << "0"   << "2"  << 9   << 0     << 0     << false << -3.0 << -7.0 << false;
    // Auto-2 takes the tag's number, 43, as the final paper for the postcard.
    QTest::newRow("Auto-2 はがき on the postcard paper")          << 2  << 1 << none        << "43"  << "0"   << "1"  << 43  << 0     << 0     << false << -3.0 << -6.0 << false;
    // Without a postcard paper, Auto-2 uses 9 and the horizontal offset becomes 47.5.
    QTest::newRow("Auto-2 はがき without a postcard paper")       << 2  << 1 << none        << "0"   << "0"   << "0"  << 9   << 0     << 0     << false << -5.0 << 47.5 << false;
    // NoSetting
    QTest::newRow("NoSetting portrait 角型３号")                  << 12 << 2 << none        << "43"  << "0.5" << "0"  << -1  << 0     << 0     << false << 28.5 << -5.5 << false;
    QTest::newRow("NoSetting landscape 長型３号横")               << 6  << 2 << none        << "43"  << "0"   << "0"  << -1  << 0     << 0     << true  << 88.0 << 19.5 << false;
    QTest::newRow("NoSetting 角型２号 keeps its labels")          << 13 << 2 << none        << "43"  << "0"   << "0"  << -1  << 0     << 0     << false << 38.0 << -5.5 << false;
    // Even under NoSetting, catalogue paper 0 still ends on number 9.
    QTest::newRow("NoSetting A4 still sets A4")                   << 0  << 2 << none        << "43"  << "0"   << "0"  << 9   << 0     << 0     << false << -3.0 << -3.0 << false;
    QTest::newRow("NoSetting はがき without a postcard paper")    << 2  << 2 << none        << "0"   << "0"   << "0"  << -1  << 0     << 0     << false << -2.0 << -5.5 << false;
    // A paper of the printer's own list
    QTest::newRow("printer paper portrait 角型３号")              << 12 << 3 << "072 Kaku3" << "43"  << "1"   << "1"  << 72  << 0     << 0     << false << -1.0 << -1.5 << false;
    // Row name and data agree: corrections of 3 and 4 still give -5 and -5.
    QTest::newRow("printer paper landscape ignores corrections")  << 6  << 4 << "073 Chou3" << "43"  << "3"   << "4"  << 73  << 0     << 0     << true  << -5.0 << -5.0 << false;
    QTest::newRow("printer paper 角型２号 keeps its labels")      << 13 << 5 << "071 Kaku2" << "43"  << "0"   << "0"  << 71  << 0     << 0     << false << -2.0 << -2.5 << false;
    // The row text "009 A4" is not used here, because paper 1 ends on 13 as it does in the other
    // modes.
    QTest::newRow("printer paper B5 row on B5 still sets B5")     << 1  << 3 << "009 A4"    << "43"  << "0"   << "-1" << 13  << 0     << 0     << false << -3.0 << -2.0 << false;
    // For the postcard, the tag 257 wins over the row's 9.
    QTest::newRow("printer paper はがき uses the postcard paper") << 2  << 3 << "009 A4"    << "257" << "0"   << "0"  << 257 << 0     << 0     << false << -3.0 << -3.0 << false;
    // clang-format on
}

void PrintLayoutTest::resultTable()
{
    QFETCH(int, paper);
    QFETCH(int, mode);
    QFETCH(QString, rowText);
    QFETCH(QString, tag);
    QFETCH(QString, adjV);
    QFETCH(QString, adjH);
    QFETCH(int, paperNumber);
    QFETCH(int, widthTwips);
    QFETCH(int, heightTwips);
    QFETCH(bool, landscape);
    QFETCH(double, offsetV);
    QFETCH(double, offsetH);
    QFETCH(bool, labelsRewritten);

    // compose is a pure function of the two value structs, so each row builds fresh inputs and no
    // state carries between rows.
    const Description job = compose(layoutFor(paper, adjV, adjH), choiceFor(mode, rowText, tag));
    // finalPaper() is the last paper step, if any, and is what the printer ends up on.
    const std::optional<PaperStep> last = job.finalPaper();
    // This one check covers both cases: an empty optional is expected exactly when the column
    // holds -1.
    QCOMPARE(last.has_value(), paperNumber >= 0);
    if (last) {
        QCOMPARE(last->number, paperNumber);
        QCOMPARE(last->widthTwips, widthTwips);
        QCOMPARE(last->heightTwips, heightTwips);
    }
    QCOMPARE(job.orientation, landscape ? Orientation::Landscape : Orientation::Portrait);
    // Description keeps offsets as float, so the expectation is narrowed first. QCOMPARE on float
    // then compares fuzzily rather than bit for bit.
    QCOMPARE(job.offsetV, float(offsetV));
    QCOMPARE(job.offsetH, float(offsetH));
    // The two labels are rewritten together or not at all.
    QCOMPARE(job.paperWidthLabel.has_value(), labelsRewritten);
    QCOMPARE(job.paperHeightLabel.has_value(), labelsRewritten);
    if (labelsRewritten) {
        QCOMPARE(*job.paperWidthLabel, QString("210"));
        QCOMPARE(*job.paperHeightLabel, QString("297"));
    }
}

void PrintLayoutTest::paperStepsInOrder_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("numbers");
    // In Auto-1 the user-defined page is set first, then replaced by the paper's own.
    // clang-format off
    QTest::newRow("Auto-1 A4")            << 0 << 0 << QList<int>{9, 256, 9};
    // Same opening pair as A4, but the postcard's own 43 comes last, taken from choiceFor's
    // default tag.
    QTest::newRow("Auto-1 はがき")        << 2 << 0 << QList<int>{9, 256, 43};
    // A size-carrying 256 step stays last here, unlike A4 where 9 is set again.
    QTest::newRow("Auto-1 envelope")      << 5 << 0 << QList<int>{9, 256};
    // Auto-2 sets 9 and then the paper's own number, with no 256 step between.
    QTest::newRow("Auto-2 B5")            << 1 << 1 << QList<int>{9, 13};
    // NoSetting issues no paper steps at all for an envelope.
    QTest::newRow("NoSetting envelope")   << 5 << 2 << QList<int>{};
    // Row "072 Kaku3" is set first, then the postcard number 43 replaces it.
    QTest::newRow("printer paper はがき") << 2 << 3 << QList<int>{72, 43};
    // clang-format on
}

void PrintLayoutTest::paperStepsInOrder()
{
    QFETCH(int, paper);
    QFETCH(int, mode);
    QFETCH(QList<int>, numbers);
    // Every row passes "072 Kaku3". Only mode 3 reads it, which is where the 72 comes from.
    const Description job = compose(layoutFor(paper), choiceFor(mode, "072 Kaku3"));
    QList<int> actual;
    for (const PaperStep &step : job.paperSteps)
        actual.append(step.number);
    QCOMPARE(actual, numbers);
}

void PrintLayoutTest::pictureRectangle_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("trueWidth");
    QTest::addColumn<QString>("trueHeight");
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<QRectF>("expected");
    // clang-format off
    QTest::newRow("長型３号 at 10,20")                    << 5 << "10"    << "20" << "50.0" << "40.0" << "1.0" << QRectF(7.5, 40, 50, 40);
    // 50 x 1.5 = 75 and 40 x 1.5 = 60. The corner is 0 - 2.5 and 0 + 20.
    QTest::newRow("magnification 1.5")                    << 5 << "0"     << "0"  << "50.0" << "40.0" << "1.5" << QRectF(-2.5, 20, 75, 60);
    // "7.5mm" reads as 7.5, so the left edge is 7.5 - 2.5 = 5. An empty top reads as 0, giving 20.
    // The width is 52.9 x 2 = 105.8.
    QTest::newRow("typed texts read by the number rules") << 5 << "7.5mm" << ""   << "52.9" << "10.0" << "2.0" << QRectF(5, 20, 105.8, 20);
    // Empty true sizes read as zero, giving a zero-sized rectangle at the usual corner rather than
    // no page.
    QTest::newRow("no picture measured")                  << 5 << "10"    << "20" << ""     << ""     << "1.0" << QRectF(7.5, 40, 0, 0);
    // clang-format on
}

void PrintLayoutTest::pictureRectangle()
{
    QFETCH(int, paper);
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QString, trueWidth);
    QFETCH(QString, trueHeight);
    QFETCH(QString, magnification);
    QFETCH(QRectF, expected);
    LayoutValues layout = layoutFor(paper);
    layout.position = QPointF(read(left), read(top));
    layout.trueSize = QSizeF(read(trueWidth), read(trueHeight));
    layout.magnification = read(magnification);
    // choiceFor's default copies of 1 means exactly one rectangle is expected.
    const Description job = compose(layout, choiceFor(Auto1));
    QCOMPARE(job.pages.size(), 1);
    QCOMPARE(job.pages.first(), expected);
}

void PrintLayoutTest::copies_data()
{
    QTest::addColumn<QString>("copies");
    QTest::addColumn<int>("pages");
    // clang-format off
    QTest::newRow("one")                           << "1"     << 1;
    QTest::newRow("three")                         << "3"     << 3;
    // copiesFrom rounds half to even: 2.5 becomes 2 and 3.5 becomes 4.
    QTest::newRow("half rounds to even, down")     << "2.5"   << 2;
    QTest::newRow("half rounds to even, up")       << "3.5"   << 4;
    QTest::newRow("zero paints nothing")           << "0"     << 0;
    // Counts of zero or below give an empty page list, not an error.
    QTest::newRow("negative paints nothing")       << "-2"    << 0;
    QTest::newRow("no number")                     << "abc"   << 0;
    // A text that reads but exceeds the accepted whole-number range also yields zero pages.
    QTest::newRow("beyond the whole-number range") << "99999" << 0;
    // clang-format on
}

void PrintLayoutTest::copies()
{
    QFETCH(QString, copies);
    QFETCH(int, pages);
    JobChoice choice = choiceFor(Auto1);
    choice.copies = copiesFrom(copies); // as the print dialog reads its box
    const Description job = compose(layoutFor(5), choice);
    QCOMPARE(job.pages.size(), pages);
    // Every copy is the same rectangle, matching the first pictureRectangle row.
    for (const QRectF &page : job.pages)
        QCOMPARE(page, QRectF(7.5, 40, 50, 40));
}

void PrintLayoutTest::twips_data()
{
    QTest::addColumn<double>("mm");
    QTest::addColumn<int>("twips");
    // clang-format off
    QTest::newRow("130 mm") << 130.0 << 7370;
    QTest::newRow("270 mm") << 270.0 << 15307;
    QTest::newRow("220 mm") << 220.0 << 12472;
    QTest::newRow("347 mm") << 347.0 << 19672;
    QTest::newRow("110 mm") << 110.0 << 6236;
    QTest::newRow("158 mm") << 158.0 << 8957;
    // Zero millimetres must map to zero twips.
    QTest::newRow("zero")   << 0.0   << 0;
    // clang-format on
}

void PrintLayoutTest::twips()
{
    QFETCH(double, mm);
    QFETCH(int, twips);
    QCOMPARE(mmToTwips(mm), twips);
}

void PrintLayoutTest::rowPaperNumber_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("number");
    // clang-format off
    QTest::newRow("A4")                          << "009 A4"     << 9;
    QTest::newRow("driver's own")                << "257 Hagaki" << 257;
    // Only the first three characters are parsed, so "1000 Big" reads as 100.
    QTest::newRow("only three characters count") << "1000 Big"   << 100;
    // A fixed row such as "000 Auto-1" reads as 0.
    QTest::newRow("fixed row")                   << "000 Auto-1" << 0;
    // clang-format on
}

void PrintLayoutTest::rowPaperNumber()
{
    QFETCH(QString, row);
    QFETCH(int, number);
    QCOMPARE(PrintJob::rowPaperNumber(row), number);
}

void PrintLayoutTest::calibrationSheet_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("rowText");
    QTest::addColumn<QRectF>("page"); // the paper's place, mm, with the corrections below
    QTest::addColumn<int>("verticalSense");
    QTest::addColumn<int>("horizontalSense");

    // Corrections 1.5 down, 2 across; each sense says which way a larger value moves.
    // clang-format off
    QTest::newRow("長型３号 Auto-1")          << 5  << int(Auto1)        << ""      << QRectF(-0.5, 21.5, 120, 235)   << 1 << 1;
    QTest::newRow("長型４号 NoSetting")       << 3  << int(NoSetting)    << ""      << QRectF(-3.5, 19.5, 90, 205)    << 1 << 1;
    // A sense of -1 means a larger horizontal value moves the page left. Horizontal 1 gave -4 in
    // resultTable, and horizontal 2 gives -5 here.
    QTest::newRow("はがき on postcard paper") << 2  << int(Auto1)        << ""      << QRectF(-5, -1.5, 100, 148)     << 1 << -1;
    QTest::newRow("Ａ４ Auto-2")              << 0  << int(Auto2)        << ""      << QRectF(-7, -1.5, 210, 297)     << 1 << -1;
    // Corrections have no effect here, so both senses are 0 and the page sits at -5, -5.
    QTest::newRow("長型３号横 printer paper") << 6  << int(PrinterPaper) << "073 C" << QRectF(-5, -5, 235, 120)       << 0 << 0;
    // Paper 13 on A4 takes A4's 210 x 297 page.
    QTest::newRow("角型２号 Auto-1 on A4")    << 13 << int(Auto1)        << ""      << QRectF(-0.5, 36.5, 210, 297)   << 1 << 1;
    // clang-format on
}

void PrintLayoutTest::calibrationSheet()
{
    QFETCH(int, paper);
    QFETCH(int, mode);
    QFETCH(QString, rowText);
    QFETCH(QRectF, page);
    QFETCH(int, verticalSense);
    QFETCH(int, horizontalSense);

    LayoutValues layout = layoutFor(paper, "1.5", "2");
    JobChoice choice = choiceFor(mode, rowText);
    choice.copies = 3; // one sheet whatever the copies box says
    // The calibration sheet is composed from the same layout and choice as the picture. The text
    // "紙" must then appear in its instruction.
    const Description job = composeCalibration(layout, choice, "紙");
    const Description picture = compose(layout, choice);

    // The same paper settings as a picture on that paper.
    QCOMPARE(job.paperSteps, picture.paperSteps);
    // Because of this the sheet cannot differ from a real print in paper or orientation.
    QCOMPARE(job.orientation, picture.orientation);
    QCOMPARE(job.pages.size(), 1);
    // Position is compared within 1e-4, since corrections such as 1.5 added to float offsets need
    // not land exactly. The size is compared exactly.
    QVERIFY2(qAbs(job.pages[0].left() - page.left()) < 1e-4 &&
                 qAbs(job.pages[0].top() - page.top()) < 1e-4 && job.pages[0].size() == page.size(),
             qPrintable(QString("%1, %2").arg(job.pages[0].left()).arg(job.pages[0].top())));
    QVERIFY(job.chart);
    QCOMPARE(job.chart->paperMm, page.size());
    QCOMPARE(job.chart->adjustV, QString("1.5"));
    QCOMPARE(job.chart->adjustH, QString("2"));
    QCOMPARE(job.chart->verticalSense, verticalSense);
    QCOMPARE(job.chart->horizontalSense, horizontalSense);

    // The sheet tells which way to correct.
    const QString text = CalibrationChart::instruction(*job.chart);
    // The instruction embeds the text passed to composeCalibration.
    QVERIFY(text.contains("紙"));
    // The sentence checked here is present exactly when neither correction has any effect.
    QCOMPARE(text.contains("使われません"), verticalSense == 0 && horizontalSense == 0);
    QCOMPARE(text.contains("「全体（横方向）」の新しい値 ＝ 今の値 ＋ 15 － 左端"),
             horizontalSense > 0);
    QCOMPARE(text.contains("「全体（横方向）」の新しい値 ＝ 今の値 － 15 ＋ 左端"),
             horizontalSense < 0);
    QCOMPARE(text.contains("「全体（縦方向）」の新しい値 ＝ 今の値 ＋ 15 － 上端"),
             verticalSense > 0);
}

void PrintLayoutTest::postcardRowChosen_data()
{
    QTest::addColumn<QString>("rowText");
    QTest::addColumn<bool>("rowIsPostcard");
    QTest::addColumn<int>("paperNumber");
    // The printer's postcard (its tag) is 257; the user picks a row of the printer's list.
    // clang-format off
    QTest::newRow("its borderless postcard row")  << "258 Postcard (Borderless)" << true  << 258;
    // When the row is the postcard's, its own number wins over the tag: 43 here.
    QTest::newRow("its ordinary postcard row")    << "043 Postcard"              << true  << 43;
    // For any other row, the tag 257 is used.
    QTest::newRow("another paper's row")          << "009 A4"                    << false << 257;
    // clang-format on
}

void PrintLayoutTest::postcardRowChosen()
{
    QFETCH(QString, rowText);
    QFETCH(bool, rowIsPostcard);
    QFETCH(int, paperNumber);
    // The tag 257 is the printer's postcard. rowIsPostcard is set from the data row.
    JobChoice choice = choiceFor(PrinterPaper, rowText, "257");
    choice.rowIsPostcard = rowIsPostcard;
    // Corrections of 1 and 2 on the catalogue postcard.
    const Description job = compose(layoutFor(PaperCatalogue::Postcard, "1", "2"), choice);
    // Dereferences without a check, so compose must produce a final paper in every row.
    QCOMPARE(job.finalPaper()->number, paperNumber);
    // The postcard's own offsets, whichever postcard it is.
    QCOMPARE(job.offsetV, -2.0f);
    // Base offsets of -3 and -3 plus the corrections: -3 + 1 = -2 vertically and -3 - 2 = -5
    // horizontally, whichever paper number is chosen.
    QCOMPARE(job.offsetH, -5.0f);
}

void PrintLayoutTest::fileIsThePaper_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("rowText");
    QTest::addColumn<QSizeF>("pageMm");
    QTest::addColumn<int>("hSense"); // which way a larger horizontal correction moves it

    // clang-format off
    QTest::newRow("長型３号, Auto-1")                  << 5  << 0 << ""          << QSizeF(120, 235) << 1;
    QTest::newRow("長型３号, Auto-2")                  << 5  << 1 << ""          << QSizeF(120, 235) << 1;
    QTest::newRow("長型３号, NoSetting")               << 5  << 2 << ""          << QSizeF(120, 235) << 1;
    QTest::newRow("長型３号, a printer's paper")       << 5  << 3 << "072 Kaku3" << QSizeF(120, 235) << 1;
    // The landscape paper is written at its on-screen size, 235 x 120, yet the orientation stays
    // portrait.
    QTest::newRow("長型３号横 as the window shows it") << 6  << 0 << ""          << QSizeF(235, 120) << 1;
    QTest::newRow("角型２号 keeps its own size")        << 13 << 1 << ""          << QSizeF(240, 332) << 1;
    // Here a larger horizontal correction moves the picture left, as the printer would.
    QTest::newRow("はがき, as the printer moves it")    << 2  << 0 << ""          << QSizeF(100, 148) << -1;
    QTest::newRow("A4, NoSetting, as the printer")     << 0  << 2 << ""          << QSizeF(210, 297) << -1;
    // clang-format on
}

void PrintLayoutTest::fileIsThePaper()
{
    QFETCH(int, paper);
    QFETCH(int, mode);
    QFETCH(QString, rowText);
    QFETCH(QSizeF, pageMm);
    QFETCH(int, hSense);
    JobChoice choice = choiceFor(mode, rowText);
    // toFile makes the page itself the paper: one user-defined step of the page's size, whatever
    // the mode or row.
    choice.toFile = true;
    LayoutValues layout = layoutFor(paper, "1.5", "-2");
    layout.upsideDown = true; // a printer's feed: no part of a file
    const Description job = compose(layout, choice);

    // The expected final step is built with the same mmToTwips the layout uses, so rounding cannot
    // make them differ.
    const PaperStep page{PaperUserDefined, mmToTwips(pageMm.width()), mmToTwips(pageMm.height())};
    // Comparing whole optionals checks number, width and height in one step.
    QCOMPARE(job.finalPaper(), std::optional<PaperStep>(page));
    QCOMPARE(job.orientation, Orientation::Portrait);
    QVERIFY(!job.upsideDown);
    QVERIFY(!job.paperWidthLabel && !job.paperHeightLabel);
    // The picture at 10, 20 on the paper, moved by the corrections as the printer moves it,
    // from the page's corner.
    QCOMPARE(job.pages, QList<QRectF>{QRectF(10 - 2 * hSense, 21.5, 50, 40)});

    // The calibration chart covers the page, moved by the corrections like a picture.
    const Description sheet = composeCalibration(layout, choice, "test");
    // The sheet must end on the same page as the picture.
    QCOMPARE(sheet.finalPaper(), std::optional<PaperStep>(page));
    QVERIFY(sheet.chart);
    QCOMPARE(sheet.chart->paperMm, pageMm);
    // The sheet starts at the page corner, moved by the corrections. With adjH -2 and adjV 1.5
    // this gives x = -2 x hSense and y = 1.5.
    QCOMPARE(sheet.pages, QList<QRectF>{QRectF(QPointF(-2 * hSense, 1.5), pageMm)});
    QCOMPARE(sheet.chart->verticalSense, 1);
    QCOMPARE(sheet.chart->horizontalSense, hSense);
}

// A GUI-less main, because compose and the helpers tested here need no widgets.
QTEST_GUILESS_MAIN(PrintLayoutTest)
#include "tst_print_layout.moc"
