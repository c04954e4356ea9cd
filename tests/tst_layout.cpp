/*
 * Drives a Layout object without any window, through the same calls the main window makes: setting
 * the preview area, choosing a paper, typing position and magnification texts, fitting, dragging
 * and editing corrections. Most tests begin with start, which leaves the layout as the program
 * opens it: A4, magnification item 8 and the picture 960 by 480 twips into the preview, read back
 * as 56.44444 and 28.22222 mm on the paper. The checks read the position texts, the picture's
 * preview corner in mm, the size labels and printValues. settingsRoundTrip also writes the
 * settings file, reads it into a fresh layout and writes it again.
 */
#include "base/units.h"
#include "layout/layout.h"
#include "layout/layout_settings.h"
#include "layout/settings_file.h"

#include <QSignalSpy>
#include <QTest>

// The layout on its own, in a program without widgets: what choosing a paper, typing
// a position or a magnification, fitting, dragging and correcting make of its values, and
// how they reach the settings file and the print job.
class LayoutTest : public QObject
{
    Q_OBJECT

  private slots:
    void paperChange_data();
    void paperChange();
    void positionKeepsItsPlaceOnTheScreen_data();
    void positionKeepsItsPlaceOnTheScreen();
    void workingCorrections_data();
    void workingCorrections();
    void typedMagnification_data();
    void typedMagnification();
    void fitToPaper_data();
    void fitToPaper();
    void dragging_data();
    void dragging();
    void positionIsOnePlace();
    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void printValues();
};

namespace {

// The main window's preview area: 7740 twips high, the picture preview from 5520 twips.
void showOnWindow(Layout &layout)
{
    layout.setPreviewArea(Units::pixelsToMm(7740 / Units::TwipsPerPixel),
                          Units::twipsToScreenMm(5520));
}

// A layout as the program starts it: magnification "1.0", A4, a picture 960 x 480 twips
// inside the paper.
void start(Layout &layout)
{
    // Order matters: the preview area and the picture come first and the paper last, because the
    // first paper reads the positions from where the picture stands; 960 twips is 16.93333 preview
    // mm, which over A4's scale 0.3 gives the text 56.44444.
    showOnWindow(layout);
    layout.startPlacedPicture(float(Units::twipsToScreenMm(960)),
                              float(Units::twipsToScreenMm(480)));
    // Item 8 of the magnification list is 1.0.
    layout.selectMagnification(8);
    layout.setPaper(0);
}

QStringList positions(const Layout &layout)
{
    // The two position texts, left then top, in paper mm as shown to the user.
    return {layout.TextImg1Ichi(0), layout.TextImg1Ichi(1)};
}

QPointF placed(const Layout &layout)
{
    // The picture's top left corner in preview mm; a paper change keeps it and rewrites the texts
    // instead.
    return {layout.placedLeftMm(), layout.placedTopMm()};
}

QStringList printFields(const PrintJob::LayoutValues &v)
{
    // Shortest round-trip formatting keeps each value exact as text, so two jobs compare field by
    // field and a failure prints readable fields.
    const auto number = [](double value) {
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    };
    return {QString::number(v.paperIndex),
            v.paperRecord,
            number(v.paperWidth),
            number(v.paperHeight),
            number(v.adjustV),
            number(v.adjustH),
            number(v.flap),
            number(v.trueSize.width()),
            number(v.trueSize.height()),
            number(v.magnification),
            number(v.position.x()),
            number(v.position.y()),
            QString::number(v.upsideDown)};
}

} // namespace

void LayoutTest::paperChange_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("flap");
    QTest::addColumn<float>("scale");

    // clang-format off
    QTest::newRow("A4")             << 0  << "210" << "297" << "0"  << 0.3f;
    QTest::newRow("はがき")         << 2  << "100" << "148" << "0"  << 0.6f;
    QTest::newRow("長型４号封筒横") << 4  << "205" << "90"  << "20" << 0.3f;
    QTest::newRow("角型２号封筒")   << 13 << "240" << "332" << "40" << 0.3f;
    QTest::newRow("洋型３号封筒横") << 15 << "148" << "98"  << "0"  << 0.5f;
    // clang-format on
}

void LayoutTest::paperChange()
{
    QFETCH(int, paper);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, flap);
    QFETCH(float, scale);
    Layout layout;
    start(layout);
    // The spy is made after start, so start's own setPaper(0) is not counted.
    QSignalSpy changed(&layout, &Layout::paperChanged);
    layout.setPaper(paper);
    QCOMPARE(layout.paperIndex(), paper);
    QCOMPARE(layout.paperRecord(), PaperCatalogue::records().at(paper));
    QCOMPARE(layout.LabelSize(0), width);
    QCOMPARE(layout.LabelSize(1), height);
    QCOMPARE(layout.flap(), flap);
    QCOMPARE(layout.paperScale(), scale);
    // Choosing the same paper again lays it out again, as the list's Click does.
    layout.setPaper(paper);
    // Both calls emit paperChanged, the second though the paper did not change.
    QCOMPARE(changed.size(), 2);
    // No paper beyond the list.
    layout.setPaper(layout.papers().count());
    layout.setPaper(-1);
    // Out of range indices, one past the end and -1, are ignored and the paper stays.
    QCOMPARE(layout.paperIndex(), paper);
}

void LayoutTest::positionKeepsItsPlaceOnTheScreen_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QStringList>("texts");

    // The picture typed at 30, 40 mm on A4 (scale 0.3) stands 9, 12 mm into the preview.
    // clang-format off
    QTest::newRow("はがき, scale 0.6") << 2 << QStringList{"15", "20"};
    QTest::newRow("長型４号, 0.4")     << 3 << QStringList{"22.5", "30"};
    QTest::newRow("B5, same scale")    << 1 << QStringList{"30", "40"};
    // clang-format on
}

void LayoutTest::positionKeepsItsPlaceOnTheScreen()
{
    QFETCH(int, paper);
    QFETCH(QStringList, texts);
    Layout layout;
    start(layout);
    // Start values: 960 and 480 twips into the preview over A4's scale 0.3.
    QCOMPARE(positions(layout), (QStringList{"56.44444", "28.22222"}));
    layout.setTextImg1Ichi(0, "30");
    layout.setTextImg1Ichi(1, "40");
    // Typed 30 and 40 mm times scale 0.3 put the corner at 9, 12 preview mm.
    QCOMPARE(placed(layout), QPointF(9.0f, 12.0f));
    layout.setPaper(paper);
    // The texts are recomputed from the unchanged corner: on the postcard, 9 / 0.6 = 15 and 12 /
    // 0.6 = 20.
    QCOMPARE(positions(layout), texts);
    QCOMPARE(placed(layout), QPointF(9.0f, 12.0f));
}

void LayoutTest::workingCorrections_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("atOnce");  // the working value right after the edit
    QTest::addColumn<QString>("printed"); // once the paper's corrections are applied

    // clang-format off
    QTest::newRow("current paper, vertical")  << 4 << 4 << 0 << "2.5" << "2.5" << "2.5";
    QTest::newRow("current paper, sender")    << 3 << 3 << 2 << "4"   << "4"   << "4";
    // The comma text 1,5 is read as 1.5 and shown with a point.
    QTest::newRow("comma as decimal point")   << 4 << 4 << 1 << "1,5" << "1.5" << "1.5";
    // Editing paper 4's row while paper 3 is current changes no working value, before or after the
    // corrections are applied.
    QTest::newRow("another paper's row")      << 3 << 4 << 0 << "2"   << "0"   << "0";
    // clang-format on
}

void LayoutTest::workingCorrections()
{
    QFETCH(int, paper);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, atOnce);
    QFETCH(QString, printed);
    Layout layout;
    start(layout);
    layout.setPaper(paper);
    // Edits one cell of the correction table, row by paper, column by correction; on the current
    // paper's row the working value follows at once.
    layout.corrections().setText(row, column, typed);
    QCOMPARE(layout.workingCorrection(column), atOnce);
    // Copies the current paper's row into the working values, as printing does.
    layout.ApplyPaperAdjust();
    QCOMPARE(layout.workingCorrection(column), printed);

    // A paper change copies no corrections; printing does.
    Layout other;
    start(other);
    // Corrections for paper 3 set while A4 is current; the later change to paper 3 leaves the
    // working value at 0 until ApplyPaperAdjust.
    other.corrections().setText(3, 0, "2");
    other.corrections().setText(3, 1, "-1");
    other.corrections().setText(3, 2, "4");
    other.setPaper(3);
    QCOMPARE(other.workingCorrection(0), QStringLiteral("0"));
    other.ApplyPaperAdjust();
    QCOMPARE(other.workingCorrection(0), QStringLiteral("2"));
    QCOMPARE(other.workingCorrection(1), QStringLiteral("-1"));
    QCOMPARE(other.workingCorrection(2), QStringLiteral("4"));
}

void LayoutTest::typedMagnification_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<int>("item");           // -1: no item of the list
    QTest::addColumn<QString>("printWidth"); // of a picture 52.9 mm wide

    // clang-format off
    QTest::newRow("below the list")     << "0.12"  << true  << "0.12" << -1 << "6.3";
    // 0.125 is rounded to two decimals, 0.13, and 52.9 × 0.13 = 6.877 prints as 6.9.
    QTest::newRow("two decimals count") << "0.125" << true  << "0.13" << -1 << "6.9";
    QTest::newRow("an item's value")    << "2"     << true  << "2.0"  << 18 << "105.8";
    QTest::newRow("item, written long") << "0.50"  << true  << "0.5"  << 3  << "26.5";
    // Refused texts leave magnification 1.0 and item 8 as start set them.
    QTest::newRow("above the largest")  << "2.5"   << false << "1.0"  << 8  << "52.9";
    QTest::newRow("below the smallest") << "0.001" << false << "1.0"  << 8  << "52.9";
    QTest::newRow("no number")          << "abc"   << false << "1.0"  << 8  << "52.9";
    // clang-format on
}

void LayoutTest::typedMagnification()
{
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QString, magnification);
    QFETCH(int, item);
    QFETCH(QString, printWidth);
    Layout layout;
    start(layout);
    layout.setPictureSize(QSize(200, 100));
    QCOMPARE(layout.LabelPicsize(0), QStringLiteral("52.9"));
    // Preview width at 1.0, to check that the placed width scales in proportion to the
    // magnification taken.
    const float widthAtOne = layout.placedWidthMm();
    const QStringList before = positions(layout);

    // The return value says whether the text was taken; a refused text changes nothing.
    QCOMPARE(layout.setMagnificationText(typed), taken);
    QCOMPARE(layout.magnification(), magnification);
    QCOMPARE(layout.magnificationItem().value_or(-1), item);
    QCOMPARE(layout.LabelPicsize(2), printWidth);
    // Within 1e-4 mm, since the placed width is a float product.
    QVERIFY(qAbs(layout.placedWidthMm() - widthAtOne * magnification.toFloat()) < 1e-4);
    // The picture keeps its place.
    QCOMPARE(positions(layout), before);
}

void LayoutTest::fitToPaper_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QSize>("pixels"); // empty: no picture
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<QStringList>("texts");

    // clang-format off
    QTest::newRow("105.8 x 52.9 on はがき") << 2 << QSize(400, 200) << "0.88" << QStringList{"3.45", "50.7"};
    QTest::newRow("tiny, the largest")      << 0 << QSize(10, 10)   << "2.0"  << QStringList{"102.4", "145.9"};
    // Without a picture, fitting changes neither the magnification nor the positions.
    QTest::newRow("no picture")             << 0 << QSize()         << "1.0"  << QStringList{"56.44444", "28.22222"};
    // clang-format on
}

void LayoutTest::fitToPaper()
{
    QFETCH(int, paper);
    QFETCH(QSize, pixels);
    QFETCH(QString, magnification);
    QFETCH(QStringList, texts);
    Layout layout;
    start(layout);
    // On other papers the start positions are typed again before the paper change, which then
    // rescales them.
    if (paper != 0) {
        layout.setTextImg1Ichi(0, "56.44444");
        layout.setTextImg1Ichi(1, "28.22222");
        layout.setPaper(paper);
    }
    if (pixels.isValid())
        layout.setPictureSize(pixels);
    layout.FitToPaper();
    QCOMPARE(layout.magnification(), magnification);
    QCOMPARE(positions(layout), texts);
}

void LayoutTest::dragging_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QPointF>("corner");

    QTest::newRow("dropped") << true << QStringList{"50", "60"} << QPointF(15, 18);
    QTest::newRow("ended elsewhere") << false << QStringList{"30", "40"} << QPointF(9, 12);
}

void LayoutTest::dragging()
{
    QFETCH(bool, dropped);
    QFETCH(QStringList, texts);
    QFETCH(QPointF, corner);
    Layout layout;
    start(layout);
    layout.setTextImg1Ichi(0, "30");
    layout.setTextImg1Ichi(1, "40");
    // Over the paper, then over the picture itself: the texts follow, the picture stays.
    layout.dragTo(12, 15);
    QVERIFY(layout.dragging());
    QCOMPARE(positions(layout), (QStringList{"40", "50"}));
    layout.dragBy(6, 6);
    QCOMPARE(positions(layout), (QStringList{"50", "60"}));
    QCOMPARE(placed(layout), QPointF(9.0f, 12.0f));
    // A drop moves the corner to the shown texts, 50 × 0.3 = 15 and 60 × 0.3 = 18 preview mm; a
    // drag that ends elsewhere restores the typed texts and the corner 9, 12.
    if (dropped)
        layout.dropDragged();
    else
        layout.dragEndedElsewhere();
    QVERIFY(!layout.dragging());
    QCOMPARE(positions(layout), texts);
    QVERIFY(qAbs(layout.placedLeftMm() - corner.x()) < 1e-5);
    QVERIFY(qAbs(layout.placedTopMm() - corner.y()) < 1e-5);
}

void LayoutTest::positionIsOnePlace()
{
    Layout layout;
    showOnWindow(layout);
    // Before any paper the picture stands where it starts; the first paper reads its
    // position from there.
    layout.startPlacedPicture(12.5f, 7.25f);
    QCOMPARE(placed(layout), QPointF(12.5f, 7.25f));
    QCOMPARE(positions(layout), (QStringList{"", ""}));
    layout.setPaper(0);
    QCOMPARE(layout.paperScale(), 0.3f);
    // The first paper reads the texts from the corner: 12.5 / 0.3 and 7.25 / 0.3 at five decimals.
    QCOMPARE(positions(layout), (QStringList{"41.66666", "24.16667"}));
    QCOMPARE(layout.positionMm(0), 41.66666);

    // A typed text stays as typed; the picture and the job take the number it reads as.
    layout.setTextImg1Ichi(0, "7.5mm");
    QCOMPARE(layout.TextImg1Ichi(0), QStringLiteral("7.5mm"));
    // positionMm returns the number the text reads as: 7.5mm reads as 7.5.
    QCOMPARE(layout.positionMm(0), 7.5);
    // The corner is the read number times the float scale, worked in double and stored as float.
    QCOMPARE(layout.placedLeftMm(), float(7.5 * double(0.3f)));
    QCOMPARE(layout.printValues().position, QPointF(7.5, 24.16667));

    // A drag shows the would-be place; the position, the picture and the job stay.
    layout.dragTo(3, 6);
    // 3 and 6 preview mm over scale 0.3 show as 10 and 20 while dragging.
    QCOMPARE(positions(layout), (QStringList{"10", "20"}));
    QCOMPARE(layout.positionMm(0), 7.5);
    QCOMPARE(layout.placedLeftMm(), float(7.5 * double(0.3f)));
    QCOMPARE(layout.printValues().position, QPointF(7.5, 24.16667));
    layout.dragEndedElsewhere();
    // Ending elsewhere brings back the typed text exactly, unit and all.
    QCOMPARE(positions(layout), (QStringList{"7.5mm", "24.16667"}));
}

void LayoutTest::settingsRoundTrip_data()
{
    QTest::addColumn<QString>("magnification");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("indexLine");
    QTest::addColumn<QString>("typedLine");
    QTest::addColumn<QString>("captionLine");

    // clang-format off
    QTest::newRow("an item")      << "1.5"  << "/tmp/a.png"  << "13" << ""     << "/tmp/a.png";
    QTest::newRow("typed, small") << "0.12" << "Tessilから"  << "0"  << "0.12" << "Tessilから";
    // A comma in the caption is written as #$%& in the file.
    QTest::newRow("typed, 1.25")  << "1.25" << "C:\\a,b.jpg" << "11" << "1.25" << "C:\\a#$%&b.jpg";
    // clang-format on
}

void LayoutTest::settingsRoundTrip()
{
    QFETCH(QString, magnification);
    QFETCH(QString, caption);
    QFETCH(QString, indexLine);
    QFETCH(QString, typedLine);
    QFETCH(QString, captionLine);
    Layout layout;
    start(layout);
    layout.setPictureSize(QSize(300, 200));
    layout.setPaper(5);
    layout.setTextImg1Ichi(0, "12.5");
    layout.setTextImg1Ichi(1, "40");
    QVERIFY(layout.setMagnificationText(magnification));
    layout.setCaption(caption);
    // Row 5 is the current paper, so ApplyPaperAdjust makes 1.5 its working value; row 15 only
    // fills the table.
    layout.corrections().setText(5, 0, "1.5");
    layout.corrections().setText(15, 2, "7");
    layout.ApplyPaperAdjust();

    const QByteArray bytes =
        SettingsFile::write(LayoutSettings::valuesOf(layout), PaperCatalogue::Count);
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // Each of the 66 lines ends in CRLF, so splitting leaves one empty item after the last.
    QCOMPARE(lines.size(), 67); // 66 lines, each ended
    QCOMPARE(lines.mid(5, 7), (QStringList{"5", "12.5", "40", indexLine, captionLine, "1.5", "0"}));
    QCOMPARE(lines[14], QStringLiteral("Ver10"));
    QCOMPARE(lines[15 + 3 * 5], QStringLiteral("1.5"));
    QCOMPARE(lines[62], QStringLiteral("7"));
    QCOMPARE(lines[63], typedLine);

    Layout restored;
    showOnWindow(restored);
    // The file holds no picture size, so the restored layout gets the same pixels before its print
    // values are compared.
    LayoutSettings::apply(SettingsFile::read(bytes, PaperCatalogue::Count), restored);
    restored.setPictureSize(QSize(300, 200));
    QCOMPARE(printFields(restored.printValues()), printFields(layout.printValues()));
    // Writing the restored layout gives the same bytes: nothing is lost or reformatted in the
    // round.
    QCOMPARE(SettingsFile::write(LayoutSettings::valuesOf(restored), PaperCatalogue::Count), bytes);
}

void LayoutTest::printValues()
{
    Layout layout;
    start(layout);
    layout.setPictureSize(QSize(400, 300));
    layout.setPaper(6); // 長型３号封筒横
    layout.setTextImg1Ichi(0, "10");
    layout.setTextImg1Ichi(1, "20.5");
    layout.setMagnificationText("0.5");
    layout.corrections().setText(6, 0, "-1");
    // Marks paper 6 to print upside down, which reaches the job as 1.
    layout.corrections().setUpsideDown(6, true);
    layout.ApplyPaperAdjust();
    const PrintJob::LayoutValues values = layout.printValues();
    // Paper 6 at 235 by 120 with flap 25, vertical correction -1, true size 105.8 by 79.4 from 400
    // by 300 pixels, magnification 0.5, position 10, 20.5, upside down.
    QCOMPARE(printFields(values),
             (QStringList{"6", PaperCatalogue::records().at(6), "235", "120", "-1", "0", "25",
                          "105.8", "79.4", "0.5", "10", "20.5", "1"}));
    // A job on another paper keeps that paper's size.
    PrintJob::Description job;
    job.paperWidthLabel = QStringLiteral("210");
    job.paperHeightLabel = QStringLiteral("297");
    // The size labels take the job's paper size texts, though the current paper is paper 6.
    layout.keepPrintedPaperSize(job);
    QCOMPARE(layout.LabelSize(0), QStringLiteral("210"));
    QCOMPARE(layout.LabelSize(1), QStringLiteral("297"));
}

// QTEST_GUILESS_MAIN runs with a QCoreApplication only, so Layout needs no widgets.
QTEST_GUILESS_MAIN(LayoutTest)
#include "tst_layout.moc"
